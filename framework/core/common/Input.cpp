// Input: the per-frame pointer update, the swipe tests and the persistent "input" object.
#include "framework/core/common/Input.h"

#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/scene/Scene.h"
#include "engine/time/Host.h"

// Before every other component's frame hook, so that they all read this frame's picture.
QV_TYPE(quorvel::Common::Runtime::Input::Engine, "quorvel.Common.Runtime.Input+Engine")
    .Base<engine::Component>()
    .Module("quorvel.Common.Runtime")
    .ExecutionOrder(-10000);

namespace quorvel::Common::Runtime {

namespace {

engine::Ref<Input::Engine> sharedEngine;
// Held outside the Engine component, so a value set earlier carries over when a new component is
// made.
float swipeThreshold = Input::SWIPE_THRESHOLD;

// Getters of stored values read through this, so the first one called also creates the updating
// component. Without a running engine they get a shared default State, which spares each of them a
// null check.
const Input::State& Picture() {
    static const Input::State none;
    const Input::Engine* engine = Input::GetEngine();
    return engine != nullptr ? engine->Picture() : none;
}

engine::Vector2 ScreenSize() {
    return {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
}

} // namespace

// The order matters: deltas are taken against the previous positions first, and only then are
// those overwritten with the current ones. A second call in the same frame would compare an
// unmoved pointer with itself and reduce the frame delta to zero.
void Input::Engine::Refresh() {
    const engine::Vector2 screen = engine::Input::PointerPosition();
    State& s = state_;
    s.pointerPosition = ScreenPointToViewport(screen);
    s.pointerDelta = s.pointerPosition - s.lastPointerPosition;
    s.pointerScreenDelta = screen - s.lastPointerScreenPosition;
    // Tested before the held case because a fresh press may also count as held. It only records
    // the starting point: after a press that ended at 0.8, a new one at 0.2 must not yield a swipe
    // of -0.6.
    if (engine::Input::PointerPressed()) {
        s.lastPointerSwipedPosition = s.pointerPosition;
        s.lastPointerSwipedScreenPosition = screen;
    } else if (engine::Input::PointerHeld()) {
        s.pointerSwipeDelta = s.pointerPosition - s.lastPointerSwipedPosition;
        s.lastPointerSwipedPosition = s.pointerPosition;
        s.pointerSwipeScreenDelta = screen - s.lastPointerSwipedScreenPosition;
        s.lastPointerSwipedScreenPosition = screen;
    } else if (engine::Input::PointerReleased()) {
        // Cleared on release, since no other branch zeroes them and the last drag would otherwise
        // keep being reported.
        s.pointerSwipeDelta = engine::Vector2();
        s.pointerSwipeScreenDelta = engine::Vector2();
    }
    s.lastPointerPosition = s.pointerPosition;
    s.lastPointerScreenPosition = screen;
    // Maps 0 … 1 to -1 … 1: 0.5 gives 0 and 0.25 gives -0.5.
    s.pointerOffsetFromCenter = s.pointerPosition * 2.0f - engine::Vector2(1.0f, 1.0f);
    s.pointerPressedLastFrame = engine::Input::PointerHeld();
}

void Input::Engine::OnWake() {
    const engine::Vector2 screen = engine::Input::PointerPosition();
    state_.lastPointerScreenPosition = screen;
    state_.lastPointerPosition = ScreenPointToViewport(screen);
}

Input::Engine* Input::GetEngine() {
    if (Engine* existing = sharedEngine.Get()) {
        return existing;
    }
    // Returns before an object is created or cached, so a later call can still make the component
    // once an engine runs.
    if (engine::Host::TryCurrent() == nullptr) {
        return nullptr;
    }
    engine::GameObject* object = engine::GameObject::Create("input");
    engine::KeepAcrossScenes(object);
    Engine* made = object->AddComponent<Engine>();
    sharedEngine = made;
    return made;
}

float Input::SwipeThreshold() {
    // The result is dropped: the call only makes sure the updating component exists, as in the
    // button and key queries below.
    GetEngine();
    return swipeThreshold;
}

void Input::SetSwipeThreshold(float threshold) {
    GetEngine();
    swipeThreshold = threshold;
}

engine::Vector2 Input::PointerPosition() {
    return Picture().pointerPosition;
}
engine::Vector2 Input::LastPointerPosition() {
    return Picture().lastPointerPosition;
}
engine::Vector2 Input::LastPointerScreenPosition() {
    return Picture().lastPointerScreenPosition;
}
engine::Vector2 Input::PointerDelta() {
    return Picture().pointerDelta;
}
engine::Vector2 Input::PointerScreenDelta() {
    return Picture().pointerScreenDelta;
}
engine::Vector2 Input::PointerSwipeDelta() {
    return Picture().pointerSwipeDelta;
}
engine::Vector2 Input::PointerSwipeScreenDelta() {
    return Picture().pointerSwipeScreenDelta;
}
bool Input::PointerPressedLastFrame() {
    return Picture().pointerPressedLastFrame;
}
engine::Vector2 Input::PointerOffsetFromCenter() {
    return Picture().pointerOffsetFromCenter;
}

engine::Vector2 Input::PointerScreenPosition() {
    GetEngine();
    return engine::Input::PointerPosition();
}

engine::Vector2 Input::ScreenPointToViewport(engine::Vector2 point) {
    const engine::Vector2 screen = ScreenSize();
    // On a 1920 by 1080 screen the pixel (960, 270) becomes (0.5, 0.25).
    return {point.x / screen.x, point.y / screen.y};
}

engine::Vector2 Input::ViewportPointToScreen(engine::Vector2 point) {
    const engine::Vector2 screen = ScreenSize();
    return {point.x * screen.x, point.y * screen.y};
}

bool Input::PointerPressed() {
    GetEngine();
    return engine::Input::PointerPressed();
}
bool Input::PointerPressing() {
    GetEngine();
    return engine::Input::PointerHeld();
}
bool Input::PointerUp() {
    GetEngine();
    return engine::Input::PointerReleased();
}

bool Input::Swipe(engine::Vector3 axis, float threshold) {
    if (!PointerPressedLastFrame() || !PointerPressing()) {
        return false;
    }
    const engine::Vector2 delta = PointerDelta();
    // The axis weights each component, so with (1, 0, 0) a delta of (0.03, 0.2) counts as 0.03. A
    // longer axis scales the length up.
    const engine::Vector3 along(axis.x * delta.x, axis.y * delta.y, 0.0f);
    // A length carries no sign, so this test says nothing of direction. The comparison is strict:
    // even with a negative threshold, clamped to 0, a motionless pointer is no swipe.
    return along.Magnitude() > engine::Mathf::Clamp01(threshold);
}

bool Input::HorizontalSwipe(float threshold) {
    return Swipe(engine::Vector3(1.0f, 0.0f, 0.0f), threshold);
}
bool Input::VerticalSwipe(float threshold) {
    return Swipe(engine::Vector3(0.0f, 1.0f, 0.0f), threshold);
}
bool Input::UpSwipe(float threshold) {
    return VerticalSwipe(threshold) && PointerDelta().y > threshold;
}
bool Input::BottomSwipe(float threshold) {
    // The length test has already ruled out moves within the threshold, so this only picks the
    // sign: at 0.01, a delta of -0.03 passes and 0.03 does not.
    return VerticalSwipe(threshold) && PointerDelta().y < threshold;
}
bool Input::LeftSwipe(float threshold) {
    return HorizontalSwipe(threshold) && PointerDelta().x < threshold;
}
bool Input::RightSwipe(float threshold) {
    return HorizontalSwipe(threshold) && PointerDelta().x > threshold;
}

bool Input::GetKeyDown(engine::KeyCode key) {
    GetEngine();
    return engine::Input::GetKeyDown(key);
}
bool Input::GetKey(engine::KeyCode key) {
    GetEngine();
    return engine::Input::GetKey(key);
}
bool Input::GetKeyUp(engine::KeyCode key) {
    GetEngine();
    return engine::Input::GetKeyUp(key);
}

} // namespace quorvel::Common::Runtime
