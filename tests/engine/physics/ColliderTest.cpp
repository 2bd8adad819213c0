// Colliders: shapes and their sizes under scale, which body a collider belongs to as bodies and parents
// come and go, and ray queries.
#include "PhysicsTestSupport.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <functional>

namespace engine::test {
namespace {

// Objects are built through the fixture's helpers, the simulation is advanced with Steps, and
// positions, attached bodies or ray hits are then read back. The ground's top is at y = 0, so a
// resting height is the distance from an object's origin down to the lowest point of its shape. In
// this test each case builds a shape, drops it from y = 3 and removes it again before the next one
// uses the same spot.
TEST_F(PhysicsTest, ShapesRestOnTheGroundAtTheirSize) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> make;
        float restingY; // centre height above the ground's top
    };
    const Case cases[] = {
        {"box",
         [](GameObject& o) {
             o.AddComponent<BoxCollider>()->SetSize({2.0f, 0.6f, 2.0f});
         },
         0.3f},
        {"scaled box",
         [](GameObject& o) {
             o.GetTransform()->SetLocalScale({1.0f, 3.0f, 1.0f});
             o.AddComponent<BoxCollider>();
         },
         1.5f},
        {"sphere", [](GameObject& o) { o.AddComponent<SphereCollider>()->SetRadius(0.75f); }, 0.75f},
        {"upright capsule", [](GameObject& o) { o.AddComponent<CapsuleCollider>(); }, 1.0f},
        {"lying capsule", [](GameObject& o) { o.AddComponent<CapsuleCollider>()->SetDirection(2); }, 0.5f},
        {"box with centre",
         [](GameObject& o) {
             auto* box = o.AddComponent<BoxCollider>();
             // The shape sits 1 above the object's origin and reaches down to 1 - 0.5 = 0.5 above
             // it, so at rest the origin is at -0.5, below the ground's top.
             box->SetCenter({0.0f, 1.0f, 0.0f});
         },
         -0.5f},
    };
    Ground();
    for (const Case& c : cases) {
        GameObject* object = GameObject::Create(c.name);
        object->GetTransform()->SetPosition({0.0f, 3.0f, 0.0f});
        c.make(*object);
        // With rotation frozen a shape can't tip or roll over, which would change its resting
        // height.
        object->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
        Steps(100);
        EXPECT_NEAR(PositionOf(object).y, c.restingY, 0.03f) << c.name;
        // The object has to be gone at once, or the next shape would land on it.
        DestroyImmediate(object);
    }
}

TEST_F(PhysicsTest, ChangingTheSizeAtRunTimeReshapesTheBody) {
    Ground();
    GameObject* crate = Box("Crate", {0.0f, 0.5f, 0.0f});
    Steps(20);
    // The box now reaches 1 below its centre, which is still at 0.5, so it starts half a unit deep
    // in the ground and the contact has to push it up to 1.
    crate->GetComponent<BoxCollider>()->SetSize({1.0f, 2.0f, 1.0f});
    Steps(60);
    EXPECT_NEAR(PositionOf(crate).y, 1.0f, 0.03f);
    // Scale multiplies the collider's own size: 2 * 0.5 = 1, so the crate drops back to a centre
    // height of 0.5.
    crate->GetTransform()->SetLocalScale({1.0f, 0.5f, 1.0f});
    Steps(60);
    EXPECT_NEAR(PositionOf(crate).y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, ColliderBelongsToTheNearestBodyUpTheHierarchy) {
    GameObject* vessel = GameObject::Create("Vessel");
    // BodyKind::None gives the hull a collider without a Rigidbody, and the vessel has none yet
    // either. Each change below is checked without a simulation step, so the attachment must
    // already be up to date when it is read.
    GameObject* hull = Box("Hull", Vector3::Zero(), Vector3::One(), BodyKind::None, vessel->GetTransform());
    auto* collider = hull->GetComponent<BoxCollider>();
    EXPECT_EQ(collider->AttachedRigidbody(), nullptr) << "static until a body appears";

    Rigidbody* body = vessel->AddComponent<Rigidbody>();
    EXPECT_EQ(collider->AttachedRigidbody(), body) << "a body added later takes the colliders below it";
    Rigidbody* own = hull->AddComponent<Rigidbody>();
    EXPECT_EQ(collider->AttachedRigidbody(), own) << "the nearest body wins";
    DestroyImmediate(own);
    EXPECT_EQ(collider->AttachedRigidbody(), body) << "back to the next body up";

    GameObject* other = Box("Other", {5.0f, 0.0f, 0.0f});
    hull->GetTransform()->SetParent(other->GetTransform());
    EXPECT_EQ(collider->AttachedRigidbody(), BodyOf(other)) << "re-parenting moves it";
    // As a root object without a body of its own, the hull has nothing left to attach to.
    hull->GetTransform()->SetParent(nullptr);
    EXPECT_EQ(collider->AttachedRigidbody(), nullptr);

    hull->GetTransform()->SetParent(vessel->GetTransform());
    DestroyImmediate(body);
    EXPECT_EQ(collider->AttachedRigidbody(), nullptr) << "static again once its body is gone";
    // This is the first move before any step has run, so the hull is still at y = 0 and is carried
    // to 10 by its parent. A leftover body would pull it down during the steps.
    vessel->GetTransform()->SetPosition({0.0f, 10.0f, 0.0f});
    Steps(10);
    EXPECT_FLOAT_EQ(PositionOf(hull).y, 10.0f) << "nothing falls without a body";
}

TEST_F(PhysicsTest, ChildCollidersMoveWithTheirBodyAndItsOffsets) {
    Ground();
    GameObject* vessel = GameObject::Create("Vessel");
    vessel->GetTransform()->SetPosition({0.0f, 5.0f, 0.0f});
    GameObject* hull =
        Box("Hull", {0.0f, 5.0f, 0.0f}, Vector3::One(), BodyKind::None, vessel->GetTransform());
    // The hull's underside is 1 + 0.5 = 1.5 below the root, which is therefore where the root
    // comes to rest.
    hull->GetTransform()->SetLocalPosition({0.0f, -1.0f, 0.0f}); // the hull hangs one unit below the root
    vessel->AddComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::FreezeRotation);
    Steps(100);
    EXPECT_NEAR(PositionOf(vessel).y, 1.5f, 0.03f);
    EXPECT_NEAR(PositionOf(hull).y, 0.5f, 0.03f);

    for (int i = 1; i <= 50; ++i) { // an animated hull lowers itself: the root rises
        // The offset grows by 0.02 per step, from -1.02 to -2, so the ground contact lifts the
        // root gradually. It ends at 2 + 0.5 = 2.5.
        hull->GetTransform()->SetLocalPosition({0.0f, -1.0f - 0.02f * static_cast<float>(i), 0.0f});
        Steps(1);
    }
    Steps(30);
    EXPECT_NEAR(PositionOf(vessel).y, 2.5f, 0.05f);
}

