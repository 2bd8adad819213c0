// Pointer events of the interface: the record of one pointer as the event system routes it, and the
// handler interfaces a component implements to receive them. The event system sends each event to the
// nearest object, from the one under the pointer up through its parents, that has an enabled component
// implementing the handler; every such component of that object receives it.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

#include <cstdint>

namespace engine {

enum class PointerButton : std::uint8_t { Left, Right, Middle };

struct PointerEventData {
    // -1 for the mouse, the finger id for a touch.
    std::int32_t pointerId = -1;
    PointerButton button = PointerButton::Left;
    // Screen pixels, origin bottom-left.
    Vector2 position;
    // The move since the previous frame.
    Vector2 delta;
    // Where the current press began.
    Vector2 pressPosition;
    // The top-most raycast target under the pointer this frame (null when none).
    Ref<GameObject> pointerCurrentRaycast;
    // The object the pointer is over, as enter/exit events last told it.
    Ref<GameObject> pointerEnter;
    // The object that took the press (the handler of the press, or of the click when nothing handles
    // the press), and the raycast target the press landed on.
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    // The object receiving drag events during this press.
    Ref<GameObject> pointerDrag;
    bool dragging = false;
    // Clicks in a row on the same object (a double click gives 2).
    std::int32_t clickCount = 0;
    // Unscaled time of the last click, seconds since start.
    double clickTime = 0.0;
    // Set by a handler that consumed the event.
    bool used = false;

    void Use() { used = true; }
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

// Sent to the object that took the press, wherever the pointer is released.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

// A press and a release on the same object.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};

// The first move of the pointer while pressed.
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

// Every frame the pointer moves while pressed.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& eventData) = 0;
};

// The release that ends a drag.
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

} // namespace engine
