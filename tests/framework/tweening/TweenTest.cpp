// Tween: the tick, tick by tick (delay, start, loops, ping-pong, module calls, callback order), pause,
// stop and complete from inside and outside callbacks, zero durations, loop counts, time scale, ease,
// handles (ownership, weak observation, ...IfAlive), and the misuse reports.
#include "TweeningTestSupport.h"

#include "engine/app/LogCapture.h"
#include "engine/core/Errors.h"
#include "engine/time/Time.h"
#include "framework/tweening/Easing.h"
#include "framework/tweening/Tween.h"
#include "framework/tweening/TweenEngines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace quorvel::Tweening::Runtime;
using testing::ElementsAre;
using testing::IsEmpty;
using tweening_test::RecordingModule;
using Rows = std::vector<std::vector<std::string>>;

// Drives tweens frame by frame and compares the exact order of module calls and callbacks with the
// expected rows. Tests build a tween, attach modules and subscribers, push it to an engine and
// then run frames, with the fixture's shared log collecting whatever fires. Modules have to be
// added before the push, because a pushed tween refuses them. Pushing also hands ownership to the
// engine, so a test that reads a tween which may have ended keeps its own shared pointer from
// GetValue.
class TweenTest : public tweening_test::TweeningTest {
protected:
    // One frame of `seconds`, then what the log received during it.
    std::vector<std::string> Tick(double seconds) {
        // Take also returns entries logged before the frame and not yet taken. Drain the log after
        // a push or a direct call, unless those entries belong in the row.
        RunFrame(seconds);
        return log.Take();
    }
    Rows Ticks(int count, double seconds) {
        Rows rows;
        for (int i = 0; i < count; ++i) {
            rows.push_back(Tick(seconds));
        }
        return rows;
    }
    // The handle comes by value, which is enough because copies act as the same handle. Call this
    // before Push: modules are refused afterwards, and a start without delay would already have
    // fired unrecorded.
    TweenHandle Recorded(TweenHandle handle, bool relative = false) {
        handle.AddModule(RecordingModule::Get(log, "m", relative));
        Record(handle);
        // Adding the module activates it at once, so this drops "m.activate" and the expected rows
        // begin with the push.
        log.Take();
        return handle;
    }
};

TEST_F(TweenTest, WithoutDelayStartsAndUpdatesOnceDuringPush) {
    TweenHandle handle = Recorded(Tween::Create(1.0f));
    handle.Push(UpdateType::Update);
    EXPECT_THAT(log.Take(), ElementsAre("start", "m.update(0)", "update(0)"))
        << "the zero-time tick runs before Push returns";
    EXPECT_TRUE(handle.GetValue()->Pushed());
}

TEST_F(TweenTest, DelayWaitsAndTheStepThatEndsItCountsWhole) {
    TweenHandle handle = Recorded(Tween::Create(1.0f, 0.5f));
    handle.Push(UpdateType::Update);
    EXPECT_THAT(log.Take(), IsEmpty()) << "nothing fires while the delay runs, not even at push";

    // After the first 0.3 s the 0.5 s delay still runs. At 0.6 s it is over, and the tween stands
    // at 0.3, not at 0.1. The fifth step would reach 1.2 and is cut to 1, where the module gets
    // the end value both before and after its loop call.
    const Rows expected = {
        {},
        {"start", "m.update(0.3)", "update(0.3)"}, // the delay ended within the step: all 0.3 s count
        {"m.update(0.6)", "update(0.6)"},
        {"m.update(0.9)", "update(0.9)"},
        {"m.update(1)", "m.loop", "m.update(1)", "update(1)", "complete", "m.dispose"},
    };
    EXPECT_EQ(Ticks(5, 0.3), expected);
    EXPECT_FALSE(handle.IsAlive()) << "the engine removed the completed tween and nobody else owns it";
}

