// KeyCode: the keyboard keys the engine reports, with their names (as scripts and content write them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// Printable keys carry their ASCII code; the others sit above 255.
enum class KeyCode : std::uint16_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Quote = 39,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Alpha0 = 48,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Semicolon = 59,
    Equals = 61,
    LeftBracket = 91,
    Backslash = 92,
    RightBracket = 93,
    BackQuote = 96,
    A = 97,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 127,
    UpArrow = 256,
    DownArrow,
    RightArrow,
    LeftArrow,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    F1 = 270,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift = 300,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    LeftCommand,
    RightCommand,
};

// One more than the largest key value: the size of per-key tables.
inline constexpr std::size_t KeyCodeCount = 308;

// The key's name ("Escape", "A", "Alpha1", "F5", "LeftShift"); empty for values that are not keys.
std::string_view KeyName(KeyCode key);
// A key by name, ignoring case. Besides the names above: "Enter" and "Return", "Esc", "Up", "Down",
// "Left", "Right", a single letter or digit ("a", "7"), "Shift", "Ctrl"/"Control", "Alt", "Cmd"/"Command"
// (the left keys), "Backtick".
std::optional<KeyCode> ParseKeyCode(std::string_view name);

} // namespace engine
