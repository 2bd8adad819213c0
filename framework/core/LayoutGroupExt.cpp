// LayoutGroupExt: grid cell counts.
#include "framework/core/LayoutGroupExt.h"

#include "engine/core/Errors.h"
#include "engine/core/Format.h"

#include <cmath>
#include <limits>

namespace quorvel::Core::Runtime {

// Counts how many grid cells fit along an axis by dividing the usable length by one cell plus one
// gap. Both GetFlexibleDimensions overloads end here, once for x and once for y. The pitch check
// and the limits of 1 and the largest int therefore hold for columns and rows alike.
int LayoutGroupExt::GetFlexibleCount(float length, float padding, float spacing, float cellSize) {
    const float pitch = spacing + cellSize;
    // The negated comparison also catches a NaN pitch, which a plain pitch <= 0 would let through.
    if (!(pitch > 0.0f) || !std::isfinite(pitch)) {
        throw engine::ArgumentOutOfRangeException(
            engine::Format("GetFlexibleCount: spacing ({0}) plus cell size ({1}) must be positive.", spacing,
                           cellSize),
            "cellSize");
    }
    // n cells have only n - 1 gaps, so one spacing is added back: length 320, padding 0, spacing
    // 10 and cell 100 give 330.001 / 110, so 3. The 0.001 keeps such an exact fit from rounding
    // down to 2.
    const float cells = std::floor((length - padding + spacing + 0.001f) / pitch);
    if (!(cells >= 2.0f)) {
        return 1; // also for NaN from a non-finite length
    }
    // 2^31 as a float: anything below it converts to int exactly.
    constexpr auto kLimit = static_cast<float>(std::numeric_limits<int>::max());
    return cells >= kLimit ? std::numeric_limits<int>::max() : static_cast<int>(cells);
}

std::pair<int, int> LayoutGroupExt::GetFlexibleDimensions(engine::Vector2 size, engine::Vector2 padding,
                                                          engine::Vector2 spacing, engine::Vector2 cellSize) {
    return {GetFlexibleCount(size.x, padding.x, spacing.x, cellSize.x),
            GetFlexibleCount(size.y, padding.y, spacing.y, cellSize.y)};
}

std::pair<int, int> LayoutGroupExt::GetFlexibleDimensions(const GridLayoutDescription& grid) {
    const engine::Vector2 padding(static_cast<float>(grid.padding.Horizontal()),
                                  static_cast<float>(grid.padding.Vertical()));
    return GetFlexibleDimensions(grid.size, padding, grid.spacing, grid.cellSize);
}

} // namespace quorvel::Core::Runtime
