// EventSystem: routes the pointer to the interface every frame, right after input polling. It finds the
// top-most raycast target under the pointer (canvases by sort order, then draw order: later siblings and
// children over earlier ones; only active, enabled graphics whose canvas groups block raycasts) and
// sends the pointer events of PointerEvents.h to the handlers above it:
//
// - enter/exit as the pointer moves over objects (a finger also exits when it lifts);
// - a press goes to the nearest press handler (else click handler) above the top-most target — only
//   there: a press that lands on a button is never also a press on what lies beneath, and a target with
//   no handler above it swallows the press;
// - the release goes to the object that took the press, and it is a click when the release lands on
//   that same object's click handler;
// - drags go to the nearest drag handler above where the press landed.
//
// Only the primary button (or the first finger) is routed. A press on an immediate-mode gui button or on
// an element of a shown element-tree document (both drawn over the canvases; uitk::ElementInput) reaches
// no canvas.
#pragma once

#include "engine/math/Vector2.h"

#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class Host;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
};

class EventSystem {
public:
    EventSystem() = delete;

    // Whether the pointer is over an interface raycast target, a gui button or a document's element, as
    // routed this frame; game code that reacts to taps on the world skips the ones that are.
    static bool IsPointerOverUi();

    // The raycast targets under a screen point now, top-most first.
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    // The top-most one's object, or null.
    static GameObject* Raycast(Vector2 screenPoint);

    // The object holding the current press, and the one the pointer is over (null when none).
    static GameObject* PressedObject();
    static GameObject* HoveredObject();

    // Routing is on by default; off, the pointer reaches no canvas (IsPointerOverUi reads false).
    static bool Enabled();
    static void SetEnabled(bool enabled);

    // One routing step now (the host runs one per frame after input polling).
    static void Process();
    // Hooks the routing into a host's frame (done for every host at its construction).
    static void Attach(Host& host);
};

} // namespace engine
