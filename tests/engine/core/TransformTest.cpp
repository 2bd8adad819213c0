// Transforms: world and local values under rotated and scaled parents, re-parenting with and without
// keeping the world pose, the hierarchy operations and the hierarchy notifications.
#include "engine/core/Transform.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using test::EngineTest;

// Compares each component by itself with an absolute tolerance, and with EXPECT rather than
// ASSERT, so one wrong vector reports every component that is off, along with the whole value.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x of " << actual.ToString(5);
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y of " << actual.ToString(5);
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z of " << actual.ToString(5);
}

// q and -q are the same rotation, so the sign of the dot product is dropped. For unit quaternions
// the dot is the cosine of half the angle between them: 0.9999 is about 0.81° of half angle, so
// rotations up to roughly 1.6° apart pass.
void ExpectSameRotation(Quaternion actual, Quaternion expected) {
    EXPECT_GT(std::abs(Quaternion::Dot(actual, expected)), 0.9999f)
        << actual.ToString() << " vs " << expected.ToString();
}

class TransformTest : public EngineTest {
protected:
    // parent at (10, 0, 0), turned 90° about y (its forward is world +x), scaled (2, 3, 4)
    Transform* MakeParent() {
        // Created without a parent, so this is a root and its local values are also its world
        // values. The three scale factors differ so that a swapped axis, or a scale applied after
        // the turn, gives a visibly wrong number.
        Transform* parent = GameObject::Create("parent")->GetTransform();
        parent->SetLocalPosition({10, 0, 0});
        parent->SetLocalRotation(Quaternion::Euler(0, 90, 0));
        parent->SetLocalScale({2, 3, 4});
        return parent;
    }
};

TEST_F(TransformTest, WorldValuesFollowRotatedScaledParents) {
    Transform* parent = MakeParent();
    Transform* child = GameObject::Create("child", parent)->GetTransform();
    child->SetLocalPosition({1, 1, 1});
    child->SetLocalRotation(Quaternion::Euler(0, 0, 90));

    // Local (1,1,1) scaled to (2,3,4), turned 90° about y: x→-z, z→x; then moved by (10,0,0).
    ExpectNear(child->Position(), {14, 3, -2});
    // The parent's rotation stands on the left: the child's own turn is applied first, then the
    // parent's. The parent's uneven scale has no part in it.
    ExpectSameRotation(child->Rotation(), Quaternion::Euler(0, 90, 0) * Quaternion::Euler(0, 0, 90));
    ExpectNear(parent->Forward(), {1, 0, 0});
    ExpectNear(parent->Right(), {0, 0, -1});
    ExpectNear(parent->Up(), {0, 1, 0});

    // The world pose of a point and a direction, and back.
    ExpectNear(parent->TransformPoint({1, 1, 1}), {14, 3, -2});
    // The steps undone in reverse: (14,3,-2) less (10,0,0) is (4,3,-2), turned back it is (2,3,4),
    // and divided by the scale (1,1,1).
    ExpectNear(parent->InverseTransformPoint({14, 3, -2}), {1, 1, 1});
    // A direction takes the rotation alone. Local +z comes out with length 1, not 4, and is not
    // moved by (10,0,0).
    ExpectNear(parent->TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent->InverseTransformDirection({1, 0, 0}), {0, 0, 1});
    // A vector takes scale and rotation but no position: (1,0,0) becomes (2,0,0), then (0,0,-2).
    ExpectNear(parent->TransformVector({1, 0, 0}), {0, 0, -2});
    ExpectNear(parent->InverseTransformVector({0, 0, -2}), {1, 0, 0});
    // The empty braces are the zero vector. The child's local origin must land on its world
    // position, and the inverse matrix must bring that position back to zero.
    ExpectNear(child->LocalToWorldMatrix().MultiplyPoint3x4({}), child->Position());
    ExpectNear(child->WorldToLocalMatrix().MultiplyPoint3x4(child->Position()), {});

    // A change up the chain reaches the cached world values of the child.
    parent->SetLocalPosition({0, 5, 0});
    // The scaled and turned offset (4,3,-2) is unchanged, so only the new parent position is
    // added: (4,3,-2) + (0,5,0). The child was read above, so a stale cache would still give
    // (14,3,-2).
    ExpectNear(child->Position(), {4, 8, -2});
}

