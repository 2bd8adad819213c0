// A kinematic road that never moves but carries what rests on it: the interpolated move of a kinematic
// body gives it the velocity that friction passes on. The game's vessels start at rest on a running road
// (and rivals turn dynamic on one), so the case that matters is "from rest with friction 0.5".
#include "PhysicsTestSupport.h"

#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace engine::test {
namespace {

// The game's road step: back at once, forward during the step, along the road's right axis.
class Conveyor final : public Component {
public:
    float speed = 0.0f;
    void OnFixedUpdate() override {
        Rigidbody* body = GetGameObject()->GetComponent<Rigidbody>();
        const Vector3 home = body->Position();
        body->SetPosition(home - GetTransform()->Right() * (Time::FixedDeltaTime() * speed));
        body->MovePosition(home);
    }
};

struct ConveyorCase {
    const char* name;
    float speed;
    float friction;    // of the carried box; the road's is 1
    bool spawnAtSpeed; // the box starts moving with the road
    double seconds;    // long enough to reach the road speed, plus the one second measured
};

class ConveyorTest : public PhysicsTest, public ::testing::WithParamInterface<ConveyorCase> {};

TEST_P(ConveyorTest, CarriesTheBoxAtRoadSpeedWithoutTumbling) {
    const ConveyorCase& c = GetParam();
    GameObject* road = Box("Road", {150.0f, -0.25f, 0.0f}, {400.0f, 0.5f, 4.0f}, BodyKind::Kinematic);
    road->GetComponent<BoxCollider>()->SetFriction(1.0f);
    road->AddComponent<Conveyor>()->speed = c.speed;
    GameObject* box = Box("Box", {0.0f, 0.5f, 0.0f});
    box->GetComponent<BoxCollider>()->SetFriction(c.friction);
    if (c.spawnAtSpeed) {
        BodyOf(box)->SetVelocity({c.speed, 0.0f, 0.0f});
    }

    const int steps = static_cast<int>(std::lround(c.seconds / kStep));
    const int measured = static_cast<int>(std::lround(1.0 / kStep));
    double sum = 0.0;
    float lowest = 10.0f;
    float highest = -10.0f;
    float fastestSpin = 0.0f;
    for (int i = 0; i < steps; ++i) {
        Steps(1);
        const Vector3 p = PositionOf(box);
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
        fastestSpin = std::max(fastestSpin, BodyOf(box)->AngularVelocity().Magnitude());
        if (i >= steps - measured) {
            sum += BodyOf(box)->Velocity().x;
        }
    }
    const double mean = sum / measured;
    EXPECT_NEAR(mean, c.speed, 0.02 * c.speed + 0.01) << "mean speed over the last second";
    EXPECT_NEAR(BodyOf(road)->Velocity().x, c.speed, 1e-3f)
        << "the road's own velocity is the conveyor speed";
    EXPECT_TRUE(PositionOf(road).Equals(Vector3(150.0f, -0.25f, 0.0f))) << PositionOf(road).ToString(4);
    EXPECT_GT(lowest, 0.45f) << "sank into the road";
    EXPECT_LT(highest, 0.56f) << "tipped or bounced";
    EXPECT_LT(fastestSpin, 0.5f) << "tumbled";
    EXPECT_NEAR(PositionOf(box).z, 0.0f, 0.05f) << "drifted sideways";
}

INSTANTIATE_TEST_SUITE_P(Speeds, ConveyorTest,
                         ::testing::Values(ConveyorCase{"Still", 0.0f, 0.5f, false, 2.0},
                                           ConveyorCase{"FromRest5", 5.0f, 0.5f, false, 3.0},
                                           ConveyorCase{"FromRest20", 20.0f, 0.5f, false, 6.0},
                                           ConveyorCase{"AtSpeed5", 5.0f, 1.0f, true, 2.0},
                                           ConveyorCase{"AtSpeed20", 20.0f, 1.0f, true, 2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, FromRestTheRoadAcceleratesTheBoxByFriction) {
    // Friction 1 × 0.5: the box gains about 0.5·g per second until it moves with the road.
    GameObject* road = Box("Road", {150.0f, -0.25f, 0.0f}, {400.0f, 0.5f, 4.0f}, BodyKind::Kinematic);
    road->GetComponent<BoxCollider>()->SetFriction(1.0f);
    road->AddComponent<Conveyor>()->speed = 20.0f;
    GameObject* box = Box("Box", {0.0f, 0.5f, 0.0f});
    box->GetComponent<BoxCollider>()->SetFriction(0.5f);
    Steps(50);
    EXPECT_NEAR(BodyOf(box)->Velocity().x, 0.5f * 9.81f, 0.6f);
}

TEST_F(PhysicsTest, KinematicBoxOnTheRoadStaysUntilItTurnsDynamic) {
    // The rivals far from the player: kinematic, so the running road slides under them.
    GameObject* road = Box("Road", {150.0f, -0.25f, 0.0f}, {400.0f, 0.5f, 4.0f}, BodyKind::Kinematic);
    road->GetComponent<BoxCollider>()->SetFriction(1.0f);
    road->AddComponent<Conveyor>()->speed = 5.0f;
    GameObject* rival = Box("Rival", {0.0f, 0.5f, 0.0f}, Vector3::One(), BodyKind::Kinematic);
    rival->GetComponent<BoxCollider>()->SetFriction(0.5f);
    Steps(50);
    EXPECT_TRUE(PositionOf(rival).Equals(Vector3(0.0f, 0.5f, 0.0f))) << PositionOf(rival).ToString(4);

    BodyOf(rival)->SetIsKinematic(false);
    Steps(100);
    EXPECT_NEAR(BodyOf(rival)->Velocity().x, 5.0f, 0.1f);
    EXPECT_GT(PositionOf(rival).x, 5.0f);
}

} // namespace
} // namespace engine::test
