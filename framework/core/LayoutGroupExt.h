// LayoutGroupExt: how many cells of a grid layout fit into its rect on each axis, for grids that adapt
// their column and row count to the screen. Works on plain values; GridLayoutDescription gathers them
// for a grid as the interface describes it.
#pragma once

#include "engine/math/Vector2.h"

#include <utility>

namespace quorvel::Core::Runtime {

// Padding inside a layout's rect, in pixels.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    int Horizontal() const { return left + right; }
    int Vertical() const { return top + bottom; }
};

// A grid layout: its rect's size, padding, cell size and spacing between cells.
struct GridLayoutDescription {
    engine::Vector2 size;
    RectOffset padding;
    engine::Vector2 cellSize;
    engine::Vector2 spacing;
};

struct LayoutGroupExt {
    LayoutGroupExt() = delete;

    // Cells on one axis: floor((length - padding + spacing + 0.001) / (spacing + cellSize)), at least 1.
    // ArgumentOutOfRangeException when spacing + cellSize is not positive (no cell would ever fill it).
    static int GetFlexibleCount(float length, float padding, float spacing, float cellSize);

    // (columns, rows). Padding and spacing per axis: x horizontal, y vertical.
    static std::pair<int, int> GetFlexibleDimensions(engine::Vector2 size, engine::Vector2 padding,
                                                     engine::Vector2 spacing, engine::Vector2 cellSize);
    static std::pair<int, int> GetFlexibleDimensions(const GridLayoutDescription& grid);
};

} // namespace quorvel::Core::Runtime
