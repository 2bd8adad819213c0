// Vector4's text form.
#include "engine/math/Vector4.h"

#include "engine/math/MathText.h"

namespace engine {

// Formats the vector as "(x, y, z, w)", passing each component through detail::FormatFixed; the
// form without an argument uses two decimals.
std::string Vector4::ToString() const {
    return ToString(2);
}

std::string Vector4::ToString(int decimals) const {
    return "(" + detail::FormatFixed(x, decimals) + ", " + detail::FormatFixed(y, decimals) + ", " +
           detail::FormatFixed(z, decimals) + ", " + detail::FormatFixed(w, decimals) + ")";
}

} // namespace engine