TEST_F(TweenTest, RepeatRestartsInTheTickOfTheLoopEndAndDropsTheOvershoot) {
    TweenHandle handle = Recorded(Tween::Create(1.0f).SetLoopType(LoopType::Repeat).SetMaxLoopCount(2));
    handle.Push(UpdateType::Update);
    log.Take();
    // Keeps the tween readable after the push. It also means that the "m.dispose" at the end comes
    // from the engine removing the tween, not from the last owner letting go.
    std::shared_ptr<Tween> tween = handle.GetValue();

    EXPECT_THAT(Tick(0.6), ElementsAre("m.update(0.6)", "update(0.6)"));
    EXPECT_THAT(Tick(0.6), ElementsAre("m.update(1)", "m.loop", "newloop", "m.update(0)", "update(0)"))
        << "the end value, then the start of the next loop in the same tick";
    EXPECT_EQ(tween->Time(), 0.0f) << "the 0.2 s beyond the end are lost";
    // The count is that of the play under way, starting at 1. One loop end makes it 2, which
    // equals the maximum, so the next end completes the tween.
    EXPECT_EQ(tween->CurrentLoopCount(), 2);
    EXPECT_THAT(Tick(0.6), ElementsAre("m.update(0.6)", "update(0.6)"));
    EXPECT_THAT(Tick(0.6),
                ElementsAre("m.update(1)", "m.loop", "m.update(1)", "update(1)", "complete", "m.dispose"));
}

TEST_F(TweenTest, RelativeModulesAreActivatedAgainOnRepeatButNotOnPingPong) {
    struct Case {
        LoopType loop;
        long activations;
    };
    // Repeat activates once on adding and once for each of the two restarts, which makes 3.
    // Ping-pong keeps the first activation, so relative start values are not captured anew at each
    // turn.
    for (const Case& c : {Case{LoopType::Repeat, 3}, Case{LoopType::PingPong, 1}}) {
        TweenHandle handle = Tween::Create(1.0f).SetLoopType(c.loop).SetMaxLoopCount(3);
        // Recorded is not used here because it would throw away the first activation, which
        // belongs to the count.
        handle.AddModule(RecordingModule::Get(log, "m", true));
        handle.Push(UpdateType::Update);
        std::vector<std::string> entries = log.Take();
        // Each 1 s frame ends one play, so three frames cover all three.
        for (const std::vector<std::string>& row : Ticks(3, 1.0)) {
            entries.insert(entries.end(), row.begin(), row.end());
        }
        EXPECT_EQ(std::count(entries.begin(), entries.end(), "m.activate"), c.activations)
            << "loop type " << static_cast<int>(c.loop);
    }
}

