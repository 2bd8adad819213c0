// Shared pieces of the screen tests: a running engine with a game model built in code (the members the
// screens hear), inactive objects to put components on before they wake, and authored fields set by
// their declared names (so a test also fails when a field is not declared under its name and type).
#pragma once

#include "engine/app/LogCapture.h"
#include "engine/app/Screen.h"
#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/DataModel.h"
#include "framework/mvvm/DataModelEvent.h"
#include "framework/mvvm/members/EventMembers.h"
#include "framework/mvvm/members/PropertyMembers.h"
#include "game/race/MVVMSummonReward.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace screens_test {

using namespace quorvel::MVVM::Runtime;
using namespace quorvel::MVVM::Runtime::Members;

// The reward event member (its content class is registered with the reward record).
class SummonRewardEventMember final : public DataModelEvent<Game::Scripts::MVVMSummonReward> {};

// Points and vectors within a tolerance, reported with both values.
inline ::testing::AssertionResult Near(engine::Vector3 actual, engine::Vector3 expected,
                                       float tolerance = 1e-3f) {
    if ((actual - expected).Magnitude() <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual.ToString(4) << " is not " << expected.ToString(4);
}
inline ::testing::AssertionResult Near(engine::Vector2 actual, engine::Vector2 expected,
                                       float tolerance = 1e-3f) {
    return Near(engine::Vector3(actual.x, actual.y, 0.0f), engine::Vector3(expected.x, expected.y, 0.0f),
                tolerance);
}

// Writes an authored field by its declared name; the value's type must be the field's type.
template <class C, class V> void SetField(C& component, std::string_view name, V value) {
    const engine::TypeInfo& type = engine::TypeRegistry::Of<C>();
    const engine::FieldInfo* field = type.FindField(name);
    ASSERT_NE(field, nullptr) << type.Name() << " declares no field " << name;
    ASSERT_EQ(&field->Type(), &engine::FieldTypeOf<V>())
        << type.Name() << "." << name << " is of another type";
    *static_cast<V*>(type.FieldAddress(*field, &component)) = std::move(value);
}

class ScreensTest : public engine::test::EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        engine::Screen::Reset();
    }

    // An object that stays inactive until the test activates it, so that its components wake with their
    // fields set.
    static engine::GameObject* Inactive(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject* object =
            engine::GameObject::Create(name, parent != nullptr ? parent->GetTransform() : nullptr);
        object->SetActive(false);
        return object;
    }
    static engine::Text* MakeText(const std::string& name, engine::GameObject* parent = nullptr) {
        return engine::GameObject::Create(name, parent != nullptr ? parent->GetTransform() : nullptr)
            ->AddComponent<engine::Text>();
    }

    std::unique_ptr<DataModel> model = std::make_unique<DataModel>();
    IntProperty& money = model->AddMember<IntProperty>("Money");
    IntProperty& levelNumber = model->AddMember<IntProperty>("LevelNumber");
    IntProperty& enemyMaxCount = model->AddMember<IntProperty>("EnemyMaxCount");
    IntProperty& playerNumber = model->AddMember<IntProperty>("PlayerNumber");
    ComponentProperty& mainCamera = model->AddMember<ComponentProperty>("MainCamera");
    BoolEvent& tutorialEvent = model->AddMember<BoolEvent>("TutorialEvent");
    VoidEvent& hideLastPanelsEvent = model->AddMember<VoidEvent>("HideLastPanelsEvent");
    BoolEvent& levelEndEvent = model->AddMember<BoolEvent>("LevelEndEvent");
    SummonRewardEventMember& summonRewardEvent =
        model->AddMember<SummonRewardEventMember>("SummonRewardEvent");
    engine::LogCapture log;
};

} // namespace screens_test
