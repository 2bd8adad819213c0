// GuiStyle: how an immediate-mode gui control looks — font size, text colour, alignment, and the fill
// behind it in its normal, hovered and pressed states. GuiSkin holds the defaults for labels, buttons
// and boxes; code that wants a variant copies one and changes it (a label style with a bigger font).
#pragma once

#include "engine/math/Color.h"
#include "engine/ui/TextAnchor.h"

#include <cstdint>

namespace engine {

struct GuiStyle {
    std::int32_t fontSize = 14;
    Color textColor = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool wordWrap = false;
    // Clear for none.
    Color background = Color::Clear();
    Color hoverBackground = Color::Clear();
    Color activeBackground = Color::Clear();

    friend bool operator==(const GuiStyle&, const GuiStyle&) = default;
};

struct GuiSkin {
    GuiStyle label;
    GuiStyle button;
    GuiStyle box;

    static const GuiSkin& Default();
};

} // namespace engine
