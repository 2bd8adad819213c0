// RepeatButton: timed actions while held.
#include "engine/uitk/RepeatButton.h"

#include <algorithm>

namespace engine::uitk {

namespace {
// Frame times are sums of frame lengths; a hair of slack keeps 0.25 s from reading as 0.2499999.
constexpr double kSlack = 1e-6;
} // namespace

RepeatButton::RepeatButton() {
    AddClass("button");
    AddClass("repeat-button");
}

RepeatButton::RepeatButton(std::string text, Action action, std::int64_t delayMs, std::int64_t intervalMs)
    : RepeatButton() {
    SetText(std::move(text));
    SetAction(std::move(action), delayMs, intervalMs);
}

void RepeatButton::SetAction(Action action, std::int64_t delayMs, std::int64_t intervalMs) {
    action_ = std::move(action);
    SetDelay(delayMs);
    SetInterval(intervalMs);
}

void RepeatButton::SetDelay(std::int64_t delayMs) {
    delayMs_ = std::max<std::int64_t>(0, delayMs);
}

void RepeatButton::SetInterval(std::int64_t intervalMs) {
    intervalMs_ = std::max<std::int64_t>(0, intervalMs);
}

void RepeatButton::OnPress(const PointerEventArgs& args) {
    holding_ = true;
    nextAt_ = args.time + static_cast<double>(delayMs_) / 1000.0;
}

void RepeatButton::OnHeld(double nowSeconds, bool pointerInside) {
    if (!holding_ || nowSeconds + kSlack < nextAt_) {
        return;
    }
    // One action per frame at most; steps the frame skipped are dropped, keeping the interval's grid.
    const double interval = static_cast<double>(intervalMs_) / 1000.0;
    if (interval <= 0.0) {
        nextAt_ = nowSeconds;
    } else {
        while (nextAt_ <= nowSeconds + kSlack) {
            nextAt_ += interval;
        }
    }
    if (pointerInside && action_ && EnabledInHierarchy()) {
        // A copy: the action may replace the button's action.
        const Action action = action_;
        action();
    }
}

void RepeatButton::OnRelease(bool) {
    holding_ = false;
}

void RepeatButton::OnCancel() {
    holding_ = false;
}

} // namespace engine::uitk
