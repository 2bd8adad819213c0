// The component life cycle: the order of wake, enable and first frame in a creation batch and for
// components added at run time, execution orders, activation and enabling, and passes that survive
// changes made by hooks.
#include "engine/core/Lifecycle.h"
#include "engine/app/LogCapture.h"
#include "engine/core/Errors.h"
#include "engine/core/ExecutionOrder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using test::EngineTest;

using Journal = std::vector<std::string>;

// Writes "<object>.<hook>" for every hook it gets.
class Recorder : public Component {
public:
    // The label replaces the object's name in the journal.
    explicit Recorder(Journal& journal, std::string label = {})
        : journal_(journal), label_(std::move(label)) {}
    // The hooks do nothing but append to the journal, so the order of its entries is the order of
    // the calls.
    void OnWake() override { Write("wake"); }
    void OnEnable() override { Write("enable"); }
    void OnStart() override { Write("start"); }
    void OnUpdate() override { Write("update"); }
    void OnFixedUpdate() override { Write("fixed"); }
    void OnLateUpdate() override { Write("late"); }
    void OnDisable() override { Write("disable"); }
    void OnDestroy() override { Write("destroy"); }

protected:
    // A label tells apart several components on one object, which would otherwise write the same
    // name. Without a label the object's name is looked up at the time of the hook.
    void Write(const std::string& hook) {
        journal_.push_back((label_.empty() ? Name() : label_) + "." + hook);
    }
    // Held by reference, so the journal must outlive the component.
    Journal& journal_;
    std::string label_;
};

// Recorders of three execution orders, as applicators (-200), binders (-100) and the rest (0).
class Early : public Recorder {
    using Recorder::Recorder;
};
// Adds no code: a type of its own is needed because execution order is set per type.
class Middle : public Recorder {
    using Recorder::Recorder;
};

// Only the wake/enable/start hooks, for tests that run frames and care about the start.
class StartRecorder : public Component {
public:
    explicit StartRecorder(Journal& journal) : journal_(journal) {}
    void OnWake() override { journal_.push_back(Name() + ".wake"); }
    void OnEnable() override { journal_.push_back(Name() + ".enable"); }
    void OnStart() override { journal_.push_back(Name() + ".start"); }
    // Updates are recorded too, but not fixed or late passes, so the journal does not depend on
    // whether a frame holds a fixed step. Disabling and destroying leave no entry either.
    void OnUpdate() override { journal_.push_back(Name() + ".update"); }

private:
    Journal& journal_;
};

class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        SetExecutionOrder<Early>(-200);
        SetExecutionOrder<Middle>(-100);
    }
    void TearDown() override {
        // Orders belong to the types and not to this fixture, so they are put back to 0 for
        // whatever runs next.
        SetExecutionOrder<Early>(0);
        SetExecutionOrder<Middle>(0);
        EngineTest::TearDown();
    }
    // Lives as long as the fixture, so hooks that run during EngineTest::TearDown still have a
    // journal to write to.
    Journal journal;
};

TEST_F(LifecycleTest, BatchWakesByExecutionOrderThenHierarchyAndEnablesEachRightAfterItsWake) {
    {
        // While the batch is open, AddComponent wakes nothing; Commit then sorts and wakes
        // everything made inside it.
        CreationBatch batch;
        GameObject* root = GameObject::Create("root");
        GameObject* a = GameObject::Create("a", root->GetTransform());
        GameObject* a1 = GameObject::Create("a1", a->GetTransform());
        GameObject* b = GameObject::Create("b", root->GetTransform());
        // Added out of hierarchy order on purpose.
        b->AddComponent<StartRecorder>(journal);
        a1->AddComponent<StartRecorder>(journal);
        root->AddComponent<StartRecorder>(journal);
        b->AddComponent<Middle>(journal);
        a->AddComponent<Early>(journal);
        root->AddComponent<Early>(journal);
        EXPECT_TRUE(journal.empty()) << "nothing wakes before Commit";
        batch.Commit();
    }
    // The order of adding plays no part: b got its StartRecorder first, yet that one wakes last.
    // Within order 0 the walk goes root, then a1 below a, then b. Each enable follows its own wake
    // directly instead of waiting for a second round.
    EXPECT_EQ(journal, (Journal{"root.wake", "root.enable", "a.wake", "a.enable",   // -200
                                "b.wake", "b.enable",                               // -100
                                "root.wake", "root.enable", "a1.wake", "a1.enable", // 0, depth-first
                                "b.wake", "b.enable"}));

    journal.clear();
    RunFrame();
    // The first frame: every start (same order), then the frame hooks.
    const Journal firstFrame(journal.begin(), journal.begin() + 6);
    EXPECT_EQ(firstFrame, (Journal{"root.start", "a.start", "b.start", "root.start", "a1.start", "b.start"}));
    // Index 6 is the first entry after the six starts, and it comes from the Early on root. No
    // fixed step falls into this frame, or root.fixed would stand here.
    EXPECT_EQ(journal[6], "root.update") << "frame hooks only after all first-frame hooks";
}

