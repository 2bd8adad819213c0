// A sequence's timeline: placing steps and moving through them in time order.
#include "platform/anim/SequenceState.h"

#include <algorithm>
#include <utility>

namespace platform::anim::detail {

SequenceState::SequenceState() {
    // The timeline itself runs straight unless given an ease; its steps keep their own.
    ease = Ease::Linear;
}

SequenceState::~SequenceState() = default;

void SequenceState::Insert(Step step) {
    // After every step that starts at the same time or earlier: equal starts keep the order they came in.
    auto at = std::upper_bound(steps_.begin(), steps_.end(), step.start,
                               [](double start, const Step& other) { return start < other.start; });
    steps_.insert(at, std::move(step));
}

void SequenceState::AddTween(double start, std::unique_ptr<TweenState> tween) {
    tween->parent = this;
    duration = std::max(duration, start + tween->Span());
    Step step;
    step.start = start;
    step.tween = tween.get();
    owned_.push_back(std::move(tween));
    Insert(std::move(step));
}

void SequenceState::AddCallback(double start, std::function<void()> callback) {
    duration = std::max(duration, start);
    Step step;
    step.start = start;
    step.callback = std::move(callback);
    Insert(std::move(step));
}

void SequenceState::Shift(double seconds) {
    for (Step& step : steps_) {
        step.start += seconds;
    }
    duration += seconds;
    lastStart_ += seconds;
}

void SequenceState::Evaluate(double position) {
    // The timeline's own ease bends time; clamped so an overshooting ease does not run steps past the end.
    double at = position;
    if (duration > 0.0 && position < duration) {
        at = std::clamp(static_cast<double>(EasedAt(position)), 0.0, 1.0) * duration;
    }
    for (Step& step : steps_) {
        if (step.done) {
            continue;
        }
        if (at + kTimeSlack < step.start) {
            break; // steps are in start order
        }
        if (step.tween == nullptr) {
            step.done = true;
            if (step.callback) {
                auto callback = std::move(step.callback);
                callback();
                if (IsDead()) {
                    return;
                }
            }
            continue;
        }
        step.tween->GotoElapsed(at - step.start);
        if (step.tween->IsDead()) {
            step.done = true;
        }
        if (IsDead()) {
            return;
        }
    }
}

void SequenceState::OnDeath() {
    for (auto& tween : owned_) {
        tween->DieQuietly();
    }
}

} // namespace platform::anim::detail
