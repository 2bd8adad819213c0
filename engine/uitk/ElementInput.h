// ElementInput: routes engine/input to the enabled documents every frame (Host phase Input, after input
// polling and before the canvas's event system). Per frame it sizes each document's panel to the
// screen, runs its passes and its tick (held presses, scheduled actions), then:
// - the pointer (the mouse or the first finger; Input.h) goes to the top-most document with an element
//   under it — presses, moves and releases; a press keeps going to the document it started on;
// - wheel notches fed here go to the document under the pointer;
// - keys that went down (Tab, Return, Space, Escape, the arrows, Page Up/Down, Home, End) go to the
//   document pressed last, which hands them to its focused element.
#pragma once

#include "engine/math/Vector2.h"

namespace engine {
class Host;
}

namespace engine::uitk {

class ElementInput {
public:
    ElementInput() = delete;

    // Backend side: wheel notches (positive y scrolls up), delivered at the next routing step. The
    // engine's input has no wheel of its own.
    static void FeedScroll(Vector2 notches);

    // The pointer was over an element of a document at this frame's routing, or a press on one is
    // held: game code that reacts to taps on the world skips such taps.
    static bool IsPointerOverElement();

    // One routing step now (the host runs one per frame).
    static void Process();
    // Hooks the routing into a host's frame (done for every host at its construction).
    static void Attach(Host& host);
};

} // namespace engine::uitk
