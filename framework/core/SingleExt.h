// SingleExt: float helpers: n-th roots and clamps (the plain forms store the result back).
#pragma once

namespace quorvel::Core::Runtime {

struct SingleExt {
    SingleExt() = delete;

    // x^(1 / max(n, 1)): n below 2 gives x itself.
    static float Root(float x, int n);

    // To [min, max] (min wins when min > max).
    static float Clamp(float& value, float min, float max);
    static float ClampNoRef(float value, float min, float max);
    // To [0, 1].
    static float Clamp01(float& value);
};

} // namespace quorvel::Core::Runtime
