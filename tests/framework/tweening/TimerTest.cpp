// Timer: ticks and the end callback, Stop without the end, Restart's result, the duration rule, the pooled
// static Start, update types and time scale, and a timer that goes away while running.
#include "TweeningTestSupport.h"

#include "engine/core/Errors.h"
#include "engine/time/Time.h"
#include "framework/tweening/Timer.h"
#include "framework/tweening/TweenEngines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quorvel::Tweening::Runtime;
using testing::ElementsAre;
using testing::IsEmpty;

// Runs timers against simulated frames and compares what their callbacks wrote to the log. A tick
// is logged as the name with the elapsed time, such as t(0.5), and the end as t.end. Starting a
// timer already logs a tick at zero, and Take empties the log, so tests call it after Start to
// leave just the entries of the frames that follow.
class TimerTest : public tweening_test::TweeningTest {
protected:
    Timer::TimerEndCallback OnEnd(const std::string& name) {
        return [this, name](Timer&) { log.Add(name + ".end"); };
    }
    Timer::TimerTickCallback OnTick(const std::string& name) {
        return [this, name](Timer&, float elapsed) { log.Add(name, elapsed); };
    }
};

TEST_F(TimerTest, TicksFromThePushAndEndsOnce) {
    std::unique_ptr<Timer> timer = Timer::Create(1.0f, OnEnd("t"), OnTick("t"));
    EXPECT_FALSE(timer->IsRunning());
    EXPECT_TRUE(timer->Start());
    EXPECT_THAT(log.Take(), ElementsAre("t(0)")) << "the zero-time tick at push";
    EXPECT_FALSE(timer->Start()) << "already running";
    RunFrame(0.5);
    EXPECT_THAT(log.Take(), ElementsAre("t(0.5)"));
    EXPECT_FLOAT_EQ(timer->ElapsedTime(), 0.5f);
    RunFrame(0.5);
    EXPECT_THAT(log.Take(), ElementsAre("t(1)", "t.end"));
    EXPECT_FALSE(timer->IsRunning());
    RunFrame(0.5);
    EXPECT_THAT(log.Take(), IsEmpty());
}

TEST_F(TimerTest, StopEndsWithoutTheEndCallback) {
    std::unique_ptr<Timer> timer = Timer::Create(1.0f, OnEnd("t"));
    EXPECT_FALSE(timer->Stop()) << "not running";
    timer->Start();
    RunFrame(0.5);
    EXPECT_TRUE(timer->Stop());
    EXPECT_FALSE(timer->IsRunning());
    // Without the stop the timer would have reached 1.5 s, past its 1 s duration, so the empty log
    // shows that the end callback was dropped.
    RunFrame(1.0);
    EXPECT_THAT(log.Take(), IsEmpty());
}

TEST_F(TimerTest, RestartIsTrueOnlyForARunningTimer) {
    std::unique_ptr<Timer> timer = Timer::Create(1.0f, OnEnd("t"), OnTick("t"));
    EXPECT_FALSE(timer->Restart()) << "an idle timer is started, but Restart says false";
    EXPECT_TRUE(timer->IsRunning());
    RunFrame(0.75);
    log.Take();
    EXPECT_TRUE(timer->Restart());
    EXPECT_THAT(log.Take(), ElementsAre("t(0)")) << "a fresh tween; the stopped one does not end";
    // Both runs together make 1.5 s, more than the duration, yet the timer reads 0.75 and has not
    // ended, because Restart began again from zero.
    RunFrame(0.75);
    EXPECT_THAT(log.Take(), ElementsAre("t(0.75)"));
}

TEST_F(TimerTest, DurationCannotChangeWhileRunning) {
    std::unique_ptr<Timer> timer = Timer::Create(1.0f, nullptr);
    timer->SetDuration(2.0f);
    timer->Start();
    try {
        timer->SetDuration(3.0f);
        FAIL() << "expected an error";
    } catch (const engine::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "Can't set timer duration while it running");
    }
    // 1.5 s lies between the duration given to Create and the one set later, so a timer still
    // running proves that 2 s is in force.
    RunFrame(1.5);
    EXPECT_TRUE(timer->IsRunning()) << "the duration set before start applies";
    EXPECT_FLOAT_EQ(timer->Duration(), 2.0f);
}

TEST_F(TimerTest, PooledTimersComeBackAfterTheirEndCallback) {
    // The pool outlives a single test, so the expectations are relative to this count. With 3 idle
    // timers, 2 remain while this one runs and 3 are back afterwards; with none, a new timer is
    // made and the count ends at 1.
    const std::size_t idle = Timer::PooledIdleCount();
    Timer* seenAtEnd = nullptr;
    Timer& timer = Timer::Start(0.5f, [&](Timer& ended) {
        seenAtEnd = &ended;
        EXPECT_EQ(Timer::PooledIdleCount(), idle == 0 ? 0 : idle - 1)
            << "returned after the caller's callback";
    });
    EXPECT_TRUE(timer.IsRunning());
    RunFrame(0.5);
    // Comparing addresses is enough here; the timer is already back in the pool and its state is
    // no longer the caller's.
    EXPECT_EQ(seenAtEnd, &timer);
    EXPECT_EQ(Timer::PooledIdleCount(), idle == 0 ? 1 : idle);
    Timer& again = Timer::Start(0.5f, nullptr);
    EXPECT_EQ(&again, &timer) << "the pool hands the idle timer out again";
    EXPECT_TRUE(again.IsRunning());
}

TEST_F(TimerTest, UpdateTypeAndTimeScaleChooseTheClock) {
    std::unique_ptr<Timer> fixed = Timer::Create(1.0f, nullptr, OnTick("fixed"), UpdateType::FixedStep);
    std::unique_ptr<Timer> unscaled =
        Timer::Create(1.0f, nullptr, OnTick("unscaled"), UpdateType::Update, true);
    fixed->Start();
    unscaled->Start();
    log.Take();
    // One frame of 0.04 s holds two fixed steps of 0.02 s, so the fixed timer ticks twice and the
    // other once.
    RunFrame(0.04);
    EXPECT_THAT(log.Take(), ElementsAre("fixed(0.02)", "fixed(0.04)", "unscaled(0.04)"));
    engine::Time::SetTimeScale(0.0f);
    // At scale zero no fixed step comes due, while the unscaled timer still gains the full 0.04 s
    // and reaches 0.08.
    RunFrame(0.04);
    EXPECT_THAT(log.Take(), ElementsAre("unscaled(0.08)"));
}

TEST_F(TimerTest, ATimerThatGoesAwayStopsItsTween) {
    auto timer = Timer::Create(1.0f, OnEnd("t"), OnTick("t"));
    timer->Start();
    log.Take();
    timer.reset();
    // The count below is read after a frame because a stopped tween leaves its engine on the next
    // tick, not at the moment of the stop.
    RunFrame(1.0);
    EXPECT_THAT(log.Take(), IsEmpty());
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::Update).RunningCount(), 0);
}

} // namespace
