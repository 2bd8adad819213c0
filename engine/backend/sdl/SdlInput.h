// SdlInput: SDL events into the engine — keys, the mouse as the pointer (its wheel scrolls the element
// trees), touches, and the window's focus, minimise and close as the application's focus, pause and quit.
// Positions become screen pixels from the bottom-left corner (SDL counts window points from the top-left; on
// a high-density display a point covers several pixels).
//
// Multi-touch on a desktop: holding Ctrl while pressing the left button puts `multiTouchFingers` fingers
// down side by side (80 px apart, centred on the pointer, as the input scripts' "touch N fingers"); they
// follow the mouse and lift with the button. Touch screens' fingers arrive as touches; SDL's own
// touch-to-mouse copies are ignored, since the engine's pointer already follows the first finger.
#pragma once

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace engine {

class SdlInput {
public:
    static constexpr float kChordSpacing = 80.0f;

    explicit SdlInput(int multiTouchFingers = 3);

    // The window the events belong to and its size in points and in pixels.
    void SetWindow(std::uint32_t windowId, int pointsWide, int pointsHigh, int pixelsWide, int pixelsHigh);
    // Runs when the window's size changes (before the event's input is routed).
    void SetResizeHandler(std::function<void()> handler) { onResize_ = std::move(handler); }

    // Routes one event; false when it is not one the engine takes.
    bool Handle(const SDL_Event& event);

    // A window point (from the top-left) as a screen pixel (from the bottom-left).
    Vector2 ToScreen(float x, float y) const;
    // And back (for tests and tools that synthesise events).
    Vector2 ToWindow(Vector2 screen) const;

    // The engine's key for an SDL key; none for keys the engine does not know.
    static std::optional<KeyCode> MapKey(SDL_Keycode key);
    // Fingers of the Ctrl-click gesture (at least 2).
    int MultiTouchFingers() const { return fingers_; }
    bool ChordActive() const { return !chord_.empty(); }

private:
    bool HandleWindow(const SDL_WindowEvent& event);
    bool HandleMouseButton(const SDL_MouseButtonEvent& event);
    bool HandleTouch(const SDL_TouchFingerEvent& event);
    bool OurWindow(std::uint32_t windowId) const { return windowId == 0 || windowId == windowId_; }
    std::int32_t FreeFingerId() const;
    void MoveChord(Vector2 center);
    void EndChord();

    struct Finger {
        SDL_FingerID sdl;
        std::int32_t id;
    };

    int fingers_;
    std::uint32_t windowId_ = 0;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float pixelsHigh_ = 1.0f;
    float pixelsWide_ = 1.0f;
    std::function<void()> onResize_;
    std::vector<Finger> touches_;
    std::vector<std::int32_t> chord_;
    bool minimized_ = false;
};

} // namespace engine
