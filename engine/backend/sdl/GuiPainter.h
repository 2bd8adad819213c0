// GuiPainter: paints the immediate-mode gui's commands of the latest frame (GuiFrame::Commands) — labels,
// buttons and boxes with their style's background for the state they are in (normal, hovered, pressed;
// dimmed when disabled) and their text, clipped to the control. Gui coordinates are already gui space.
#pragma once

#include "engine/backend/sdl/GlyphLayout.h"
#include "engine/backend/sdl/Painter2D.h"
#include "engine/gui/GuiFrame.h"

#include <cstddef>
#include <vector>

namespace engine {

class GuiPainter {
public:
    // Space between a control's edge and its text, in pixels.
    static constexpr float kLabelPadding = 2.0f;
    static constexpr float kControlPadding = 4.0f;
    // Alpha factor of disabled controls.
    static constexpr float kDisabledAlpha = 0.5f;

    explicit GuiPainter(GlyphLayout& layout) : layout_(&layout) {}

    // Returns how many commands were painted.
    std::size_t Paint(const std::vector<GuiCommand>& commands, Painter2D& painter);

    // The background a command shows in its state (clear for none).
    static Color BackgroundOf(const GuiCommand& command);

private:
    GlyphLayout* layout_;
    GlyphBlock block_;
};

} // namespace engine
