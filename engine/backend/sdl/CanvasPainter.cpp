// CanvasPainter: canvas graphics to painter primitives, through each rectangle's exact screen corners.
#include "engine/backend/sdl/CanvasPainter.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

#include <cstdint>

namespace engine {

// Draws canvas items in list order and returns how many gave the painter something to draw.
// PaintItem builds a mapping from a graphic's local rectangle to its screen corners, then sends
// images as polygons and text as laid-out glyphs through that same mapping. The polygon, point and
// glyph buffers are members refilled for each item, so their contents last only until the next
// one.
std::size_t CanvasPainter::Paint(const std::vector<CanvasDrawItem>& items, Painter2D& painter,
                                 float screenHeight) {
    std::size_t drawn = 0;
    for (const CanvasDrawItem& item : items) {
        if (PaintItem(item, painter, screenHeight)) {
            ++drawn;
        }
    }
    return drawn;
}

bool CanvasPainter::PaintItem(const CanvasDrawItem& item, Painter2D& painter, float screenHeight) {
    if (item.color.a <= 0.0f) {
        return false;
    }
    const Rect local = item.graphic->GetRectTransform().LocalRect();
    // The sizes are divisors below, for the steps as well as for u and v.
    if (local.Width() == 0.0f || local.Height() == 0.0f) {
        return false;
    }
    // Screen corners (bottom-left origin) in gui space.
    const auto gui = [screenHeight](const Vector3& corner) {
        // Flips the vertical axis: on a screen 1920 high, a corner at y = 1900 lands at 20.
        return Vector2(corner.x, screenHeight - corner.y);
    };
    const Vector2 lowerLeft = gui(item.corners[0]);
    const Vector2 upperLeft = gui(item.corners[1]);
    const Vector2 lowerRight = gui(item.corners[3]);
    // Screen movement for one local unit along each side, which carries scale and rotation. A
    // rectangle 200 units wide whose lower corners lie 400 pixels apart gives a step of length 2.
    const Vector2 across = (lowerRight - lowerLeft) / local.Width();
    const Vector2 up = (upperLeft - lowerLeft) / local.Height();

    if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
        image->VisiblePolygon(local, polygon_);
        // Fewer than three corners enclose no area.
        if (polygon_.size() < 3) {
            return false;
        }
        points_.clear();
        uvs_.clear();
        const Sprite* sprite = image->Sprite();
        // Texture 0 stands for no texture and leads to the plain fill below.
        const GLuint texture = sprite != nullptr ? textures_->Get(*sprite) : 0;
        const Rect uvRect = sprite != nullptr ? sprite->UvRect() : Rect(0.0f, 0.0f, 1.0f, 1.0f);
        for (const Vector2& point : polygon_) {
            const float u = (point.x - local.XMin()) / local.Width();
            const float v = (point.y - local.YMin()) / local.Height();
            // Measured from the rectangle's minimum, since local coordinates need not start at
            // zero. With x running from -50 to 50, a point at 0 lies 50 steps across and has u =
            // 0.5.
            points_.push_back(lowerLeft + across * (point.x - local.XMin()) + up * (point.y - local.YMin()));
            // Sprite rectangles count from the texture's bottom; ImGui's v from its top.
            uvs_.emplace_back(uvRect.XMin() + u * uvRect.Width(),
                              1.0f - (uvRect.YMin() + v * uvRect.Height()));
        }
        if (texture != 0) {
            painter.TexturedFan(points_, uvs_,
                                reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture)),
                                item.color);
        } else {
            painter.FillFan(points_, item.color);
        }
        return true;
    }

    if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
        TextBox box;
        // The box is in local units, not pixels; the transform passed to DrawText applies the
        // canvas scale afterwards.
        box.width = local.Width();
        box.height = local.Height();
        box.alignment = text->Alignment();
        box.lineSpacing = text->LineSpacing();
        layout_->Layout(text->Runs(), item.color, box, block_);
        if (block_.glyphs.empty()) {
            return false;
        }
        // Layout space starts at the rectangle's upper-left corner and runs down.
        painter.DrawText(block_, Affine2D{upperLeft, across, up * -1.0f});
        return true;
    }
    // Graphics that are neither Image nor Text draw nothing here and are not counted.
    return false;
}

} // namespace engine
