// TweenSequence: several tweens run as one unit, one after the other (Sequential) or all at once
// (Parallel). It is an ITween: pushed into an engine like a tween, it advances its children by calling
// their Update (the children are never in an engine themselves). Callers hold a TweenSequenceHandle.
//
// One tick: Started (on every tick, not only the first), the children (Parallel: every child not yet
// stopped, in order; Sequential: the current child, and the next one becomes current from the next tick
// once it has stopped), Updated, and Stop(true) when the sequence has ended (the longest child, or the
// last child, has stopped).
#pragma once

#include "framework/tweening/ITween.h"
#include "framework/tweening/Tween.h"
#include "framework/tweening/TweenEnums.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace quorvel::Tweening::Runtime {

class TweenHandle;
class TweenSequenceHandle;

class TweenSequence final : public ITween {
    struct PassKey {
        explicit PassKey() = default;
    };

public:
    static constexpr SequenceMode SEQUENCE_MODE = SequenceMode::Sequential;

    // The children are the handles' tweens, in order; the handles keep their own ownership. A handle
    // that reaches no tween throws engine::NullReferenceException.
    static TweenSequenceHandle Create(std::span<const TweenHandle> tweens, SequenceMode mode = SEQUENCE_MODE);
    static TweenSequenceHandle Create(SequenceMode mode, std::initializer_list<TweenHandle> tweens);
    // An empty sequence.
    static TweenSequenceHandle Create(SequenceMode mode = SEQUENCE_MODE);

    TweenSequence(PassKey, SequenceMode mode);

    StartedList& Started() override { return _started; }
    CompletedList& Completed() override { return _completed; }
    PauseChangedList& PauseChanged() override { return _pauseChanged; }

    SequenceMode Mode() const { return _mode; }
    std::size_t Count() const { return _tweens.size(); }
    const std::shared_ptr<Tween>& TweenAt(std::size_t index) const { return _tweens.at(index); }
    // -1 until pushed.
    std::int32_t CurrentTweenIndex() const { return _currentTweenIndex; }
    // -1 without children; else the child with the greatest MaxDuration (the earlier one on a tie).
    std::int32_t LongestTweenIndex() const { return _longestTweenIndex; }

    // Parallel: the longest child has run to its end; Sequential: the last child has.
    bool IsCompleted() const override;

    // Appends the handle's tween and drops the handle's ownership (which throws
    // InvalidOperationException "Strong reference is already dispossed" when it held none; the tween is
    // appended by then). After push: an error in the log, nothing appended.
    void Append(TweenHandle& handle);

    // Throws InvalidOperationException when pushed already or without children; marks every child pushed.
    void Push(UpdateType updateType) override;
    void Update(float scaledDelta, float unscaledDelta) override;
    // Stops the children not yet stopped (with their Completed when asked), then itself.
    void Stop(bool invokeCallbacks = false) override;
    // The children's own pause flags are untouched: they stand still with the sequence.
    void SetPause(bool isPaused) override;
    void ResetValues() override;
    // Completes every child (Tween::Complete); the sequence itself ends on its next tick.
    void Complete() override;
    // Disposes every child in order.
    void Dispose() override;

private:
    void AppendTween(std::shared_ptr<Tween> tween);

    SequenceMode _mode;
    std::vector<std::shared_ptr<Tween>> _tweens;
    std::int32_t _currentTweenIndex = -1;
    std::int32_t _longestTweenIndex = -1;
    StartedList _started;
    CompletedList _completed;
    PauseChangedList _pauseChanged;
    // What Push hands to the engine (set by Create).
    std::weak_ptr<TweenSequence> _self;
};

} // namespace quorvel::Tweening::Runtime

#include "framework/tweening/TweenSequenceHandle.h"
