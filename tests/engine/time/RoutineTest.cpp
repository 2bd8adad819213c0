// Routines: the waits (frames, scaled and real seconds, conditions, fixed steps, end of frame,
// operations, other routines), nesting and errors, and stopping with the owner's object.
#include "engine/time/Routine.h"
#include "engine/app/LogCapture.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/time/AsyncOperation.h"
#include "engine/time/Time.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

using test::EngineTest;

// A component with no hooks of its own, so whatever a test observes comes from the routines
// started on it and not from the component.
class Runner : public Component {};

class RoutineTest : public EngineTest {
protected:
    void SetUp() override { runner = GameObject::Create("runner")->AddComponent<Runner>(); }

    Runner* runner = nullptr;
    std::vector<std::string> log;
};

// Never returns by itself, so it ends only by being stopped. The counter is held by reference
// across the waits and has to outlive the routine. The increment comes after the wait, so starting
// the routine counts nothing.
Routine CountFrames(int& frames) {
    for (;;) {
        co_await WaitForFrame();
        ++frames;
    }
}

// Stores the number of the frame in which the wait ended. Callers start the target at 0 and read
// that as "still waiting", which works because they start the routine in frame 1 or later.
Routine AfterSeconds(double seconds, bool real, std::int64_t& frameDone) {
    if (real) {
        co_await WaitForSecondsRealtime(seconds);
    } else {
        co_await WaitForSeconds(seconds);
    }
    frameDone = Time::FrameCount();
}

TEST_F(RoutineTest, RunsAtOnceUntilItsFirstWaitThenOncePerFrame) {
    int frames = 0;
    const RoutineHandle handle = runner->StartRoutine(CountFrames(frames));
    EXPECT_TRUE(handle.Running());
    // StartRoutine has already run the body up to its first co_await, which lies before the
    // increment.
    EXPECT_EQ(frames, 0);
    RunFrames(3);
    EXPECT_EQ(frames, 3);
    runner->StopRoutine(handle);
    // Stopping takes effect within the call: the handle reports it before another frame has run.
    EXPECT_FALSE(handle.Running());
    RunFrame();
    EXPECT_EQ(frames, 3);
}

TEST_F(RoutineTest, ScaledSecondsFollowTheTimeScaleAndRealSecondsDoNot) {
    Time::SetTimeScale(0.5f);
    std::int64_t scaledDone = 0;
    std::int64_t realDone = 0;
    // Moves the frame count to 1 before the start, so a wait of n frames ends in frame n + 1.
    RunFrame();
    runner->StartRoutine(AfterSeconds(1.0, false, scaledDone));
    runner->StartRoutine(AfterSeconds(1.0, true, realDone));
    // Now in frame 60 with 59/60 of a real second gone, one frame short of the wait.
    RunFrames(59);
    EXPECT_EQ(realDone, 0);
    RunFrame();
    EXPECT_EQ(realDone, 61) << "60 frames of 1/60 s after the start in frame 1";
    EXPECT_EQ(scaledDone, 0);
    // Each frame adds 0.5/60 scaled seconds, so one scaled second takes 120 frames. This run stops
    // in frame 120, after 119 of them.
    RunFrames(59);
    EXPECT_EQ(scaledDone, 0);
    RunFrame();
    EXPECT_EQ(scaledDone, 121) << "at time scale 0.5, one scaled second takes two real ones";
}

TEST_F(RoutineTest, FrameWaitsCountFramesAndNeverResumeInTheFrameTheyStarted) {
    std::int64_t resumed = -1;
    // The reference parameter is kept in the coroutine as a reference, so the frame number lands
    // in the test's own variable after the wait.
    auto waitFrames = [](std::int32_t n, std::int64_t& at) -> Routine {
        co_await WaitForFrames(n);
        at = Time::FrameCount();
    };
    RunFrame();
    // Started in frame 1, so a wait of three frames passes over frames 2 and 3 and ends in frame
    // 4. Counting the starting frame would end it in frame 3.
    runner->StartRoutine(waitFrames(3, resumed));
    RunFrames(2);
    EXPECT_EQ(resumed, -1);
    RunFrame();
    EXPECT_EQ(resumed, 4);

    std::int64_t immediate = -1;
    // No frame runs between this start and the check, so the value can only have been written
    // inside StartRoutine.
    runner->StartRoutine(waitFrames(0, immediate));
    EXPECT_EQ(immediate, 4) << "zero frames do not wait";
}

