// Rigidbody: kinematic moves, the switch between kinematic and dynamic at run time, the exchange of poses
// with the transform, settings that shape the motion, and the world's life with its Host.
#include "PhysicsTestSupport.h"

#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::test {
namespace {

// Moves its body by MovePosition each fixed step while `velocity` is set.
class Driver final : public Component {
public:
    // Multiplied by FixedDeltaTime, so this is in units per second: 2 along x asks for 0.04 per
    // step of 0.02 s.
    Vector3 velocity;
    bool driving = true;
    void OnFixedUpdate() override {
        if (driving) {
            // Looked up at each step and used without a check, so the object must carry a
            // Rigidbody while `driving` is true.
            Rigidbody* body = GetGameObject()->GetComponent<Rigidbody>();
            // The target starts from the body's own position rather than the transform's, so
            // successive moves add up in physics space.
            body->MovePosition(body->Position() + velocity * Time::FixedDeltaTime());
        }
    }
};

// One crate goes through four phases: driven, falling, held still, driven again. Each phase starts
// from the pose the last one left, so their order matters.
TEST_F(PhysicsTest, KinematicBodyFollowsMovePositionThenFallsOnceDynamic) {
    GameObject* crate = Box("Crate", {0.0f, 10.0f, 0.0f}, Vector3::One(), BodyKind::Kinematic);
    auto* driver = crate->AddComponent<Driver>();
    driver->velocity = {2.0f, 0.0f, 0.0f};
    // 25 steps are 0.5 s, so 2 units/s brings x to 1.0.
    Steps(25);
    EXPECT_NEAR(PositionOf(crate).x, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(PositionOf(crate).y, 10.0f) << "a kinematic body ignores gravity";
    EXPECT_NEAR(BodyOf(crate)->Velocity().x, 2.0f, 1e-3f) << "the move's velocity";

    // The driver stops before the switch; left on, it would keep calling MovePosition on a dynamic
    // body and the fall would not be gravity's alone.
    driver->driving = false;
    BodyOf(crate)->SetIsKinematic(false);
    Steps(25);
    // Semi-implicit Euler over 25 steps: g·dt²·25·26/2.
    const float expectedDrop = 9.81f * 0.02f * 0.02f * 25.0f * 26.0f / 2.0f;
    // The drop is 9.81 · 0.0004 · 325 = 1.275. The continuous formula g·t²/2 gives 1.226, which is
    // outside the 0.02 tolerance, so this also pins the integration scheme.
    EXPECT_NEAR(10.0f - PositionOf(crate).y, expectedDrop, 0.02f);
    EXPECT_NEAR(BodyOf(crate)->Velocity().x, 2.0f, 1e-3f) << "keeps the velocity of its last move";
    EXPECT_NEAR(PositionOf(crate).x, 2.0f, 1e-3f);

    // The body is both falling and sliding here, so a zero velocity shows that both parts were
    // cleared.
    BodyOf(crate)->SetIsKinematic(true);
    EXPECT_TRUE(BodyOf(crate)->Velocity().Equals(Vector3::Zero())) << "stops on becoming kinematic";
    const Vector3 held = PositionOf(crate);
    Steps(10);
    EXPECT_TRUE(PositionOf(crate).Equals(held)) << PositionOf(crate).ToString(4);

    driver->velocity = {0.0f, 3.0f, 0.0f};
    driver->driving = true;
    Steps(10);
    // 10 steps at 3 units/s for 0.02 s each add 0.6, counted from the held height and not from the
    // first one.
    EXPECT_NEAR(PositionOf(crate).y, held.y + 0.6f, 1e-4f);
    EXPECT_NEAR(BodyOf(crate)->Velocity().y, 3.0f, 1e-3f);
}

TEST_F(PhysicsTest, DynamicBodySwitchedToKinematicLiftsWhatRestsOnIt) {
    Ground();
    // Dynamic at first, the lift fills y = 0 to 1, so the crate's lower face starts exactly on its
    // top.
    GameObject* lift = Box("Lift", {0.0f, 0.5f, 0.0f}, {4.0f, 1.0f, 4.0f});
    GameObject* crate = Box("Crate", {0.0f, 1.5f, 0.0f});
    Steps(20);
    EXPECT_NEAR(PositionOf(crate).y, 1.5f, 0.02f);

    BodyOf(lift)->SetIsKinematic(true);
    // 50 steps at 1 unit/s raise the lift by 1, from 0.5 to 1.5. The crate has no driver and rises
    // through contact alone, hence its looser tolerance.
    lift->AddComponent<Driver>()->velocity = {0.0f, 1.0f, 0.0f};
    Steps(50);
    EXPECT_NEAR(PositionOf(lift).y, 1.5f, 1e-4f);
    EXPECT_NEAR(PositionOf(crate).y, 2.5f, 0.03f) << "carried up";
}

TEST_F(PhysicsTest, MovingTheTransformTeleportsTheBody) {
    GameObject* dynamic = Box("Dynamic", {0.0f, 5.0f, 0.0f});
    BodyOf(dynamic)->SetUseGravity(false);
    BodyOf(dynamic)->SetVelocity({1.0f, 0.0f, 0.0f});
    GameObject* kinematic = Box("Kinematic", {0.0f, 5.0f, 10.0f}, Vector3::One(), BodyKind::Kinematic);
    Steps(5);

    // Written to the transforms, not the bodies: the next step has to notice the change and take
    // it over.
    dynamic->GetTransform()->SetPosition({50.0f, 5.0f, 0.0f});
    kinematic->GetTransform()->SetPosition({50.0f, 5.0f, 10.0f});
    Steps(1);
    EXPECT_NEAR(PositionOf(dynamic).x, 50.02f, 1e-4f) << "teleported, then moved on at its velocity";
    EXPECT_NEAR(BodyOf(dynamic)->Velocity().x, 1.0f, 1e-5f);
    EXPECT_TRUE(PositionOf(kinematic).Equals(Vector3(50.0f, 5.0f, 10.0f)));
    // Treated as a move, a jump of about 50 units in one 0.02 s step would give a velocity near
    // 2500.
    EXPECT_TRUE(BodyOf(kinematic)->Velocity().Equals(Vector3::Zero())) << "a placement is not a move";
}

TEST_F(PhysicsTest, SetPositionMovesTheBodyAndTheTransformFollowsAtTheStep) {
    GameObject* crate = Box("Crate", {0.0f, 5.0f, 0.0f});
    Rigidbody* body = BodyOf(crate);
    body->SetUseGravity(false);
    body->SetPosition({3.0f, 4.0f, 5.0f});
    // The body reports its new pose at once, while the transform keeps the old one until a step
    // copies it over. Gravity is off so that this step adds no fall.
    EXPECT_TRUE(body->Position().Equals(Vector3(3.0f, 4.0f, 5.0f)));
    EXPECT_TRUE(PositionOf(crate).Equals(Vector3(0.0f, 5.0f, 0.0f))) << "not before the step";
    Steps(1);
    EXPECT_TRUE(PositionOf(crate).Equals(Vector3(3.0f, 4.0f, 5.0f))) << PositionOf(crate).ToString(4);

    body->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    Steps(1);
    EXPECT_NEAR(crate->GetTransform()->EulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(PhysicsTest, BodySettingsShapeTheMotion) {
    struct Case {
        const char* name;
        void (*configure)(Rigidbody&);
        float expectedY; // after 1 s from y = 10, no ground
    };
    // 50 steps give 9.81 · 0.0004 · 1275 = 5.003, so the crate ends near y = 4.997. The heavy case
    // shares this value because mass does not change the acceleration of gravity.
    const float fallen = 10.0f - 9.81f * 0.02f * 0.02f * 50.0f * 51.0f / 2.0f;
    const Case cases[] = {
        {"default", [](Rigidbody&) {}, fallen},
        {"no gravity", [](Rigidbody& b) { b.SetUseGravity(false); }, 10.0f},
        {"frozen y", [](Rigidbody& b) { b.SetConstraints(RigidbodyConstraints::FreezePositionY); }, 10.0f},
        {"kinematic", [](Rigidbody& b) { b.SetIsKinematic(true); }, 10.0f},
        {"heavy", [](Rigidbody& b) { b.SetMass(100.0f); }, fallen},
    };
    for (const Case& c : cases) {
        GameObject* crate = Box(c.name, {0.0f, 10.0f, 0.0f});
        c.configure(*BodyOf(crate));
        Steps(50);
        EXPECT_NEAR(PositionOf(crate).y, c.expectedY, 0.02f) << c.name;
        // Destroyed at once, since the next case puts its crate at the same starting point and the
        // two could collide.
        DestroyImmediate(crate);
    }
}

TEST_F(PhysicsTest, DragSlowsAndForcesPush) {
    GameObject* a = Box("Dragged", {0.0f, 0.0f, 0.0f});
    // Ten units away along z, so the two boxes never touch as they move along x.
    GameObject* b = Box("Pushed", {0.0f, 0.0f, 10.0f});
    for (GameObject* o : {a, b}) {
        BodyOf(o)->SetUseGravity(false);
    }
    BodyOf(a)->SetVelocity({10.0f, 0.0f, 0.0f});
    BodyOf(a)->SetDrag(1.0f);
    BodyOf(b)->SetMass(2.0f);
    BodyOf(b)->AddForce({4.0f, 0.0f, 0.0f}, ForceMode::Impulse);
    Steps(1);
    // Drag divides the velocity by 1 + drag · dt: 10 / 1.02 = 9.804. Multiplying by 1 − drag · dt
    // would give 9.8, which the 1e-3 tolerance rejects.
    EXPECT_NEAR(BodyOf(a)->Velocity().x, 10.0f / 1.02f, 1e-3f);
    EXPECT_NEAR(BodyOf(b)->Velocity().x, 2.0f, 1e-4f) << "impulse / mass";
    // VelocityChange leaves mass out, so 2 + 1 = 3; as an impulse on mass 2 it would add only 0.5.
    // The result is read without a step in between.
    BodyOf(b)->AddForce({1.0f, 0.0f, 0.0f}, ForceMode::VelocityChange);
    EXPECT_NEAR(BodyOf(b)->Velocity().x, 3.0f, 1e-4f);
}

TEST_F(PhysicsTest, EachHostHasItsOwnWorld) {
    Box("Crate", {0.0f, 10.0f, 0.0f});
    EXPECT_EQ(PhysicsWorld::Of(host.Get()).BodyCount(), 1u);
    host.Reset();
    // SetUp gave the step length to the fixture's host only, so the second host needs its own.
    TestHost fresh(kStep);
    EXPECT_EQ(PhysicsWorld::Of(fresh.Get()).BodyCount(), 0u);
    // Box names no host; the fall checked below shows that the crate landed in the new world.
    GameObject* other = Box("Other", {0.0f, 10.0f, 0.0f});
    fresh.RunFrames(10);
    EXPECT_LT(PositionOf(other).y, 10.0f) << "the new world steps too";
}

TEST_F(PhysicsTest, DeactivatingTakesTheBodyOutAndBringsItBack) {
    GameObject* crate = Box("Crate", {0.0f, 10.0f, 0.0f});
    PhysicsWorld& world = PhysicsWorld::Of(host.Get());
    Steps(10);
    crate->SetActive(false);
    // Both counts drop as soon as the object is switched off, before another step runs.
    EXPECT_EQ(world.BodyCount(), 0u);
    EXPECT_EQ(world.ColliderCount(), 0u);
    const float y = PositionOf(crate).y;
    Steps(10);
    EXPECT_FLOAT_EQ(PositionOf(crate).y, y);
    crate->SetActive(true);
    EXPECT_EQ(world.BodyCount(), 1u);
    Steps(10);
    // Compared with the height at switch-off, about 9.78 after 10 steps, so the body must resume
    // falling from there.
    EXPECT_LT(PositionOf(crate).y, y);
}

} // namespace
} // namespace engine::test
