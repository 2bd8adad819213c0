// TweenRunner: the tween library's per-engine service. It owns the running tweens and sequences of one
// Host and advances them once per frame, after the frame hooks (FramePhase::AfterUpdate), by scaled
// or unscaled frame time. Finished and killed tweens are dropped from its list after the next pass, so
// they cost nothing afterwards. Destroying the Host kills what still runs, quietly.
#pragma once

#include "platform/anim/Tween.h"
#include "platform/anim/TweenState.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {
class Host;
class Object;
} // namespace engine

namespace platform::anim {

class TweenRunner {
public:
    TweenRunner() = default;
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // The runner of the current Host (throws engine::InvalidOperationException when none runs).
    static TweenRunner& Current();

    // Takes a new tween, gives it a handle slot and starts its clock.
    detail::HandleId Add(std::unique_ptr<detail::TweenState> tween);
    // Takes a tween out of the running list, for a sequence to own it. Null when it is not a top-level
    // tween of this runner.
    std::unique_ptr<detail::TweenState> Detach(detail::TweenState* tween);

    // One frame: every top-level tween advances by its frame time.
    void Update(double deltaTime, double unscaledDeltaTime);

    // Top-level tweens and sequences alive (waiting or running).
    std::size_t ActiveCount() const;
    // Kills every top-level tween or sequence bound to the object (as target or link); returns how many.
    std::size_t KillTweensOf(const engine::Object* object, bool complete);
    // Kills everything, with callbacks as Kill does.
    std::size_t KillAll(bool complete);

    // For tween states: one died, so the list has something to drop.
    void NoteDeath() { ++deaths_; }

private:
    void Compact();

    std::vector<std::unique_ptr<detail::TweenState>> tweens_; // top-level, in the order they were made
    std::size_t deaths_ = 0;
};

namespace detail {
// The process-wide table behind handles: a slot per live tween, whose generation changes when it dies.
HandleId AcquireHandle(TweenState* state);
void ReleaseHandle(std::uint32_t slot);
} // namespace detail

} // namespace platform::anim