TEST_F(PhysicsTest, RaycastReportsTheNearestCollider) {
    GameObject* ground = Ground();
    GameObject* vessel = GameObject::Create("Vessel");
    vessel->GetTransform()->SetPosition({20.0f, 0.5f, 0.0f});
    GameObject* left =
        Box("Left", {19.0f, 0.5f, 0.0f}, Vector3::One(), BodyKind::None, vessel->GetTransform());
    GameObject* right =
        Box("Right", {21.0f, 0.5f, 0.0f}, Vector3::One(), BodyKind::None, vessel->GetTransform());
    // Being kinematic, the vessel holds its place through the step, so both children stay where
    // the rays expect them.
    vessel->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* volume = Box("Volume", {-10.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, BodyKind::None);
    volume->GetComponent<BoxCollider>()->SetIsTrigger(true);
    Steps(1);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 10.0f, 0.0f}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider, ground->GetComponent<BoxCollider>());
    EXPECT_EQ(hit.AttachedRigidbody(), nullptr);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
    EXPECT_TRUE(hit.normal == Vector3::Up()) << hit.normal.ToString(3);

    // The same hit is filled again by each successful query. It names the child collider that was
    // struck, while the body comes from the parent.
    ASSERT_TRUE(Physics::Raycast({21.0f, 10.0f, 0.0f}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider, right->GetComponent<BoxCollider>()) << "the very child of the body";
    EXPECT_EQ(hit.AttachedRigidbody(), BodyOf(vessel));
    ASSERT_TRUE(Physics::Raycast({19.0f, 10.0f, 0.0f}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider, left->GetComponent<BoxCollider>());

    ASSERT_TRUE(Physics::Raycast({-10.0f, 10.0f, 0.0f}, Vector3::Down(), hit));
    EXPECT_EQ(hit.collider, volume->GetComponent<BoxCollider>()) << "volumes are hit by default";
    // The last argument leaves triggers out, so the ray passes through the volume and reaches the
    // ground below.
    ASSERT_TRUE(Physics::Raycast({-10.0f, 10.0f, 0.0f}, Vector3::Down(), hit, 100.0f, false));
    EXPECT_EQ(hit.GetTransform()->GetGameObject()->Name(), "Ground");

    EXPECT_FALSE(Physics::Raycast({0.0f, 10.0f, 0.0f}, Vector3::Up()));
    EXPECT_FALSE(Physics::Raycast({0.0f, 10.0f, 0.0f}, Vector3::Down(), 5.0f)) << "too short";
    // A zero direction gives no ray to follow and reports no hit.
    EXPECT_FALSE(Physics::Raycast({0.0f, 10.0f, 0.0f}, Vector3::Zero()));
}

TEST_F(PhysicsTest, RaycastSeesMovedCollidersAfterSyncTransforms) {
    GameObject* wall = Box("Wall", {0.0f, 0.0f, 5.0f}, Vector3::One(), BodyKind::None);
    Steps(1);
    wall->GetTransform()->SetPosition({0.0f, 0.0f, 8.0f});
    // No step runs after the move, so this call alone brings the new position into the physics
    // scene.
    Physics::SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::Zero(), Vector3::Forward(), hit));
    // The near face is at 8 - 0.5 = 7.5; the old position would have given 4.5.
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
}

} // namespace
} // namespace engine::test
