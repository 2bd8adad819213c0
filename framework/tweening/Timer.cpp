// Timer: the tween it drives and the pool of the static Start.
#include "framework/tweening/Timer.h"

#include "engine/core/Errors.h"
#include "framework/tweening/ObjectPool.h"
#include "framework/tweening/Tween.h"

#include <utility>

namespace quorvel::Tweening::Runtime {

class TimerPool {
public:
    // Default settings apply: no hooks, and the collection check is on, so releasing a timer that
    // is already idle throws.
    static ObjectPool<Timer>& Get() {
        // Immortal: timers may end (and come back) during static destruction.
        static ObjectPool<Timer>* const pool =
            new ObjectPool<Timer>(); // NOLINT(cppcoreguidelines-owning-memory)
        return *pool;
    }
};

// The timer is only set up here; the caller has to call Start.
std::unique_ptr<Timer> Timer::Create(float duration, TimerEndCallback onTimerEnded,
                                     TimerTickCallback onTimerTick, UpdateType updateType,
                                     bool ignoreTimescale) {
    auto timer = std::make_unique<Timer>();
    timer->Init(duration, std::move(onTimerEnded), std::move(onTimerTick), updateType, ignoreTimescale);
    return timer;
}

Timer& Timer::Start(float duration, TimerEndCallback onTimerEnded, TimerTickCallback onTimerTick,
                    UpdateType updateType, bool ignoreTimescale) {
    ObjectPool<Timer>& pool = TimerPool::Get();
    Timer* timer = pool.Get();
    // Runs the user's callback first, so it can still read the timer before the pool may hand it
    // out again. Going idle clears nothing: the callbacks stay stored until the next Init.
    TimerEndCallback chained = [userEnd = std::move(onTimerEnded)](Timer& ended) {
        if (userEnd) {
            userEnd(ended);
        }
        TimerPool::Get().Release(&ended);
    };
    timer->Init(duration, std::move(chained), std::move(onTimerTick), updateType, ignoreTimescale);
    try {
        timer->Start();
    } catch (...) {
        // Start can throw, for instance when no engine exists for the update type. The end
        // callback will not run then, so the timer is given back here.
        TimerPool::Get().Release(timer);
        throw;
    }
    return *timer;
}

std::size_t Timer::PooledIdleCount() {
    return TimerPool::Get().CountInactive();
}

Timer::~Timer() {
    // The tween's callback lists point at this timer, and an engine may still hold the tween; once
    // stopped it no longer ticks.
    Stop();
}

void Timer::Init(float duration, TimerEndCallback onTimerEnded, TimerTickCallback onTimerTick,
                 UpdateType updateType, bool ignoreTimescale) {
    // Must come before the handle is emptied below, as the handle is the only way to reach the
    // previous tween.
    Stop();
    _onEnd = onTimerEnded ? std::move(onTimerEnded) : TimerEndCallback([](Timer&) {});
    _onTick = onTimerTick ? std::move(onTimerTick) : TimerTickCallback([](Timer&, float) {});
    _duration = duration;
    _updateType = updateType;
    _ignoreTimescale = ignoreTimescale;
    _elapsedTime = 0.0f;
    _tweenHandle = TweenHandle::Empty();
}

bool Timer::Start() {
    if (IsRunning()) {
        return false;
    }
    TweenHandle handle = Tween::Create(_duration);
    handle.SetIgnoreTimescale(_ignoreTimescale);
    std::shared_ptr<Tween> tween = handle.GetValue();
    // Subscribed before the push, because the push runs a zero-time tick at once and that tick
    // sets the elapsed time back to 0.
    tween->Updated().Add(this, &Timer::OnTick);
    tween->Completed().Add(this, &Timer::OnEnd);
    _tweenHandle = handle;
    try {
        _tweenHandle.Push(_updateType);
    } catch (...) {
        // The unpushed tween is not stopped, so keeping its handle would make IsRunning true and
        // block later starts.
        _tweenHandle = TweenHandle::Empty();
        throw;
    }
    return true;
}

bool Timer::Stop() {
    if (!IsRunning()) {
        return false;
    }
    _tweenHandle.StopIfAlive(false);
    return true;
}

bool Timer::Restart() {
    // Kept as two statements because `Stop() && Start()` would not start an idle timer.
    const bool stopped = Stop();
    const bool started = Start();
    return stopped && started;
}

bool Timer::IsRunning() const {
    const std::shared_ptr<Tween> tween = _tweenHandle.GetValue();
    // A tween is marked stopped before its Completed handlers run, so an end callback already sees
    // false here. A paused timer still counts as running.
    return tween != nullptr && !tween->Stopped();
}

void Timer::SetDuration(float duration) {
    if (IsRunning()) {
        throw engine::InvalidOperationException("Can't set timer duration while it running");
    }
    // Read only when Start creates the tween, so a running tween would not notice a change.
    _duration = duration;
}

void Timer::OnTick(ITween& tween) {
    // The time is not clamped: a duration of 1 with ticks of 0.4 reports 0.4, 0.8 and then 1.2.
    _elapsedTime = static_cast<Tween&>(tween).Time();
    _onTick(*this, _elapsedTime);
}

void Timer::OnEnd(ITween&) {
    // For a pooled timer this call also returns it to the pool, so nothing may touch the timer
    // afterwards.
    _onEnd(*this);
}

} // namespace quorvel::Tweening::Runtime
