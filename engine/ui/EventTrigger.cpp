// EventTrigger: pointer events to authored call lists.
#include "engine/ui/EventTrigger.h"

// Passes pointer events on to authored call lists. The event system finds the component through
// the handler interfaces it implements, and each callback invokes the matching list without the
// event data.
QV_TYPE(engine::EventTrigger, "engine.EventTrigger")
    .Base<engine::Component>()
    .Module("engine")
    .Field("onPointerDown", &Self::onPointerDown_)
    .Field("onPointerUp", &Self::onPointerUp_)
    .Field("onPointerClick", &Self::onPointerClick_)
    .Field("onPointerEnter", &Self::onPointerEnter_)
    .Field("onPointerExit", &Self::onPointerExit_);

namespace engine {

EventTrigger::EventTrigger() = default;
EventTrigger::~EventTrigger() = default;

// An empty list still counts as a handler, so the component takes presses that would otherwise go
// to an ancestor.
void EventTrigger::OnPointerDown(PointerEventData&) {
    onPointerDown_.Invoke();
}
void EventTrigger::OnPointerUp(PointerEventData&) {
    onPointerUp_.Invoke();
}
void EventTrigger::OnPointerClick(PointerEventData&) {
    onPointerClick_.Invoke();
}
void EventTrigger::OnPointerEnter(PointerEventData&) {
    onPointerEnter_.Invoke();
}
void EventTrigger::OnPointerExit(PointerEventData&) {
    onPointerExit_.Invoke();
}

} // namespace engine
