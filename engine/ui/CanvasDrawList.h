// CanvasDrawList: every graphic of the enabled canvases in draw order (bottom first: canvases by sort
// order, then each canvas's tree depth-first, a parent before its children, earlier siblings before
// later ones), with what a painter needs: the screen corners, the colour to draw with and whether the
// pointer can hit it. The event system raycasts the same list from the top down. A backend reads it to
// draw; it is rebuilt on each call, after laying the canvases out.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <array>
#include <vector>

namespace engine {

class Canvas;
class Graphic;

struct CanvasDrawItem {
    Graphic* graphic = nullptr;
    // The root canvas the graphic is drawn with.
    Canvas* canvas = nullptr;
    // Screen pixels (origin bottom-left): lower-left, upper-left, upper-right, lower-right.
    std::array<Vector3, 4> corners;
    // Colour × selectable tint, alpha × the canvas groups above.
    Color color;
    // The canvas groups above let the pointer hit it.
    bool blocksRaycasts = true;
};

class CanvasDrawList {
public:
    CanvasDrawList() = delete;

    // All enabled root canvases.
    static void Build(std::vector<CanvasDrawItem>& out);
    static std::vector<CanvasDrawItem> Build();
    // One canvas's graphics, appended to `out`.
    static void Append(Canvas& canvas, std::vector<CanvasDrawItem>& out);
};

} // namespace engine
