// TweenSequenceRunner: disabled entries left out, one cache per entry, the three sources, Started on every
// tick, and the authored form: a template of runners wired to each other and to assets, cloned and played.
#include "framework/tweening/runners/TweenSequenceRunner.h"

#include "RunnerTestSupport.h"
#include "framework/tweening/TweenSequence.h"
#include "framework/tweening/runners/TweenObject.h"

#include "engine/app/LogCapture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/scene/Template.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Vector3;
using quorvel::Tweening::Runtime::InlineTween;
using quorvel::Tweening::Runtime::SequenceMode;
using quorvel::Tweening::Runtime::TweenObject;
using quorvel::Tweening::Runtime::TweenRunner;
using quorvel::Tweening::Runtime::TweenSequence;
using quorvel::Tweening::Runtime::TweenSequenceObject;
using quorvel::Tweening::Runtime::TweenSequenceRunner;
using SourceType = TweenSequenceRunner::TweenSourceType;

// The three entries last 0.5 seconds each and leave different traces: STEP moves x by 1, GROW
// scales to 3, and SKIPPED would scale to 9 if it were played by mistake.
const char* const STEP = R"({"_baseData": {"duration": 0.5},
    "_tweenModules": [{"$type": "quorvel.Tweening.Runtime.PositionModule", "_relativeValues": true,
                       "_vector": [1, 0, 0]}]})";
const char* const GROW = R"({"_baseData": {"duration": 0.5},
    "_tweenModules": [{"$type": "quorvel.Tweening.Runtime.ScaleModule", "_scale": [3, 3, 3]}]})";
const char* const SKIPPED = R"({"_enabledInSequence": false, "_baseData": {"duration": 0.5},
    "_tweenModules": [{"$type": "quorvel.Tweening.Runtime.ScaleModule", "_scale": [9, 9, 9]}]})";

// Valid only once the runner has built a sequence, as it dereferences what the handle holds. The
// tests call it straight after Run.
TweenSequence& Sequence(TweenSequenceRunner& runner) {
    return *runner.GetHandle().GetValue();
}

class TweenSequenceRunnerTest : public runner_test::RunnerTest {
protected:
    // The object stays inactive until configure has run, so the runner wakes with its entries,
    // mode and source in place. The blackboard target is set before configure, which may therefore
    // replace it.
    template <class Configure>
    TweenSequenceRunner* NewSequenceRunner(engine::Transform* target, Configure&& configure) {
        auto* object = engine::GameObject::Create("sequence runner");
        object->SetActive(false);
        auto* runner = object->AddComponent<TweenSequenceRunner>();
        runner->GetBlackboard().transformTarget = target;
        configure(*runner);
        object->SetActive(true);
        return runner;
    }
};

