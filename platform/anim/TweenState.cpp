// How a tween begins, moves, completes and dies, whatever it animates.
#include "platform/anim/TweenState.h"

#include "platform/anim/TweenRunner.h"

#include <algorithm>
#include <array>
#include <new>
#include <utility>

namespace platform::anim::detail {

namespace {

// Blocks in classes of 64 bytes; larger states go straight to the heap. A free block holds the link to
// the next. Main thread only, like the engine; blocks are kept for the life of the program.
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 16;
struct FreeBlock {
    FreeBlock* next;
};
std::array<FreeBlock*, kClasses> freeBlocks{};

std::size_t ClassOf(std::size_t size) {
    return (size + kClassBytes - 1) / kClassBytes - 1;
}

} // namespace

void* TweenState::operator new(std::size_t size) {
    const std::size_t index = ClassOf(size);
    if (index >= kClasses) {
        return ::operator new(size);
    }
    if (FreeBlock* block = freeBlocks[index]) {
        freeBlocks[index] = block->next;
        return block;
    }
    return ::operator new((index + 1) * kClassBytes);
}

void TweenState::operator delete(void* block, std::size_t size) noexcept {
    if (block == nullptr) {
        return;
    }
    const std::size_t index = ClassOf(size);
    if (index >= kClasses) {
        ::operator delete(block);
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    free->next = freeBlocks[index];
    freeBlocks[index] = free;
}

TweenState::TweenState() : ease(DefaultEase()) {}

TweenState::~TweenState() {
    if (slot != 0) {
        ReleaseHandle(slot);
    }
}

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
