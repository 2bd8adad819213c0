// EventSystem: per-frame pointer routing to the interface's handlers.
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Transform.h"
#include "engine/gui/GuiFrame.h"
#include "engine/input/Input.h"
#include "engine/time/Host.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasDrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiWorld.h"
#include "engine/uitk/ElementInput.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace engine {

namespace {

// After input polling (order 0), the gui's press handling (order 90) and the element routing (order 95).
constexpr std::int32_t kRoutingOrder = 100;
// Presses on the same object within this many seconds count as one multi-click.
constexpr double kMultiClickSeconds = 0.3;

// Routes one pointer through the interface of a host. The state is a per-host service, and
// creating it also hooks Process into the input phase. Each step builds the draw list, picks the
// top-most target, updates hover, then presses, drags and releases against the same
// PointerEventData, whose references carry a press from one frame to the next. Objects are held as
// Ref because the handlers called in between may destroy them.
struct RoutingState {
    PointerEventData pointer;
    std::vector<Ref<GameObject>> hovered; // objects that got enter and not yet exit, nearest first
    std::vector<CanvasDrawItem> items;    // reused draw list
    // Reused by UpdateHover every frame: the target's chain and the hovered list it started from.
    std::vector<Ref<GameObject>> chain;
    std::vector<Ref<GameObject>> previous;
    Ref<GameObject> lastPress;
    bool positionKnown = false;
    bool overUi = false;
    bool enabled = true;
};

RoutingState& StateOf(Host& host) {
    if (RoutingState* existing = host.FindService<RoutingState>()) {
        return *existing;
    }
    // Reached once per host: later calls return early above, so the routing system is not added
    // twice and a pointer event is not sent twice in a frame.
    RoutingState& made = host.Service<RoutingState>();
    Input::Attach(host);
    GuiFrame::Attach(host);
    host.Systems().Add(
        FramePhase::Input, [] { EventSystem::Process(); }, kRoutingOrder);
    return made;
}

// Runs during static initialisation, so the setup is registered without anyone calling into this
// code.
const bool attached = [] {
    Host::AddSetup([](Host& host) { StateOf(host); });
    return true;
}();

// Null only when no host is current. Otherwise the state is made on demand, so even a plain query
// such as IsPointerOverUi can be the call that attaches the routing.
RoutingState* TryState() {
    Host* host = Host::TryCurrent();
    return host != nullptr ? &StateOf(*host) : nullptr;
}

// The running components of an object that implement H.
template <class H> bool HasHandler(const GameObject& object) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        Component* component = object.GetComponentAt(i);
        // Handler interfaces do not derive from Component, so this casts across the component's
        // actual class, which needs the dynamic type.
        if (dynamic_cast<H*>(component) != nullptr && component->IsActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

// The object itself or its nearest ancestor with a handler H.
template <class H> GameObject* EventHandler(GameObject* object) {
    for (Transform* at = object != nullptr ? object->GetTransform() : nullptr; at != nullptr;
         at = at->Parent()) {
        if (HasHandler<H>(*at->GetGameObject())) {
            return at->GetGameObject();
        }
    }
    return nullptr;
}

// Sends the event to every running handler H on the object; handlers may destroy anything meanwhile.
template <class H, class F> bool Execute(GameObject* object, F&& send) {
    if (object == nullptr) {
        return false;
    }
    // The matches are collected first, since a handler may add or remove components while the
    // events go out.
    std::vector<Ref<Component>> handlers;
    for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
        Component* component = object->GetComponentAt(i);
        if (dynamic_cast<H*>(component) != nullptr && component->IsActiveAndEnabled()) {
            handlers.emplace_back(component);
        }
    }
    for (const Ref<Component>& ref : handlers) {
        // Checked again just before the call: an earlier handler in the list may have destroyed or
        // disabled this one.
        if (Component* component = ref.Get(); component != nullptr && component->IsActiveAndEnabled()) {
            auto* handler = dynamic_cast<H*>(component);
            InvokeHook(component, [&] { send(*handler); });
        }
    }
    // True when a handler was found at the start, even if none was still running when its turn
    // came.
    return !handlers.empty();
}

GameObject* TopMost(const std::vector<CanvasDrawItem>& items, Vector2 point) {
    // The list is in drawing order, so walking it backwards meets the top-most graphic first. The
    // search ends at the first hit whether or not anything above it handles events, which is how a
    // plain picture shields what lies beneath.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const Graphic* graphic = it->graphic;
        if (it->blocksRaycasts && graphic->RaycastTarget() && graphic->IsActiveAndEnabled() &&
            graphic->ContainsScreenPoint(point)) {
            return graphic->GetGameObject();
        }
    }
    return nullptr;
}

