// RandomExt: reals and booleans over engine::RandomGenerator.
#include "framework/core/RandomExt.h"

#include <cmath>

namespace quorvel::Core::Runtime {

float RandomExt::NextFloat(engine::RandomGenerator& random, float min, float max) {
    const double unit = random.NextDouble();
    const auto value = static_cast<float>(static_cast<double>(min) + unit * (static_cast<double>(max) - min));
    // Rounding to float may land on max itself; the range stays half-open.
    if (max > min && value >= max) {
        return std::nextafter(max, min);
    }
    return value;
}

bool RandomExt::NextBool(engine::RandomGenerator& random) {
    return random.Next() > 1073741823;
}

} // namespace quorvel::Core::Runtime
