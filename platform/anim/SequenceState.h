// The state of a sequence: a timeline of steps (tweens and callbacks at start times) that it moves
// through as it is itself moved in time. Internal to the tween library.
#pragma once

#include "platform/anim/TweenState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform::anim::detail {

class SequenceState final : public TweenState {
public:
    SequenceState();
    ~SequenceState() override;

    // The step is owned by the sequence from now on.
    void AddTween(double start, std::unique_ptr<TweenState> tween);
    void AddCallback(double start, std::function<void()> callback);
    // Where Append and Join place their step.
    double End() const { return duration; }
    double LastStart() const { return lastStart_; }
    void SetLastStart(double start) { lastStart_ = start; }
    // Shifts every step later.
    void Shift(double seconds);

protected:
    void Begin() override {}
    void Evaluate(double position) override;
    void OnDeath() override;

private:
    struct Step {
        double start = 0.0;
        TweenState* tween = nullptr; // owned by owned_
        std::function<void()> callback;
        bool done = false;
    };
    void Insert(Step step);

    std::vector<Step> steps_; // by start time, then in the order they were added
    std::vector<std::unique_ptr<TweenState>> owned_;
    double lastStart_ = 0.0;
};

} // namespace platform::anim::detail
