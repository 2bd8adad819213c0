// Rect's text form.
#include "engine/math/Rect.h"

#include "engine/math/MathText.h"

namespace engine {

// Formats the stored fields, not the derived edges, so a negative width or height shows unchanged
// beside the raw position.
std::string Rect::ToString() const {
    return "(x:" + detail::FormatFixed(x_, 2) + ", y:" + detail::FormatFixed(y_, 2) +
           ", width:" + detail::FormatFixed(width_, 2) + ", height:" + detail::FormatFixed(height_, 2) + ")";
}

} // namespace engine
