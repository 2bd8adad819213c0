// Safe references, ownership by the object store, destruction (deferred, delayed, immediate) and the
// component queries of game objects.
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectStore.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using test::EngineTest;

// The queries and casts need a base, a derived and an unrelated type: a SpecialMarker also answers
// a search for Marker, while Other matches neither. None of them overrides a hook, so adding one
// has no side effects in a test.
class Marker : public Component {};
class SpecialMarker : public Marker {};
class Other : public Component {};

// Derives straight from Object, so it has no game object, no transform and no scene. It can be
// made through NewObject or as a plain local variable.
class FreeAsset : public Object {
public:
    explicit FreeAsset(std::string name) : Object(std::move(name)) {}
};

// Counts its frames and records when it is destroyed.
class Probe : public Component {
public:
    // The log is borrowed, so the vector must outlive any probe that can still run a hook. With
    // nullptr nothing is written, but updates still counts.
    explicit Probe(std::vector<std::string>* log = nullptr) : log_(log) {}
    void OnUpdate() override { ++updates; }
    void OnDisable() override { Write("disable"); }
    void OnDestroy() override { Write("destroy"); }
    int updates = 0;

private:
    // The name is read when the hook runs, giving entries such as "child.disable". A component
    // shares its object's name, so several probes can write to one log and still be told apart.
    void Write(const char* what) {
        if (log_ != nullptr) {
            log_->push_back(Name() + "." + what);
        }
    }
    std::vector<std::string>* log_;
};

using ObjectRefTest = EngineTest;

TEST_F(ObjectRefTest, ReadsEmptyOnceTheObjectIsDestroyedAndNeverAliasesANewOne) {
    GameObject* first = GameObject::Create("first");
    const Ref<GameObject> ref(first);
    const Ref<Transform> transform(first->GetTransform());
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref.Get(), first);
    EXPECT_EQ(ref->Name(), "first");

    // Immediate destruction empties the references without a frame having to run, so the checks
    // can follow directly. From here on the raw pointer is no longer used.
    DestroyImmediate(first);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_FALSE(transform) << "the components die with their object";
    EXPECT_FALSE(ref.IsUnset()) << "a destroyed reference is not the same as one never set";

    // The freed slot is reused by the next object; the old reference must not see it.
    GameObject* second = GameObject::Create("second");
    EXPECT_FALSE(ref);
    // Equality must keep the live and the dead object apart even if both were given the same
    // memory, so it cannot rest on the address alone.
    EXPECT_NE(Ref<GameObject>(second), ref);
}

TEST_F(ObjectRefTest, ConvertsToBaseChecksCastsAndComparesByIdentity) {
    GameObject* object = GameObject::Create("holder");
    auto* special = object->AddComponent<SpecialMarker>();
    auto* other = object->AddComponent<Other>();

    const Ref<SpecialMarker> derived(special);
    // The conversion to a base type is implicit and needs no cast. The result still refers to the
    // same object, which the comparisons with a Ref and with a raw pointer confirm.
    const Ref<Component> base = derived;
    EXPECT_EQ(base.Get(), special);
    EXPECT_EQ(base, Ref<Component>(special));
    EXPECT_NE(base, Ref<Component>(other));
    EXPECT_TRUE(base == special);

    // The cast goes by the object's dynamic type: the reference is typed Component, but the object
    // is a SpecialMarker, so Marker succeeds and Other does not.
    EXPECT_EQ(RefCast<Marker>(base).Get(), special);
    EXPECT_FALSE(RefCast<Other>(base)) << "a failed cast gives an empty reference";
    // Equal references must hash alike, or unordered containers would fail to find them.
    EXPECT_EQ(std::hash<Ref<Component>>{}(base), std::hash<Ref<Component>>{}(Ref<Component>(special)));

    // Reset clears this one reference. The object lives on, and base, from which the copy was
    // made, still reaches it.
    Ref<Component> copy = base;
    copy.Reset();
    EXPECT_TRUE(copy.IsUnset());
    EXPECT_TRUE(base);
}

