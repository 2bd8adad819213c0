// TweenRunner: the automatic behaviours on enable, disable and Run, controlling the last run only,
// retargeting through the blackboard, the order of its events, asset sources with overridden base data,
// source errors, the construction helpers and the scoped constructor.
#include "framework/tweening/runners/TweenRunner.h"

#include "RunnerTestSupport.h"
#include "framework/tweening/TweenEngines.h"
#include "framework/tweening/modules/ScaleModule.h"
#include "framework/tweening/runners/TweenConstructor.h"
#include "framework/tweening/runners/TweenObject.h"
#include "framework/tweening/runners/TweeningExtentions.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Vector3;
using quorvel::Tweening::Runtime::AutoBehaviour;
using quorvel::Tweening::Runtime::BaseTweenData;
using quorvel::Tweening::Runtime::ITween;
using quorvel::Tweening::Runtime::ITweenHandle;
using quorvel::Tweening::Runtime::ScaleModule;
using quorvel::Tweening::Runtime::Tween;
using quorvel::Tweening::Runtime::TweenConstructor;
using quorvel::Tweening::Runtime::TweenEngines;
using quorvel::Tweening::Runtime::TweenHandle;
using quorvel::Tweening::Runtime::TweeningExtentions;
using quorvel::Tweening::Runtime::TweenObject;
using quorvel::Tweening::Runtime::TweenRunner;
using quorvel::Tweening::Runtime::TweenRunnerBase;
using quorvel::Tweening::Runtime::UpdateType;
using Strings = std::vector<std::string>;

// Scales the blackboard's transform to 2 in one second.
const char* const GROW = R"({"_baseData": {"duration": 1},
    "_tweenModules": [{"$type": "quorvel.Tweening.Runtime.ScaleModule", "_scale": [2, 2, 2]}]})";
// Moves it one unit along x, relative, in one second.
const char* const STEP = R"({"_baseData": {"duration": 1},
    "_tweenModules": [{"$type": "quorvel.Tweening.Runtime.PositionModule", "_relativeValues": true,
                       "_vector": [1, 0, 0]}]})";

class TweenRunnerTest : public runner_test::RunnerTest {
protected:
    // Counts the tweens of the Update engine only. Tweens on another update type, such as the
    // AfterUpdate one in the last test, do not appear here.
    static std::int32_t Running() { return TweenEngines::GetEngine(UpdateType::Update).RunningCount(); }
};

TEST_F(TweenRunnerTest, DefaultsPlayOnRunAndStopAndResetOnDisable) {
    engine::Transform* target = NewTarget();
    TweenRunner* runner = NewRunner(runner_test::Entry(GROW), target);
    EXPECT_EQ(runner->EnableBehaviour(), AutoBehaviour::None);
    EXPECT_EQ(runner->DisableBehaviour(), AutoBehaviour::Stop | AutoBehaviour::Reset);
    EXPECT_EQ(runner->OnRunBehaviour(), AutoBehaviour::Play);
    // Time has to pass before the check: a tween started by enabling would have moved the scale to
    // 1.5 by now.
    Advance(0.5);
    EXPECT_FALSE(runner->GetHandle().IsAlive()); // enabling did nothing
    EXPECT_EQ(target->LocalScale(), Vector3::One());

    runner->Run();
    Advance(0.5);
    EXPECT_NEAR(target->LocalScale().x, 1.5f, 1e-3f);

    // Disabling acts at once, so the reset is visible before another frame runs. The second
    // Advance is needed for the Stop half: a tween that was reset but still running would move the
    // scale away from 1 again.
    runner->GetGameObject()->SetActive(false);
    EXPECT_EQ(target->LocalScale(), Vector3::One()); // reset to the start values
    Advance(0.5);
    EXPECT_EQ(target->LocalScale(), Vector3::One()); // and stopped
    EXPECT_EQ(Running(), 0);
}

TEST_F(TweenRunnerTest, StopAndPlayOnEnableRestartsEveryTime) {
    engine::Transform* target = NewTarget();
    // Both behaviours are set while the object is still inactive, so the first activation already
    // plays. With None on disable, the first tween survives being disabled, and it is the Stop on
    // enable that ends it.
    TweenRunner* runner = NewRunner(runner_test::Entry(STEP), target, [](TweenRunner& r) {
        r.SetEnableBehaviour(AutoBehaviour::Stop | AutoBehaviour::Play);
        r.SetDisableBehaviour(AutoBehaviour::None);
    });
    Advance(0.5);
    // The shared pointer keeps the first tween readable after the runner's handle has moved on to
    // the second.
    std::shared_ptr<ITween> first;
    ASSERT_TRUE(TweenRunnerBase::TryGetAliveTween(*runner, first));
    runner->GetGameObject()->SetActive(false);
    runner->GetGameObject()->SetActive(true);
    EXPECT_TRUE(first->Stopped());
    std::shared_ptr<ITween> second;
    ASSERT_TRUE(TweenRunnerBase::TryGetAliveTween(*runner, second));
    EXPECT_NE(first, second);
    // STEP is relative: the first run stopped at 0.5, and the second adds its full unit to that,
    // 0.5 + 1 = 1.5.
    Advance(1.0);
    // The new run started from where the first was stopped.
    EXPECT_NEAR(target->Position().x, 1.5f, 1e-3f);
}