TEST_F(LifecycleTest, ComponentAddedAtRunTimeWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    GameObject* object = GameObject::Create("late");
    // Lets a frame pass first, so the component joins an object that is already running, with no
    // batch open.
    RunFrame();
    object->AddComponent<StartRecorder>(journal);
    // Both hooks run inside AddComponent; the start waits for the next frame.
    EXPECT_EQ(journal, (Journal{"late.wake", "late.enable"}));
    RunFrame();
    EXPECT_EQ(journal, (Journal{"late.wake", "late.enable", "late.start", "late.update"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringAnUpdateStartsInTheNextFrame) {
    struct Spawner : Component {
        Journal* journal = nullptr;
        // Without this flag the second frame would add another recorder, and its wake and enable
        // would end up in the journal.
        bool done = false;
        void OnUpdate() override {
            if (!done) {
                done = true;
                // Runs in the middle of the update pass. Wake and enable come at once, but the
                // newcomer must not get an update in this pass, because it has not started.
                GetGameObject()->AddComponent<StartRecorder>(*journal);
            }
        }
    };
    GameObject* object = GameObject::Create("spawn");
    // The journal is set only after the spawner has woken, which is fine because it is first used
    // in OnUpdate.
    object->AddComponent<Spawner>()->journal = &journal;
    RunFrame();
    EXPECT_EQ(journal, (Journal{"spawn.wake", "spawn.enable"}));
    RunFrame();
    EXPECT_EQ(journal, (Journal{"spawn.wake", "spawn.enable", "spawn.start", "spawn.update"}));
}

TEST_F(LifecycleTest, EveryPassRunsInExecutionOrderThenWakeOrder) {
    GameObject* object = GameObject::Create("o");
    // The three are added in the reverse of their execution order, so a pass that went by order of
    // adding would fail.
    object->AddComponent<Recorder>(journal, "zero");
    object->AddComponent<Middle>(journal, "middle");
    object->AddComponent<Early>(journal, "early");
    GameObject::Create("p")->AddComponent<Recorder>(journal, "zero2");
    RunFrame();
    journal.clear();
    RunFrame(0.02); // with the first frame's remainder: one fixed step
    // One pass covers both objects before the next begins. Zero and zero2 share order 0, so the
    // one that woke first goes first.
    EXPECT_EQ(journal, (Journal{"early.fixed", "middle.fixed", "zero.fixed", "zero2.fixed",     //
                                "early.update", "middle.update", "zero.update", "zero2.update", //
                                "early.late", "middle.late", "zero.late", "zero2.late"}));
}

TEST_F(LifecycleTest, ComponentOnAnInactiveObjectWakesAtTheFirstActivation) {
    GameObject* object = GameObject::Create("sleeper");
    object->SetActive(false);
    object->AddComponent<Recorder>(journal);
    EXPECT_TRUE(journal.empty());
    // A frame does not wake the component either; only activation does.
    RunFrame();
    EXPECT_TRUE(journal.empty());

    object->SetActive(true);
    EXPECT_EQ(journal, (Journal{"sleeper.wake", "sleeper.enable"}));
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_EQ(journal, (Journal{"sleeper.wake", "sleeper.enable", "sleeper.disable", "sleeper.enable"}))
        << "wakes once; later activations only enable";
}

TEST_F(LifecycleTest, DisabledComponentWakesButIsNotEnabledOrStarted) {
    {
        CreationBatch batch;
        GameObject* object = GameObject::Create("off");
        // Disabling works here because the batch holds back the hooks. Without a batch,
        // AddComponent would already have enabled the component before SetEnabled is reached.
        object->AddComponent<Recorder>(journal)->SetEnabled(false);
        batch.Commit();
    }
    EXPECT_EQ(journal, (Journal{"off.wake"}));
    RunFrame();
    EXPECT_EQ(journal, (Journal{"off.wake"}));

    auto* recorder = GameObject::Find("off")->GetComponent<Recorder>();
    // The component woke long ago but has not started, so its start comes now, after the enable
    // and ahead of the fixed step.
    recorder->SetEnabled(true);
    RunFrame(); // the second frame of 1/60 s holds the first fixed step
    EXPECT_EQ(journal,
              (Journal{"off.wake", "off.enable", "off.start", "off.fixed", "off.update", "off.late"}));
    EXPECT_TRUE(recorder->IsActiveAndEnabled());
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheTreeAndReactivatingEnablesIt) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root->GetTransform());
    GameObject* hidden = GameObject::Create("hidden", root->GetTransform());
    // Switched off before it gets its recorder, so that recorder does not wake in this test and
    // leaves no entries.
    hidden->SetActive(false);
    root->AddComponent<StartRecorder>(journal);
    child->AddComponent<Recorder>(journal);
    hidden->AddComponent<Recorder>(journal);
    journal.clear();

    root->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    // ActiveSelf is the object's own flag and ignores the parents; ActiveInHierarchy takes them
    // into account.
    EXPECT_TRUE(child->ActiveSelf());
    // Root is disabled as well, but its StartRecorder does not record that hook. This is why
    // root.enable appears below without a root.disable before it.
    EXPECT_EQ(journal, (Journal{"child.disable"}));
    root->SetActive(true);
    EXPECT_EQ(journal, (Journal{"child.disable", "root.enable", "child.enable"}));
    EXPECT_FALSE(hidden->ActiveInHierarchy()) << "an inactive child stays inactive";
}

// The activation walk reuses its work lists; a hook that (de)activates another tree in the middle of the
// walk must neither lose the rest of the outer walk nor see the inner one's components.
TEST_F(LifecycleTest, HooksActivatingAnotherTreeDuringTheWalkKeepBothWalksWhole) {
    struct Toggler : Recorder {
        Toggler(Journal& journal, std::string label, GameObject& other)
            : Recorder(journal, std::move(label)), other_(&other) {}
        void OnEnable() override {
            Recorder::OnEnable();
            if (GameObject* other = other_.Get()) {
                // Starts a second activation walk while the outer one is still inside this hook.
                other->SetActive(true);
            }
        }
        void OnDisable() override {
            Recorder::OnDisable();
            if (GameObject* other = other_.Get()) { // the other tree may go first at shutdown
                other->SetActive(false);
            }
        }
        // A Ref gives null once its object is destroyed, where a raw pointer would dangle, so both
        // hooks test it before use.
        Ref<GameObject> other_;
    };
    GameObject* other = GameObject::Create("other");
    other->SetActive(false);
    other->AddComponent<Recorder>(journal, "b");
    GameObject::Create("other child", other->GetTransform())->AddComponent<Recorder>(journal, "b1");
    GameObject* root = GameObject::Create("root");
    root->SetActive(false);
    root->AddComponent<Recorder>(journal, "a");
    GameObject::Create("toggler", root->GetTransform())->AddComponent<Toggler>(journal, "t", *other);
    GameObject::Create("last", root->GetTransform())->AddComponent<Recorder>(journal, "a2");

    root->SetActive(true);
    // The inner walk runs to its end inside the toggler's OnEnable: b and b1 come right after
    // t.enable, and only then does the outer walk go on to a2.
    EXPECT_EQ(journal, (Journal{"a.wake", "a.enable", "t.wake", "t.enable", "b.wake", "b.enable", "b1.wake",
                                "b1.enable", "a2.wake", "a2.enable"}));
    // Twice more each way: the second walks run on the lists the first ones left behind.
    for (int round = 0; round < 2; ++round) {
        journal.clear();
        root->SetActive(false);
        // Disabling goes from parent to child, just as enabling does, and the nested tree again
        // falls between t and a2.
        EXPECT_EQ(journal, (Journal{"a.disable", "t.disable", "b.disable", "b1.disable", "a2.disable"}));
        EXPECT_FALSE(other->ActiveInHierarchy());
        journal.clear();
        root->SetActive(true);
        EXPECT_EQ(journal, (Journal{"a.enable", "t.enable", "b.enable", "b1.enable", "a2.enable"}));
    }
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveObjectDisables) {
    GameObject* inactive = GameObject::Create("inactive");
    inactive->SetActive(false);
    GameObject* object = GameObject::Create("moving");
    object->AddComponent<Recorder>(journal);
    journal.clear();
    // The object's own flag stays on; the new parent makes it inactive in the hierarchy, and the
    // disable hook runs inside SetParent.
    object->GetTransform()->SetParent(inactive->GetTransform());
    EXPECT_EQ(journal, (Journal{"moving.disable"}));
    // A null parent makes the object a root again. It has already woken, so it is only enabled.
    object->GetTransform()->SetParent(nullptr);
    EXPECT_EQ(journal, (Journal{"moving.disable", "moving.enable"}));
}

TEST_F(LifecycleTest, NestedBatchesWakeWithTheOuterCommit) {
    CreationBatch outer;
    GameObject* a = GameObject::Create("a");
    a->AddComponent<StartRecorder>(journal);
    {
        CreationBatch inner;
        EXPECT_TRUE(inner.Nested());
        GameObject::Create("b", a->GetTransform())->AddComponent<StartRecorder>(journal);
        // Committing a nested batch wakes nothing: its objects wait for the outer batch, which
        // wakes a and b together in hierarchy order.
        inner.Commit();
    }
    EXPECT_TRUE(journal.empty());
    outer.Commit();
    EXPECT_EQ(journal, (Journal{"a.wake", "a.enable", "b.wake", "b.enable"}));
}

TEST_F(LifecycleTest, UncommittedBatchIsDestroyedWithoutHooks) {
    // Declared outside the try block so that it can still be asked about the object after the
    // batch is gone.
    Ref<GameObject> made;
    try {
        CreationBatch batch;
        GameObject* object = GameObject::Create("half built");
        object->AddComponent<Recorder>(journal);
        made = object;
        // Leaves the scope without a Commit, so the batch's destructor destroys what was made. The
        // component has not woken, and therefore no destroy hook is written.
        throw std::runtime_error("bad file");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(made);
    EXPECT_TRUE(journal.empty());
}

TEST_F(LifecycleTest, ObjectsMadeByAWakeHookWakeAtOnce) {
    struct Maker : Component {
        Journal* journal = nullptr;
        void OnWake() override {
            // The outer Commit is still running at this point, yet the new object does not join
            // its queue. It wakes and is enabled inside AddComponent, before the next line writes
            // its entry.
            GameObject::Create("made")->AddComponent<StartRecorder>(*journal);
            journal->push_back("maker.wake done");
        }
    };
    {
        CreationBatch batch;
        // The batch is needed here: without it OnWake would run inside AddComponent, before the
        // journal pointer is set, and would dereference null.
        GameObject::Create("maker")->AddComponent<Maker>()->journal = &journal;
        batch.Commit();
    }
    EXPECT_EQ(journal, (Journal{"made.wake", "made.enable", "maker.wake done"}));
}

TEST_F(LifecycleTest, HooksChangingThePassDoNotBreakIt) {
    // The first component, on its update, disables the second, destroys the third and adds a fourth.
    struct Meddler : Component {
        Component* disable = nullptr;
        Component* destroy = nullptr;
        Journal* journal = nullptr;
        void OnUpdate() override {
            journal->push_back("meddler.update");
            disable->SetEnabled(false);
            // Removes a component that the running pass has yet to reach, so the pass must cope
            // with entries that vanish.
            DestroyImmediate(destroy);
            GetGameObject()->AddComponent<StartRecorder>(*journal);
        }
    };
    GameObject* object = GameObject::Create("o");
    // Added first so that it wakes first and its update comes ahead of the two components it
    // interferes with.
    auto* meddler = object->AddComponent<Meddler>();
    meddler->journal = &journal;
    meddler->disable = object->AddComponent<StartRecorder>(journal);
    meddler->destroy = GameObject::Create("victim")->AddComponent<StartRecorder>(journal);
    journal.clear();
    RunFrame();
    // Both recorders had started before the update pass, but neither gets an update: one is
    // disabled and the other gone when its turn comes. The added recorder is woken and enabled,
    // then waits for the next frame to start.
    EXPECT_EQ(journal, (Journal{"o.start", "victim.start", "meddler.update", "o.wake", "o.enable"}));
}

TEST_F(LifecycleTest, ExceptionsInHooksAreLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        void OnUpdate() override { throw InvalidOperationException("broken hook"); }
    };
    // Made before the good object, so its exception is thrown before the good update is due. Were
    // the pass to stop there, good.update would be missing.
    GameObject::Create("bad")->AddComponent<Thrower>();
    GameObject::Create("good")->AddComponent<StartRecorder>(journal);
    // Must exist before the frame runs, since the exception is reported to the log and does not
    // reach the test.
    LogCapture log;
    RunFrame();
    EXPECT_TRUE(log.Contains(LogType::Exception, "broken hook"));
    EXPECT_EQ(journal.back(), "good.update");
}

TEST_F(LifecycleTest, DestroyHooksRunOnlyForWokenComponents) {
    GameObject* object = GameObject::Create("never active");
    object->SetActive(false);
    object->AddComponent<Recorder>(journal);
    // The object was inactive all along, so its recorder did not wake. A destroy hook is owed only
    // after a wake.
    DestroyImmediate(object);
    EXPECT_TRUE(journal.empty());
}

TEST_F(LifecycleTest, ATransformSubclassReplacesThePlainTransform) {
    struct Rect : Transform {};
    GameObject* parent = GameObject::Create("parent");
    GameObject* object = GameObject::Create("object", parent->GetTransform());
    GameObject* child = GameObject::Create("child", object->GetTransform());
    // Gives the plain transform values that differ from the defaults, to show that the replacement
    // takes them over.
    object->GetTransform()->SetLocalPosition({1, 2, 3});
    const Ref<Transform> old(object->GetTransform());

    auto* rect = object->AddComponent<Rect>();
    EXPECT_EQ(object->GetTransform(), rect);
    // The new transform takes the old one's slot at index 0 instead of going to the end of the
    // component list.
    EXPECT_EQ(object->GetComponentAt(0), rect);
    // The old transform is destroyed, so pointers to it taken before AddComponent must not be used
    // afterwards.
    EXPECT_FALSE(old);
    EXPECT_EQ(rect->LocalPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(rect->Parent(), parent->GetTransform());
    // The links are changed on both sides: the parent's child entry and the child's parent pointer
    // now lead to the replacement.
    EXPECT_EQ(parent->GetTransform()->GetChild(0), rect);
    EXPECT_EQ(child->GetTransform()->Parent(), rect);
}

// Components without per-frame hooks (most of a scene) drop out of the passes; the others keep their
// order through enabling, disabling and new components, whichever pass learnt what.
class Quiet : public Component {};

TEST_F(LifecycleTest, PassesSkipComponentsWithoutHooksAndKeepTheOrderOfTheOthers) {
    GameObject* object = GameObject::Create("o");
    // Quiet components sit before and between the recorders, so dropping them from a pass must not
    // shift the others.
    object->AddComponent<Quiet>();
    Recorder* first = object->AddComponent<Recorder>(journal, "first");
    object->AddComponent<Quiet>();
    GameObject::Create("p")->AddComponent<Recorder>(journal, "second");
    RunFrame();
    // The first frame holds no fixed step; this one does, so the fixed pass has also run once
    // before the changes below.
    RunFrame(0.02);
    journal.clear();
    first->SetEnabled(false);
    GameObject::Create("q")->AddComponent<Quiet>();
    RunFrame(0.02);
    EXPECT_EQ(journal, (Journal{"first.disable", "second.fixed", "second.update", "second.late"}));
    journal.clear();
    first->SetEnabled(true);
    object->AddComponent<Recorder>(journal, "third");
    RunFrame(0.02);
    // First was enabled last but returns to its place ahead of second, because order follows the
    // wake and not the enabling. Third woke last and closes each pass, and its start comes before
    // the fixed step.
    EXPECT_EQ(journal, (Journal{"first.enable", "third.wake", "third.enable", "third.start", "first.fixed",
                                "second.fixed", "third.fixed", "first.update", "second.update",
                                "third.update", "first.late", "second.late", "third.late"}));
}

} // namespace
} // namespace engine
