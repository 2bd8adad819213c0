// InputScript: timed input for headless runs and tests, replayed on the engine's clock (Input::Play).
//
// One command per line; blank lines and everything after '#' are ignored. A line starts with its time:
// seconds from the start of playback ("1.5"), or seconds after the previous line ("+0.25"). Times never go
// back. Positions are pixels from the bottom-left corner.
//
//     0.50 tap 540 900                 pointer down, and up again on the next frame
//     0.60 down 100 200 [right]        pointer button down (left unless named: left, right, middle)
//     0.70 move 120 260                pointer moves
//     0.80 up [120 260] [right]        pointer button up (where it is, unless a position is given)
//     1.00 hold 540 900 0.4            pointer down, up 0.4 s later
//     1.00 swipe 100 900 900 900 0.25  pointer down at the first point, moves every frame, up at the second
//     1.00 key Escape down             key down, up or press (down, and up on the next frame)
//     1.20 touch 3 fingers [540 900 [0.5]]
//                                      fingers 0 … n-1 touch side by side (80 px apart) at the point (the
//                                      screen's centre by default) and lift on the next frame, or after the
//                                      given seconds
//     1.50 touch 0 began 300 400       one finger: began, moved (both with a position), ended, canceled
//
// Events that would undo one another within a frame (a key down and up, a tap's press and release)
// reach the game on consecutive frames, so every edge is seen for exactly one frame.
#pragma once

#include "engine/input/InputEvents.h"
#include "engine/math/Vector2.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class InputScript {
public:
    // A pointer drag from one point to another over a time.
    struct Swipe {
        Vector2 from;
        Vector2 to;
        double seconds = 0.0;
    };
    using Event = std::variant<KeyEvent, PointerEvent, TouchEvent, Swipe>;
    struct Entry {
        double time = 0.0; // seconds from the start of playback
        Event event;
        int line = 0; // where it was written
    };

    InputScript() = default;

    // Throws FormatException "<source>:<line>:<column>: <what is wrong>".
    static InputScript Parse(std::string_view text, std::string_view sourceName = "input script");
    // Reads and parses a file (errors name the path). Throws engine::Exception when it cannot be read.
    static InputScript Load(const std::filesystem::path& path);

    // Ordered by time (events of one time in the order written).
    const std::vector<Entry>& Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }
    // The time of the last event (the end of the last swipe included).
    double Duration() const;

    // Appends an event (times must not go back; throws ArgumentException otherwise).
    void Add(double time, Event event);

private:
    std::vector<Entry> entries_;
};

// An event as it reaches the input state.
using InputEvent = std::variant<KeyEvent, PointerEvent, TouchEvent>;

// Plays a script: each Advance appends the events due by `seconds` of playback, in order, and the pointer
// moves of running swipes.
class InputScriptPlayer {
public:
    explicit InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

    void Advance(double seconds, std::vector<InputEvent>& out);
    bool Finished() const { return next_ >= script_.Entries().size() && swipes_.empty(); }
    const InputScript& Script() const { return script_; }

private:
    struct Running {
        InputScript::Swipe swipe;
        double start;
    };
    InputScript script_;
    std::size_t next_ = 0;
    std::vector<Running> swipes_;
};

} // namespace engine
