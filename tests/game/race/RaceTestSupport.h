// Shared pieces of the race and road tests: a running engine with one fixed step per frame, a data model
// holding the game state members the race uses, handles bound by their content names (so a misnamed
// registration fails the test), and builders for objects with physics. The engine, model and field access
// underneath are game/GameTestSupport.h's.
#pragma once

#include "engine/app/LogCapture.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/Animator.h"
#include "engine/fx/AnimatorController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "framework/mvvm/members/EventMembers.h"
#include "framework/mvvm/members/PropertyMembers.h"
#include "game/GameTestSupport.h"
#include "game/race/MVVMSummonReward.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace race_test {

namespace mvvm = quorvel::MVVM::Runtime;
using mvvm::Members::BoolProperty;
using mvvm::Members::DoubleProperty;
using mvvm::Members::IntProperty;

// A declared field of a component by its content name, checked to be of type T.
template <class T> T& FieldOf(engine::Component& component, std::string_view name) {
    return game_test::AuthoredField<T>(component, name);
}

// Points a handle field at a member.
template <class T>
void BindProperty(engine::Component& c, std::string_view name, mvvm::DataModelProperty<T>& m) {
    FieldOf<mvvm::Property<T>>(c, name) = mvvm::Property<T>(&m);
}
inline void BindEvent(engine::Component& c, std::string_view name, mvvm::DataModelEvent<>& m) {
    FieldOf<mvvm::Event<>>(c, name) = mvvm::Event<>(&m);
}
template <class T> void BindEvent(engine::Component& c, std::string_view name, mvvm::DataModelEvent<T>& m) {
    FieldOf<mvvm::Event<T>>(c, name) = mvvm::Event<T>(&m);
}
template <class T> void SetRef(engine::Component& c, std::string_view name, T* target) {
    FieldOf<engine::Ref<T>>(c, name) = engine::Ref<T>(target);
}

class RaceTest : public game_test::GameTest {
protected:
    static constexpr double kStep = 0.02;

    void SetUp() override { host.SetFrameDelta(kStep); }

    // A box collider (optionally a trigger) with an optional body, at a world position.
    static engine::GameObject* Box(engine::GameObject* object, engine::Vector3 position, engine::Vector3 size,
                                   bool trigger) {
        object->GetTransform()->SetPosition(position);
        auto* collider = object->AddComponent<engine::BoxCollider>();
        collider->SetSize(size);
        collider->SetIsTrigger(trigger);
        return object;
    }
    static engine::Rigidbody* KinematicBody(engine::GameObject* object) {
        auto* body = object->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        return body;
    }

    // An animator whose controller goes from "Idle" to "Overtaken" on the "Overtake" trigger.
    engine::Animator* OvertakeAnimator(engine::GameObject* object) {
        if (!overtakeController) {
            overtakeController = std::make_unique<engine::AnimatorController>();
            overtakeController->AddParameter("Overtake", engine::AnimatorControllerParameterType::Trigger);
            overtakeController->AddState("Idle", nullptr);
            overtakeController->AddState("Overtaken", nullptr);
            engine::AnimatorTransition toOvertaken;
            toOvertaken.from = "Idle";
            toOvertaken.to = "Overtaken";
            toOvertaken.conditions.push_back({"Overtake", engine::AnimatorConditionMode::If, 0.0f});
            overtakeController->AddTransition(toOvertaken);
        }
        auto* animator = object->AddComponent<engine::Animator>();
        animator->SetController(overtakeController.get());
        return animator;
    }

    std::unique_ptr<engine::AnimatorController> overtakeController;
    IntProperty& money = Add<IntProperty>("Money", 0);
    IntProperty& baseMoneyPerSecond = Add<IntProperty>("BaseMoneyPerSecond", 0);
    DoubleProperty& incomeBooster = Add<DoubleProperty>("IncomeBooster", 1.0);
    DoubleProperty& speedBooster = Add<DoubleProperty>("SpeedBooster", 1.0);
    DoubleProperty& maxSpeedBooster = Add<DoubleProperty>("MaxSpeedBooster", 2.0);
    DoubleProperty& playerStaticSpeed = Add<DoubleProperty>("PlayerStaticSpeed", 10.0);
    DoubleProperty& playerSpeed = Add<DoubleProperty>("PlayerSpeed", 10.0);
    DoubleProperty& enemySpeed = Add<DoubleProperty>("EnemySpeed", 8.0);
    BoolProperty& wasSpeedUp = Add<BoolProperty>("WasSpeedUp", false);
    BoolProperty& tapTicOn = Add<BoolProperty>("TapTicOn", true);
    IntProperty& playerNumber = Add<IntProperty>("PlayerNumber", 10);
    IntProperty& enemyCount = Add<IntProperty>("EnemyCount", 0);
    mvvm::VoidEvent& playerOvertakeEnemy = Add<mvvm::VoidEvent>("PlayerOvertakeEnemyEvent");
    mvvm::VoidEvent& playerEnterEndOfRoad = Add<mvvm::VoidEvent>("PlayerEnterEndOfRoadEvent");
    mvvm::VoidEvent& incomeButton = Add<mvvm::VoidEvent>("IncomeButtonEvent");
    mvvm::BoolEvent& tutorial = Add<mvvm::BoolEvent>("TutorialEvent");
    Game::Scripts::MVVMSummonRewardEvent& summonReward =
        Add<Game::Scripts::MVVMSummonRewardEvent>("SummonRewardEvent");
    engine::LogCapture logCapture;
};

} // namespace race_test