TEST_F(TweenTest, PingPongRunsBackAndForthAndCountsEachWayAsAPlay) {
    TweenHandle handle = Recorded(Tween::Create(1.0f).SetLoopType(LoopType::PingPong).SetMaxLoopCount(3));
    handle.Push(UpdateType::Update);
    log.Take();
    std::shared_ptr<Tween> tween = handle.GetValue();

    std::vector<int> directions;
    Rows rows;
    for (int i = 0; i < 6; ++i) {
        rows.push_back(Tick(0.5));
        // Read after the frame, so a turn made in that frame already shows: the second entry is -1
        // although the frame began running forward.
        directions.push_back(tween->Direction());
    }
    // Raw progress starts from 0 on each way, while the module receives the position along the
    // path. That is why the turn at the end gives the module 1 and the subscriber 0 in the same
    // frame.
    const Rows expected = {
        {"m.update(0.5)", "update(0.5)"},
        {"m.update(1)", "m.loop", "newloop", "m.update(1)", "update(0)"}, // now running back from the end
        {"m.update(0.5)", "update(0.5)"},
        {"m.update(0)", "m.loop", "newloop", "m.update(0)", "update(0)"},
        {"m.update(0.5)", "update(0.5)"},
        {"m.update(1)", "m.loop", "m.update(1)", "update(1)", "complete", "m.dispose"},
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(directions, (std::vector<int>{1, -1, -1, 1, 1, 1}));
}

TEST_F(TweenTest, LoopCountsGiveTheNumberOfPlays) {
    struct Case {
        LoopType loop;
        int maxLoops;
        int plays;
    };
    // A maximum of 0 still gives one play, as 1 does, and LoopType::None plays once whatever the
    // maximum says.
    const Case cases[] = {
        {LoopType::Repeat, 3, 3}, {LoopType::Repeat, 1, 1},   {LoopType::Repeat, 0, 1},
        {LoopType::None, 5, 1},   {LoopType::PingPong, 2, 2},
    };
    for (const Case& c : cases) {
        int completes = 0;
        int newLoops = 0;
        TweenHandle handle = Tween::Create(1.0f).SetLoopType(c.loop).SetMaxLoopCount(c.maxLoops);
        handle.AddOnComplete([&] { ++completes; }).AddOnNewLoop([&](ITween&) { ++newLoops; });
        handle.Push(UpdateType::Update);
        // Eight plays' worth of time exceeds the longest case of 3, so an extra loop or a second
        // completion would be counted.
        Ticks(8, 1.0);
        // The new-loop callback fires between plays and not at the last end, hence one more play
        // than calls.
        EXPECT_EQ(newLoops + 1, c.plays) << "maxLoops " << c.maxLoops;
        EXPECT_EQ(completes, 1) << "maxLoops " << c.maxLoops;
    }
}

TEST_F(TweenTest, NegativeLoopCountIsUnboundedAtConstructionButEndsThePlayWhenSetLater) {
    BaseTweenData data;
    data.duration = 0.5f;
    data.loopType = LoopType::Repeat;
    data.maxLoopsCount = -1;
    // The constructor turns -1 into MAX_LOOP_COUNT, whereas SetMaxLoopCount stores the -1 as it
    // is. The two tweens differ in nothing else.
    TweenHandle endless = Tween::Create(data);
    TweenHandle later = Tween::Create(data).SetMaxLoopCount(-1);
    EXPECT_EQ(endless.GetValue()->MaxLoopCount(), BaseTweenData::MAX_LOOP_COUNT);
    EXPECT_EQ(later.GetValue()->MaxLoopCount(), -1);
    std::shared_ptr<Tween> tween = endless.GetValue();
    endless.Push(UpdateType::Update);
    later.Push(UpdateType::Update);

    Ticks(1, 0.5);
    EXPECT_FALSE(later.IsAlive()) << "a negative count set later ends the tween after its first play";
    Ticks(40, 0.5);
    EXPECT_TRUE(endless.IsAlive());
    // With the earlier frame, 41 plays of 0.5 s have ended, so play 42 is under way.
    EXPECT_EQ(tween->CurrentLoopCount(), 42);
    // The longest running time is the duration times the loop maximum, here 0.5 s times
    // MAX_LOOP_COUNT.
    EXPECT_FLOAT_EQ(tween->MaxDuration(), 0.5f * static_cast<float>(BaseTweenData::MAX_LOOP_COUNT));
}

TEST_F(TweenTest, PausedTweenStandsStillAndResumesWhereItWas) {
    TweenHandle handle = Recorded(Tween::Create(1.0f));
    handle.Push(UpdateType::Update);
    Tick(0.3);
    handle.SetPauseIfAlive(true);
    handle.SetPauseIfAlive(true);
    EXPECT_THAT(log.Take(), ElementsAre("pause(1)")) << "setting the same value again does nothing";

    // These frames add up to 30 s, far beyond the 1 s duration, so a pause that leaked any time
    // would finish the tween.
    for (int i = 0; i < 100; ++i) {
        EXPECT_THAT(Tick(0.3), IsEmpty());
    }
    EXPECT_FLOAT_EQ(handle.GetValue()->Time(), 0.3f);
    handle.SetPauseIfAlive(false);
    // "pause(0)" was logged by the call above and not taken, so it leads this row. The time goes
    // on from 0.3 to 0.6.
    EXPECT_THAT(Tick(0.3), ElementsAre("pause(0)", "m.update(0.6)", "update(0.6)"));
}

// The handler runs inside the step that would complete the tween, so Stop has to settle the
// outcome: without callbacks the completion stays silent, and with them it must not be reported
// twice.
TEST_F(TweenTest, StopFromTheUpdateOfTheLastPlayDecidesWhetherCompletedFires) {
    struct Case {
        bool invokeCallbacks;
        std::vector<std::string> lastTick;
    };
    const Case cases[] = {
        {false, {"update(1)"}},
        {true, {"update(1)", "complete"}}, // once, from Stop: the end step sees the tween stopped
    };
    for (const Case& c : cases) {
        TweenHandle handle = Tween::Create(1.0f);
        handle.AddOnUpdate([&, invoke = c.invokeCallbacks](Tween& tween) {
            log.Add("update", tween.RawProgress());
            if (tween.RawProgress() >= 1.0f) {
                tween.Stop(invoke);
            }
        });
        handle.AddOnComplete([&] { log.Add("complete"); });
        handle.Push(UpdateType::Update);
        // Also takes away the entry of the push, so the row compared next holds the last frame
        // alone.
        Tick(0.5);
        EXPECT_EQ(Tick(0.5), c.lastTick) << "invokeCallbacks " << c.invokeCallbacks;
        // A completion that was merely put off would show up in this extra frame.
        EXPECT_THAT(Tick(0.5), IsEmpty());
    }
}

TEST_F(TweenTest, StopRemovesOnTheNextTickAndFiresCompletedOnlyWhenAsked) {
    TweenHandle quiet = Recorded(Tween::Create(1.0f));
    quiet.Push(UpdateType::Update);
    log.Take();
    // The first stop settles the matter: asking for callbacks in the second call no longer brings
    // a "complete".
    quiet.StopIfAlive();
    quiet.StopIfAlive(true);
    EXPECT_THAT(log.Take(), IsEmpty()) << "a second stop is ignored";
    EXPECT_TRUE(quiet.IsAlive()) << "still in its engine until the next tick";
    EXPECT_THAT(Tick(0.1), ElementsAre("m.dispose")) << "removed and disposed, without an update";
    EXPECT_FALSE(quiet.IsAlive());

    TweenHandle loud = Recorded(Tween::Create(1.0f));
    loud.Push(UpdateType::Update);
    log.Take();
    loud.StopIfAlive(true);
    // No frame has run since the stop, so the callback fires within the StopIfAlive call itself.
    EXPECT_THAT(log.Take(), ElementsAre("complete"));
}

TEST_F(TweenTest, ZeroDurationNeverEndsAndCompleteDoesNotEndItEither) {
    TweenHandle handle = Recorded(Tween::Create(0.0f));
    handle.Push(UpdateType::Update);
    log.Take();
    // With no duration there is no end to reach: even a 5 s frame reports progress 0 and no loop.
    EXPECT_THAT(Tick(5.0), ElementsAre("m.update(0)", "update(0)"));
    // Complete gives one more update at 0 but leaves the tween running, so code that wants such a
    // tween gone has to stop it.
    handle.CompleteIfAlive();
    EXPECT_THAT(log.Take(), ElementsAre("m.update(0)", "update(0)"));
    EXPECT_FALSE(handle.GetValue()->IsCompleted());
    Tick(1.0);
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::Update).RunningCount(), 1);
}

