// Tween: turns elapsed time into a progress from 0 to 1 over a fixed duration, runs it through its ease
// and hands the eased progress to its modules; waits a delay first, loops (Repeat or PingPong) a bounded
// or unbounded number of plays, and reports start, updates, new loops, pause changes and completion.
//
// Callers hold a TweenHandle (Create returns one). A tween advances only once pushed into an update
// engine (TweenEngines); one tick (Update) runs, in this order: the delay, Started (once), the modules at
// a loop end and NewLoopStarted (on a new loop), the modules, Updated, and Completed (at the end only).
#pragma once

#include "framework/tweening/BaseTweenData.h"
#include "framework/tweening/BlockPool.h"
#include "framework/tweening/ITween.h"
#include "framework/tweening/ITweenModule.h"
#include "framework/tweening/TweenDelegates.h"
#include "framework/tweening/TweenEnums.h"
#include "framework/tweening/TweenModuleList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace quorvel::Tweening::Runtime {

class TweenHandle;

class Tween final : public ITween {
    struct PassKey {
        explicit PassKey() = default;
    };

public:
    using NewLoopStartedList = engine::CallbackList<TweenDelegates::NewLoopCallback>;

    // Each makes a new tween owned by the returned handle (not pushed yet).
    // From authored data: its delay, duration, ease, maximum loops, loop type and time scale.
    static TweenHandle Create(const BaseTweenData& data);
    // Linear, no delay, no looping.
    static TweenHandle Create(float duration);
    static TweenHandle Create(float duration, float delay);

    // Through Create only. A maximum loop count below 0 becomes MAX_LOOP_COUNT; a delay of 0 or less
    // counts as ended, with the start pending for the first tick.
    Tween(PassKey, float duration, float delay, TweenDelegates::Ease ease, std::int32_t maxLoopCount,
          LoopType loopType, bool ignoreTimescale);
    // Releases the resources when Dispose has not.
    ~Tween() override;

    // ---- State (modules read it during Activate and OnUpdate).
    float Duration() const { return _duration; }
    // Time elapsed in the current loop.
    float Time() const { return _time; }
    // +1, or -1 while a PingPong play runs back.
    std::int32_t Direction() const { return _direction; }
    // Time / Duration clamped to [0, 1]; 0 for a zero duration.
    float RawProgress() const {
        if (_duration == 0.0f) {
            return 0.0f;
        }
        const float quotient = _time / _duration;
        return quotient < 0.0f ? 0.0f : (quotient > 1.0f ? 1.0f : quotient);
    }
    // The ease of the raw progress (of 1 - raw progress while running back); not clamped.
    float Progress() const {
        const float raw = RawProgress();
        return _ease(_direction < 0 ? 1.0f - raw : raw);
    }
    // Never true for a zero duration.
    bool IsCompleted() const override { return RawProgress() >= 1.0f; }
    // Duration times the maximum loop count when looping, else the duration; the delay not included.
    float MaxDuration() const;

    const TweenDelegates::Ease& GetEase() const { return _ease; }
    LoopType GetLoopType() const { return _loopType; }
    std::int32_t MaxLoopCount() const { return _maxLoopCount; }
    // Plays so far, counting the current one (1 at construction).
    std::int32_t CurrentLoopCount() const { return _currentLoopCount; }
    bool IgnoreTimescale() const { return _ignoreTimescale; }
    float Delay() const { return _rare->delay; }
    float CurrentDelay() const { return _rare->currentDelay; }
    bool DelayEnded() const { return _delayEnded; }
    bool Disposed() const { return _disposed; }

    std::size_t ModuleCount() const { return _modules.Count(); }
    // Asks the memory system for the first module ahead of a tick (engines walking many tweens).
    void PrefetchModules() const {
        if (const ITweenModule* first = _modules.First()) {
            __builtin_prefetch(first);
        }
    }
    ITweenModule& ModuleAt(std::size_t index) const { return _modules[index]; }

    StartedList& Started() override { return _rare->started; }
    CompletedList& Completed() override { return _rare->completed; }
    PauseChangedList& PauseChanged() override { return _rare->pauseChanged; }
    NewLoopStartedList& NewLoopStarted() { return _rare->newLoopStarted; }

    // ---- Settings, changeable until the end (also after push).
    void SetEase(TweenDelegates::Ease ease) { _ease = std::move(ease); }
    void SetLoopType(LoopType loopType) { _loopType = loopType; }
    void SetIgnoreTimescale(bool ignoreTimescale) { _ignoreTimescale = ignoreTimescale; }
    // Stored as given: a negative count set here ends the tween after its current play.
    void SetMaxLoopCount(std::int32_t maxLoopCount) { _maxLoopCount = maxLoopCount; }

    // ---- Operations.
    // Activates the module (it reads its start values now) and appends it. After push: an error in the
    // log, and the module goes back to its pool unused.
    void AddModule(TweenModulePtr module);
    void Update(float scaledDelta, float unscaledDelta) override;
    // Ends the current play at once: the last play ends with the usual callbacks, a looping tween with
    // plays left moves on to its next loop. A stopped tween ignores it.
    void Complete() override;
    // Marks the tween stopped (Completed only when asked); its engine removes it on its next tick.
    void Stop(bool invokeCallbacks = false) override;
    void SetPause(bool isPaused) override;
    // Every module shows its start state (OnUpdate(0)); time, loops and flags are untouched.
    void ResetValues() override;
    // Into the engine of that update type (which runs the zero-time tick at once). Twice: an error in the
    // log. Throws KeyNotFoundException when no engine of that type exists.
    void Push(UpdateType updateType) override;
    // Disposes the modules in order (back to their pools). Twice: an error in the log.
    void Dispose() override;

private:
    static TweenHandle Make(float duration, float delay, TweenDelegates::Ease ease, std::int32_t maxLoopCount,
                            LoopType loopType, bool ignoreTimescale);
    void ReleaseResources();

    // What a tick rarely reads, in a block of its own so that the memory an engine walks stays small.
    struct Rare {
        StartedList started;
        CompletedList completed;
        PauseChangedList pauseChanged;
        NewLoopStartedList newLoopStarted;
        // What Push hands to the engine (set by Create, which makes every tween).
        std::weak_ptr<Tween> self;
        float delay = 0.0f;
        float currentDelay = 0.0f;
    };

    // Laid out for the tick: with its control block the tween fills two cache lines (a 128-byte block),
    // both read by every tick.
    float _time = 0.0f;
    float _duration;
    std::int32_t _currentLoopCount = 1;
    std::int32_t _maxLoopCount;
    std::int8_t _direction = 1;
    LoopType _loopType;
    bool _ignoreTimescale;
    bool _delayEnded = false;
    bool _tweenStartTriggered = false;
    bool _disposed = false;
    TweenModuleList _modules;
    TweenDelegates::Ease _ease;
    PooledPtr<Rare> _rare;
};

} // namespace quorvel::Tweening::Runtime

// Create returns a TweenHandle: whoever includes the tween gets its handle too.
#include "framework/tweening/TweenHandle.h"