// Moves of a root interleaved with reads of only some of the transforms below it: whichever were read or
// skipped before, every read after a move sees it.
TEST_F(TransformTest, MovesReachEveryDescendantWhateverWasReadBetween) {
    Transform* root = GameObject::Create("root")->GetTransform();
    Transform* a = GameObject::Create("a", root)->GetTransform();
    Transform* b = GameObject::Create("b", root)->GetTransform();
    Transform* leaf = GameObject::Create("leaf", a)->GetTransform();
    a->SetLocalPosition({1, 0, 0});
    b->SetLocalPosition({0, 1, 0});
    leaf->SetLocalPosition({0, 0, 1});
    // One entry per move of the root, listing the transforms read after it. Empty entries make
    // several moves pile up before a read, and single entries leave one branch refreshed while the
    // other stays out of date. After the last move, only b is read in the loop; leaf was last
    // asked for one move earlier and a two moves earlier.
    const std::vector<std::vector<Transform*>> readsAfterEachMove = {{},  {b}, {},           {leaf}, {root},
                                                                     {a}, {},  {a, b, leaf}, {leaf}, {b}};
    float x = 0.0f;
    for (const std::vector<Transform*>& reads : readsAfterEachMove) {
        x += 10.0f;
        root->SetLocalPosition({x, 0, 0});
        // The value is thrown away because the read itself matters: it gives the transform the
        // chance to refresh its cached world position before the next move.
        for (Transform* t : reads) {
            (void)t->Position();
        }
    }
    // Ten moves of 10 leave x at 100, so a is expected at (101,0,0), b at (100,1,0) and leaf at
    // (101,0,1). No rotation or scale is involved, so the offsets simply add up.
    ExpectNear(root->Position(), {x, 0, 0});
    ExpectNear(a->Position(), {x + 1, 0, 0});
    ExpectNear(b->Position(), {x, 1, 0});
    ExpectNear(leaf->Position(), {x + 1, 0, 1});
    // A child moved on its own while its siblings wait unread, then the parent again.
    a->SetLocalPosition({2, 0, 0});
    // leaf was up to date from the checks above, so the move of a alone has to invalidate it: 100
    // + 2 = 102.
    ExpectNear(leaf->Position(), {x + 2, 0, 1});
    root->SetLocalPosition({0, 0, 0});
    ExpectNear(b->Position(), {0, 1, 0});
    ExpectNear(leaf->Position(), {2, 0, 1});
}

TEST_F(TransformTest, SettingWorldValuesWritesTheMatchingLocalOnes) {
    Transform* parent = MakeParent();
    Transform* child = GameObject::Create("child", parent)->GetTransform();
    // Less the parent's position this is (2,6,0). Turned back by 90° it is (0,6,2), and divided by
    // (2,3,4) it gives the local (0,2,0.5).
    child->SetPosition({12, 6, 0});
    ExpectNear(child->LocalPosition(), {0, 2, 0.5f});
    ExpectNear(child->Position(), {12, 6, 0});

    // The local rotation is the inverse of the parent's times the wanted world rotation. For a
    // world identity, that leaves just the inverse, -90° about y.
    child->SetRotation(Quaternion::Identity());
    ExpectSameRotation(child->LocalRotation(), Quaternion::Euler(0, -90, 0));
    // 45° in the world under a parent at 90° is -45° locally, which reads back as 315°.
    child->SetEulerAngles({0, 45, 0});
    EXPECT_NEAR(child->EulerAngles().y, 45.0f, 1e-3f);
    EXPECT_NEAR(child->LocalEulerAngles().y, 315.0f, 1e-3f) << "read back in [0, 360)";
}

TEST_F(TransformTest, LossyScaleMultipliesTheChain) {
    Transform* parent = MakeParent();
    Transform* child = GameObject::Create("child", parent)->GetTransform();
    // Factors multiply per axis: 2 × 0.5, 3 × 2 and 4 × 1. The child has no turn of its own
    // relative to the parent, so its axes line up with the parent's scale.
    child->SetLocalScale({0.5f, 2, 1});
    ExpectNear(child->LossyScale(), {1, 6, 4});
}

// One mode of SetParent. The name becomes the last part of the test's name, so it must be unique
// in the suite and made of letters and digits.
struct ReparentCase {
    const char* name;
    bool worldPositionStays;
};

// TransformTest brings the fixture and MakeParent, while WithParamInterface adds only GetParam.
// Using TestWithParam here would bring in the test base class a second time.
class ReparentTest : public TransformTest, public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(ReparentTest, KeepsTheWorldPoseOrTheLocalValues) {
    const bool stays = GetParam().worldPositionStays;
    Transform* parent = MakeParent();
    Transform* object = GameObject::Create("object")->GetTransform();
    object->SetLocalPosition({1, 2, 3});
    object->SetLocalRotation(Quaternion::Euler(0, 30, 0));
    object->SetLocalScale({4, 6, 8});