TEST_F(TweenTest, CompleteEndsTheLastPlayOrMovesALoopingTweenOn) {
    TweenHandle single = Recorded(Tween::Create(2.0f, 1.0f));
    single.Push(UpdateType::Update);
    // The tween is still waiting out its 1 s delay, so this one call has to start it, finish the
    // play and report completion. "m.dispose" is absent because removal is left to the engine's
    // next tick.
    single.CompleteIfAlive();
    EXPECT_THAT(log.Take(),
                ElementsAre("start", "m.update(1)", "m.loop", "m.update(1)", "update(1)", "complete"))
        << "the delay counts as elapsed too";
    single.CompleteIfAlive();
    EXPECT_THAT(log.Take(), IsEmpty()) << "a stopped tween ignores Complete";

    TweenHandle looping = Recorded(Tween::Create(2.0f).SetLoopType(LoopType::Repeat).SetMaxLoopCount(3));
    looping.Push(UpdateType::Update);
    log.Take();
    // Complete finishes the current play only: the tween moves to play 2 of 3 and keeps running.
    looping.CompleteIfAlive();
    EXPECT_THAT(log.Take(), ElementsAre("m.update(1)", "m.loop", "newloop", "m.update(0)", "update(0)"));
    EXPECT_EQ(looping.GetValue()->CurrentLoopCount(), 2);
    EXPECT_FALSE(looping.GetValue()->Stopped());
}