TEST_F(TweenSequenceRunnerTest, DisabledEntriesAreLeftOutAndEachEntryUsesItsOwnCache) {
    engine::Transform* target = NewTarget();
    TweenSequenceRunner* runner = NewSequenceRunner(target, [](TweenSequenceRunner& r) {
        r.SetSequenceMode(SequenceMode::Sequential);
        // A new runner already has an inline entry, which another test reaches through front().
        // Without the clear it would be counted along with the three added here.
        r.InlineTweens().clear();
        r.InlineTweens().push_back(runner_test::Entry(STEP));
        r.InlineTweens().push_back(runner_test::Entry(SKIPPED));
        r.InlineTweens().push_back(runner_test::Entry(GROW));
    });
    // Caches match the entries one to one, including the disabled one. It is left out only when
    // Run builds the sequence, which has two children.
    EXPECT_EQ(runner->ModulesCaches().size(), 3u);
    runner->Run();
    ASSERT_EQ(Sequence(*runner).Count(), 2u);
    EXPECT_EQ(Sequence(*runner).Mode(), SequenceMode::Sequential);
    // The first child is at 0.45 / 0.5 = 0.9 of its unit. The next Advance brings the total to
    // 1.15 seconds, past the 1.0 that both children need one after the other, so the sequence ends
    // and the handle is no longer alive.
    Advance(0.45);
    EXPECT_NEAR(target->Position().x, 0.9f, 1e-3f);
    EXPECT_EQ(target->LocalScale(), Vector3::One()); // the second child runs next
    Advance(0.7);
    EXPECT_NEAR(target->Position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(target->LocalScale().x, 3.0f, 1e-3f);
    EXPECT_FALSE(runner->GetHandle().IsAlive());
}

TEST_F(TweenSequenceRunnerTest, SequencesReportStartedOnEveryTick) {
    TweenSequenceRunner* runner = NewSequenceRunner(NewTarget(), [](TweenSequenceRunner& r) {
        r.InlineTweens().front() = runner_test::Entry(R"({"_baseData": {"duration": 1}})");
    });
    Listen(*runner);
    runner->Run();
    EXPECT_EQ(events, (std::vector<std::string>{"started", "updated", "played"}));
    events.clear();
    RunFrames(3);
    // One "started" for each of the three frames, although Run has already reported one. A single
    // tween reports it once, so a listener shared between both kinds of runner cannot treat it as
    // a one-time event.
    EXPECT_EQ(std::count(events.begin(), events.end(), "started"), 3);
}

TEST_F(TweenSequenceRunnerTest, AssetSourcesBringTheirEntriesAndMode) {
    TweenSequenceObject sequenceAsset;
    sequenceAsset.SetSequenceMode(SequenceMode::Parallel);
    sequenceAsset.InlineTweens().clear();
    sequenceAsset.InlineTweens().push_back(runner_test::Entry(STEP));
    sequenceAsset.InlineTweens().push_back(runner_test::Entry(GROW));
    engine::Transform* target = NewTarget();
    TweenSequenceRunner* fromSequence = NewSequenceRunner(target, [&](TweenSequenceRunner& r) {
        r.SetSourceType(SourceType::SequenceObject);
        r.SetSequenceMode(SequenceMode::Sequential); // ignored: the asset brings its own
        r.SetTweenSequenceObject(&sequenceAsset);
    });
    fromSequence->Run();
    EXPECT_EQ(Sequence(*fromSequence).Mode(), SequenceMode::Parallel);
    // Both children are halfway at the same time: x = 0.5 and scale 1 + 2 * 0.5 = 2. Had the
    // runner's Sequential mode been used, the scale would still be 1.
    Advance(0.25);
    EXPECT_NEAR(target->Position().x, 0.5f, 1e-3f);
    EXPECT_NEAR(target->LocalScale().x, 2.0f, 1e-3f);

    TweenObject step;
    step.GetInlineTween() = runner_test::Entry(STEP);
    TweenObject skipped;
    skipped.GetInlineTween() = runner_test::Entry(SKIPPED);
    // A fresh target, because the sequence above is only halfway and still moves the first one.
    engine::Transform* other = NewTarget("other");
    TweenSequenceRunner* fromObjects = NewSequenceRunner(other, [&](TweenSequenceRunner& r) {
        r.SetSourceType(SourceType::TweenObjects);
        r.SetSequenceMode(SequenceMode::Sequential);
        // One slot of each kind: a usable asset, an empty slot, a disabled entry and the first
        // asset again. Each slot gets a cache, the empty one too, so the caches keep the slots'
        // positions. The sequence has 4 - 2 = 2 children, and the same asset used twice counts as
        // two.
        r.TweenObjects() = {&step, nullptr, &skipped, &step};
    });
    EXPECT_EQ(fromObjects->ModulesCaches().size(), 4u);
    // The capture starts after the runner has woken, so the error it finds comes from Run. The
    // message counts slots from zero, so 1 is the second.
    engine::LogCapture capture;
    fromObjects->Run();
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "tween object 1 is not set"));
    EXPECT_EQ(Sequence(*fromObjects).Count(), 2u);
    Advance(1.2);
    // Every child read its start values when the sequence was built: the second relative step also runs
    // from 0 to 1.
    EXPECT_NEAR(other->Position().x, 1.0f, 1e-3f);
}

TEST_F(TweenSequenceRunnerTest, BadSourcesAreErrors) {
    TweenSequenceRunner* runner = NewSequenceRunner(NewTarget(), [](TweenSequenceRunner&) {});
    runner->SetSourceType(static_cast<SourceType>(9));
    EXPECT_THROW(runner->ConstructTween(), engine::ArgumentOutOfRangeException);
    // The source type is valid now, but no sequence asset was set. The missing asset therefore
    // gives a different exception from the unknown type above.
    runner->SetSourceType(SourceType::SequenceObject);
    EXPECT_THROW(runner->ConstructTween(), engine::NullReferenceException);
}

