// MVVMEventInvokeButton: the click listener.
#include "framework/mvvm/binding/MVVMEventInvokeButton.h"

#include "engine/core/GameObject.h"
#include "framework/mvvm/AcceptAllEventsAttribute.h"

using InvokeButtonType = quorvel::MVVM::Runtime::MVVMEventInvokeButton;

// Turns clicks on a UI button into model events. OnWake looks up the button on the same object and
// registers Invoke, which runs through the events in order; OnDestroy takes the listener off
// again. Being tied to wake and destroy, the subscription is not changed here when the component
// is disabled.
QV_TYPE(InvokeButtonType, "quorvel.MVVM.Runtime.MVVMEventInvokeButton")
    .Base<engine::Component>()
    .Field("_events", &Self::_events)
    .Attribute(quorvel::MVVM::Runtime::AcceptAllEventsAttribute());

namespace quorvel::MVVM::Runtime {

void MVVMEventInvokeButton::Invoke() {
    for (Event<>& handle : _events) {
        if (handle.HasReference()) {
            handle.Invoke();
        }
    }
}

void MVVMEventInvokeButton::OnWake() {
    if (auto* button = GetGameObject()->GetComponent<engine::Button>()) {
        _button = button;
        button->OnClick().Add(this, &MVVMEventInvokeButton::Invoke);
    }
}

void MVVMEventInvokeButton::OnDestroy() {
    // Null when wake found no button, so there is nothing to remove.
    if (engine::Button* button = _button.Get()) {
        button->OnClick().Remove(this, &MVVMEventInvokeButton::Invoke);
    }
}

} // namespace quorvel::MVVM::Runtime
