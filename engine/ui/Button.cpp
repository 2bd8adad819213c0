// Button: click list and its guard.
#include "engine/ui/Button.h"

// Runs the click list on a left pointer click or a direct Click() call, provided IsInteractable()
// holds.
QV_TYPE(engine::Button, "engine.Button")
    .Base<engine::Selectable>()
    .Module("engine")
    .Field("onClick", &Self::onClick_)
    .Method("Click", &Self::Click);

namespace engine {

Button::Button() = default;
Button::~Button() = default;

void Button::Click() {
    if (!IsInteractable()) {
        return;
    }
    onClick_.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
    // Other buttons stop here; Click() itself tests whether the button is interactable.
    if (eventData.button != PointerButton::Left) {
        return;
    }
    Click();
}

} // namespace engine
