// Panel: one screen-sized tree of elements with everything that makes it live: the style pass (sheets,
// inline styles, inheritance), the layout pass, pointer and key handling (press, click, hover, drag to
// scroll, focus), pop-ups over the tree and actions scheduled for the next frame. A document component
// (Document.h) owns one and feeds it from engine/input every frame; tests and tools may drive one
// directly.
//
// Coordinates: panel pixels from the top-left corner, y down (a window's pixels when the panel fills it).
//
// Input rules:
// - A press goes to the top-most element under the pointer: every element from there up to the root
//   hears it first (Element::PointerDown), then the nearest enabled pressable element (a button, a
//   toggle) takes it. Elements without a background, border, text or input are not hit, so an empty
//   full-screen container lets presses through to what lies beneath.
// - A release over the element that took the press is a click. Moving the pointer by more than a few
//   pixels over a scrollable element turns the press into a scroll drag and cancels it.
// - While a pop-up is open, a press outside every pop-up closes them and goes no further.
// - Keys go to the focused element (the last pressed focusable one); Tab moves the focus.
#pragma once

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"
#include "engine/uitk/Element.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine::uitk {

class Panel {
public:
    Panel();
    ~Panel();
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    // The panel's top element. Each of its children is a layer that fills the panel: the content layers
    // first, the pop-up layer (Overlay) last.
    Element& Root() { return *root_; }
    const Element& Root() const { return *root_; }
    // Adds a content layer below the pop-up layer and returns it.
    Element& AddLayer(std::unique_ptr<Element> layer);
    Element& Overlay() { return *overlay_; }

    Vector2 Size() const { return size_; }
    void SetSize(Vector2 size);
    // Style lengths and font sizes are multiplied by this (1: reference pixels are panel pixels).
    float Scale() const { return scale_; }
    void SetScale(float scale);

    // Runs the style and layout passes when something changed since the last ones.
    void Update();
    bool NeedsUpdate() const { return styleDirty_ || layoutDirty_; }
    void MarkStyleDirty();
    void MarkLayoutDirty();
    // Layout passes run so far (for tests of what triggers one).
    std::uint64_t LayoutPasses() const { return layoutPasses_; }

    // ---- Input (call Update first so that hit tests see the current layout).
    // The element a press at `point` would hit, or null.
    Element* Pick(Vector2 point) const;
    // Starts a frame: runs the actions scheduled in earlier frames and the hold of a press.
    void Tick(double nowSeconds);
    // True when an element was hit (the press is the panel's, not the game's).
    bool PointerDown(Vector2 point, double nowSeconds);
    void PointerMove(Vector2 point);
    void PointerUp(Vector2 point);
    // The pointer left the panel (another panel covers it): hover ends.
    void PointerLeave();
    // Wheel notches (positive y scrolls up); true when something scrolled.
    bool Scroll(Vector2 point, Vector2 notches);
    // True when handled.
    bool KeyDown(KeyCode key, bool shift = false);
    // A press is held on this panel.
    bool HasCapture() const { return captured_; }

    Element* Focused() const { return focused_.Get(); }
    void Focus(Element* element);
    Element* Hovered() const { return hovered_.Get(); }
    Element* PressedElement() const { return pressed_.Get(); }

    // ---- Pop-ups: shown in the overlay until closed; `onClose` runs when one closes.
    Element* ShowPopup(std::unique_ptr<Element> popup, std::function<void()> onClose = {});
    void ClosePopup(Element* popup);
    void ClosePopups();
    bool HasPopups() const { return !popups_.empty(); }

    // Runs `action` at the first Tick of a later frame, unless `owner` is gone by then.
    void ScheduleNextFrame(const Element& owner, std::function<void()> action);

private:
    friend class LayoutEngine;

    struct Scheduled {
        std::weak_ptr<void> owner;
        std::function<void()> action;
        std::uint64_t tick;
    };
    struct Popup {
        ElementHandle<Element> element;
        std::function<void()> onClose;
    };

    void ResolveStyles();
    void ResolveSubtree(Element& element);
    Element* PickIn(Element& element, Vector2 point) const;
    bool IsInside(const Element& element, Vector2 point) const;
    void SetHovered(Element* element);
    void ReleasePress(bool click);
    void MoveFocus(int direction);

    std::unique_ptr<Element> root_;
    Element* overlay_ = nullptr;
    Vector2 size_{1080.0f, 1920.0f};
    float scale_ = 1.0f;
    bool styleDirty_ = true;
    bool layoutDirty_ = true;
    bool inPass_ = false;
    std::uint64_t layoutPasses_ = 0;

    ElementHandle<Element> hovered_;
    ElementHandle<Element> pressed_;
    ElementHandle<Element> focused_;
    ElementHandle<Element> scrollTarget_;
    Vector2 pressPoint_;
    Vector2 lastPoint_;
    double now_ = 0.0;
    bool captured_ = false;
    bool dragging_ = false;

    std::vector<Popup> popups_;
    // Closed pop-ups, kept until the next frame: a pop-up usually closes from a handler of its own.
    std::vector<std::unique_ptr<Element>> closed_;
    std::vector<Scheduled> scheduled_;
    std::uint64_t tick_ = 0;
};

} // namespace engine::uitk
