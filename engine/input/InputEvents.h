// The input events a backend (or an input script) feeds in, and the per-frame record of a touch.
// Positions are in pixels with the origin at the bottom-left of the screen.
#pragma once

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <optional>

namespace engine {

struct KeyEvent {
    KeyCode key = KeyCode::None;
    bool down = true; // false: released
};

enum class PointerAction : std::uint8_t { Down, Up, Move };

// The mouse: 0 is the primary (left) button, 1 the right, 2 the middle one. Without a position the
// pointer stays where it is.
struct PointerEvent {
    PointerAction action = PointerAction::Move;
    std::optional<Vector2> position;
    int button = 0;
};

// Began: the finger touched the screen this frame; Moved: it moved this frame; Stationary: it is down and
// did not move; Ended: it left the screen this frame; Canceled: the system took it away this frame.
enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

// Fed with Began, Moved, Ended or Canceled (Stationary is what a frame without news says). Without a
// position the finger stays where it is (a Began without one starts at the origin).
struct TouchEvent {
    std::int32_t fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    std::optional<Vector2> position;
};

// One finger as this frame sees it.
class Touch {
public:
    Touch() = default;
    Touch(std::int32_t fingerId, Vector2 position, Vector2 deltaPosition, TouchPhase phase)
        : fingerId_(fingerId), position_(position), deltaPosition_(deltaPosition), phase_(phase) {}

    // Stable for as long as the finger stays down.
    std::int32_t FingerId() const { return fingerId_; }
    Vector2 Position() const { return position_; }
    // The move since the previous frame.
    Vector2 DeltaPosition() const { return deltaPosition_; }
    TouchPhase Phase() const { return phase_; }

private:
    friend class InputState;
    std::int32_t fingerId_ = 0;
    Vector2 position_;
    Vector2 deltaPosition_;
    Vector2 previous_; // position at the start of this frame
    TouchPhase phase_ = TouchPhase::Began;
};

} // namespace engine