class AuthoredRunnersTest : public runner_test::RunnerTest {
protected:
    void SetUp() override {
        // The base class goes first because it prepares the engine; the asset root is set on that
        // engine afterwards. Paths such as "tweens/Grow.asset.json" are relative to this root.
        RunnerTest::SetUp();
        engine::Assets().SetRoot(std::filesystem::path(QV_SOURCE_DIR) / "tests/fixtures/tweening/content");
    }
};

TEST_F(AuthoredRunnersTest, ClonedTemplateRunnersPlayAndChainThroughAuthoredEvents) {
    engine::GameObject* stage = engine::Instantiate(engine::Templates::Load("templates/Stage.template.json"));
    engine::Transform* card = stage->GetTransform()->Find("Card");
    ASSERT_NE(card, nullptr);
    auto* mover = stage->GetTransform()->Find("Mover")->GetGameObject()->GetComponent<TweenRunner>();
    auto* grower = stage->GetTransform()->Find("Grower")->GetGameObject()->GetComponent<TweenRunner>();
    ASSERT_NE(mover, nullptr);
    ASSERT_NE(grower, nullptr);
    // The clone's blackboards point at the clone's card.
    EXPECT_EQ(mover->GetBlackboard().transformTarget.Get(), card);
    // Compared by address: cloning redirects references inside the template to the clone's own
    // objects, but a reference to an asset keeps pointing at the one loaded asset.
    EXPECT_EQ(grower->GetTweenObject(), &engine::Assets().Load<TweenObject>("tweens/Grow.asset.json"));

    // The mover plays on enable: two relative plays of one unit along z, then its completion runs the
    // grower (an asset tween) through the authored call.
    Advance(1.5);
    // (The time beyond the first loop's end, at most one frame, is dropped when the loop restarts.)
    EXPECT_NEAR(card->Position().z, 1.5f, 0.02f);
    // The mover is still in its second play, so its completion has not yet run the grower.
    EXPECT_FALSE(grower->GetHandle().IsAlive());
    // At 2.05 seconds the mover has ended at z = 2 and the grower has just begun. The step is kept
    // this short so that the grower can be seen alive; the following second lets it finish at
    // scale 2.
    Advance(0.55);
    EXPECT_NEAR(card->Position().z, 2.0f, 1e-3f);
    ASSERT_TRUE(grower->GetHandle().IsAlive());
    Advance(1.0);
    EXPECT_NEAR(card->LocalScale().x, 2.0f, 1e-3f);
}

TEST_F(AuthoredRunnersTest, SequenceAssetOnTheFixedStepEngine) {
    engine::GameObject* stage = engine::Instantiate(engine::Templates::Load("templates/Stage.template.json"));
    engine::Transform* card = stage->GetTransform()->Find("Card");
    auto* steps =
        stage->GetTransform()->Find("Sequencer")->GetGameObject()->GetComponent<TweenSequenceRunner>();
    auto* group = card->GetGameObject()->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(steps, nullptr);
    // The mover plays on enable and moves the same card, so it is switched off first. Only then is
    // startZ read, and the exact comparison at the end shows that nothing moved z afterwards.
    stage->GetTransform()->Find("Mover")->GetGameObject()->SetActive(false);
    const float startZ = card->Position().z;

    steps->Run();
    EXPECT_EQ(Sequence(*steps).Count(), 2u); // the disabled spin is left out
    // The first child is at 0.9 of its way, with a wider tolerance than at the end because fixed
    // steps need not land exactly on 0.45 seconds. The alpha is still exactly 1, as the fade waits
    // for the first child to finish.
    Advance(0.45);
    EXPECT_NEAR(card->Position().x, 0.9f, 0.02f);
    EXPECT_EQ(group->Alpha(), 1.0f);
    Advance(0.7);
    EXPECT_NEAR(card->Position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(group->Alpha(), 0.0f, 1e-3f);
    EXPECT_EQ(card->Position().z, startZ);
}

} // namespace
