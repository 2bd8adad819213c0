// ITween: what the update engines advance, implemented by Tween and TweenSequence. Every ITween is
// shared-owned (made with std::allocate_shared): its handle co-owns it until it is pushed, its engine from
// push until removal, and weak observers see it until the last owner lets go.
//
// The Pushed / Stopped / Paused flags and the Updated list live here, so that an engine reads them
// without a virtual call; the lists used more rarely are the implementations' (a tween keeps them out of
// the memory its engine walks).
#pragma once

#include "engine/core/CallbackList.h"
#include "framework/tweening/TweenDelegates.h"
#include "framework/tweening/TweenEnums.h"

namespace quorvel::Tweening::Runtime {

class TweenSequence;

class ITween {
public:
    using StartedList = engine::CallbackList<TweenDelegates::StartCallback>;
    using UpdatedList = engine::CallbackList<TweenDelegates::UpdateCallback>;
    using CompletedList = engine::CallbackList<TweenDelegates::CompleteCallback>;
    using PauseChangedList = engine::CallbackList<TweenDelegates::PauseStateChangedCallback>;

    virtual ~ITween() = default;
    ITween(const ITween&) = delete;
    ITween& operator=(const ITween&) = delete;

    // Add and remove handlers here.
    virtual StartedList& Started() = 0;
    virtual CompletedList& Completed() = 0;
    UpdatedList& Updated() { return _updated; }
    virtual PauseChangedList& PauseChanged() = 0;

    bool Pushed() const { return _pushed; }
    bool Stopped() const { return _stopped; }
    bool Paused() const { return _paused; }
    virtual bool IsCompleted() const = 0;

    virtual void Update(float scaledDelta, float unscaledDelta) = 0;
    virtual void SetPause(bool isPaused) = 0;
    virtual void Stop(bool invokeCallbacks = false) = 0;
    virtual void ResetValues() = 0;
    virtual void Complete() = 0;
    virtual void Push(UpdateType updateType) = 0;
    virtual void Dispose() = 0;

    // True for a plain Tween (engines use it to call Tween::Update without a virtual call).
    bool IsPlainTween() const { return _plainTween; }

protected:
    explicit ITween(bool plainTween) : _plainTween(plainTween) {}

    // Read on every tick. The flags come last so that a derived class may use the padding behind them.
    UpdatedList _updated;
    bool _pushed = false;
    bool _stopped = false;
    bool _paused = false;
    const bool _plainTween;

private:
    // A sequence marks its children pushed and stopped.
    friend class TweenSequence;
};

} // namespace quorvel::Tweening::Runtime