TEST_F(ObjectRefTest, WorksForFreeObjectsWhoeverOwnsThem) {
    FreeAsset* owned = NewObject<FreeAsset>("owned");
    const Ref<FreeAsset> ownedRef(owned);
    EXPECT_TRUE(ObjectStore::Current().Owns(owned));

    FreeAsset outside("outside"); // owned by this test, not by the engine
    const Ref<Object> outsideRef(&outside);

    DestroyImmediate(owned);
    EXPECT_FALSE(ownedRef);
    // For an object the store does not own, destruction ends its life for the engine but leaves
    // the memory alone. That is why Alive() can still be called on the local variable afterwards.
    DestroyImmediate(&outside);
    EXPECT_FALSE(outsideRef);
    EXPECT_FALSE(outside.Alive()) << "still in memory, but destroyed";
}

TEST_F(ObjectRefTest, InstanceIdsAreUniqueAndToStringNamesTheType) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    EXPECT_NE(a->InstanceId(), b->InstanceId());
    EXPECT_EQ(a->ToString(), "a (engine.GameObject)");
    // No name is given to the transform anywhere; it reports the one passed to Create for its
    // object.
    EXPECT_EQ(a->GetTransform()->Name(), "a") << "a component shares its object's name";
}

using DestructionTest = EngineTest;

TEST_F(DestructionTest, DeferredDestructionWaitsForTheEndOfTheFrame) {
    GameObject* object = GameObject::Create("doomed");
    auto* probe = object->AddComponent<Probe>();
    const Ref<GameObject> ref(object);
    // A first full frame shows that the object is live and updating before its destruction is
    // requested.
    RunFrame();
    ASSERT_EQ(probe->updates, 1);

    // Destroy just marks the object here: the reference stays valid and DestroyPending() turns
    // true. The removal itself comes at the end of the next RunFrame.
    Destroy(object);
    EXPECT_TRUE(ref) << "still there during the frame";
    EXPECT_TRUE(object->DestroyPending());
    RunFrame();
    EXPECT_FALSE(ref) << "gone after the frame's deferred destruction";
}

TEST_F(DestructionTest, ObjectDestroyedDuringAFrameStillGetsThatFramesHooks) {
    std::vector<std::string> log;
    GameObject* first = GameObject::Create("first");
    GameObject* second = GameObject::Create("second");
    struct Killer : Component {
        // A raw pointer will do because a single frame runs. In a second one the victim would be
        // gone and the pointer stale, which calls for a Ref instead.
        GameObject* victim = nullptr;
        void OnUpdate() override { Destroy(victim); }
    };
    first->AddComponent<Killer>()->victim = second;
    auto* probe = second->AddComponent<Probe>(&log);
    const Ref<Probe> probeRef(probe);

    // The request is made in the middle of this frame and carried out at its end, so one RunFrame
    // is enough to empty the reference and to log disable before destroy.
    RunFrame();
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(log, (std::vector<std::string>{"second.disable", "second.destroy"}));
}

TEST_F(DestructionTest, DelayedDestructionCountsScaledTime) {
    GameObject* object = GameObject::Create("later");
    const Ref<GameObject> ref(object);
    Destroy(object, 0.5f);
    // The two steps sit on either side of the delay: 0.49 is still short of 0.5, and 0.49 + 0.02 =
    // 0.51 is past it.
    Advance(0.49);
    EXPECT_TRUE(ref);
    Advance(0.02);
    EXPECT_FALSE(ref);
}

TEST_F(DestructionTest, DestroyingAnObjectDestroysItsTreeDisableBeforeDestroy) {
    std::vector<std::string> log;
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root->GetTransform());
    GameObject* grandchild = GameObject::Create("grandchild", child->GetTransform());
    // One log shared by all three probes records the order across the tree, not just within each
    // object.
    root->AddComponent<Probe>(&log);
    child->AddComponent<Probe>(&log);
    grandchild->AddComponent<Probe>(&log);
    const Ref<GameObject> grandchildRef(grandchild);

    DestroyImmediate(root);
    EXPECT_FALSE(grandchildRef);
    // The tree is walked twice from the top down: first all the disable hooks, then all the
    // destroy hooks. So when root's OnDestroy runs, its grandchild has already been disabled.
    EXPECT_EQ(log, (std::vector<std::string>{"root.disable", "child.disable", "grandchild.disable",
                                             "root.destroy", "child.destroy", "grandchild.destroy"}));
}

