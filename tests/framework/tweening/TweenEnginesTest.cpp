// The update engines: the persistent engine object and the engine map, fixed capacities and their error,
// slot reuse, the walk order, the moments of the frame, StopAll, the segmented engine's segments and
// clock, and a failing tween that does not stop the others.
#include "TweeningTestSupport.h"

#include "engine/app/LogCapture.h"
#include "engine/app/Startup.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"
#include "framework/tweening/SegmentedEngine.h"
#include "framework/tweening/Tween.h"
#include "framework/tweening/TweenEngines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace quorvel::Tweening::Runtime;
using testing::ElementsAre;
using testing::IsEmpty;
using tweening_test::RecordingModule;

// Exercises the four update engines with capacities small enough to fill in a few pushes. Tweens
// that log their callbacks are pushed to an engine, frames are run, and the order of the log
// entries shows the order in which engines and slots were visited. Push hands the tween's
// ownership to the engine, so a test that wants to read a tween later keeps its own shared
// pointer. Most tests empty the log after pushing, because a push at once logs the start and a
// zero-time update.
class TweenEnginesTest : public tweening_test::TweeningTest {
protected:
    TweenEnginesTest() {
        settings.SetUpdateCapacity(3);
        settings.SetFixedCapacity(4);
        settings.SetLateCapacity(5);
        // Three segments of two tweens each, so the segmented engine takes six tweens and refuses
        // the seventh.
        settings.SetSegmentedCapacity(3);
        settings.SetSegmentSize(2);
    }

    TweenHandle Named(float duration, const std::string& name) {
        TweenHandle handle = Tween::Create(duration);
        // The name is captured by copy because the callbacks outlive this call; the log belongs to
        // the fixture, which must outlive the tweens.
        handle.AddOnStart([this, name] { log.Add(name + ".start"); })
            .AddOnUpdate([this, name](Tween& t) { log.Add(name, t.Time()); })
            .AddOnComplete([this, name] { log.Add(name + ".complete"); });
        return handle;
    }
    TweenEngines::EngineBase& Fixed(UpdateType type) {
        // A cast to a reference throws std::bad_cast when the type does not fit, so an engine of
        // another kind fails the test instead of yielding null.
        return dynamic_cast<TweenEngines::EngineBase&>(TweenEngines::GetEngine(type));
    }
    SegmentedEngine& Segmented() {
        return dynamic_cast<SegmentedEngine&>(TweenEngines::GetEngine(UpdateType::Segmented));
    }
    std::vector<int> SegmentCounts() {
        std::vector<int> counts;
        for (std::size_t i = 0; i < Segmented().SegmentCount(); ++i) {
            counts.push_back(Segmented().SegmentAt(i).Count());
        }
        return counts;
    }
};

TEST_F(TweenEnginesTest, OnePersistentObjectHoldsTheFourEnginesSizedByTheSettings) {
    engine::GameObject* object = engine::GameObject::Find("tween_engine");
    // An assertion that ends the test, since the lines below dereference the object.
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->GetScene().IsPersistent()) << "it survives scene changes";
    std::vector<UpdateType> types;
    std::vector<int> capacities;
    for (ITweenEngine* engine : TweenEngines::EnumerateEngines()) {
        types.push_back(engine->GetUpdateType());
        capacities.push_back(engine->MaxCount());
        // The interface does not lead to the game object, so the cast goes across to the component
        // side of the same engine.
        EXPECT_EQ(dynamic_cast<engine::Component*>(engine)->GetGameObject(), object);
    }
    EXPECT_THAT(types, ElementsAre(UpdateType::Update, UpdateType::FixedStep, UpdateType::AfterUpdate,
                                   UpdateType::Segmented));
    EXPECT_THAT(capacities, ElementsAre(3, 4, 5, 6)) << "the segmented engine holds segments x segment size";

    engine::LogCapture capture;
    // A second initialisation logs an error rather than throwing, and the first four engines stay
    // in place.
    TweenEngines::InitRuntimeEngines();
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "TWEENING: The tween engines are already running"));
    EXPECT_EQ(TweenEngines::EnumerateEngines().size(), 4u);
}