bool Contains(const std::vector<Ref<GameObject>>& list, const Ref<GameObject>& object) {
    return std::find(list.begin(), list.end(), object) != list.end();
}

// Exit for the hovered objects the new target is not under, then enter for the new target and its
// ancestors that were not hovered yet, nearest first both times.
void UpdateHover(RoutingState& state, const Ref<GameObject>& target) {
    std::vector<Ref<GameObject>>& chain = state.chain;
    chain.clear();
    // The target comes first and its root last. With a null target the chain stays empty, so
    // everything hovered gets its exit.
    for (Transform* at = target ? target->GetTransform() : nullptr; at != nullptr; at = at->Parent()) {
        chain.emplace_back(at->GetGameObject());
    }
    PointerEventData& pointer = state.pointer;
    std::vector<Ref<GameObject>>& previous = state.previous;
    // The loop below erases from the hovered list, so it walks a copy. Example: with the pointer
    // moving from a button to an icon in the same panel, only the button gets exit and only the
    // icon gets enter; the panel is in both chains and hears nothing.
    previous.assign(state.hovered.begin(), state.hovered.end());
    for (const Ref<GameObject>& object : previous) {
        if (!Contains(chain, object)) {
            // Removed before the event is sent, so the object already counts as left while its
            // exit handler runs.
            std::erase(state.hovered, object);
            Execute<IPointerExitHandler>(object.Get(),
                                         [&](IPointerExitHandler& h) { h.OnPointerExit(pointer); });
        }
    }
    for (const Ref<GameObject>& object : chain) {
        // The second test skips objects that an earlier exit or enter handler destroyed.
        if (!Contains(state.hovered, object) && object) {
            state.hovered.push_back(object);
            Execute<IPointerEnterHandler>(object.Get(),
                                          [&](IPointerEnterHandler& h) { h.OnPointerEnter(pointer); });
        }
    }
    // Set last: during the exit and enter handlers pointerEnter still names the previous target.
    pointer.pointerEnter = target;
}

// Records the press and chooses which objects own it until Release. The press owner and the drag
// owner are looked up separately, so they can differ: a button inside a draggable list takes the
// press while the list takes the drag.
void Press(RoutingState& state, const Ref<GameObject>& target) {
    PointerEventData& pointer = state.pointer;
    pointer.pressPosition = pointer.position;
    pointer.dragging = false;
    pointer.used = false;
    pointer.rawPointerPress = target;
    // Handlers may destroy anything, the target included: objects are re-read through references.
    Ref<GameObject> pressed = EventHandler<IPointerDownHandler>(target.Get());
    if (pressed) {
        Execute<IPointerDownHandler>(pressed.Get(),
                                     [&](IPointerDownHandler& h) { h.OnPointerDown(pointer); });
    } else {
        // No event is sent here. The click handler is only remembered as the press owner, so that
        // Release can match it.
        pressed = EventHandler<IPointerClickHandler>(target.Get());
    }
    const double now = Time::UnscaledTimeSinceStartAsDouble();
    // Counted after the down handlers, which therefore still see the previous count. The gap is
    // measured from the press before, not from the first of the series: presses on one object at
    // 10.0, 10.2 and 10.6 seconds give 1, 2 and then 1 again, as the last gap is 0.4. A press that
    // nothing took always gives 1.
    if (pressed && pressed == state.lastPress && now - pointer.clickTime < kMultiClickSeconds) {
        ++pointer.clickCount;
    } else {
        pointer.clickCount = 1;
    }
    pointer.clickTime = now;
    state.lastPress = pressed;
    pointer.pointerPress = pressed;
    pointer.pointerDrag = EventHandler<IDragHandler>(target.Get());
}

