// Button: a pressable element with text that raises Clicked when a press is released over it (or when
// it has focus and Return or Space goes down). It carries the class "button".
#pragma once

#include "engine/core/CallbackList.h"
#include "engine/uitk/Element.h"

#include <string>
#include <string_view>

namespace engine::uitk {

class Button : public Element {
public:
    using ClickedList = CallbackList<void()>;

    Button();
    explicit Button(std::string text, std::string name = {});

    std::string_view TypeName() const override { return "Button"; }

    ClickedList& Clicked() { return clicked_; }
    // Raises Clicked as a click would (disabled buttons ignore it).
    void Click();

protected:
    bool Pressable() const override { return true; }
    void OnRelease(bool click) override;
    bool OnKey(KeyCode key) override;

private:
    ClickedList clicked_;
};

} // namespace engine::uitk