TEST_F(TweenTest, StartedHandlerThatCompletesTheTweenStartsItOnce) {
    TweenHandle handle = Tween::Create(1.0f);
    int starts = 0;
    int completes = 0;
    // Complete starts a tween that has not started yet, as the delayed case shows. The tween must
    // therefore count as started before this handler runs, or the call inside it would fire the
    // start again. Without a delay all of this happens within Push.
    handle.AddOnStart([&](ITween& tween) {
        ++starts;
        tween.Complete();
    });
    handle.AddOnComplete([&] { ++completes; });
    handle.Push(UpdateType::Update);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, IgnoreTimescaleKeepsRunningWhileTheGameIsPaused) {
    TweenHandle scaled = Tween::Create(1.0f);
    TweenHandle unscaled = Tween::Create(1.0f).SetIgnoreTimescale(true);
    std::shared_ptr<Tween> a = scaled.GetValue();
    std::shared_ptr<Tween> b = unscaled.GetValue();
    scaled.Push(UpdateType::Update);
    unscaled.Push(UpdateType::Update);
    // At scale 0 the frames bring the first tween no time, while the second one still gathers 3 *
    // 0.25 = 0.75 s.
    engine::Time::SetTimeScale(0.0f);
    Ticks(3, 0.25);
    EXPECT_EQ(a->Time(), 0.0f);
    EXPECT_FLOAT_EQ(b->Time(), 0.75f);
}

TEST_F(TweenTest, EaseShapesProgressAndFollowsTheDirection) {
    std::vector<float> seen;
    TweenHandle handle = Tween::Create(1.0f)
                             .SetEase(EaseAggregator(1)) // Quadratic.In
                             .SetLoopType(LoopType::PingPong)
                             .SetMaxLoopCount(2)
                             .AddOnUpdate([&](float progress) { seen.push_back(progress); });
    handle.Push(UpdateType::Update);
    Ticks(3, 0.5);
    // The first value comes from the push, then 0.5 squared gives 0.25. At the turn raw is 0 and
    // the ease of 1 gives 1; halfway back the ease of 1 - 0.5 gives 0.25 again.
    EXPECT_THAT(seen, ElementsAre(0.0f, 0.25f, 1.0f, 0.25f)) << "the ease of 1 - raw while running back";

    // The pointer from GetValue is a temporary, but the reference stays valid because the engine
    // owns the tween while it runs.
    Tween& tween = *handle.GetValue();
    tween.SetEase([](float k) { return k + 10.0f; });
    // The tween is halfway back, so the ease receives 0.5 and returns 10.5.
    EXPECT_FLOAT_EQ(tween.Progress(), 10.5f) << "progress is not clamped";
}