void Drag(RoutingState& state) {
    PointerEventData& pointer = state.pointer;
    GameObject* dragged = pointer.pointerDrag.Get();
    if (dragged == nullptr) {
        return;
    }
    if (!pointer.dragging) {
        pointer.dragging = true;
        // The first move sends begin and drag in the same frame, with no minimum distance.
        Execute<IBeginDragHandler>(dragged, [&](IBeginDragHandler& h) { h.OnBeginDrag(pointer); });
    }
    // Read again through the reference, as a begin handler may have destroyed the object.
    Execute<IDragHandler>(pointer.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(pointer); });
}

// Sends up, then click, then end of drag. The press fields are cleared only after that, so all
// these handlers can still read them.
void Release(RoutingState& state, const Ref<GameObject>& target) {
    PointerEventData& pointer = state.pointer;
    Execute<IPointerUpHandler>(pointer.pointerPress.Get(),
                               [&](IPointerUpHandler& h) { h.OnPointerUp(pointer); });
    // Read after the up handlers, which may have destroyed the object.
    GameObject* pressed = pointer.pointerPress.Get();
    // The owner must itself be the nearest click handler above the release point. If a child took
    // the press with a down handler and only its parent handles clicks, the two differ and no
    // click is sent. Having dragged does not rule out a click; a click handler can tell by the
    // dragging flag, still set here.
    if (pressed != nullptr && EventHandler<IPointerClickHandler>(target.Get()) == pressed) {
        Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(pointer); });
    }
    if (pointer.dragging) {
        Execute<IEndDragHandler>(pointer.pointerDrag.Get(),
                                 [&](IEndDragHandler& h) { h.OnEndDrag(pointer); });
    }
    pointer.pointerPress.Reset();
    pointer.rawPointerPress.Reset();
    pointer.pointerDrag.Reset();
    pointer.dragging = false;
}

void RefreshSelectables() {
    auto* ui = detail::UiWorld::TryCurrent();
    if (ui == nullptr) {
        return;
    }
    std::erase_if(ui->selectables, [](const Ref<Selectable>& ref) { return !ref; });
    // A copy, as a visual update may add or remove selectables; reused from frame to frame.
    static thread_local std::vector<Ref<Selectable>> selectables;
    selectables.assign(ui->selectables.begin(), ui->selectables.end());
    for (const Ref<Selectable>& ref : selectables) {
        // An earlier visual update may have destroyed this one since the copy was made.
        if (Selectable* selectable = ref.Get()) {
            InvokeHook(selectable, [selectable] { selectable->UpdateVisualState(); });
        }
    }
}

} // namespace

bool EventSystem::IsPointerOverUi() {
    const RoutingState* state = TryState();
    return state != nullptr && state->overUi;
}

// Builds a fresh draw list, so it reflects the interface at the time of the call rather than at
// the last routing step. Gui buttons and document elements are not considered here, unlike in
// Process.
std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) {
    std::vector<RaycastResult> results;
    const std::vector<CanvasDrawItem> items = CanvasDrawList::Build();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Graphic* graphic = it->graphic;
        if (it->blocksRaycasts && graphic->RaycastTarget() && graphic->ContainsScreenPoint(screenPoint)) {
            results.push_back({graphic->GetGameObject(), graphic, it->canvas});
        }
    }
    return results;
}

