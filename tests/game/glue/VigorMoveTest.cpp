// The prototype mover: its speed moves a fifth-per-second share of the way to a random speed in the
// bounds each fixed step (the whole way at most), and the body moves along the direction at that speed.
#include "game/glue/VigorMove.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Random.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/feedback/FeedbackTestSupport.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace feedback_test;
using Game::Scripts::VigorMove;

class VigorMoveTest : public engine::test::EngineTest {
protected:
    VigorMove& Make(engine::Vector2 speed) {
        engine::GameObject* object = engine::GameObject::Create("mover");
        object->SetActive(false);
        body = object->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        auto* move = object->AddComponent<VigorMove>();
        AuthoredField<engine::Ref<engine::Rigidbody>>(*move, "_rb") = engine::Ref<engine::Rigidbody>(body);
        AuthoredField<engine::Vector2>(*move, "_speed") = speed;
        AuthoredField<engine::Vector3>(*move, "_moveDir") = engine::Vector3(0.0f, 0.0f, 2.0f);
        object->SetActive(true);
        return *move;
    }

    engine::Rigidbody* body = nullptr;
};

TEST_F(VigorMoveTest, SpeedDriftsFromOneTowardsTheTargetAndDrivesTheBody) {
    host.SetFrameDelta(0.02); // one fixed step of 0.02 s per frame: a tenth of the way each
    VigorMove& move = Make({3.0f, 3.0f});
    EXPECT_FLOAT_EQ(move.CurrentSpeed(), 1.0f);
    RunFrame();
    EXPECT_NEAR(move.CurrentSpeed(), 1.2f, 1e-5f);
    RunFrames(9);
    const float expected = 3.0f - 2.0f * std::pow(0.9f, 10.0f);
    EXPECT_NEAR(move.CurrentSpeed(), expected, 1e-4f);
    EXPECT_NEAR(body->Velocity().z, 2.0f * expected, 1e-3f);
    EXPECT_NEAR(body->Velocity().x, 0.0f, 1e-6f);
}

TEST_F(VigorMoveTest, ALongStepGoesAtMostTheWholeWay) {
    engine::Random::InitState(11);
    engine::Time::SetFixedDeltaTime(0.5f);
    host.SetFrameDelta(0.5);
    VigorMove& move = Make({3.0f, 5.0f});
    for (int frame = 0; frame < 5; ++frame) {
        RunFrame();
        EXPECT_GE(move.CurrentSpeed(), 3.0f);
        EXPECT_LE(move.CurrentSpeed(), 5.0f);
    }
}

} // namespace
