// The state behind a tween or sequence handle: timing, ease, callbacks, the objects it is bound to, and
// how it begins, moves to a time, completes and dies. Internal to the tween library; game code holds
// handles (Tween.h).
#pragma once

#include "platform/anim/Ease.h"

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform::anim {
class TweenRunner;
}

namespace platform::anim::detail {

class SequenceState;

// Times closer than this to an end count as the end: frame deltas summed up never land exactly on it.
inline constexpr double kTimeSlack = 1e-6;

class TweenState {
public:
    enum class Phase : std::uint8_t { Waiting, Running, Finishing, Dead };

    TweenState();
    virtual ~TweenState();
    TweenState(const TweenState&) = delete;
    TweenState& operator=(const TweenState&) = delete;

    // Tween states come from a free list by size: games make tweens every frame (a needle, a counter),
    // and a made tween then costs no heap allocation once as many have lived at the same time.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    // Settings, read when the tween begins (its first update after its delay).
    double delay = 0.0;
    double duration = 0.0;
    Ease ease;
    bool ignoreTimeScale = false;
    bool relative = false;
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    std::function<void()> onKill;
    // The objects the tween writes to or lives with: when one is destroyed the tween dies quietly.
    engine::Ref<engine::Object> target;
    engine::Ref<engine::Object> link;

    // Bookkeeping.
    double elapsed = 0.0; // a top-level tween's own clock, delay included
    SequenceState* parent = nullptr;
    std::uint32_t slot = 0; // in the handle table
    TweenRunner* runner = nullptr;

    Phase State() const { return phase_; }
    bool IsDead() const { return phase_ == Phase::Dead; }
    bool HasBegun() const { return phase_ != Phase::Waiting; }
    // Delay plus duration: the time the tween takes in a sequence.
    double Span() const { return delay + duration; }

    // Moves the tween to `time` seconds after its start (delay included): begins it when the delay is
    // over, writes its value, and completes it at the end (completion, then kill callback).
    void GotoElapsed(double time);
    // Without complete: dies at once and runs the kill callback. With complete: jumps to the end first
    // and runs the completion callback, then the kill callback.
    void Kill(bool complete);
    // Dies without running any callback (its target is gone, its sequence or engine went away).
    void DieQuietly();

    bool TargetsAlive() const {
        return (target.IsUnset() || target.Get() != nullptr) && (link.IsUnset() || link.Get() != nullptr);
    }

protected:
    // Takes the start values (from the target, as it is now).
    virtual void Begin() = 0;
    // Writes the value at `position` seconds into the tween, 0 … duration.
    virtual void Evaluate(double position) = 0;
    // Children of a sequence die with it.
    virtual void OnDeath() {}

    // The eased progress at `position`.
    float EasedAt(double position) const;

private:
    bool BeginIfNeeded();
    void Finish();
    void MarkDead();

    Phase phase_ = Phase::Waiting;
};

} // namespace platform::anim::detail
