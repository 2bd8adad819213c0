// GuiPainter: gui commands to backgrounds and clipped text.
#include "engine/backend/sdl/GuiPainter.h"

#include <algorithm>

namespace engine {

// Paints gui commands in list order, so later controls cover earlier ones. Each command with a
// positive area gets a background chosen from its state; if it has text, that is laid out in a
// padded box and drawn over the background. The single `block_` is refilled for each text and must
// be drawn before the next layout.
Color GuiPainter::BackgroundOf(const GuiCommand& command) {
    Color color = command.style.background;
    if (command.enabled && command.pressed) {
        color = command.style.activeBackground;
    } else if (command.enabled && command.hovered) {
        color = command.style.hoverBackground;
    }
    if (!command.enabled) {
        color.a *= kDisabledAlpha;
    }
    return color;
}

std::size_t GuiPainter::Paint(const std::vector<GuiCommand>& commands, Painter2D& painter) {
    std::size_t painted = 0;
    for (const GuiCommand& command : commands) {
        if (command.rect.Width() <= 0.0f || command.rect.Height() <= 0.0f) {
            continue;
        }
        ++painted;
        painter.FillRect(command.rect, BackgroundOf(command));
        if (command.text.empty()) {
            continue;
        }
        const float padding = command.kind == GuiCommandKind::Label ? kLabelPadding : kControlPadding;
        TextBox box;
        // A 100-pixel-wide button leaves 92 for text. A control narrower than its padding gives 0,
        // which the layout treats as no wrapping.
        box.width = std::max(command.rect.Width() - 2.0f * padding, 0.0f);
        box.height = std::max(command.rect.Height() - 2.0f * padding, 0.0f);
        box.alignment = command.style.alignment;
        box.wrap = command.style.wordWrap;
        TextRunStyle style;
        style.size = command.style.fontSize;
        style.bold = command.style.bold;
        Color textColor = command.style.textColor;
        if (!command.enabled) {
            textColor.a *= kDisabledAlpha;
        }
        layout_->Layout(command.text, style, textColor, box, block_);
        // Clips to the whole control rather than the padded box, so overflowing text may still
        // cover the padding.
        painter.PushClip(command.rect);
        painter.DrawText(
            block_, Affine2D::Translation({command.rect.XMin() + padding, command.rect.YMin() + padding}));
        painter.PopClip();
    }
    return painted;
}

} // namespace engine
