// TweenSequence: children, push, the tick and the controls.
#include "framework/tweening/TweenSequence.h"

#include "engine/core/Errors.h"
#include "framework/tweening/BlockPool.h"
#include "framework/tweening/TweenEngines.h"
#include "framework/tweening/TweeningUtil.h"

#include <utility>

namespace quorvel::Tweening::Runtime {

namespace {
// Builds sequences, hands them to an update engine and ticks their children by hand. Create and
// Append both add children through AppendTween, which keeps track of the longest one; Push closes
// the child list, marks the children as pushed and gives the engine shared ownership taken from
// _self. From then on Update advances the children, raises the events and calls Stop(true) once
// the deciding child has stopped. Handles are resolved by a helper that throws when there is no
// tween, so a null child never enters the list and the loops dereference children unchecked.
std::shared_ptr<Tween> TweenOf(const TweenHandle& handle) {
    std::shared_ptr<Tween> tween = handle.GetValue();
    if (tween == nullptr) {
        throw engine::NullReferenceException(
            "A tween sequence cannot take a handle that reaches no tween (empty, or its tween is gone).");
    }
    return tween;
}
} // namespace

TweenSequenceHandle TweenSequence::Create(std::span<const TweenHandle> tweens, SequenceMode mode) {
    auto sequence = std::allocate_shared<TweenSequence>(PoolAllocator<TweenSequence>{}, PassKey{}, mode);
    // The weak self-reference can only be set once a shared_ptr exists, so it is done here and not
    // in the constructor; Push locks it later.
    sequence->_self = sequence;
    sequence->_tweens.reserve(tweens.size());
    for (const TweenHandle& handle : tweens) {
        sequence->AppendTween(TweenOf(handle));
    }
    return TweenSequenceHandle(std::move(sequence));
}

TweenSequenceHandle TweenSequence::Create(SequenceMode mode, std::initializer_list<TweenHandle> tweens) {
    return Create(std::span<const TweenHandle>(tweens.begin(), tweens.size()), mode);
}

TweenSequenceHandle TweenSequence::Create(SequenceMode mode) {
    return Create(std::span<const TweenHandle>(), mode);
}

// PassKey is private with an explicit constructor, so outside code cannot write one and sequences
// come from Create, which sets _self.
TweenSequence::TweenSequence(PassKey, SequenceMode mode) : ITween(false), _mode(mode) {}

// Judges by the progress of one child, not by _stopped: a sequence stopped early still reports
// false if that child had not reached 1. Without children both modes give false.
bool TweenSequence::IsCompleted() const {
    switch (_mode) {
    case SequenceMode::Parallel:
        return _longestTweenIndex >= 0 &&
               _tweens[static_cast<std::size_t>(_longestTweenIndex)]->RawProgress() >= 1.0f;
    case SequenceMode::Sequential:
        return !_tweens.empty() && _tweens.back()->RawProgress() >= 1.0f;
    }
    return false;
}

void TweenSequence::AppendTween(std::shared_ptr<Tween> tween) {
    _tweens.push_back(std::move(tween));
    const auto index = static_cast<std::int32_t>(_tweens.size()) - 1;
    // The test for a negative index comes first so that the first child is never compared with
    // element -1. Durations 2, 3, 3 move the index to 0, then 1, and leave it there. Durations are
    // compared only at this moment, so a later change to one would not move the index.
    if (_longestTweenIndex < 0 || _tweens.back()->MaxDuration() >
                                      _tweens[static_cast<std::size_t>(_longestTweenIndex)]->MaxDuration()) {
        _longestTweenIndex = index;
    }
}

void TweenSequence::Append(TweenHandle& handle) {
    if (_pushed) {
        TweeningUtil::Log("Cannot Append Tween if TweenSequence already pushed.", engine::LogType::Error);
        return;
    }
    AppendTween(TweenOf(handle));
    // The list already shares ownership by now, so dropping the handle's reference cannot destroy
    // the tween.
    handle.DisposeStrongReference();
}

void TweenSequence::Push(UpdateType updateType) {
    if (_pushed) {
        throw engine::InvalidOperationException("TweenSequence already pushed.");
    }
    if (_tweens.empty()) {
        throw engine::InvalidOperationException("TweenSequence cannot start without tweens!");
    }
    // Fetched before any state changes, so an exception here leaves the sequence and its children
    // unpushed.
    ITweenEngine& target = TweenEngines::GetEngine(updateType);
    _currentTweenIndex = 0;
    for (const std::shared_ptr<Tween>& child : _tweens) {
        child->_pushed = true;
    }
    // Locking _self shares the existing control block; a new shared_ptr made from this would be a
    // second, independent owner.
    target.Push(_self.lock());
    _pushed = true;
}

void TweenSequence::Update(float scaledDelta, float unscaledDelta) {
    _started.Invoke(*this);
    bool ended = false;
    if (_mode == SequenceMode::Parallel) {
        for (std::size_t i = 0; i < _tweens.size(); ++i) {
            Tween& child = *_tweens[i];
            if (!child.Stopped()) {
                child.Update(scaledDelta, unscaledDelta);
            }
        }
        // The longest child alone decides the end. With durations 1 and 3, child 0 is skipped once
        // it has stopped and the sequence ends with child 1; if child 1 is stopped early,
        // Stop(true) below ends whatever still runs.
        ended = _tweens[static_cast<std::size_t>(_longestTweenIndex)]->Stopped();
    } else if (_mode == SequenceMode::Sequential) {
        const auto current = static_cast<std::size_t>(_currentTweenIndex);
        Tween& child = *_tweens[current];
        child.Update(scaledDelta, unscaledDelta);
        if (child.Stopped()) {
            // One child is advanced per tick, so time left over when it stops is not passed to the
            // next one. With two children, index 0 moves to 1; at index 1 the test 2 < 2 fails and
            // the index stays on the last child, still valid.
            if (current + 1 < _tweens.size()) {
                ++_currentTweenIndex;
            } else {
                ended = true;
            }
        }
    }
    // Raised before Stop, so listeners see the last update ahead of any Completed that Stop
    // raises.
    _updated.Invoke(*this);
    if (ended) {
        Stop(true);
    }
}

void TweenSequence::Stop(bool invokeCallbacks) {
    if (_stopped) {
        return;
    }
    // Set before any callback, so a Completed listener that calls Stop again returns at once and
    // does not repeat the events.
    _stopped = true;
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        Tween& child = *_tweens[i];
        if (child.Stopped()) {
            continue;
        }
        // The flag is written directly, before the child's own event. Children that had already
        // stopped were skipped above, so their Completed is not raised again from here.
        child._stopped = true;
        if (invokeCallbacks) {
            child.Completed().Invoke(child);
        }
    }
    if (invokeCallbacks) {
        _completed.Invoke(*this);
    }
}

// Changes the flag and raises the event only on a real change. Update does not test the flag, so
// holding back the ticks of a paused sequence is up to its caller.
void TweenSequence::SetPause(bool isPaused) {
    if (_paused == isPaused) {
        return;
    }
    _paused = isPaused;
    _pauseChanged.Invoke(*this, isPaused);
}

void TweenSequence::ResetValues() {
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        _tweens[i]->ResetValues();
    }
}

void TweenSequence::Complete() {
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        _tweens[i]->Complete();
    }
}

void TweenSequence::Dispose() {
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        _tweens[i]->Dispose();
    }
}

} // namespace quorvel::Tweening::Runtime
