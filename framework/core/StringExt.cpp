// StringExt: the markup helpers.
#include "framework/core/StringExt.h"

#include "engine/core/Format.h"

namespace quorvel::Core::Runtime {

// Wraps text in rich-text tags, copying it unchanged so that calls can be nested. Green, Red and
// Blue pass a fixed colour to the engine::Color overload, which turns it into text for the
// overload that writes the tag.
std::string StringExt::Bold(std::string_view s) {
    return "<b>" + std::string(s) + "</b>";
}

std::string StringExt::Italic(std::string_view s) {
    return "<i>" + std::string(s) + "</i>";
}

std::string StringExt::Color(std::string_view s, std::string_view colorName) {
    return "<color=" + std::string(colorName) + ">" + std::string(s) + "</color>";
}

std::string StringExt::Color(std::string_view s, const engine::Color& color) {
    // Passing text selects the other overload, so this does not call itself.
    return Color(s, color.ToHex(false, true));
}

std::string StringExt::Green(std::string_view s) {
    return Color(s, engine::Color::Green());
}

std::string StringExt::Red(std::string_view s) {
    return Color(s, engine::Color::Red());
}

std::string StringExt::Blue(std::string_view s) {
    return Color(s, engine::Color::Blue());
}

std::string StringExt::Size(std::string_view s, int size) {
    return engine::Format("<size={0}>{1}</size>", size, s);
}

} // namespace quorvel::Core::Runtime
