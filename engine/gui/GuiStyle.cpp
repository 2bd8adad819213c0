// GuiStyle: the default skin of the immediate-mode gui.
#include "engine/gui/GuiStyle.h"

namespace engine {

// Builds the default skin on the first call and returns the same constant object from then on.
// Fields not set here keep GuiStyle's own defaults, so a label has no fill in any state.
const GuiSkin& GuiSkin::Default() {
    static const GuiSkin skin = [] {
        GuiSkin made;
        made.label.wordWrap = true;

        made.button.alignment = TextAnchor::MiddleCenter;
        made.button.textColor = Color(0.9f, 0.9f, 0.9f, 1.0f);
        made.button.background = Color(0.25f, 0.25f, 0.25f, 0.9f);
        made.button.hoverBackground = Color(0.35f, 0.35f, 0.35f, 0.9f);
        made.button.activeBackground = Color(0.15f, 0.15f, 0.15f, 0.95f);

        made.box.alignment = TextAnchor::UpperCenter;
        made.box.background = Color(0.0f, 0.0f, 0.0f, 0.5f);
        // Hover and active fills default to clear, so without these copies the background would
        // have no colour in those states.
        made.box.hoverBackground = made.box.background;
        made.box.activeBackground = made.box.background;
        return made;
    }();
    return skin;
}

} // namespace engine
