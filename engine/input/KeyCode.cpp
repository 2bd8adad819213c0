// Key names both ways, and the declaration of KeyCode for fields in content.
#include "engine/input/KeyCode.h"

#include "engine/core/TypeRegistry.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {
namespace {

// One key paired with one spelling of its name. Both tables below use it: kKeys for the official
// names, kAliases for extra spellings accepted when parsing. The names view string literals, which
// live as long as the program, so a view handed out by KeyName stays valid.
struct KeyEntry {
    KeyCode key;
    std::string_view name;
};

// The official names, one row per key. KeyName, ParseKeyCode and the type declaration all read
// this table, so a key added to the enum needs a row here as well; without one it has no name,
// cannot be parsed by name and is not declared. None has a row too, so parsing "none" succeeds
// with KeyCode::None and does not give an empty optional.
constexpr std::array kKeys{
    KeyEntry{KeyCode::None, "None"},
    KeyEntry{KeyCode::Backspace, "Backspace"},
    KeyEntry{KeyCode::Tab, "Tab"},
    KeyEntry{KeyCode::Return, "Return"},
    KeyEntry{KeyCode::Escape, "Escape"},
    KeyEntry{KeyCode::Space, "Space"},
    KeyEntry{KeyCode::Quote, "Quote"},
    KeyEntry{KeyCode::Comma, "Comma"},
    KeyEntry{KeyCode::Minus, "Minus"},
    KeyEntry{KeyCode::Period, "Period"},
    KeyEntry{KeyCode::Slash, "Slash"},
    KeyEntry{KeyCode::Alpha0, "Alpha0"},
    KeyEntry{KeyCode::Alpha1, "Alpha1"},
    KeyEntry{KeyCode::Alpha2, "Alpha2"},
    KeyEntry{KeyCode::Alpha3, "Alpha3"},
    KeyEntry{KeyCode::Alpha4, "Alpha4"},
    KeyEntry{KeyCode::Alpha5, "Alpha5"},
    KeyEntry{KeyCode::Alpha6, "Alpha6"},
    KeyEntry{KeyCode::Alpha7, "Alpha7"},
    KeyEntry{KeyCode::Alpha8, "Alpha8"},
    KeyEntry{KeyCode::Alpha9, "Alpha9"},
    KeyEntry{KeyCode::Semicolon, "Semicolon"},
    KeyEntry{KeyCode::Equals, "Equals"},
    KeyEntry{KeyCode::LeftBracket, "LeftBracket"},
    KeyEntry{KeyCode::Backslash, "Backslash"},
    KeyEntry{KeyCode::RightBracket, "RightBracket"},
    KeyEntry{KeyCode::BackQuote, "BackQuote"},
    KeyEntry{KeyCode::A, "A"},
    KeyEntry{KeyCode::B, "B"},
    KeyEntry{KeyCode::C, "C"},
    KeyEntry{KeyCode::D, "D"},
    KeyEntry{KeyCode::E, "E"},
    KeyEntry{KeyCode::F, "F"},
    KeyEntry{KeyCode::G, "G"},
    KeyEntry{KeyCode::H, "H"},
    KeyEntry{KeyCode::I, "I"},
    KeyEntry{KeyCode::J, "J"},
    KeyEntry{KeyCode::K, "K"},
    KeyEntry{KeyCode::L, "L"},
    KeyEntry{KeyCode::M, "M"},
    KeyEntry{KeyCode::N, "N"},
    KeyEntry{KeyCode::O, "O"},
    KeyEntry{KeyCode::P, "P"},
    KeyEntry{KeyCode::Q, "Q"},
    KeyEntry{KeyCode::R, "R"},
    KeyEntry{KeyCode::S, "S"},
    KeyEntry{KeyCode::T, "T"},
    KeyEntry{KeyCode::U, "U"},
    KeyEntry{KeyCode::V, "V"},
    KeyEntry{KeyCode::W, "W"},
    KeyEntry{KeyCode::X, "X"},
    KeyEntry{KeyCode::Y, "Y"},
    KeyEntry{KeyCode::Z, "Z"},
    KeyEntry{KeyCode::Delete, "Delete"},
    KeyEntry{KeyCode::UpArrow, "UpArrow"},
    KeyEntry{KeyCode::DownArrow, "DownArrow"},
    KeyEntry{KeyCode::RightArrow, "RightArrow"},
    KeyEntry{KeyCode::LeftArrow, "LeftArrow"},
    KeyEntry{KeyCode::Insert, "Insert"},
    KeyEntry{KeyCode::Home, "Home"},
    KeyEntry{KeyCode::End, "End"},
    KeyEntry{KeyCode::PageUp, "PageUp"},
    KeyEntry{KeyCode::PageDown, "PageDown"},
    KeyEntry{KeyCode::F1, "F1"},
    KeyEntry{KeyCode::F2, "F2"},
    KeyEntry{KeyCode::F3, "F3"},
    KeyEntry{KeyCode::F4, "F4"},
    KeyEntry{KeyCode::F5, "F5"},
    KeyEntry{KeyCode::F6, "F6"},
    KeyEntry{KeyCode::F7, "F7"},
    KeyEntry{KeyCode::F8, "F8"},
    KeyEntry{KeyCode::F9, "F9"},
    KeyEntry{KeyCode::F10, "F10"},
    KeyEntry{KeyCode::F11, "F11"},
    KeyEntry{KeyCode::F12, "F12"},
    KeyEntry{KeyCode::LeftShift, "LeftShift"},
    KeyEntry{KeyCode::RightShift, "RightShift"},
    KeyEntry{KeyCode::LeftControl, "LeftControl"},
    KeyEntry{KeyCode::RightControl, "RightControl"},
    KeyEntry{KeyCode::LeftAlt, "LeftAlt"},
    KeyEntry{KeyCode::RightAlt, "RightAlt"},
    KeyEntry{KeyCode::LeftCommand, "LeftCommand"},
    KeyEntry{KeyCode::RightCommand, "RightCommand"},
};

// Extra spellings for ParseKeyCode alone: KeyName does not return them and they are not declared
// as enum values. Modifier names without a side stand for the left key, so "Ctrl" gives
// LeftControl and prints back as "LeftControl".
constexpr std::array kAliases{
    KeyEntry{KeyCode::Return, "Enter"},        KeyEntry{KeyCode::Escape, "Esc"},
    KeyEntry{KeyCode::UpArrow, "Up"},          KeyEntry{KeyCode::DownArrow, "Down"},
    KeyEntry{KeyCode::LeftArrow, "Left"},      KeyEntry{KeyCode::RightArrow, "Right"},
    KeyEntry{KeyCode::LeftShift, "Shift"},     KeyEntry{KeyCode::LeftControl, "Ctrl"},
    KeyEntry{KeyCode::LeftControl, "Control"}, KeyEntry{KeyCode::LeftAlt, "Alt"},
    KeyEntry{KeyCode::LeftCommand, "Cmd"},     KeyEntry{KeyCode::LeftCommand, "Command"},
    KeyEntry{KeyCode::BackQuote, "Backtick"},
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // Comparing the lengths first keeps b[i] in range in the loop, and stops a prefix such as "F1"
    // from matching "F10".
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, and a plain char may be
        // negative, hence the casts to unsigned char.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Declares KeyCode with every name, from the same table.
const bool kDeclared = [] {
    // The lambda runs while this file's static objects are initialised, so no function has to be
    // called to declare the names; the bool only gives it something to initialise.
    EnumBuilder<KeyCode> builder("engine.KeyCode");
    builder.Module("engine");
    for (const KeyEntry& entry : kKeys) {
        builder.Value(std::string(entry.name), entry.key);
    }
    return true;
}();

} // namespace

// Scans the table from the top and compares values, so a number in a gap of the enum, such as 200,
// ends in the empty view.
std::string_view KeyName(KeyCode key) {
    for (const KeyEntry& entry : kKeys) {
        if (entry.key == key) {
            return entry.name;
        }
    }
    return {};
}

std::optional<KeyCode> ParseKeyCode(std::string_view name) {
    // Letters and digits have key values equal to their lower-case ASCII codes, so the character
    // converts directly: "A" becomes 'a', 97, KeyCode::A, and "7" becomes 55, KeyCode::Alpha7.
    // Digits depend on this step, since the table spells them "Alpha7".
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
        return static_cast<KeyCode>(static_cast<std::uint16_t>(static_cast<unsigned char>(c)));
    }
    for (const KeyEntry& entry : kKeys) {
        if (SameIgnoringCase(entry.name, name)) {
            return entry.key;
        }
    }
    // Aliases come after the official names, so a spelling present in both tables would resolve to
    // the kKeys row. An empty name matches no row in either and ends in nullopt.
    for (const KeyEntry& entry : kAliases) {
        if (SameIgnoringCase(entry.name, name)) {
            return entry.key;
        }
    }
    return std::nullopt;
}

} // namespace engine