TEST_F(TweenEnginesTest, ASecondEngineOfOneTypeIsADuplicateKey) {
    engine::GameObject* object = engine::GameObject::Find("tween_engine");
    const std::size_t components = object->ComponentCount();
    try {
        // The capacity of 10 differs from the 3 in the settings, so the last check can tell that
        // the first engine is still the registered one.
        TweenEngines::CreateEngine<UpdateEngine>(object, 10);
        FAIL() << "expected a duplicate key";
    } catch (const engine::DuplicateKeyException& error) {
        EXPECT_STREQ(error.what(), "An item with the same key has already been added. Key: Update");
    }
    EXPECT_EQ(object->ComponentCount(), components) << "the rejected engine is removed again";
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::Update).MaxCount(), 3);
}

TEST_F(TweenEnginesTest, APushBeyondTheCapacityIsReportedAndTheTweenNeverRuns) {
    std::vector<TweenHandle> handles;
    // Takes up the three slots of the Update engine, so that the next push finds none free.
    for (int i = 0; i < 3; ++i) {
        handles.push_back(Named(1.0f, std::to_string(i)));
        handles.back().Push(UpdateType::Update);
    }
    log.Take();
    engine::LogCapture capture;
    TweenHandle extra = Named(1.0f, "extra");
    // A weak pointer, because a shared one would keep the tween alive and hide that nobody owns
    // it. Push has taken it from the handle and the engine has not accepted it, so it is
    // destroyed.
    std::weak_ptr<Tween> observer = extra.GetValue();
    extra.Push(UpdateType::Update);
    EXPECT_THAT(capture.Texts(), ElementsAre("TWEENING: Tweening engine \"Update\" exceeded its capacity!"));
    EXPECT_THAT(log.Take(), IsEmpty()) << "not even the zero-time tick";
    EXPECT_TRUE(extra.IsAlive() == false && observer.expired()) << "marked pushed, owned by nobody, gone";
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::Update).RunningCount(), 3);
}

TEST_F(TweenEnginesTest, TheMostRecentlyFreedSlotIsHandedOutFirst) {
    TweenHandle a = Tween::Create(1.0f);
    TweenHandle b = Tween::Create(1.0f);
    TweenHandle c = Tween::Create(1.0f);
    a.Push(UpdateType::Update);
    b.Push(UpdateType::Update);
    c.Push(UpdateType::Update);
    EXPECT_THAT(Fixed(UpdateType::Update).UsedIndexes(), ElementsAre(0, 1, 2));
    // Stopping marks the tween; its slot stays taken until the engine's next walk, so the order of
    // these two calls does not decide the order of freeing.
    a.StopIfAlive();
    b.StopIfAlive();
    RunFrame(0.1); // the walk goes from c to a: b's slot is freed before a's
    // Slot 1 was freed first and slot 0 last, so this push gets 0 and the next gets 1. The list of
    // used slots keeps push order, with c's slot 2 in front: 2, 0, 1.
    Tween::Create(1.0f).Push(UpdateType::Update);
    Tween::Create(1.0f).Push(UpdateType::Update);
    EXPECT_THAT(Fixed(UpdateType::Update).UsedIndexes(), ElementsAre(2, 0, 1));
}

TEST_F(TweenEnginesTest, TheWalkGoesFromTheLastPushedAndTweensPushedDuringItRunFromTheNextTick) {
    TweenHandle a = Named(10.0f, "a");
    a.AddOnUpdate([this](Tween& t) {
        // Lets the handler push once: the lower bound skips the zero-time update at a's own push,
        // the upper one skips the second frame.
        if (t.Time() > 0.0f && t.Time() < 0.2f) {
            Named(10.0f, "late").Push(UpdateType::Update);
        }
    });
    a.Push(UpdateType::Update);
    Named(10.0f, "b").Push(UpdateType::Update);
    log.Take();
    RunFrame(0.1);
    // The late entries come from its push, made inside a's update. Had the running walk picked it
    // up, an entry with a time of 0.1 would follow.
    EXPECT_THAT(log.Take(), ElementsAre("b(0.1)", "a(0.1)", "late.start", "late(0)"));
    RunFrame(0.1);
    // As the last one pushed, late now goes first, and it is 0.1 s behind the others.
    EXPECT_THAT(log.Take(), ElementsAre("late(0.1)", "b(0.2)", "a(0.2)"));
}