TEST_F(DestructionTest, DestroyingAChildDetachesItFromItsParent) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->GetTransform());
    // Makes sure the child was attached at all; otherwise the count of zero after the destruction
    // would prove nothing.
    ASSERT_EQ(parent->GetTransform()->ChildCount(), 1u);
    DestroyImmediate(child);
    EXPECT_EQ(parent->GetTransform()->ChildCount(), 0u);
}

TEST_F(DestructionTest, DestroyingAComponentRemovesItAndTheTransformIsRefused) {
    GameObject* object = GameObject::Create("object");
    auto* marker = object->AddComponent<Marker>();
    Destroy(marker);
    EXPECT_EQ(object->GetComponent<Marker>(), marker) << "still found until the end of the frame";
    RunFrame();
    EXPECT_EQ(object->GetComponent<Marker>(), nullptr);
    // The one component left is the transform, which counts like any other.
    EXPECT_EQ(object->ComponentCount(), 1u);

    // A game object cannot be without its transform, so both the deferred and the immediate call
    // throw rather than remove it.
    EXPECT_THROW(Destroy(object->GetTransform()), InvalidOperationException);
    EXPECT_THROW(DestroyImmediate(object->GetTransform()), InvalidOperationException);
}

TEST_F(DestructionTest, ImmediateDestructionInsideAPassSkipsTheVictimSafely) {
    std::vector<std::string> log;
    struct Killer : Component {
        // Has to be a Ref because the killer updates again in the second frame, when the victim no
        // longer exists.
        Ref<GameObject> victim;
        void OnUpdate() override { DestroyImmediate(victim.Get()); }
    };
    GameObject* killer = GameObject::Create("killer");
    GameObject* victim = GameObject::Create("victim");
    killer->AddComponent<Killer>()->victim = victim;
    auto* probe = victim->AddComponent<Probe>(&log);
    const Ref<Probe> probeRef(probe);

    RunFrame(); // the killer runs first (earlier wake) and frees the victim before its turn
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(log, (std::vector<std::string>{"victim.disable", "victim.destroy"}));
    // The killer's reference is now empty, so Get() hands nullptr to DestroyImmediate. The frame
    // must get through that, and through the slot the victim left in the update order.
    RunFrame();
}

TEST_F(DestructionTest, AComponentCanDestroyItsOwnObjectFromItsHooks) {
    struct SelfDestruct : Component {
        // The component goes down with its object inside this call, so the hook must not touch a
        // member afterwards.
        void OnUpdate() override { DestroyImmediate(GetGameObject()); }
    };
    GameObject* object = GameObject::Create("self");
    object->AddComponent<SelfDestruct>();
    const Ref<GameObject> ref(object);
    RunFrame();
    EXPECT_FALSE(ref);
}

using ComponentQueryTest = EngineTest;

TEST_F(ComponentQueryTest, GetComponentFindsTheFirstMatchInOrder) {
    GameObject* object = GameObject::Create("object");
    auto* plain = object->AddComponent<Marker>();
    auto* special = object->AddComponent<SpecialMarker>();
    // Order of adding decides: plain came first and wins. Had special been added first, it would
    // be returned here, since it is a Marker too.
    EXPECT_EQ(object->GetComponent<Marker>(), plain);
    EXPECT_EQ(object->GetComponent<SpecialMarker>(), special);
    EXPECT_EQ(object->GetComponent<Other>(), nullptr);
    EXPECT_EQ(object->GetComponents<Marker>(), (std::vector<Marker*>{plain, special}));
    EXPECT_EQ(object->GetComponent<Transform>(), object->GetTransform());
    // The pointer's type tells TryGetComponent what to look for; its value is just the place for a
    // result.
    Other* none = nullptr;
    EXPECT_FALSE(object->TryGetComponent(none));
}