    // The object is a root up to here, so the values set above are both its local and its world
    // pose. The flag decides which of the two survives.
    object->SetParent(parent, stays);
    EXPECT_EQ(object->Parent(), parent);
    if (stays) {
        ExpectNear(object->Position(), {1, 2, 3});
        ExpectSameRotation(object->Rotation(), Quaternion::Euler(0, 30, 0));
        // Worked through: (1,2,3) less (10,0,0) is (-9,2,3), turned back (-3,2,-9), divided by the
        // scale about (-1.5, 0.667, -2.25). Scale is not compared in this mode, because the object
        // is turned 60° against the parent's unevenly scaled axes; the axis-aligned test further
        // down covers it.
        ExpectNear(object->LocalPosition(), parent->InverseTransformPoint({1, 2, 3}));
    } else {
        ExpectNear(object->LocalPosition(), {1, 2, 3});
        ExpectSameRotation(object->LocalRotation(), Quaternion::Euler(0, 30, 0));
        ExpectNear(object->LocalScale(), {4, 6, 8});
        // The kept local values now mean another place: (1,2,3) scales to (2,6,12), turns to
        // (12,6,-2) and moves to (22,6,-2).
        ExpectNear(object->Position(), parent->TransformPoint({1, 2, 3}));
    }

    // And back to a root.
    const Vector3 world = object->Position();
    object->SetParent(nullptr, stays);
    EXPECT_EQ(object->Parent(), nullptr);
    if (stays) {
        ExpectNear(object->Position(), world);
    } else {
        ExpectNear(object->Position(), {1, 2, 3});
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ReparentTest,
                         ::testing::Values(ReparentCase{"KeepWorld", true}, ReparentCase{"KeepLocal", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformTest, AWorldScaleIsKeptUnderAnAxisAlignedScaledParent) {
    Transform* parent = GameObject::Create("parent")->GetTransform();
    parent->SetLocalScale({2, 4, 1});
    Transform* object = GameObject::Create("object")->GetTransform();
    object->SetLocalScale({1, 1, 1});
    // Without rotation the scale can be kept exactly by dividing per axis: 1/2, 1/4 and 1/1.
    // Multiplying by the parent again gives the old world scale.
    object->SetParent(parent, true);
    ExpectNear(object->LocalScale(), {0.5f, 0.25f, 1});
    ExpectNear(object->LossyScale(), {1, 1, 1});
}

TEST_F(TransformTest, RefusesAParentInsideItsOwnTree) {
    Transform* root = GameObject::Create("root")->GetTransform();
    Transform* child = GameObject::Create("child", root)->GetTransform();
    // Either call would close a loop in the parent chain, and a walk up to the root would not end.
    // The refusal must also leave the tree as it was, hence the check of the parent afterwards.
    EXPECT_THROW(root->SetParent(child), ArgumentException);
    EXPECT_THROW(root->SetParent(root), ArgumentException);
    EXPECT_EQ(root->Parent(), nullptr);
}

TEST_F(TransformTest, ChildrenKeepTheirOrderAndSiblingIndexMovesThem) {
    Transform* root = GameObject::Create("root")->GetTransform();
    Transform* a = GameObject::Create("a", root)->GetTransform();
    Transform* b = GameObject::Create("b", root)->GetTransform();
    Transform* c = GameObject::Create("c", root)->GetTransform();
    EXPECT_EQ(root->Children(), (std::vector<Transform*>{a, b, c}));
    EXPECT_EQ(b->SiblingIndex(), 1);

    c->SetAsFirstSibling();
    EXPECT_EQ(root->Children(), (std::vector<Transform*>{c, a, b}));
    // An index past the end is clamped, so 99 becomes 2, whereas GetChild below throws for an
    // index outside 0 to 2.
    c->SetSiblingIndex(99);
    EXPECT_EQ(root->Children(), (std::vector<Transform*>{a, b, c})) << "clamped to the last place";
    EXPECT_EQ(root->GetChild(2), c);
    EXPECT_THROW(root->GetChild(3), IndexOutOfRangeException);

    // Roots are ordered within their scene the same way.
    Transform* other = GameObject::Create("other")->GetTransform();
    // root was created first and holds index 0. This counts on the scene having no other roots
    // when the test starts.
    EXPECT_EQ(other->SiblingIndex(), 1);
    other->SetAsFirstSibling();
    EXPECT_EQ(root->SiblingIndex(), 1);
}

TEST_F(TransformTest, FindFollowsNamesAndPaths) {
    Transform* root = GameObject::Create("root")->GetTransform();
    Transform* panel = GameObject::Create("Panel", root)->GetTransform();
    Transform* button = GameObject::Create("Button", panel)->GetTransform();
    EXPECT_EQ(root->Find("Panel"), panel);
    // Each part between slashes is looked up among the direct children of the previous match, and
    // one missing part makes the whole result null.
    EXPECT_EQ(root->Find("Panel/Button"), button);
    EXPECT_EQ(root->Find("Button"), nullptr) << "only direct children by name";
    EXPECT_EQ(root->Find("Panel/Missing"), nullptr);
    EXPECT_EQ(root->Find(""), nullptr);
    // True for any depth: button is two levels below root, not a direct child.
    EXPECT_TRUE(button->IsChildOf(root));
    EXPECT_FALSE(root->IsChildOf(button));
    EXPECT_EQ(button->Root(), root);
}

TEST_F(TransformTest, TranslateRotateAndLookAtWorkInTheirSpaces) {
    Transform* object = GameObject::Create("object")->GetTransform();
    object->SetRotation(Quaternion::Euler(0, 90, 0)); // forward is world +x
    // Without a space argument the offset follows the object's own axes, so local +z moves it
    // along world +x. The same offset in world space then moves it along world +z.
    object->Translate({0, 0, 1});
    ExpectNear(object->Position(), {1, 0, 0});
    object->Translate({0, 0, 1}, Space::World);
    ExpectNear(object->Position(), {1, 0, 1});

    // Adds to the 90° already there: a yaw of 180° faces -z.
    object->Rotate({0, 90, 0});
    ExpectNear(object->Forward(), {0, 0, -1});
    object->SetRotation(Quaternion::Identity());
    // A quarter turn about +z takes x to y and y to -x, so up ends at -x.
    object->Rotate(Vector3::Forward(), 90, Space::World);
    ExpectNear(object->Up(), {-1, 0, 0});

    object->SetRotation(Quaternion::Identity());
    // The position still holds (1,0,1) from the translations. Looking from there at (0,0,-5) would
    // give a slanted forward.
    object->SetPosition({0, 0, 0});
    object->LookAt(Vector3{0, 0, -5});
    ExpectNear(object->Forward(), {0, 0, -1});

    object->SetPosition({1, 0, 0});
    object->SetRotation(Quaternion::Identity());
    // The object both orbits and turns: its position swings from +x to -z, and its forward from +z
    // to +x by the same 90°.
    object->RotateAround({0, 0, 0}, Vector3::Up(), 90);
    ExpectNear(object->Position(), {0, 0, -1});
    ExpectNear(object->Forward(), {1, 0, 0});
}

TEST_F(TransformTest, ReparentingMovesTheTreeIntoTheParentsScene) {
    GameObject* moving = GameObject::Create("moving");
    GameObject* child = GameObject::Create("child", moving->GetTransform());
    SceneRegistry& scenes = SceneRegistry::Current();
    const Scene first = moving->GetScene();
    const Scene second = scenes.CreateScene("second");
    GameObject* holder = GameObject::CreateInScene("holder", second);

    moving->GetTransform()->SetParent(holder->GetTransform());
    // The child was not named in the call; it follows because the whole tree changes scene. The
    // first scene held only this one root, so its count drops to 0.
    EXPECT_EQ(child->GetScene(), second);
    EXPECT_EQ(first.RootCount(), 0u);
    moving->GetTransform()->SetParent(nullptr);
    EXPECT_EQ(moving->GetScene(), second) << "a root stays in the scene it is in";
    // The two roots are holder and the detached object.
    EXPECT_EQ(second.RootCount(), 2u);
}

TEST_F(TransformTest, HierarchyHooksReachTheMovedTreeAndBothParents) {
    std::vector<std::string> log;
    // A local class cannot use the test's local variables, so each listener carries a pointer to
    // the shared log.
    struct Listener : Component {
        std::vector<std::string>* log = nullptr;
        void OnBeforeTransformParentChanged() override { log->push_back(Name() + ".before"); }
        void OnTransformParentChanged() override { log->push_back(Name() + ".after"); }
        void OnTransformChildrenChanged() override { log->push_back(Name() + ".children"); }
    };
    // The pointer is set after AddComponent returns, so none of the hooks may run before that.
    auto listen = [&log](GameObject* object) { object->AddComponent<Listener>()->log = &log; };
    GameObject* oldParent = GameObject::Create("old");
    GameObject* newParent = GameObject::Create("new");
    GameObject* moving = GameObject::Create("moving", oldParent->GetTransform());
    GameObject* below = GameObject::Create("below", moving->GetTransform());
    // Listeners are added once the tree is built, which keeps the parenting done by Create out of
    // the log.
    for (GameObject* object : {oldParent, newParent, moving, below}) {
        listen(object);
    }

    moving->GetTransform()->SetParent(newParent->GetTransform());
    // The whole list is compared, so order and count both matter: the before hooks from the top
    // down while the old parent still holds, the after hooks in the same order, then the old
    // parent and the new one.
    EXPECT_EQ(log, (std::vector<std::string>{"moving.before", "below.before", "moving.after", "below.after",
                                             "old.children", "new.children"}));
}

} // namespace
} // namespace engine