TEST_F(TweenTest, EverySubscriberShapeGetsItsArguments) {
    std::vector<std::string> seen;
    TweenHandle handle = Tween::Create(2.0f).SetEase(&Easing::Quadratic::In);
    // The lambda's parameters select the overload. Subscribers of one event are called in the
    // order they were added, whatever their shape, and the expected lists rely on that.
    handle.AddOnStart([&](ITween&) { seen.push_back("start(tween)"); })
        .AddOnStart([&] { seen.push_back("start()"); })
        .AddOnUpdate([&](ITween&) { seen.push_back("update(tween)"); })
        .AddOnUpdate([&](Tween& t) { seen.push_back("update(time " + log.Number(t.Time()) + ")"); })
        .AddOnUpdate([&](float p, float raw) {
            seen.push_back("update(" + log.Number(p) + "," + log.Number(raw) + ")");
        })
        .AddOnUpdate([&](float p) { seen.push_back("update(" + log.Number(p) + ")"); })
        .AddOnUpdate([&] { seen.push_back("update()"); })
        .AddOnComplete([&](ITween&) { seen.push_back("complete(tween)"); })
        .AddOnComplete([&](Tween& t) { seen.push_back("complete(time " + log.Number(t.Time()) + ")"); })
        .AddOnComplete([&] { seen.push_back("complete()"); });
    handle.Push(UpdateType::Update);
    // Push has already delivered the start callbacks and the zero-time update; they are dropped
    // here.
    seen.clear();
    RunFrame(1.0);
    // One of two seconds gives raw 0.5, which the quadratic ease turns into 0.25. The two-argument
    // shape receives the eased value first, then the raw one.
    EXPECT_THAT(
        seen, ElementsAre("update(tween)", "update(time 1)", "update(0.25,0.5)", "update(0.25)", "update()"));
    seen.clear();
    RunFrame(1.0);
    EXPECT_THAT(seen, ElementsAre("update(tween)", "update(time 2)", "update(1,1)", "update(1)", "update()",
                                  "complete(tween)", "complete(time 2)", "complete()"));
}

TEST_F(TweenTest, ResetValuesShowsTheStartStateWithoutTouchingTime) {
    TweenHandle handle = Recorded(Tween::Create(1.0f));
    handle.Push(UpdateType::Update);
    Tick(0.5);
    handle.ResetValuesIfAlive();
    // Only the module is set back to 0. Subscribers get no update, and the next frame would go on
    // from 0.5.
    EXPECT_THAT(log.Take(), ElementsAre("m.update(0)"));
    EXPECT_FLOAT_EQ(handle.GetValue()->Time(), 0.5f);
}

TEST_F(TweenTest, ModulesAreActivatedWhenAddedAndDisposedInOrderWithTheTween) {
    // The pool is a static shared by the tests of this program, so the count is compared with its
    // earlier value and not with zero.
    const std::size_t activeBefore = RecordingModule::ThePool().CountActive();
    {
        TweenHandle handle = Tween::Create(1.0f);
        handle.AddModule(RecordingModule::Get(log, "a"))
            .AddModule(RecordingModule::Get(log, "b"))
            .AddModule(RecordingModule::Get(log, "c"));
        EXPECT_THAT(log.Take(), ElementsAre("a.activate", "b.activate", "c.activate"));
        EXPECT_EQ(handle.GetValue()->ModuleCount(), 3u);
        // The cast holds because every module of this tween came from RecordingModule::Get.
        EXPECT_EQ(static_cast<RecordingModule&>(handle.GetValue()->ModuleAt(2)).BoundTween(),
                  handle.GetValue().get());
    }
    EXPECT_THAT(log.Take(), ElementsAre("a.dispose", "b.dispose", "c.dispose"))
        << "a tween that goes away undisposed releases its modules too";
    EXPECT_EQ(RecordingModule::ThePool().CountActive(), activeBefore);

    TweenHandle pushed = Tween::Create(0.5f);
    pushed.AddModule(RecordingModule::Get(log, "a"));
    pushed.Push(UpdateType::Update);
    log.Take();
    EXPECT_THAT(Tick(0.5), ElementsAre("a.update(1)", "a.loop", "a.update(1)", "a.dispose"))
        << "the engine disposes what it removes";
}

