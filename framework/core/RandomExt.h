// RandomExt: random reals and booleans from a given generator (an independent, seeded sequence rather
// than the engine-wide one).
#pragma once

#include "engine/math/Random.h"

namespace quorvel::Core::Runtime {

struct RandomExt {
    RandomExt() = delete;

    // A uniform real in [min, max) (min itself when the range is empty).
    static float NextFloat(engine::RandomGenerator& random, float min, float max);
    // True when the generator's next non-negative integer exceeds 1073741823 (half of the 31-bit range).
    static bool NextBool(engine::RandomGenerator& random);
};

} // namespace quorvel::Core::Runtime