TEST_F(TweenEnginesTest, EachEngineAdvancesAtItsMomentWithItsDeltas) {
    Named(10.0f, "update").Push(UpdateType::Update);
    Named(10.0f, "after").Push(UpdateType::AfterUpdate);
    TweenHandle fixed = Named(10.0f, "fixed");
    // Keeps the tween reachable for the time check at the end, after Push has given its ownership
    // to the engine.
    std::shared_ptr<Tween> fixedTween = fixed.GetValue();
    fixed.Push(UpdateType::FixedStep);
    log.Take();
    RunFrame(0.04);
    EXPECT_THAT(log.Take(), ElementsAre("fixed(0.02)", "fixed(0.04)", "update(0.04)", "after(0.04)"))
        << "fixed steps of 0.02 s, then the frame, then after the frame's updates";
    EXPECT_FLOAT_EQ(fixedTween->Time(), 0.04f);
}

TEST_F(TweenEnginesTest, StopAllTweensStopsEveryEngineAndRemovesOnTheNextTick) {
    Named(10.0f, "u").Push(UpdateType::Update);
    Named(10.0f, "f").Push(UpdateType::FixedStep);
    Named(10.0f, "a").Push(UpdateType::AfterUpdate);
    TweenHandle s = Named(10.0f, "s");
    // Pushes into the Update engine while StopAllTweens is still at work on the segmented one. The
    // Update engine has had its turn by then, so the new tween is not stopped.
    s.AddOnComplete([this] { Named(10.0f, "pushed-by-stop").Push(UpdateType::Update); });
    s.Push(UpdateType::Segmented);
    log.Take();
    // With true the tweens raise their completion on the way out; the log shows the engines being
    // stopped in the order Update, FixedStep, AfterUpdate, Segmented.
    TweenEngines::StopAllTweens(true);
    EXPECT_THAT(log.Take(), ElementsAre("u.complete", "f.complete", "a.complete", "s.complete",
                                        "pushed-by-stop.start", "pushed-by-stop(0)"));
    EXPECT_EQ(Segmented().RunningCount(), 0) << "the segmented engine removes at once";
    RunFrame(0.1);
    EXPECT_THAT(log.Take(), ElementsAre("pushed-by-stop(0.1)")) << "a tween pushed meanwhile keeps running";
    // The one left is pushed-by-stop; u was still counted after the stop and went away in the walk
    // of this frame.
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::Update).RunningCount(), 1);
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::FixedStep).RunningCount(), 0);
}

TEST_F(TweenEnginesTest, SegmentsFillInOrderUpToTheirCapacity) {
    for (int i = 0; i < 5; ++i) {
        Tween::Create(10.0f).Push(UpdateType::Segmented);
    }
    // A segment is filled to two before the next is opened, so five tweens give 2, 2 and 1, and
    // the sixth goes into the gap instead of a new segment.
    EXPECT_THAT(SegmentCounts(), ElementsAre(2, 2, 1));
    Tween::Create(10.0f).Push(UpdateType::Segmented);
    EXPECT_THAT(SegmentCounts(), ElementsAre(2, 2, 2));
    engine::LogCapture capture;
    TweenHandle extra = Tween::Create(10.0f);
    extra.Push(UpdateType::Segmented);
    EXPECT_THAT(capture.Texts(), ElementsAre("TWEENING: SegmentedEngine: segements capacity exceeded!"));
    // As with the other engines, a refused tween has already left its handle and is gone.
    EXPECT_FALSE(extra.IsAlive());
    EXPECT_EQ(Segmented().RunningCount(), 6);
}

