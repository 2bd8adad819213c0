// ElementInput: engine/input to the documents' panels.
#include "engine/uitk/ElementInput.h"

#include "engine/app/Screen.h"
#include "engine/input/Input.h"
#include "engine/time/Host.h"
#include "engine/time/Time.h"
#include "engine/uitk/Document.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine::uitk {

namespace {

// After input polling (order 0) and the gui's press handling (90), before the canvas routing (100).
constexpr std::int32_t kRoutingOrder = 95;

// Keys that go down in the same frame are delivered in this order, not in the order they were
// pressed. A key missing here does not reach a panel through Process.
constexpr std::array<KeyCode, 12> kKeys{KeyCode::Tab,       KeyCode::Return,     KeyCode::Space,
                                        KeyCode::Escape,    KeyCode::UpArrow,    KeyCode::DownArrow,
                                        KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::PageUp,
                                        KeyCode::PageDown,  KeyCode::Home,       KeyCode::End};

// One per host, held as a host service. Wheel notches collect here between routing steps.
struct RoutingState {
    std::vector<Vector2> wheel;
    Ref<Document> captured; // the document a held press started on
    Ref<Document> focused;  // the document pressed last
    bool over = false;
};

// The early return makes setup happen once per host: registering the system a second time would
// route each frame's input twice.
RoutingState& StateOf(Host& host) {
    if (RoutingState* existing = host.FindService<RoutingState>()) {
        return *existing;
    }
    RoutingState& made = host.Service<RoutingState>();
    Input::Attach(host);
    host.Systems().Add(
        FramePhase::Input, [] { ElementInput::Process(); }, kRoutingOrder);
    return made;
}

// Exists for its initializer, which registers the setup step during static initialization, before
// hosts are constructed.
const bool attached = [] {
    Host::AddSetup([](Host& host) { StateOf(host); });
    return true;
}();

} // namespace

// Without a current host the notches are dropped.
void ElementInput::FeedScroll(Vector2 notches) {
    if (Host* host = Host::TryCurrent()) {
        StateOf(*host).wheel.push_back(notches);
    }
}

bool ElementInput::IsPointerOverElement() {
    Host* host = Host::TryCurrent();
    return host != nullptr && StateOf(*host).over;
}

void ElementInput::Attach(Host& host) {
    StateOf(host);
}

void ElementInput::Process() {
    Host* host = Host::TryCurrent();
    if (host == nullptr) {
        return;
    }
    RoutingState& state = StateOf(*host);
    // Reused from frame to frame; the walk below goes over this frame's list whatever the documents do.
    static thread_local std::vector<Document*> active;
    Document::ActiveDocuments(active);
    const std::vector<Document*>& documents = active;
    const double now = Time::UnscaledTimeSinceStartAsDouble();
    for (Document* document : documents) {
        document->FitToScreen();
        Panel& panel = document->GetPanel();
        panel.Update();
        panel.Tick(now);
        // Scheduled actions may have changed the tree: hit tests must see the result.
        panel.Update();
    }

    const Vector2 screen = Input::PointerPosition();
    // Input measures y from the bottom and panels from the top: on a screen 1080 high, y = 1000
    // becomes 80.
    const Vector2 point{screen.x, static_cast<float>(Screen::Height()) - screen.y};
    Document* top = nullptr;
    // The list is in draw order, so walking it backwards finds the document painted last, on top,
    // first.
    for (auto it = documents.rbegin(); it != documents.rend(); ++it) {
        if ((*it)->GetPanel().Pick(point) != nullptr) {
            top = *it;
            break;
        }
    }
    Document* captured = state.captured.Get();
    // A document disabled or gone during a held press loses its capture, and the pointer then goes
    // to the top-most document again.
    if (captured != nullptr && !captured->IsActiveAndEnabled()) {
        captured = nullptr;
        state.captured.Reset();
    }
    // At most one document gets the move; the others are told the pointer left, so none keeps a
    // stale hover. During a capture that one is the captured document, even if another lies under
    // the pointer.
    for (Document* document : documents) {
        if (document == captured || (captured == nullptr && document == top)) {
            document->GetPanel().PointerMove(point);
        } else {
            document->GetPanel().PointerLeave();
        }
    }

    if (Input::PointerPressed()) {
        // A press outside a document closes its pop-ups, also when the press hits no document. The
        // pressed document is left to deal with its own in PointerDown.
        for (Document* document : documents) {
            if (document != top && document->GetPanel().HasPopups()) {
                document->GetPanel().ClosePopups();
            }
        }
        // Focus moves only when the panel accepts the press, so a press on empty space leaves the
        // keys with the previous document.
        if (top != nullptr && top->GetPanel().PointerDown(point, now)) {
            state.focused = top;
            if (top->GetPanel().HasCapture()) {
                state.captured = top;
                // The local copy is updated too, so a press and release within one frame still
                // delivers PointerUp below.
                captured = top;
            }
        }
    }
    // Set before the release clears the capture, so the frame of the release still counts as over
    // an element.
    state.over = top != nullptr || captured != nullptr;
    if (Input::PointerReleased()) {
        if (captured != nullptr) {
            captured->GetPanel().PointerUp(point);
        }
        state.captured.Reset();
    }

    if (!state.wheel.empty()) {
        if (top != nullptr) {
            for (const Vector2 notches : state.wheel) {
                top->GetPanel().Scroll(point, notches);
            }
        }
        // Cleared even when no document was under the pointer, so old notches cannot scroll
        // something later.
        state.wheel.clear();
    }

    Document* focused = state.focused.Get();
    // A disabled document gets no keys but stays remembered, so it receives them again once
    // enabled, unless another was pressed meanwhile.
    if (focused != nullptr && focused->IsActiveAndEnabled()) {
        const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
        for (const KeyCode key : kKeys) {
            if (Input::GetKeyDown(key)) {
                focused->GetPanel().KeyDown(key, shift);
            }
        }
    }
}

} // namespace engine::uitk
