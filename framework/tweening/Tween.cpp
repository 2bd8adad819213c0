// Tween: construction, the tick and the controls.
#include "framework/tweening/Tween.h"

#include "engine/app/Log.h"
#include "framework/tweening/BlockPool.h"
#include "framework/tweening/Easing.h"
#include "framework/tweening/TweenEngines.h"
#include "framework/tweening/TweeningUtil.h"

#include <limits>
#include <memory>

namespace quorvel::Tweening::Runtime {

// With the 16-byte control block of std::allocate_shared a tween takes one 128-byte block: two cache
// lines per tween for the engine's walk. Keep it so when adding state (rare state goes into Rare).
static_assert(sizeof(Tween) <= 112, "a tween and its control block should fit in two cache lines");

TweenHandle Tween::Make(float duration, float delay, TweenDelegates::Ease ease, std::int32_t maxLoopCount,
                        LoopType loopType, bool ignoreTimescale) {
    auto tween = std::allocate_shared<Tween>(PoolAllocator<Tween>{}, PassKey{}, duration, delay,
                                             std::move(ease), maxLoopCount, loopType, ignoreTimescale);
    // A weak reference, since a shared one would make the tween own itself and never be freed.
    tween->_rare->self = tween;
    return TweenHandle(std::move(tween));
}

TweenHandle Tween::Create(const BaseTweenData& data) {
    return Make(data.duration, data.delay, data.ease.func(), data.maxLoopsCount, data.loopType,
                data.ignoreTimescale);
}

TweenHandle Tween::Create(float duration) {
    return Create(duration, 0.0f);
}

TweenHandle Tween::Create(float duration, float delay) {
    // The loop maximum has no effect while the type is None, but applies as soon as SetLoopType
    // chooses another.
    return Make(duration, delay, Ease(&Easing::Linear), BaseTweenData::MAX_LOOP_COUNT, LoopType::None, false);
}

Tween::Tween(PassKey, float duration, float delay, TweenDelegates::Ease ease, std::int32_t maxLoopCount,
             LoopType loopType, bool ignoreTimescale)
    : ITween(true), _duration(duration),
      _maxLoopCount(maxLoopCount < 0 ? BaseTweenData::MAX_LOOP_COUNT : maxLoopCount), _loopType(loopType),
      _ignoreTimescale(ignoreTimescale), _ease(std::move(ease)), _rare(MakePooled<Rare>()) {
    _rare->delay = delay;
    if (delay <= 0.0f) {
        _delayEnded = true;
        _tweenStartTriggered = true;
    }
}

Tween::~Tween() {
    if (!_disposed) {
        ReleaseResources();
    }
}

float Tween::MaxDuration() const {
    if (_loopType != LoopType::None) {
        // The maximum counts plays, the first included: 2 seconds with a maximum of 3 gives 6.
        return _duration * static_cast<float>(_maxLoopCount);
    }
    return _duration;
}

void Tween::AddModule(TweenModulePtr module) {
    if (_pushed) {
        TweeningUtil::Log("Cannot AddModule module if Tween already pushed.", engine::LogType::Error);
        return;
    }
    if (module == nullptr) {
        return;
    }
    // Activated before it is stored, so a module that throws here goes back to its pool and never
    // joins the list.
    module->Activate(*this);
    _modules.Add(std::move(module));
}

void Tween::Update(float scaledDelta, float unscaledDelta) {
    if (_stopped) {
        return;
    }
    const float delta = _ignoreTimescale ? unscaledDelta : scaledDelta;

    if (!_delayEnded) {
        Rare& rare = *_rare;
        // With a delay of 0.5 and ticks of 0.2, the third tick reaches 0.6, ends the delay and
        // carries its full 0.2 into the play.
        rare.currentDelay += delta;
        if (rare.currentDelay < rare.delay) {
            return;
        }
        _delayEnded = true;
        _tweenStartTriggered = true;
    }
    if (_tweenStartTriggered) {
        // Cleared before the callbacks run, so a Started handler that completes the tween (which ticks
        // it again) does not start it a second time.
        _tweenStartTriggered = false;
        _rare->started.Invoke(*this);
    }

    _time += delta;

    bool finished = false;
    if (_duration != 0.0f && RawProgress() >= 1.0f) {
        // The loop count starts at 1, so with a maximum of 3 the ends of plays 1 and 2 start
        // another and the end of play 3 finishes.
        finished = !(_loopType != LoopType::None && _currentLoopCount < _maxLoopCount);
        if (!_modules.Empty()) {
            float end = Progress();
            // Eases may overshoot, so the value is clamped to make each play end inside the range.
            end = end < 0.0f ? 0.0f : (end > 1.0f ? 1.0f : end);
            const bool reactivate = !finished && _loopType != LoopType::PingPong;
            for (std::size_t i = 0; i < _modules.Count(); ++i) {
                ITweenModule& module = _modules[i];
                // The end value must be shown before Activate below, because a relative module
                // reads its new start values from that state. PingPong skips the reactivation, as
                // it runs back over the same values.
                module.OnUpdate(end);
                module.OnLoopCompleted();
                if (reactivate && module.RelativeValues()) {
                    module.Activate(*this);
                }
            }
        }
        if (!finished) {
            if (_loopType == LoopType::PingPong) {
                _direction = static_cast<std::int8_t>(-_direction);
            }
            // Time beyond the end is dropped: a play of 1 second that reached 1.3 restarts at 0,
            // not 0.3.
            _time = 0.0f;
            ++_currentLoopCount;
            _rare->newLoopStarted.Invoke(*this);
        }
    }

    // After a loop end this is a second OnUpdate in the same tick: it shows the start of the new
    // play or, on the finishing tick, the unclamped final value.
    if (!_modules.Empty()) {
        const float progress = Progress();
        for (std::size_t i = 0; i < _modules.Count(); ++i) {
            _modules[i].OnUpdate(progress);
        }
    }

    _updated.Invoke(*this);

    // An Updated handler may have stopped the tween, and Stop has then already dealt with
    // Completed. Setting the flag first turns Stop or Complete calls from the handlers into
    // no-ops.
    if (finished && !_stopped) {
        _stopped = true;
        _rare->completed.Invoke(*this);
    }
}

void Tween::Complete() {
    if (_stopped) {
        return;
    }
    // Marks the delay as served, so the Update below cannot return early on it.
    _rare->currentDelay = _rare->delay;
    _time = _duration;
    // Passed as both deltas so the time scale setting does not matter. RawProgress clamps the
    // result to 1, and as a new loop resets the time, one call ends one play at most.
    const float largest = std::numeric_limits<float>::max();
    Update(largest, largest);
}

void Tween::Stop(bool invokeCallbacks) {
    if (_stopped) {
        return;
    }
    _stopped = true;
    if (invokeCallbacks) {
        _rare->completed.Invoke(*this);
    }
}

void Tween::SetPause(bool isPaused) {
    // Handlers hear of changes only. Update does not look at this flag: skipping paused tweens is
    // left to the engine, so Complete works on a paused tween.
    if (_paused == isPaused) {
        return;
    }
    _paused = isPaused;
    _rare->pauseChanged.Invoke(*this, isPaused);
}

void Tween::ResetValues() {
    for (std::size_t i = 0; i < _modules.Count(); ++i) {
        _modules[i].OnUpdate(0.0f);
    }
}

void Tween::Push(UpdateType updateType) {
    if (_pushed) {
        TweeningUtil::Log("Tween already pushed.", engine::LogType::Error);
        return;
    }
    TweenEngines::GetEngine(updateType).Push(_rare->self.lock());
    // Set only after the engine has accepted the tween, so a push that throws can be tried again.
    // During the engine's zero-time tick the tween therefore still counts as not pushed.
    _pushed = true;
}

void Tween::Dispose() {
    if (_disposed) {
        engine::Log::Error("Tween.Dispose() called multiple times");
        return;
    }
    ReleaseResources();
}

void Tween::ReleaseResources() {
    // Set before the modules go, so the destructor does not release them again. The ease and
    // callback lists remain until destruction, so handles can still read a disposed tween.
    _disposed = true;
    _modules.Clear();
}

} // namespace quorvel::Tweening::Runtime
