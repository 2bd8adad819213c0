// Shared pieces of the wheel tests: the data model with the members the rack, its wheels and the spotter
// use, a wheel family (templates of levels 1 … N with spin and landing effects, kept under an inactive
// object so they never wake), racks of slots, a straight path along z, and authoring of components through
// their declared field names (the names content files use).
#pragma once

#include "engine/app/LogCapture.h"
#include "engine/assets/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "framework/mvvm/CollectionProperty.h"
#include "framework/mvvm/DataModel.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "framework/mvvm/members/CollectionMembers.h"
#include "framework/mvvm/members/EventMembers.h"
#include "framework/mvvm/members/PropertyMembers.h"
#include "game/GameTestSupport.h"
#include "game/wheels/Wheel.h"
#include "game/wheels/WheelData.h"
#include "game/wheels/WheelPoint.h"
#include "platform/bezier/BezierPath.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wheels_test {

namespace mvvm = quorvel::MVVM::Runtime;
namespace members = quorvel::MVVM::Runtime::Members;
using Game::Scripts::Wheel;
using Game::Scripts::WheelData;
using Game::Scripts::WheelPoint;

// Authored fields by their declared names and handles pointed at members: the game tests' shared ones,
// so the tests also pin the names content authors write.
using game_test::AuthoredField;
using game_test::Wire;

// The game state members the wheels touch.
struct WheelModel {
    std::unique_ptr<mvvm::DataModel> model = std::make_unique<mvvm::DataModel>();
    members::IntProperty& money = model->AddMember<members::IntProperty>("BaseMoneyPerSecond");
    members::DoubleProperty& staticSpeed = model->AddMember<members::DoubleProperty>("PlayerStaticSpeed");
    members::DoubleProperty& playerSpeed = model->AddMember<members::DoubleProperty>("PlayerSpeed");
    members::DoubleProperty& enemySpeed = model->AddMember<members::DoubleProperty>("EnemySpeed");
    members::DoubleProperty& maxSpeedBooster = model->AddMember<members::DoubleProperty>("MaxSpeedBooster");
    members::BoolProperty& wasSpeedUp = model->AddMember<members::BoolProperty>("WasSpeedUp");
    members::BoolProperty& possibleToAdd = model->AddMember<members::BoolProperty>("IsPossibleToAdd");
    members::BoolProperty& possibleToMerge = model->AddMember<members::BoolProperty>("IsPossibleToMerge");
    mvvm::DataModelCollectionProperty<std::int32_t>& wheelLevels =
        model->AddMember<mvvm::IntCollectionProperty>("WheelLevels");
    mvvm::VoidEvent& addWheel = model->AddMember<mvvm::VoidEvent>("AddWheelEvent");
    mvvm::VoidEvent& mergeWheel = model->AddMember<mvvm::VoidEvent>("MergeWheelEvent");
    mvvm::VoidEvent& newWheelCount = model->AddMember<mvvm::VoidEvent>("NewWheelCountEvent");
    mvvm::VoidEvent& speedButton = model->AddMember<mvvm::VoidEvent>("SpeedButtonEvent");

    std::vector<int> Levels() const { return wheelLevels.Value(); }
};

// Wires every handle of a wheel and gives it a family and a level.
inline void AuthorWheel(Wheel& wheel, WheelModel& m, WheelData& data, int level) {
    wheel.Level = level;
    wheel.WheelData = engine::Ref<WheelData>(&data);
    Wire<mvvm::Property<bool>>(wheel, "_wasSpeedUp", m.wasSpeedUp);
    Wire<mvvm::Property<double>>(wheel, "_currentPlayerLineSpeed", m.playerSpeed);
    Wire<mvvm::Property<double>>(wheel, "_staticPlayerLineSpeed", m.staticSpeed);
    Wire<mvvm::Property<double>>(wheel, "_maxSpeedBooster", m.maxSpeedBooster);
    Wire<mvvm::Property<double>>(wheel, "_enemyLineSpeed", m.enemySpeed);
    Wire<mvvm::Property<std::int32_t>>(wheel, "_moneyPerSecond", m.money);
    Wire<mvvm::Event<>>(wheel, "_speedButton", m.speedButton);
}

// A wheel object named `name` under `parent` with a spin effect ("spin") and a landing effect ("land")
// as children, neither playing on wake.
inline Wheel& MakeWheelObject(const std::string& name, engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    auto* wheel = object->AddComponent<Wheel>();
    for (const char* effect : {"spin", "land"}) {
        auto* particles = engine::GameObject::Create(effect, object->GetTransform())
                              ->AddComponent<engine::ParticleSystem>();
        particles->SetPlayOnAwake(false);
        AuthoredField<engine::Ref<engine::ParticleSystem>>(
            *wheel, std::string_view(effect) == "spin" ? "_wheelParticle" : "_startParticle") =
            engine::Ref<engine::ParticleSystem>(particles);
    }
    return *wheel;
}

// Keys at whole levels 1 … n: speed n per level, and the given money per level.
inline std::unique_ptr<WheelData> MakeWheelData(const std::vector<float>& moneyPerLevel) {
    auto data = std::make_unique<WheelData>();
    for (std::size_t i = 0; i < moneyPerLevel.size(); ++i) {
        const float level = static_cast<float>(i + 1);
        data->SpeedUp.AddKey(level, level);
        data->MoneyPerSecondUp.AddKey(level, moneyPerLevel[i]);
    }
    return data;
}

// A family of wheel templates (levels 1 … count) under an inactive holder object.
struct WheelFamily {
    engine::GameObject* holder = nullptr;
    std::vector<Wheel*> templates;

    WheelFamily(WheelModel& m, WheelData& data, int count) {
        holder = engine::GameObject::Create("templates");
        holder->SetActive(false);
        for (int level = 1; level <= count; ++level) {
            Wheel& wheel = MakeWheelObject("Wheel" + std::to_string(level), holder->GetTransform());
            AuthorWheel(wheel, m, data, level);
        }
        for (int level = 1; level <= count; ++level) {
            templates.push_back(holder->GetTransform()
                                    ->GetChild(static_cast<std::size_t>(level - 1))
                                    ->GetGameObject()
                                    ->GetComponent<Wheel>());
        }
    }

    std::vector<engine::Ref<Wheel>> Refs() const {
        return std::vector<engine::Ref<Wheel>>(templates.begin(), templates.end());
    }
};

// Slots under `parent`, two units apart along x.
inline std::vector<WheelPoint*> MakeSlots(engine::Transform* parent, int count) {
    std::vector<WheelPoint*> slots;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* object = engine::GameObject::Create("slot" + std::to_string(i), parent);
        object->GetTransform()->SetLocalPosition({2.0f * static_cast<float>(i), 0.0f, 0.0f});
        slots.push_back(object->AddComponent<WheelPoint>());
    }
    return slots;
}

inline std::vector<engine::Ref<WheelPoint>> Refs(const std::vector<WheelPoint*>& slots) {
    return std::vector<engine::Ref<WheelPoint>>(slots.begin(), slots.end());
}

// A straight path from z = 0 to z = length.
inline platform::bezier::BezierPath& MakeStraightPath(float length) {
    auto* path = engine::GameObject::Create("path")->AddComponent<platform::bezier::BezierPath>();
    path->AddPoint({{0.0f, 0.0f, 0.0f}, {}, {}});
    path->AddPoint({{0.0f, 0.0f, length}, {}, {}});
    return *path;
}

} // namespace wheels_test
