// CanvasPainter: paints the interface canvases from CanvasDrawList — images (their visible polygon, with
// the sprite's texture when it has one) and texts (rich-text runs laid out in their rectangle) — at the
// screen corners their rect transforms give, in draw order, with the final colours (tints and canvas-group
// alpha included). Sliders and buttons are their images and texts.
#pragma once

#include "engine/backend/sdl/GlyphLayout.h"
#include "engine/backend/sdl/Painter2D.h"
#include "engine/backend/sdl/TextureCache.h"
#include "engine/ui/CanvasDrawList.h"

#include <cstddef>
#include <vector>

namespace engine {

class CanvasPainter {
public:
    CanvasPainter(GlyphLayout& layout, TextureCache& textures) : layout_(&layout), textures_(&textures) {}

    // Returns how many items were drawn (graphics with nothing visible are skipped).
    std::size_t Paint(const std::vector<CanvasDrawItem>& items, Painter2D& painter, float screenHeight);

private:
    bool PaintItem(const CanvasDrawItem& item, Painter2D& painter, float screenHeight);

    GlyphLayout* layout_;
    TextureCache* textures_;
    std::vector<Vector2> polygon_;
    std::vector<Vector2> points_;
    std::vector<Vector2> uvs_;
    GlyphBlock block_;
};

} // namespace engine