TEST_F(TweenRunnerTest, RunningTwiceLeavesBothTweensButControlsTheSecond) {
    engine::Transform* target = NewTarget();
    TweenRunner* runner = NewRunner(runner_test::Entry(STEP), target);
    runner->Run();
    Advance(0.5);
    runner->Run();
    EXPECT_EQ(Running(), 2);
    // The pause reaches only the tween of the latest Run. The first has 0.5 seconds left and ends
    // within the 0.6 at x = 1. The paused one writes nothing meanwhile but still counts as
    // running, hence the 1.
    runner->SetPause(true);
    Advance(0.6); // the first ends, the second stands still
    EXPECT_EQ(Running(), 1);
    EXPECT_NEAR(target->Position().x, 1.0f, 1e-3f);
    runner->SetPause(false);
    Advance(1.1);
    // The second started where the first was at its run: one unit further than that.
    EXPECT_NEAR(target->Position().x, 1.5f, 1e-3f);
}

TEST_F(TweenRunnerTest, ChangingTheBlackboardRetargetsTheNextRun) {
    engine::Transform* first = NewTarget("first");
    engine::Transform* second = NewTarget("second");
    TweenRunner* runner = NewRunner(runner_test::Entry(GROW), first);
    runner->Run();
    // The first tween took its target when Run built it, so this change does not touch it. Only
    // the next Run reads the new value.
    runner->GetBlackboard().transformTarget = second;
    Advance(0.5);
    EXPECT_NEAR(first->LocalScale().x, 1.5f, 1e-3f);
    EXPECT_EQ(second->LocalScale(), Vector3::One());
    runner->Run();
    // By now the first tween has had 1.6 seconds and the second 1.1, both beyond their duration of
    // 1, so both targets stand at the end scale.
    Advance(1.1);
    EXPECT_NEAR(first->LocalScale().x, 2.0f, 1e-3f);
    EXPECT_NEAR(second->LocalScale().x, 2.0f, 1e-3f);
    // The template itself was never bound.
    const auto* scale = dynamic_cast<const ScaleModule*>(runner->GetInlineTween().Modules()[0].get());
    EXPECT_EQ(scale->Target(), nullptr);
}

TEST_F(TweenRunnerTest, EventsArriveInTweenOrder) {
    TweenRunner* runner =
        NewRunner(runner_test::Entry(R"({"_baseData": {"duration": 0.5, "loopType": "Repeat",
        "maxLoopsCount": 2}})"),
                  NewTarget());
    // Listening has to begin before Run, because Run itself raises the first three events before
    // it returns. "played" comes last of them, after the first update.
    Listen(*runner);
    runner->Run();
    EXPECT_EQ(events, (Strings{"started", "updated", "played"}));
    events.clear();
    runner->SetPause(true);
    // Pausing and resuming raise the same event, so a listener has to ask the tween which of the
    // two happened.
    runner->SetPause(false);
    EXPECT_EQ(events, (Strings{"paused", "paused"}));
    events.clear();
    // Two plays of 0.5 seconds fit into 1.1. Between two plays there is one boundary, so "newloop"
    // comes once, and a new loop does not report "started" again. The number of updates depends on
    // the frames, which is why only counts and the last event are checked.
    Advance(1.1);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(std::count(events.begin(), events.end(), "newloop"), 1);
    EXPECT_EQ(events.back(), "completed");
    EXPECT_EQ(std::count(events.begin(), events.end(), "started"), 0);
}

