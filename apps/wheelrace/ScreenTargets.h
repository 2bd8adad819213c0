// ScreenTargets: where a person would tap a named thing on the screen. A name is an interface object
// (a game object with a RectTransform on a canvas: "AddButton", "TapArea") or, failing that, an element of
// a shown element-tree document, by element name or by its text (the debug panel's "Get Money" button).
//
// The tap point is the centre of the object's rectangle when a press there reaches the object (the event
// system's top-most raycast target is the object or something inside it, and no shown document takes the
// press); otherwise the first point of a grid over the rectangle that does. What stands in the way is
// reported, so that a button that cannot be reached says why.
#pragma once

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

#include <string>
#include <string_view>

namespace wheelrace {

struct TapTarget {
    enum class State {
        Missing,   // nothing of that name is active and shown
        NotOnUi,   // an active object, but not an interface object (a world object)
        OffScreen, // its rectangle lies outside the screen
        Covered,   // on the screen, but no press on it reaches it
        Ready,     // `point` reaches it
    };
    State state = State::Missing;
    // Screen pixels, origin bottom-left.
    engine::Vector2 point;
    // The object's rectangle on the screen.
    engine::Rect rect;
    // The whole rectangle lies on the screen (a panel that slides in is not there yet).
    bool fullyOnScreen = false;
    // What was found, or why it cannot be tapped: "the centre (270, 480) is covered by 'Overlay'".
    std::string detail;

    bool Ready() const { return state == State::Ready; }
};

class ScreenTargets {
public:
    ScreenTargets() = delete;

    // Looks the name up now (layout as of the last frame).
    static TapTarget Find(std::string_view name);
    // "missing", "not on the interface", "off the screen", "covered", "ready".
    static std::string_view StateName(TapTarget::State state);
};

} // namespace wheelrace
