// Timer: a countdown driven by a tween. Start makes a linear tween of the timer's duration (with its
// update type and time scale), reports every tick (the elapsed time, 0 at the push) and calls the end
// callback when the tween completes; Stop ends it without the end callback.
//
// Timers made with Create belong to the caller; a timer that goes away stops its tween (no callbacks).
// The static Start takes a timer from a process-wide pool and gives it back after its end callback has
// run; until then the returned reference stays valid (a pooled timer that is stopped and never ends stays
// the caller's to restart).
#pragma once

#include "framework/tweening/TweenEnums.h"
#include "framework/tweening/TweenHandle.h"

#include <functional>
#include <memory>

namespace quorvel::Tweening::Runtime {

class Timer {
public:
    using TimerEndCallback = std::function<void(Timer& timer)>;
    using TimerTickCallback = std::function<void(Timer& timer, float elapsedTime)>;

    // A missing callback does nothing.
    static std::unique_ptr<Timer> Create(float duration, TimerEndCallback onTimerEnded,
                                         TimerTickCallback onTimerTick = {},
                                         UpdateType updateType = UpdateType::Update,
                                         bool ignoreTimescale = false);
    // A pooled timer, initialised like Create and started.
    static Timer& Start(float duration, TimerEndCallback onTimerEnded, TimerTickCallback onTimerTick = {},
                        UpdateType updateType = UpdateType::Update, bool ignoreTimescale = false);

    Timer() = default;
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // False when already running; otherwise starts a new tween and returns true.
    bool Start();
    // False when not running; otherwise stops the tween without callbacks and returns true.
    bool Stop();
    // Stop, then Start (both always run); true only when both did something.
    bool Restart();

    // Its tween exists and is not stopped.
    bool IsRunning() const;
    float Duration() const { return _duration; }
    // Throws engine::InvalidOperationException while running.
    void SetDuration(float duration);
    // The tween's time at its last tick.
    float ElapsedTime() const { return _elapsedTime; }
    UpdateType GetUpdateType() const { return _updateType; }
    bool IgnoreTimescale() const { return _ignoreTimescale; }

    // Idle timers in the process-wide pool (for tests and tools).
    static std::size_t PooledIdleCount();

private:
    friend class TimerPool;

    void Init(float duration, TimerEndCallback onTimerEnded, TimerTickCallback onTimerTick,
              UpdateType updateType, bool ignoreTimescale);
    void OnTick(ITween& tween);
    void OnEnd(ITween& tween);

    TimerEndCallback _onEnd;
    TimerTickCallback _onTick;
    float _duration = 0.0f;
    TweenHandle _tweenHandle;
    bool _ignoreTimescale = false;
    UpdateType _updateType = UpdateType::Update;
    float _elapsedTime = 0.0f;
};

} // namespace quorvel::Tweening::Runtime
