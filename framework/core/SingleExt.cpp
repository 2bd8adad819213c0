// SingleExt: roots and clamps.
#include "framework/core/SingleExt.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace quorvel::Core::Runtime {

// Takes n-th roots through pow and limits floats through Mathf::Clamp, where Clamp and Clamp01
// also overwrite the caller's variable and ClampNoRef leaves it alone.
float SingleExt::Root(float x, int n) {
    if (n < 2) {
        return x;
    }
    // For x = 8 and n = 3 this is about 2; a finite negative x gives NaN, even for odd n.
    return std::pow(x, 1.0f / static_cast<float>(n));
}

float SingleExt::Clamp(float& value, float min, float max) {
    value = engine::Mathf::Clamp(value, min, max);
    return value;
}

float SingleExt::ClampNoRef(float value, float min, float max) {
    return engine::Mathf::Clamp(value, min, max);
}

float SingleExt::Clamp01(float& value) {
    return Clamp(value, 0.0f, 1.0f);
}

} // namespace quorvel::Core::Runtime