TEST_F(TweenTest, MisuseIsReportedInTheLogAndTheTweenGoesOn) {
    engine::LogCapture capture;
    const std::size_t activeBefore = RecordingModule::ThePool().CountActive();
    TweenHandle handle = Tween::Create(1.0f);
    // AddModule and Push are called on the tween itself below, since the handle gives up its
    // ownership at the push and fails on a second one.
    std::shared_ptr<Tween> tween = handle.GetValue();
    handle.Push(UpdateType::Update);

    tween->AddModule(RecordingModule::Get(log, "late"));
    EXPECT_TRUE(capture.Contains(engine::LogType::Error,
                                 "TWEENING: Cannot AddModule module if Tween already pushed."));
    EXPECT_EQ(tween->ModuleCount(), 0u);
    EXPECT_THAT(log.Take(), ElementsAre("late.dispose")) << "never activated; back to its pool";
    EXPECT_EQ(RecordingModule::ThePool().CountActive(), activeBefore);

    tween->Push(UpdateType::Update);
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "TWEENING: Tween already pushed."));
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::Update).RunningCount(), 1) << "it stays in its engine once";
    try {
        // Pushing the tween again is merely logged, but the handle throws: it has no strong
        // reference left to hand over.
        handle.Push(UpdateType::Update);
        FAIL() << "expected the second drop of ownership to fail";
    } catch (const engine::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "Strong reference is already dispossed");
    }

    tween->Dispose();
    tween->Dispose();
    EXPECT_EQ(capture.Texts().back(), "Tween.Dispose() called multiple times") << "without the prefix";
}

TEST_F(TweenTest, HandleOwnsUntilPushThenOnlyObserves) {
    TweenHandle handle = Tween::Create(1.0f);
    TweenHandle copy = handle;
    // A weak pointer, because a shared one would keep the tween alive after its completion and the
    // checks for a dead handle would fail.
    std::weak_ptr<Tween> observer = handle.GetValue();
    EXPECT_TRUE(handle.StrongReferenceExist());
    copy.Push(UpdateType::Update);
    EXPECT_FALSE(handle.StrongReferenceExist()) << "copies are the same handle";
    EXPECT_TRUE(handle == copy);
    EXPECT_EQ(handle.Value(), observer.lock()) << "Value() is the tween as an ITween";

    Ticks(2, 0.5);
    EXPECT_FALSE(handle.IsAlive());
    EXPECT_TRUE(observer.expired());
    EXPECT_EQ(handle.GetValue(), nullptr);
    // On a dead tween the IfAlive calls do nothing, whereas a plain setter such as SetLoopType
    // throws.
    handle.StopIfAlive(true);
    handle.SetPauseIfAlive(true);
    handle.ResetValuesIfAlive();
    handle.CompleteIfAlive();
    // The plus sign turns the lambda, which captures nothing, into a plain function pointer for
    // the Callback.
    handle.AddOnStartIfAlive(engine::Callback<TweenDelegates::StartCallback>(+[](ITween&) {}));
    EXPECT_THROW(handle.SetLoopType(LoopType::Repeat), engine::NullReferenceException);

    std::weak_ptr<Tween> unpushed;
    {
        TweenHandle dropped = Tween::Create(1.0f);
        unpushed = dropped.GetValue();
    }
    EXPECT_TRUE(unpushed.expired()) << "a tween nobody pushed goes away with its handle";
}

TEST_F(TweenTest, EmptyHandleReachesNothing) {
    TweenHandle empty = TweenHandle::Empty();
    EXPECT_FALSE(empty.IsAlive());
    EXPECT_FALSE(empty.StrongReferenceExist());
    empty.StopIfAlive();
    EXPECT_THROW(empty.DisposeStrongReference(), engine::InvalidOperationException);
    // An empty handle fails with a null reference here, unlike a handle already pushed, which
    // reports an invalid operation.
    EXPECT_THROW(empty.Push(UpdateType::Update), engine::NullReferenceException);
    EXPECT_THROW(empty.AddOnComplete([] {}), engine::NullReferenceException);
}

} // namespace
