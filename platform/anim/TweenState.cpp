// How a tween begins, moves, completes and dies, whatever it animates.
#include "platform/anim/TweenState.h"

#include "platform/anim/TweenRunner.h"

#include "engine/core/SizeClassPool.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

namespace platform::anim::detail {

namespace {

// States in classes of 64 bytes (larger ones go straight to the heap).
engine::SizeClassPool<64, 16> statePool;

} // namespace

void* TweenState::operator new(std::size_t size) {
    return statePool.Allocate(size);
}

// The virtual destructor makes `size` that of the derived object being deleted, so the block goes
// back to the size class it was allocated from.
void TweenState::operator delete(void* block, std::size_t size) noexcept {
    statePool.Free(block, size);
}

TweenState::TweenState() : ease(DefaultEase()) {}

TweenState::~TweenState() {
    if (slot != 0) {
        ReleaseHandle(slot);
    }
}

// A tween without duration counts as being at its end, which also avoids dividing by zero.
// Otherwise 0.5 seconds into 2 gives the ease at 0.25.
float TweenState::EasedAt(double position) const {
    if (duration <= 0.0) {
        return 1.0f;
    }
    return anim::Evaluate(ease, static_cast<float>(position / duration));
}

bool TweenState::BeginIfNeeded() {
    if (phase_ != Phase::Waiting) {
        return true;
    }
    // Set before Begin and onStart run, so a callback that completes this tween does not begin it
    // a second time.
    phase_ = Phase::Running;
    Begin();
    if (onStart) {
        // Moved out first: the callback may give the handle a new one.
        auto callback = std::move(onStart);
        callback();
    }
    return !IsDead();
}

void TweenState::GotoElapsed(double time) {
    if (phase_ == Phase::Dead || phase_ == Phase::Finishing) {
        return;
    }
    if (phase_ == Phase::Waiting && time + kTimeSlack < delay) {
        return;
    }
    if (!TargetsAlive()) {
        DieQuietly();
        return;
    }
    if (!BeginIfNeeded()) {
        return;
    }
    // With delay 1 and duration 2, time 3.5 gives 2.5, clamped to 2. A start accepted through the
    // slack would give a tiny negative position, clamped to 0.
    double position = std::clamp(time - delay, 0.0, duration);
    const bool finished = position >= duration - kTimeSlack;
    if (finished) {
        position = duration;
    }
    Evaluate(position);
    if (IsDead()) {
        return;
    }
    if (onUpdate) {
        onUpdate();
        if (IsDead()) {
            return;
        }
    }
    if (finished) {
        Finish();
    }
}

// While Finishing, GotoElapsed returns at once and Kill(true) takes the plain kill path, so a
// completion callback that calls either cannot complete the tween again.
void TweenState::Finish() {
    phase_ = Phase::Finishing;
    if (onComplete) {
        auto callback = std::move(onComplete);
        callback();
    }
    // The completion callback may have killed the tween itself, kill callback included.
    if (phase_ == Phase::Dead) {
        return;
    }
    // Dead before onKill runs, so the handle no longer resolves inside that callback and another
    // Kill from there returns at once.
    MarkDead();
    OnDeath();
    if (onKill) {
        auto callback = std::move(onKill);
        callback();
    }
}

void TweenState::Kill(bool complete) {
    if (phase_ == Phase::Dead) {
        return;
    }
    if (complete && phase_ != Phase::Finishing) {
        if (!TargetsAlive()) {
            DieQuietly();
            return;
        }
        if (!BeginIfNeeded()) {
            return;
        }
        Evaluate(duration);
        if (IsDead()) {
            return;
        }
        if (onUpdate) {
            onUpdate();
            if (IsDead()) {
                return;
            }
        }
        Finish();
        return;
    }
    MarkDead();
    OnDeath();
    if (onKill) {
        auto callback = std::move(onKill);
        callback();
    }
}

void TweenState::DieQuietly() {
    if (phase_ == Phase::Dead) {
        return;
    }
    MarkDead();
    OnDeath();
}

// Clearing the slot keeps the destructor from releasing it twice. A child of a sequence is not in
// the runner's list, so its death is not counted there.
void TweenState::MarkDead() {
    phase_ = Phase::Dead;
    if (slot != 0) {
        ReleaseHandle(slot);
        slot = 0;
    }
    if (runner != nullptr && parent == nullptr) {
        runner->NoteDeath();
    }
}

} // namespace platform::anim::detail
