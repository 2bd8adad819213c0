// Input: the keyboard, the pointer and the touches as the current frame sees them.
//
// A backend (or an input script) feeds events at any time; they take effect when the next frame begins
// (Host phase Input), so a whole frame sees one picture and every edge ("went down this frame") lasts
// exactly one frame. Events that would undo one another within one frame (down then up of the same key,
// a finger's began then ended) are spread over consecutive frames: such an event waits for the next
// frame, and so does every later event of the same key, of the pointer or of the same finger.
//
// The pointer is the mouse, or else the first finger on the screen: a finger that touches while no other
// is down presses the pointer's primary button, moves it and releases it when it lifts. Touches come only
// from touch events (the mouse makes none). Positions are pixels from the bottom-left corner.
//
// Without a running Host every query reads as "nothing pressed".
#pragma once

#include "engine/input/InputEvents.h"
#include "engine/input/InputScript.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <vector>

namespace engine {

class Host;

class Input {
public:
    Input() = delete;

    // Backend side. Throws InvalidOperationException without a running Host.
    static void Feed(const KeyEvent& event);
    static void Feed(const PointerEvent& event);
    static void Feed(const TouchEvent& event);

    // Keys: went down this frame, is held, went up this frame.
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKey();
    static bool AnyKeyDown();

    // The pointer's position and its move since the previous frame.
    static Vector2 PointerPosition();
    static Vector2 PointerDelta();
    // The primary button (or the first finger): went down this frame, is held, went up this frame.
    static bool PointerPressed();
    static bool PointerHeld();
    static bool PointerReleased();
    // Any mouse button: 0 primary (left), 1 right, 2 middle; other numbers read false.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);

    // Fingers down this frame, including those that lifted this frame (phase Ended or Canceled), in the
    // order they touched.
    static std::int32_t TouchCount();
    // Throws ArgumentOutOfRangeException outside 0 … TouchCount() - 1.
    static Touch GetTouch(std::int32_t index);
    static std::vector<Touch> Touches();

    // Replays a script from the next frame on, on the engine's unscaled clock, alongside backend events.
    // Replaces a script still playing.
    static void Play(InputScript script);
    static void StopScript();
    // A script is playing and has events or swipes to come.
    static bool ScriptPlaying();

    // Releases everything held (keys up, buttons up, fingers canceled) at the next frame, for a window
    // that lost focus, and drops queued events.
    static void ReleaseAll();

    // The host's input, made (and hooked into its frame) on first use.
    static void Attach(Host& host);
};

} // namespace engine
