// Cloning game object trees: references inside the tree point at the copies and those outside stay,
// the clone wakes at once in execution order then hierarchy order, and the placement variants.
#include "engine/core/Instantiate.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneTestComponents.h"
#include "support/TestHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

using scene_test::Early;
using scene_test::Events;
using scene_test::Recorder;
using ::testing::ElementsAre;

class InstantiateTest : public test::EngineTest {
protected:
    InstantiateTest() {
        Events().clear();
        outside = GameObject::Create("Outside")->AddComponent<Recorder>();
        // Root (Recorder -> Child, -> Outside's recorder) with Child (Recorder -> Root, Early).
        root = GameObject::Create("Root");
        root->GetTransform()->SetPosition(Vector3(1, 0, 0));
        child = GameObject::Create("Child", root->GetTransform());
        child->GetTransform()->SetLocalPosition(Vector3(0, 2, 0));
        rootRecorder = root->AddComponent<Recorder>();
        childRecorder = child->AddComponent<Recorder>();
        child->AddComponent<Early>();
        rootRecorder->_value = 3;
        rootRecorder->_label = "root";
        rootRecorder->_curve = AnimationCurve::Linear(0, 0, 1, 1);
        rootRecorder->_target = child;
        rootRecorder->_peer = outside;
        childRecorder->_target = root;
        childRecorder->_peer = rootRecorder;
        Events().clear();
    }

    Recorder* outside = nullptr;
    GameObject* root = nullptr;
    GameObject* child = nullptr;
    Recorder* rootRecorder = nullptr;
    Recorder* childRecorder = nullptr;
};

TEST_F(InstantiateTest, RemapsReferencesInsideTheTreeAndKeepsThoseOutside) {
    GameObject* clone = Instantiate(root);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Name(), "Root (Clone)");
    ASSERT_EQ(clone->GetTransform()->ChildCount(), 1u);
    GameObject* cloneChild = clone->GetTransform()->GetChild(0)->GetGameObject();
    EXPECT_EQ(cloneChild->Name(), "Child");

    auto* copy = clone->GetComponent<Recorder>();
    auto* childCopy = cloneChild->GetComponent<Recorder>();
    ASSERT_NE(copy, rootRecorder);
    EXPECT_EQ(copy->_value, 3);
    EXPECT_EQ(copy->_label, "root");
    EXPECT_EQ(copy->_curve, rootRecorder->_curve);
    EXPECT_EQ(copy->_target.Get(), cloneChild); // inside: the copy
    EXPECT_EQ(copy->_peer.Get(), outside);      // outside: unchanged
    EXPECT_EQ(childCopy->_target.Get(), clone);
    EXPECT_EQ(childCopy->_peer.Get(), copy);
    EXPECT_NE(cloneChild->GetComponent<Early>(), nullptr);
    // The original is untouched.
    EXPECT_EQ(rootRecorder->_target.Get(), child);
}

TEST_F(InstantiateTest, WakesAtOnceInExecutionOrderThenHierarchyOrder) {
    GameObject* clone = Instantiate(root);
    EXPECT_THAT(Events(), ElementsAre("wake-early:Child", "wake:Root (Clone)", "enable:Root (Clone)",
                                      "wake:Child", "enable:Child"));
    EXPECT_TRUE(clone->GetComponent<Recorder>()->Woken());

    // An inactive original gives an inactive clone that does not wake.
    Events().clear();
    root->SetActive(false);
    GameObject* sleeping = Instantiate(root);
    EXPECT_FALSE(sleeping->ActiveSelf());
    EXPECT_TRUE(Events().empty());
    // A disabled component stays disabled in the copy.
    root->SetActive(true);
    rootRecorder->SetEnabled(false);
    EXPECT_FALSE(Instantiate(root)->GetComponent<Recorder>()->Enabled());
}

TEST_F(InstantiateTest, Placement) {
    // No parent: a root of the active scene at the original's world pose.
    GameObject* loose = Instantiate(child);
    EXPECT_EQ(loose->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(loose->GetScene(), root->GetScene());
    EXPECT_TRUE(loose->GetTransform()->Position() == Vector3(1, 2, 0));

    // Under a parent: the local values of the original.
    GameObject* holder = GameObject::Create("Holder");
    holder->GetTransform()->SetPosition(Vector3(10, 0, 0));
    GameObject* under = Instantiate(child, holder->GetTransform());
    EXPECT_EQ(under->GetTransform()->Parent(), holder->GetTransform());
    EXPECT_TRUE(under->GetTransform()->Position() == Vector3(10, 2, 0));

    // At a world pose.
    const Quaternion turn = Quaternion::Euler(0, 90, 0);
    GameObject* placed = Instantiate(root, Vector3(0, 0, 7), turn, holder->GetTransform());
    EXPECT_EQ(placed->GetTransform()->Parent(), holder->GetTransform());
    EXPECT_TRUE(placed->GetTransform()->Position() == Vector3(0, 0, 7));
    EXPECT_TRUE(placed->GetTransform()->Rotation() == turn);
}

TEST_F(InstantiateTest, ComponentFormsReturnTheCopiedComponent) {
    Recorder* copy = Instantiate(childRecorder);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, childRecorder);
    EXPECT_EQ(copy->GetGameObject()->Name(), "Child (Clone)");
    // Root is outside the copied tree now, so the reference to it stays.
    EXPECT_EQ(copy->_target.Get(), root);

    const Ref<Recorder> ref(rootRecorder);
    Recorder* placed = Instantiate(ref, Vector3(0, 5, 0), Quaternion::Identity());
    EXPECT_TRUE(placed->GetTransform()->Position() == Vector3(0, 5, 0));
}

TEST_F(InstantiateTest, NullOrDestroyedOriginalIsAnArgumentError) {
    EXPECT_THROW(Instantiate(static_cast<GameObject*>(nullptr)), ArgumentException);
    EXPECT_THROW(Instantiate(static_cast<Recorder*>(nullptr)), ArgumentException);
    const Ref<GameObject> gone(child);
    DestroyImmediate(child);
    EXPECT_THROW(Instantiate(gone.Get()), ArgumentException);
}

} // namespace
} // namespace engine