TEST_F(ComponentQueryTest, InChildrenIsSelfFirstThenDepthFirstAndSkipsInactiveUnlessAsked) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->GetTransform());
    GameObject* a1 = GameObject::Create("a1", a->GetTransform());
    GameObject* b = GameObject::Create("b", root->GetTransform());
    // The markers are added in the order a1, b, root, which differs from the expected result, so
    // the list can only be right if it follows the hierarchy.
    auto* onA1 = a1->AddComponent<Marker>();
    auto* onB = b->AddComponent<Marker>();
    auto* onRoot = root->AddComponent<Marker>();

    EXPECT_EQ(root->GetComponentInChildren<Marker>(), onRoot);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{onRoot, onA1, onB}));
    EXPECT_EQ(a->GetComponentInChildren<Marker>(), onA1);

    // Only a is switched off, yet the marker on a1 drops out as well: an object below an inactive
    // parent counts as inactive.
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{onRoot, onB}));
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true), (std::vector<Marker*>{onRoot, onA1, onB}));
    // Starting the search at the inactive object itself makes no difference; without the flag its
    // subtree yields nothing.
    EXPECT_EQ(a->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Marker>(true), onA1);
}

TEST_F(ComponentQueryTest, InParentIsSelfFirstThenUpwards) {
    GameObject* root = GameObject::Create("root");
    GameObject* middle = GameObject::Create("middle", root->GetTransform());
    GameObject* leaf = GameObject::Create("leaf", middle->GetTransform());
    auto* onRoot = root->AddComponent<Marker>();
    auto* onMiddle = middle->AddComponent<Marker>();
    // The leaf has no marker of its own, so the search moves up and stops at the nearest one, on
    // middle, before it gets to root.
    EXPECT_EQ(leaf->GetComponentInParent<Marker>(), onMiddle);
    EXPECT_EQ(leaf->GetComponentsInParent<Marker>(), (std::vector<Marker*>{onMiddle, onRoot}));
    EXPECT_EQ(root->GetComponentInParent<Other>(), nullptr);
}

TEST_F(ComponentQueryTest, FindObjectsOfTypeCoversEveryScene) {
    GameObject* inFirst = GameObject::Create("first");
    auto* first = inFirst->AddComponent<Marker>();
    GameObject* kept = GameObject::Create("kept");
    auto* persistent = kept->AddComponent<Marker>();
    KeepAcrossScenes(kept);
    const Scene second = SceneRegistry::Current().CreateScene("second");
    // Objects created from here on belong to the second scene. Should the switch fail, the rest of
    // the test would check the wrong scene, hence the assertion.
    ASSERT_TRUE(SceneRegistry::Current().SetActiveScene(second));
    GameObject* inSecond = GameObject::Create("in second");
    auto* other = inSecond->AddComponent<Marker>();
    GameObject* hidden = GameObject::Create("hidden");
    auto* inactive = hidden->AddComponent<Marker>();
    hidden->SetActive(false);

    // Results come scene by scene, with the kept objects last: persistent was created before other
    // but follows it.
    EXPECT_EQ(FindObjectsOfType<Marker>(), (std::vector<Marker*>{first, other, persistent}));
    EXPECT_EQ(FindObjectsOfType<Marker>(true), (std::vector<Marker*>{first, other, inactive, persistent}));
    EXPECT_EQ(FindObjectOfType<Marker>(), first);
    EXPECT_EQ(GameObject::Find("kept"), kept);
    EXPECT_EQ(GameObject::Find("hidden"), nullptr);

    // An asset is in no scene, but the search by type finds it too.
    FreeAsset* asset = NewObject<FreeAsset>("asset");
    EXPECT_EQ(FindObjectsOfType<FreeAsset>(), (std::vector<FreeAsset*>{asset}));
}

TEST_F(ComponentQueryTest, LayersAreCheckedAndTagsCompare) {
    GameObject* object = GameObject::Create("object");
    EXPECT_EQ(object->Tag(), "Untagged");
    object->SetTag("Player");
    EXPECT_TRUE(object->CompareTag("Player"));
    // 31 is the highest layer accepted; 32, the next one, throws.
    object->SetLayer(31);
    EXPECT_EQ(object->Layer(), 31);
    EXPECT_THROW(object->SetLayer(32), ArgumentOutOfRangeException);
}

} // namespace
} // namespace engine
