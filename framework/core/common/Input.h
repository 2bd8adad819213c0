// Input: a per-frame picture of the pointer (positions in viewport units and pixels, frame deltas, swipe
// deltas, the offset from the screen's centre) over the engine's input, swipe tests on it, and the
// engine's key state. The picture is written once per frame by the Engine component of the hidden
// persistent "input" object, made on first use of Input; it runs before the other components' frame
// hooks, so every component reads this frame's picture.
//
// Without a running engine every value reads as zero and nothing as pressed.
#pragma once

#include "engine/core/Component.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace quorvel::Common::Runtime {

class Input {
public:
    Input() = delete;

    static constexpr float SWIPE_THRESHOLD = 0.01f;

    // The per-frame picture; written only by Engine.
    struct State {
        engine::Vector2 pointerPosition;
        engine::Vector2 lastPointerPosition;
        engine::Vector2 lastPointerScreenPosition;
        engine::Vector2 pointerDelta;
        engine::Vector2 pointerScreenDelta;
        engine::Vector2 pointerSwipeDelta;
        engine::Vector2 pointerSwipeScreenDelta;
        engine::Vector2 pointerOffsetFromCenter;
        // The pointer positions at the previous frame of a press.
        engine::Vector2 lastPointerSwipedPosition;
        engine::Vector2 lastPointerSwipedScreenPosition;
        bool pointerPressedLastFrame = false;
    };

    class Engine final : public engine::Component {
    public:
        const State& Picture() const { return state_; }
        // One update of the picture from the engine's pointer (the frame hook calls it).
        void Refresh();
        // Starts the "last" positions where the pointer is, so the first delta is no jump from the corner.
        void OnWake() override;
        void OnUpdate() override { Refresh(); }

    private:
        State state_;
    };

    // The threshold of the swipe tests without an argument (SWIPE_THRESHOLD at first).
    static float SwipeThreshold();
    static void SetSwipeThreshold(float threshold);

    // Viewport units (0 … 1).
    static engine::Vector2 PointerPosition();
    static engine::Vector2 LastPointerPosition();
    // Pixels.
    static engine::Vector2 LastPointerScreenPosition();
    // Since the previous frame, viewport units and pixels.
    static engine::Vector2 PointerDelta();
    static engine::Vector2 PointerScreenDelta();
    // Since the previous frame of the current press; zero once it is released.
    static engine::Vector2 PointerSwipeDelta();
    static engine::Vector2 PointerSwipeScreenDelta();
    // The pointer was held at the last update of the picture.
    static bool PointerPressedLastFrame();
    // -1 … 1 on each axis, 0 at the screen's centre.
    static engine::Vector2 PointerOffsetFromCenter();

    // The pointer's pixel position, read from the engine now.
    static engine::Vector2 PointerScreenPosition();
    static engine::Vector2 ScreenPointToViewport(engine::Vector2 point);
    static engine::Vector2 ViewportPointToScreen(engine::Vector2 point);

    // The primary pointer went down this frame, is held, went up this frame.
    static bool PointerPressed();
    static bool PointerPressing();
    static bool PointerUp();

    // Held last frame and now, and the frame delta along `axis` (x and y only) longer than the threshold
    // clamped to 0 … 1.
    static bool Swipe(engine::Vector3 axis, float threshold);
    static bool HorizontalSwipe(float threshold);
    static bool VerticalSwipe(float threshold);
    // The directional tests compare the delta with the threshold as given, so for thresholds within 0 … 1
    // BottomSwipe and LeftSwipe mean a move below -threshold.
    static bool UpSwipe(float threshold);
    static bool BottomSwipe(float threshold);
    static bool LeftSwipe(float threshold);
    static bool RightSwipe(float threshold);
    static bool HorizontalSwipe() { return HorizontalSwipe(SwipeThreshold()); }
    static bool VerticalSwipe() { return VerticalSwipe(SwipeThreshold()); }
    static bool UpSwipe() { return UpSwipe(SwipeThreshold()); }
    static bool BottomSwipe() { return BottomSwipe(SwipeThreshold()); }
    static bool LeftSwipe() { return LeftSwipe(SwipeThreshold()); }
    static bool RightSwipe() { return RightSwipe(SwipeThreshold()); }

    static bool GetKeyDown(engine::KeyCode key);
    static bool GetKey(engine::KeyCode key);
    static bool GetKeyUp(engine::KeyCode key);

    // The Engine on "input", made (and kept across scene changes) on first use in the running engine;
    // null without one.
    static Engine* GetEngine();
};

} // namespace quorvel::Common::Runtime