GameObject* EventSystem::Raycast(Vector2 screenPoint) {
    const std::vector<CanvasDrawItem> items = CanvasDrawList::Build();
    return TopMost(items, screenPoint);
}

GameObject* EventSystem::PressedObject() {
    const RoutingState* state = TryState();
    return state != nullptr ? state->pointer.pointerPress.Get() : nullptr;
}

// The raycast target itself, which need not have a handler; null after a finger lifts.
GameObject* EventSystem::HoveredObject() {
    const RoutingState* state = TryState();
    return state != nullptr ? state->pointer.pointerEnter.Get() : nullptr;
}

bool EventSystem::Enabled() {
    const RoutingState* state = TryState();
    // Without a host this reads as on, the default of a new state.
    return state == nullptr || state->enabled;
}

void EventSystem::SetEnabled(bool enabled) {
    RoutingState* state = TryState();
    if (state == nullptr) {
        return;
    }
    // Changed before the exit events below, so their handlers already read the routing as off.
    state->enabled = enabled;
    if (!enabled) {
        // Whatever was pressed or hovered is let go without a click.
        UpdateHover(*state, Ref<GameObject>());
        state->pointer.pointerPress.Reset();
        state->pointer.rawPointerPress.Reset();
        state->pointer.pointerDrag.Reset();
        state->pointer.dragging = false;
        state->overUi = false;
    }
}

void EventSystem::Process() {
    RoutingState* found = TryState();
    if (found == nullptr) {
        return;
    }
    RoutingState& state = *found;
    if (!state.enabled) {
        state.overUi = false;
        return;
    }
    // The items point at graphics directly, so the list is searched below before the first handler
    // runs and could destroy one of them.
    CanvasDrawList::Build(state.items);

    PointerEventData& pointer = state.pointer;
    const Vector2 position = Input::PointerPosition();
    const bool touch = Input::TouchCount() > 0;
    // Must come before the position is overwritten. The first step has no earlier position, and a
    // zero move keeps it from looking like a jump from the origin.
    pointer.delta = state.positionKnown ? position - pointer.position : Vector2::Zero();
    pointer.position = position;
    pointer.pointerId = touch ? Input::GetTouch(0).FingerId() : -1;
    pointer.button = PointerButton::Left;
    state.positionKnown = true;

    // Gui buttons and element-tree documents (the debug panel) are drawn over the canvases, and the
    // element routing ran just before this: a pointer they hold reaches no canvas.
    const GuiFrame* gui = GuiFrame::TryCurrent();
    const bool overGui = gui != nullptr && gui->HitTest(position);
    const bool overElement = uitk::ElementInput::IsPointerOverElement();
    // A null target makes the hover update send exits to the canvas objects and leaves a press
    // without an owner.
    const Ref<GameObject> target = overGui || overElement ? nullptr : TopMost(state.items, position);
    state.overUi = overGui || overElement || target;
    pointer.pointerCurrentRaycast = target;

    const bool pressed = Input::PointerPressed();
    const bool held = Input::PointerHeld();
    const bool released = Input::PointerReleased();

    // A mouse hovers at all times; a finger only while it touches.
    if (!touch || pressed || held) {
        UpdateHover(state, target);
    }
    // The order matters: enter precedes the press, and the press precedes the release, so a tap
    // that begins and ends within one frame still gives down, up and click.
    if (pressed) {
        Press(state, target);
    }
    // The frame of the press is left out, since its delta is the move that brought the pointer
    // there, not a drag.
    if (held && !pressed && !pointer.delta.Equals(Vector2::Zero())) {
        Drag(state);
    }
    if (released) {
        Release(state, target);
        if (touch) {
            UpdateHover(state, Ref<GameObject>());
        }
    }
    // Comes last, once this frame's handlers have run.
    RefreshSelectables();
}

void EventSystem::Attach(Host& host) {
    StateOf(host);
}

} // namespace engine
