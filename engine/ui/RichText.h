// Rich text: the markup interface texts (and log lines) carry, parsed into runs of one style each for a
// painter. Tags:
//
//     <b>…</b>  <i>…</i>  <color=#RRGGBB>…</color> (also #RGB, #RGBA, #RRGGBBAA or a colour name)
//     <size=36>…</size>   (pixels)
//
// Tag names ignore case; a value may be quoted. A tag counts only when it is well formed and closed in
// order (<b><i>x</i></b>); anything else — an unknown or malformed tag, a closing tag with no open one,
// an opening tag never closed — is shown as the text it is.
//
// Colour names: aqua, black, blue, brown, cyan, darkblue, fuchsia, green, grey (gray), lightblue, lime,
// magenta, maroon, navy, olive, orange, purple, red, silver, teal, white, yellow (web colour values).
#pragma once

#include "engine/math/Color.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextRunStyle {
    std::int32_t size = 14;
    bool bold = false;
    bool italic = false;
    // A colour tag's colour; none: the text's own colour.
    std::optional<Color> color;

    friend bool operator==(const TextRunStyle&, const TextRunStyle&) = default;
};

struct TextRun {
    std::string text;
    TextRunStyle style;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Runs in text order; neighbours of the same style are merged; no empty runs.
std::vector<TextRun> ParseRichText(std::string_view text, const TextRunStyle& base);
void ParseRichText(std::string_view text, const TextRunStyle& base, std::vector<TextRun>& out);
// The text without the tags that count.
std::string StripRichText(std::string_view text);
// A colour tag's value: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a name.
bool TryParseRichTextColor(std::string_view value, Color& out);

} // namespace engine
