// ColorExt: colours with one channel replaced or scaled (fade a graphic's alpha, tint its RGB), for the
// colours that interface code reads, changes and writes back.
#pragma once

#include "engine/math/Color.h"

namespace quorvel::Core::Runtime {

struct ColorExt {
    ColorExt() = delete;

    static constexpr engine::Color WithR(engine::Color c, float r) { return {r, c.g, c.b, c.a}; }
    static constexpr engine::Color WithG(engine::Color c, float g) { return {c.r, g, c.b, c.a}; }
    static constexpr engine::Color WithB(engine::Color c, float b) { return {c.r, c.g, b, c.a}; }
    static constexpr engine::Color WithA(engine::Color c, float a) { return {c.r, c.g, c.b, a}; }

    // Red, green and blue times factor; alpha kept.
    static constexpr engine::Color MultiplyRGB(engine::Color c, float factor) {
        return {c.r * factor, c.g * factor, c.b * factor, c.a};
    }
    static constexpr engine::Color MultiplyA(engine::Color c, float factor) {
        return {c.r, c.g, c.b, c.a * factor};
    }
};

} // namespace quorvel::Core::Runtime
