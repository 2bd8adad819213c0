// StringExt: rich-text markup helpers for interface and log texts ("<b>", "<i>", "<color=...>",
// "<size=...>").
#pragma once

#include "engine/math/Color.h"

#include <string>
#include <string_view>

namespace quorvel::Core::Runtime {

struct StringExt {
    StringExt() = delete;

    static std::string Bold(std::string_view s);
    static std::string Italic(std::string_view s);
    // "<color=name>s</color>" with a colour name ("red") or any value the markup takes.
    static std::string Color(std::string_view s, std::string_view colorName);
    // "<color=#rrggbb>s</color>": the colour's RGB in lower-case hexadecimal, alpha left out.
    static std::string Color(std::string_view s, const engine::Color& color);
    static std::string Green(std::string_view s);
    static std::string Red(std::string_view s);
    static std::string Blue(std::string_view s);
    // "<size=n>s</size>".
    static std::string Size(std::string_view s, int size);
};

} // namespace quorvel::Core::Runtime