TEST_F(TweenEnginesTest, OneSegmentAdvancesPerFrameByTheTimeSinceItsLastTurn) {
    std::vector<std::shared_ptr<Tween>> tweens;
    for (int i = 0; i < 5; ++i) {
        // The fifth tween is alone in the third segment, and it alone asks to ignore the time
        // scale.
        TweenHandle handle = Tween::Create(10.0f).SetIgnoreTimescale(i == 4);
        tweens.push_back(handle.GetValue());
        handle.Push(UpdateType::Segmented);
    }
    auto times = [&] {
        std::vector<std::string> out;
        for (const auto& t : tweens) {
            out.push_back(tweening_test::EventLog::Number(t->Time()));
        }
        return out;
    };
    // Each frame serves one segment and passes on the time since that segment's last turn, or
    // since the push. Segment 0 gets 0.1 s in the first frame, segment 1 gets 0.2 s in the second
    // and segment 2 gets 0.3 s in the third.
    RunFrame(0.1);
    EXPECT_THAT(times(), ElementsAre("0.1", "0.1", "0", "0", "0"));
    RunFrame(0.1);
    EXPECT_THAT(times(), ElementsAre("0.1", "0.1", "0.2", "0.2", "0"));
    RunFrame(0.1);
    EXPECT_THAT(times(), ElementsAre("0.1", "0.1", "0.2", "0.2", "0.3"));
    engine::Time::SetTimeScale(0.5f);
    // At half scale this frame adds 0.05 s, which puts the scaled clock at 0.35. Less the 0.1 at
    // the last turn, that is 0.25 s, and the tweens go from 0.1 to 0.35.
    RunFrame(0.1); // segment 0 again, 0.25 s of scaled time after its last turn
    EXPECT_THAT(times(), ElementsAre("0.35", "0.35", "0.2", "0.2", "0.3"));
    engine::Time::SetTimeScale(0.0f);
    // The clock now stands at 0.35, yet two segments still have time to catch up: segment 1 goes
    // from 0.2 to 0.35 and segment 2 from 0.3 to 0.35.
    RunFrame(0.1);
    RunFrame(0.1);
    EXPECT_THAT(times(), ElementsAre("0.35", "0.35", "0.35", "0.35", "0.35"));
    // Three frames make one full round, so each segment has a turn with nothing left to catch up.
    for (int i = 0; i < 3; ++i) {
        RunFrame(0.1);
    }
    EXPECT_THAT(times(), ElementsAre("0.35", "0.35", "0.35", "0.35", "0.35"))
        << "ignoreTimescale has no effect here: the last tween stands still with the others";
}

TEST_F(TweenEnginesTest, SegmentsDropStoppedTweensAndAreRemovedWhenEmptyOnTheirTurn) {
    std::vector<TweenHandle> handles;
    for (int i = 0; i < 6; ++i) {
        handles.push_back(Tween::Create(10.0f));
        handles.back().AddModule(RecordingModule::Get(log, std::to_string(i)));
        handles.back().Push(UpdateType::Segmented);
    }
    log.Take();
    // Tweens 2 and 3 are the two members of segment 1, because segments fill in push order.
    handles[2].StopIfAlive();
    handles[3].StopIfAlive();
    RunFrame(0.1); // segment 0
    EXPECT_EQ(Segmented().SegmentCount(), 3u);
    RunFrame(0.1); // segment 1: both tweens stopped, so it empties and goes away
    EXPECT_THAT(SegmentCounts(), ElementsAre(2, 2));
    // The updates are from the first frame: 0.1 s of 10 s is a progress of 0.01, and within a
    // segment the walk also runs from last to first. The disposals follow in the second frame.
    EXPECT_THAT(log.Take(), ElementsAre("1.update(0.01)", "0.update(0.01)", "3.dispose", "2.dispose"))
        << "stopped tweens are not disposed by the segment; they release their modules when they go away";
    // When segment 1 is removed, the one behind it moves up to index 1. Advancing the index as
    // well would skip that segment's turn.
    EXPECT_EQ(Segmented().CurrentSegmentIndex(), 1) << "the index stays: the next segment is next";

    Tween::Create(10.0f).Push(UpdateType::Segmented);
    EXPECT_THAT(SegmentCounts(), ElementsAre(2, 2, 1)) << "a new segment when none has room";
}