TEST_F(RoutineTest, ConditionsAreCheckedAtOnceThenEachFrame) {
    bool open = false;
    int passed = 0;
    // The captures live in the closure object, not in the coroutine, so the named variable must
    // exist as long as the routine can resume. A temporary lambda called in place would leave it
    // reading dead captures.
    auto gate = [&]() -> Routine {
        co_await WaitUntil([&] { return open; });
        ++passed;
        co_await WaitWhile([&] { return open; });
        ++passed;
    };
    runner->StartRoutine(gate());
    RunFrames(2);
    EXPECT_EQ(passed, 0);
    open = true;
    // WaitUntil lets go in this frame, then WaitWhile finds the same flag still true and suspends.
    // That is why the count stops at 1 and not 2.
    RunFrame();
    EXPECT_EQ(passed, 1);
    open = false;
    RunFrame();
    EXPECT_EQ(passed, 2);

    int atOnce = 0;
    auto ready = [&]() -> Routine {
        co_await WaitUntil([] { return true; });
        ++atOnce;
    };
    // The condition already holds, so the routine runs to its end inside this call without needing
    // a frame.
    runner->StartRoutine(ready());
    EXPECT_EQ(atOnce, 1);
}

TEST_F(RoutineTest, FixedStepAndEndOfFrameWaitsResumeAtTheirPlaceInTheFrame) {
    // Marks the stages of a frame in the log, so that the routines' entries can be placed between
    // them. The hooks use the pointer without a check, so it has to be set before the first frame
    // runs.
    struct Hooks : Component {
        std::vector<std::string>* log = nullptr;
        void OnFixedUpdate() override { log->push_back("fixed hook"); }
        void OnUpdate() override { log->push_back("frame hook"); }
        void OnLateUpdate() override { log->push_back("after-frame hook"); }
        void OnGui() override { log->push_back("gui hook"); }
    };
    GameObject::Create("hooks")->AddComponent<Hooks>()->log = &log;
    // Name and wait are taken by value, which copies them into the coroutine. References to the
    // temporaries passed below would dangle once the routine suspends.
    auto waiter = [this](std::string name, RoutineWait wait) -> Routine {
        co_await wait;
        log.push_back(name);
    };
    // The start order (fixed, end of frame, frame) differs from the expected log order, so the log
    // shows the place in the frame and not the order of starting.
    runner->StartRoutine(waiter("fixed routine", WaitForFixedStep()));
    runner->StartRoutine(waiter("end-of-frame routine", WaitForEndOfFrame()));
    runner->StartRoutine(waiter("frame routine", WaitForFrame()));
    // Long enough for exactly one fixed step, so the fixed entries appear once.
    RunFrame(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"fixed hook", "fixed routine", "frame hook", "frame routine",
                                             "after-frame hook", "gui hook", "end-of-frame routine"}));
}

TEST_F(RoutineTest, EndOfFrameWaitedDuringTheEndOfFrameMeansTheNextFrame) {
    int ends = 0;
    auto everyEnd = [&]() -> Routine {
        for (;;) {
            // From the second round on, this wait begins while the end of a frame is being
            // handled. Were it resumed in that same pass, the loop would count more than once per
            // frame, or never leave the pass.
            co_await WaitForEndOfFrame();
            ++ends;
        }
    };
    runner->StartRoutine(everyEnd());
    RunFrames(3);
    EXPECT_EQ(ends, 3);
}

TEST_F(RoutineTest, FixedStepWaitsFollowTheFixedSteps) {
    int steps = 0;
    auto everyStep = [&]() -> Routine {
        for (;;) {
            // Waiting again during a fixed step means the next step, which may belong to the same
            // frame. With steps of 0.02 s, a frame of 0.1 s therefore resumes the loop five times.
            co_await WaitForFixedStep();
            ++steps;
        }
    };
    runner->StartRoutine(everyStep());
    RunFrame(0.1); // five fixed steps
    EXPECT_EQ(steps, 5);
}

TEST_F(RoutineTest, NestedRoutinesRunInsideTheirCallerAndPassErrorsUp) {
    // The first entry is written before the wait, so it shows when a child starts. A negative
    // value makes the child fail only after it has been suspended, so the error has to travel
    // through a resumed routine.
    auto child = [&](int value) -> Routine {
        log.push_back("child " + std::to_string(value));
        co_await WaitForFrame();
        if (value < 0) {
            throw ArgumentException("negative");
        }
        log.push_back("child done");
    };
    auto parent = [&]() -> Routine {
        co_await child(1);
        log.push_back("parent resumed");
        try {
            // The child's exception comes out of this co_await, in the parent's body, so an
            // ordinary try block catches it.
            co_await child(-1);
        } catch (const ArgumentException& error) {
            log.push_back(std::string("caught ") + error.what());
        }
    };
    const RoutineHandle handle = runner->StartRoutine(parent());
    EXPECT_EQ(log, (std::vector<std::string>{"child 1"}));
    // Frame 1 finishes the first child, resumes the parent and starts the second child up to its
    // wait. Frame 2 resumes that child, which throws, and the parent catches the error and ends.
    // Handing control between parent and child costs no extra frame.
    RunFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"child 1", "child done", "parent resumed", "child -1",
                                             "caught negative"}));
    EXPECT_FALSE(handle.Running());
}

