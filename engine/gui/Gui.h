// Gui: immediate-mode controls drawn from a component's OnGui hook, in gui coordinates (screen pixels
// from the top-left corner, y down). A debug overlay writes
//
//     void OnGui() override {
//         if (Gui::Button(Rect(50, 160, 800, 100), "Load next", buttonStyle)) { ... }
//         Gui::Label(Rect(50, 490, 800, 100), "Loaded level scene: " + name, labelStyle);
//     }
//
// and the button returns true in the frame its click ends (GuiFrame.h says how clicks are matched).
// Calls outside a gui hook throw InvalidOperationException.
#pragma once

#include "engine/gui/GuiStyle.h"
#include "engine/math/Rect.h"

#include <string_view>

namespace engine {

class Gui {
public:
    Gui() = delete;

    static void Label(const Rect& position, std::string_view text);
    static void Label(const Rect& position, std::string_view text, const GuiStyle& style);
    static bool Button(const Rect& position, std::string_view text);
    static bool Button(const Rect& position, std::string_view text, const GuiStyle& style);
    static void Box(const Rect& position, std::string_view text);
    static void Box(const Rect& position, std::string_view text, const GuiStyle& style);

    // The default styles.
    static const GuiSkin& Skin() { return GuiSkin::Default(); }

    // Controls made while false are drawn disabled and never clicked; reset to true for every pass.
    static bool Enabled();
    static void SetEnabled(bool enabled);
};

} // namespace engine
