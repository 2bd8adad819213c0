// Button: a selectable that runs its click list on a click (a press and release on it with the primary
// button) while it is interactable. The click list holds the calls authored in content ("onClick") and
// then the listeners code adds through OnClick().
#pragma once

#include "engine/core/AuthoredEvent.h"
#include "engine/core/CallbackList.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
    QV_REFLECT();

public:
    Button();
    ~Button() override;

    // Listeners run after the authored calls, in the order added.
    CallbackList<void()>& OnClick() { return onClick_.Listeners(); }
    // The authored calls together with the listeners.
    AuthoredEvent<>& ClickEvent() { return onClick_; }

    // What a click does: runs the click list, unless the button is not running or not interactable.
    void Click();

    void OnPointerClick(PointerEventData& eventData) override;

private:
    AuthoredEvent<> onClick_;
};

} // namespace engine
