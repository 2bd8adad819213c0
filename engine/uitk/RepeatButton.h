// RepeatButton: a button that acts while it is held: first after the delay, then every interval (both in
// whole milliseconds of unscaled time), only while the pointer stays over it. A quick tap that ends
// before the delay does nothing. It carries the classes "button" and "repeat-button".
#pragma once

#include "engine/uitk/Element.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine::uitk {

class RepeatButton : public Element {
public:
    using Action = std::function<void()>;

    RepeatButton();
    RepeatButton(std::string text, Action action, std::int64_t delayMs, std::int64_t intervalMs);

    std::string_view TypeName() const override { return "RepeatButton"; }

    // Negative values count as 0; an interval of 0 repeats every frame.
    void SetAction(Action action, std::int64_t delayMs, std::int64_t intervalMs);
    const Action& GetAction() const { return action_; }
    std::int64_t Delay() const { return delayMs_; }
    std::int64_t Interval() const { return intervalMs_; }
    void SetDelay(std::int64_t delayMs);
    void SetInterval(std::int64_t intervalMs);

protected:
    bool Pressable() const override { return true; }
    void OnPress(const PointerEventArgs& args) override;
    void OnHeld(double nowSeconds, bool pointerInside) override;
    void OnRelease(bool click) override;
    void OnCancel() override;

private:
    Action action_;
    std::int64_t delayMs_ = 0;
    std::int64_t intervalMs_ = 0;
    double nextAt_ = 0.0;
    bool holding_ = false;
};

} // namespace engine::uitk
