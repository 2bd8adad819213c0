// RaceMath: the race's guarded arithmetic. Speeds are authored reals and money is 32-bit, so where a
// speed sits between cruising and ceiling stays a number, and money sums and products saturate at the
// int range instead of wrapping.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Game::Scripts {

struct RaceMath {
    RaceMath() = delete;

    // How far `speed` has risen from `cruising` towards the ceiling `cruising` × `maxBooster`, clamped to
    // 0 … 1; 0 when the ceiling equals the cruising speed (nothing to rise into) or the inputs give no
    // number.
    static float SpeedUpFraction(double speed, double cruising, double maxBooster) {
        const double ceiling = cruising * maxBooster;
        if (cruising == ceiling) {
            return 0.0f;
        }
        const double t = (speed - cruising) / (ceiling - cruising);
        if (std::isnan(t)) {
            return 0.0f;
        }
        return static_cast<float>(t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t));
    }

    static std::int32_t Saturate(std::int64_t value) {
        constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
        return static_cast<std::int32_t>(value < low ? low : (value > high ? high : value));
    }
    static std::int32_t Add(std::int32_t a, std::int32_t b) {
        return Saturate(static_cast<std::int64_t>(a) + static_cast<std::int64_t>(b));
    }
    static std::int32_t Multiply(std::int32_t a, std::int32_t b) {
        return Saturate(static_cast<std::int64_t>(a) * static_cast<std::int64_t>(b));
    }
};

} // namespace Game::Scripts
