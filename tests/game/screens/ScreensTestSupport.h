// Shared pieces of the screen tests: a running engine with a game model built in code (the members the
// screens hear), inactive objects to put components on before they wake, and authored fields set by
// their declared names (so a test also fails when a field is not declared under its name and type); the
// engine, model and field access underneath are game/GameTestSupport.h's.
#pragma once

#include "engine/app/LogCapture.h"
#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/DataModelEvent.h"
#include "framework/mvvm/members/EventMembers.h"
#include "framework/mvvm/members/PropertyMembers.h"
#include "game/GameTestSupport.h"
#include "game/race/MVVMSummonReward.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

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
    game_test::AuthoredField<V>(component, name) = std::move(value);
}

class ScreensTest : public game_test::GameTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        engine::Screen::Reset();
    }

    static engine::Text* MakeText(const std::string& name, engine::GameObject* parent = nullptr) {
        return engine::GameObject::Create(name, parent != nullptr ? parent->GetTransform() : nullptr)
            ->AddComponent<engine::Text>();
    }

    IntProperty& money = Add<IntProperty>("Money");
    IntProperty& levelNumber = Add<IntProperty>("LevelNumber");
    IntProperty& enemyMaxCount = Add<IntProperty>("EnemyMaxCount");
    IntProperty& playerNumber = Add<IntProperty>("PlayerNumber");
    ComponentProperty& mainCamera = Add<ComponentProperty>("MainCamera");
    BoolEvent& tutorialEvent = Add<BoolEvent>("TutorialEvent");
    VoidEvent& hideLastPanelsEvent = Add<VoidEvent>("HideLastPanelsEvent");
    BoolEvent& levelEndEvent = Add<BoolEvent>("LevelEndEvent");
    SummonRewardEventMember& summonRewardEvent = Add<SummonRewardEventMember>("SummonRewardEvent");
    engine::LogCapture log;
};

} // namespace screens_test