TEST_F(TweenRunnerTest, AssetSourcesWithOverriddenBaseData) {
    TweenObject asset;
    asset.GetInlineTween() = runner_test::Entry(GROW);
    engine::Transform* target = NewTarget();
    BaseTweenData slow = BaseTweenData::Default();
    slow.duration = 4.0f;
    // The inline entry is empty, so any growth must come from the asset. The source type is set
    // along with the asset because it decides which of the two the runner reads.
    TweenRunner* runner = NewRunner(runner_test::Entry("{}"), target, [&](TweenRunner& r) {
        r.SetSourceType(TweenRunner::TweenSourceType::TweenObject);
        r.SetTweenObject(&asset);
    });
    runner->Run();
    Advance(0.5);
    EXPECT_NEAR(target->LocalScale().x, 1.5f, 1e-3f);

    runner->SetOverrideBaseData(true);
    runner->SetOverridedBaseData(slow);
    // The scale stands at 1.5 here and a run starts from the current value. Stop ends the old
    // tween and ResetValues returns the scale to 1, so a quarter of the four seconds gives 1 +
    // 0.25 = 1.25. Without the reset it would be 1.625.
    runner->Stop();
    runner->ResetValues();
    runner->Run();
    Advance(1.0);
    EXPECT_NEAR(target->LocalScale().x, 1.25f, 1e-3f);
    // The runner goes before its target (its disable behaviour resets the target, which must still exist).
    engine::DestroyImmediate(runner->GetGameObject());
    EXPECT_EQ(target->LocalScale(), Vector3::One());
}

TEST_F(TweenRunnerTest, BadSourcesAreErrors) {
    TweenRunner* runner = NewRunner(runner_test::Entry("{}"), NewTarget());
    // The setter accepts a value outside the enumeration; the error comes only when a tween is
    // constructed.
    runner->SetSourceType(static_cast<TweenRunner::TweenSourceType>(7));
    EXPECT_THROW(runner->ConstructTween(), engine::ArgumentOutOfRangeException);
    runner->SetSourceType(TweenRunner::TweenSourceType::TweenObject);
    // Initialising with the asset missing does not throw. The error is left to Run, which needs
    // the asset's content.
    TweenRunnerBase::ForceInit(*runner);
    EXPECT_THROW(runner->Run(), engine::NullReferenceException);
}

TEST_F(TweenRunnerTest, ConstructTweenAndCompleteEndsTheOldTweenAndShowsTheNewEnd) {
    engine::Transform* target = NewTarget();
    TweenRunner* runner = NewRunner(runner_test::Entry(STEP), target);
    std::unique_ptr<ITweenHandle> handle;
    TweeningExtentions::ConstructTweenAndPush(*runner, handle);
    bool oldCompleted = false;
    // The callback holds a reference to the local flag, so the flag has to outlive the tween's
    // completion. It is read after the handle has been given the new tween, when the old one can
    // no longer be reached through it.
    handle->AddOnCompleteIfAlive(
        engine::Callback<void(ITween&)>(&oldCompleted, [&](ITween&) { oldCompleted = true; }));
    Advance(0.25);
    EXPECT_NEAR(target->Position().x, 0.25f, 1e-3f);

    TweeningExtentions::ConstructTweenAndComplete(*runner, handle);
    EXPECT_TRUE(oldCompleted);
    // The old tween jumped to its end (x = 1); the new one started there and completed at once.
    EXPECT_NEAR(target->Position().x, 2.0f, 1e-3f);
    Advance(0.1);
    EXPECT_EQ(Running(), 0);

    // Without completePrevious the old tween is only stopped, where it is.
    TweenHandle typed;
    TweeningExtentions::ConstructTweenAndPush(*runner, typed);
    Advance(0.5);
    // The old tween stays at 2 + 0.5 = 2.5; completing it would have given 3. The handle now holds
    // the new tween, which is not pushed and so has not moved the target.
    TweeningExtentions::ConstructTween(*runner, typed, false);
    EXPECT_NEAR(target->Position().x, 2.5f, 1e-3f);
    EXPECT_FALSE(typed.GetValue()->Pushed());
}

TEST_F(TweenRunnerTest, TweenConstructorPushesWhenItsScopeEnds) {
    engine::Transform* target = NewTarget();
    TweenHandle handle;
    {
        // The constructor puts a new one-second tween into the handle. Modules have to be added
        // before the scope ends, since that is when the tween is pushed. Halfway from 1 to 3 gives
        // the 2 checked below.
        TweenConstructor scope(1.0f, handle);
        handle.AddModule(ScaleModule::Get(target, 3.0f));
        EXPECT_FALSE(handle.GetValue()->Pushed());
    }
    ASSERT_TRUE(handle.IsAlive());
    EXPECT_TRUE(handle.GetValue()->Pushed());
    Advance(0.5);
    EXPECT_NEAR(target->LocalScale().x, 2.0f, 1e-3f);

    // Adopting a handle; Dispose pushes once, the end of the scope does nothing more.
    TweenHandle adopted = Tween::Create(1.0f);
    {
        TweenConstructor scope(adopted, UpdateType::AfterUpdate);
        scope.Dispose();
        EXPECT_TRUE(adopted.GetValue()->Pushed());
    }
    // A count of 1 shows two things: the tween went to the engine named in the constructor, and
    // the end of the scope did not push it a second time after Dispose.
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::AfterUpdate).RunningCount(), 1);
}

} // namespace
