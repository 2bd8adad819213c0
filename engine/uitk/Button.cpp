// Button: clicks from the pointer and the keyboard.
#include "engine/uitk/Button.h"

namespace engine::uitk {

// Funnels pointer releases and the Return and Space keys into Click, which raises the clicked list
// only while the element is enabled in its hierarchy.
Button::Button() {
    AddClass("button");
}

Button::Button(std::string text, std::string name) : Element(std::move(name)) {
    AddClass("button");
    SetText(std::move(text));
}

void Button::Click() {
    if (EnabledInHierarchy()) {
        clicked_.Invoke();
    }
}

void Button::OnRelease(bool click) {
    if (click) {
        Click();
    }
}

bool Button::OnKey(KeyCode key) {
    if (key == KeyCode::Return || key == KeyCode::Space) {
        Click();
        // Returned even when Click ignored the press because the button is disabled.
        return true;
    }
    return false;
}

} // namespace engine::uitk