TEST_F(TweenEnginesTest, ATweenThatThrowsIsReportedAndTheOthersStillRun) {
    TweenHandle failing = Tween::Create(1.0f);
    failing.AddOnUpdate([](Tween& t) {
        // The zero-time update at push must not throw; the error has to arise inside RunFrame,
        // where the engine reports it and the capture is listening.
        if (t.Time() > 0.0f) {
            throw std::runtime_error("broken handler");
        }
    });
    failing.Push(UpdateType::Update);
    Named(1.0f, "after").Push(UpdateType::Update);
    Named(1.0f, "before").Push(UpdateType::Update);
    log.Take();
    engine::LogCapture capture;
    RunFrame(0.1);
    EXPECT_TRUE(capture.Contains(engine::LogType::Exception, "broken handler"));
    EXPECT_THAT(log.Take(), ElementsAre("before(0.1)", "after(0.1)"));
}

TEST(TweeningStartupTest, TheTableAndTheEnginesAreStartUpSteps) {
    // Reads the global registry without running any step, so this test needs no fixture. It looks
    // for the names among others, since other modules can register steps at the same moments.
    auto names = [](engine::StartupMoment moment) {
        std::vector<std::string> found;
        for (const engine::StartupStepInfo& step : engine::StartupRegistry::Global().Steps(moment)) {
            found.push_back(step.name);
        }
        return found;
    };
    EXPECT_THAT(names(engine::StartupMoment::AfterModulesLoaded),
                testing::Contains("Tweening.FillAllEasingFunctions"));
    EXPECT_THAT(names(engine::StartupMoment::BeforeFirstScene),
                testing::Contains("Tweening.InitRuntimeEngines"));
}

// Without a settings asset, and without engines.
class TweenEnginesStartTest : public engine::test::EngineTest {};

TEST_F(TweenEnginesStartTest, WithoutEnginesPushingIsAMissingKey) {
    TweenHandle handle = Tween::Create(1.0f);
    try {
        // The engine lookup fails before the tween is marked as pushed or handed over, so the
        // handle keeps it. This differs from a full engine, where the tween is lost.
        handle.Push(UpdateType::AfterUpdate);
        FAIL() << "expected a missing key";
    } catch (const engine::KeyNotFoundException& error) {
        EXPECT_STREQ(error.what(), "The given key 'AfterUpdate' was not present in the dictionary.");
    }
    EXPECT_FALSE(handle.GetValue()->Pushed());
    EXPECT_TRUE(handle.StrongReferenceExist()) << "the handle still owns the tween";
}

TEST_F(TweenEnginesStartTest, WithoutSettingsTheDefaultCapacitiesAreUsedWithAWarning) {
    engine::LogCapture capture;
    TweenEngines::InitRuntimeEngines();
    EXPECT_TRUE(capture.Contains(engine::LogType::Warning, "TWEENING: No TweeningProjectSettings asset"));
    std::vector<int> capacities;
    for (ITweenEngine* engine : TweenEngines::EnumerateEngines()) {
        capacities.push_back(engine->MaxCount());
    }
    // The last value is the product of the segmented defaults, 5000 tweens in all.
    EXPECT_THAT(capacities, ElementsAre(500, 500, 200, 100 * 50));
}

TEST_F(TweenEnginesStartTest, TheEnginesGoAwayWithTheirHost) {
    const engine::LogCapture quiet;
    TweenEngines::InitRuntimeEngines();
    // Makes sure the engines were there, so the empty result below is due to the reset.
    ASSERT_EQ(TweenEngines::EnumerateEngines().size(), 4u);
    host.Reset();
    EXPECT_TRUE(TweenEngines::EnumerateEngines().empty());
    // FindEngine answers a missing engine with null, whereas pushing to one throws.
    EXPECT_EQ(TweenEngines::FindEngine(UpdateType::Update), nullptr);
}

} // namespace