TEST_F(RoutineTest, AnUncaughtErrorEndsTheRoutineAndIsLogged) {
    auto failing = []() -> Routine {
        co_await WaitForFrame();
        throw InvalidOperationException("routine failed");
    };
    // Has to exist before the frame in which the routine throws, since the message is logged
    // there.
    LogCapture capture;
    const RoutineHandle handle = runner->StartRoutine(failing());
    // The exception stays inside the routine system: it ends the routine and does not come out of
    // the frame, where it would fail the test.
    RunFrame();
    EXPECT_FALSE(handle.Running());
    EXPECT_TRUE(capture.Contains(LogType::Exception, "routine failed"));
}

TEST_F(RoutineTest, WaitsForAnAsyncOperationAndForAnotherRoutine) {
    auto operation = AsyncOperation::Create();
    int completedCalls = 0;
    operation->Completed().Add(Callback<void(AsyncOperation&)>(
        &completedCalls, [&completedCalls](AsyncOperation&) { ++completedCalls; }));
    auto awaitOperation = [&]() -> Routine {
        co_await operation;
        log.push_back("operation done");
    };
    const RoutineHandle first = runner->StartRoutine(awaitOperation());
    auto awaitRoutine = [&]() -> Routine {
        // A handle can be awaited like any wait; it lets go when the routine behind it has ended.
        co_await first;
        log.push_back("other routine ended");
    };
    runner->StartRoutine(awaitRoutine());
    RunFrames(2);
    EXPECT_TRUE(log.empty());
    operation->SetProgress(0.5f);
    operation->Complete();
    // The repeated call checks that completion happens once. The first call also lifts the
    // progress from 0.5 to 1 without a separate SetProgress.
    operation->Complete();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(operation->Progress(), 1.0f);
    EXPECT_EQ(completedCalls, 1) << "completes once";
    RunFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"operation done", "other routine ended"}))
        << "a routine waiting for another goes on in the same pass once that one has ended";
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutinesButDisablingDoesNot) {
    int frames = 0;
    const RoutineHandle handle = runner->StartRoutine(CountFrames(frames));
    runner->SetEnabled(false);
    RunFrame();
    EXPECT_EQ(frames, 1) << "a disabled component's routines keep running";
    EXPECT_TRUE(handle.Running());

    // Deactivation stops the routine inside the call, as the handle shows before another frame
    // runs. Only the enabled flag of the component leaves routines alone.
    runner->GetGameObject()->SetActive(false);
    EXPECT_FALSE(handle.Running());
    runner->GetGameObject()->SetActive(true);
    RunFrame();
    EXPECT_EQ(frames, 1) << "reactivating does not restart them";

    int otherFrames = 0;
    const RoutineHandle second = runner->StartRoutine(CountFrames(otherFrames));
    // Destruction is deferred to the end of the frame, so the routine still gets its turn in the
    // next one and counts 1.
    Destroy(runner->GetGameObject());
    RunFrame();
    EXPECT_FALSE(second.Running());
    EXPECT_EQ(otherFrames, 1) << "ran this frame, stopped with the object at its end";
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    runner->GetGameObject()->SetActive(false);
    int frames = 0;
    LogCapture capture;
    const RoutineHandle handle = runner->StartRoutine(CountFrames(frames));
    // A refused start gives a handle that tests as false, so a caller can detect it without
    // reading the log.
    EXPECT_FALSE(handle);
    EXPECT_TRUE(capture.Contains(LogType::Error, "inactive"));
}

TEST_F(RoutineTest, ARoutineMayDestroyItsOwnObjectOrStopItself) {
    auto destroyOwn = [](Component* owner, std::vector<std::string>* out) -> Routine {
        co_await WaitForFrame();
        // Destroys the routine's owner while the routine is running. The body goes on to its next
        // wait, but from here on it may use only its own parameter `out`, since `owner` points to
        // a destroyed component.
        DestroyImmediate(owner->GetGameObject());
        out->push_back("after destroy");
        co_await WaitForFrame();
        out->push_back("never");
    };
    const RoutineHandle handle = runner->StartRoutine(destroyOwn(runner, &log));
    // The first frame destroys the object; the other two would show a wrongly resumed routine as
    // "never" in the log.
    RunFrames(3);
    EXPECT_FALSE(handle.Running());
    EXPECT_EQ(log, (std::vector<std::string>{"after destroy"}));

    // A new object is needed because `runner` was destroyed above and its pointer must not be used
    // again.
    GameObject* other = GameObject::Create("other");
    auto* owner = other->AddComponent<Runner>();
    auto stopSelf = [](Component* self, std::vector<std::string>* out) -> Routine {
        // Runs inside StartRoutine, before the first wait. Stopping does not cut the body off in
        // the middle: it continues to the next co_await and is not resumed from there.
        self->StopAllRoutines();
        out->push_back("stopped self");
        co_await WaitForFrame();
        out->push_back("never");
    };
    owner->StartRoutine(stopSelf(owner, &log));
    RunFrames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"after destroy", "stopped self"}));
}

} // namespace
} // namespace engine
