// EventTrigger: authored calls for pointer events on an interface object — a full-screen tap area that
// calls a method when pressed, a picture that reacts to the pointer entering. Each list runs its calls
// in order, then the listeners added in code. It receives events like any handler: when its object is
// the nearest one with a handler above the top-most graphic under the pointer.
#pragma once

#include "engine/core/AuthoredEvent.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler {
    QV_REFLECT();

public:
    EventTrigger();
    ~EventTrigger() override;

    AuthoredEvent<>& PointerDown() { return onPointerDown_; }
    AuthoredEvent<>& PointerUp() { return onPointerUp_; }
    AuthoredEvent<>& PointerClick() { return onPointerClick_; }
    AuthoredEvent<>& PointerEnter() { return onPointerEnter_; }
    AuthoredEvent<>& PointerExit() { return onPointerExit_; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

private:
    AuthoredEvent<> onPointerDown_;
    AuthoredEvent<> onPointerUp_;
    AuthoredEvent<> onPointerClick_;
    AuthoredEvent<> onPointerEnter_;
    AuthoredEvent<> onPointerExit_;
};

} // namespace engine
