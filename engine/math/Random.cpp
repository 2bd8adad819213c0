// Mapping of the generator's raw bits to ranges, points and rotations.
#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {

RandomGenerator::RandomGenerator() {
    std::random_device device;
    engine_.seed(device());
}

std::uint32_t RandomGenerator::Below(std::uint32_t bound) {
    // Rejection of the top partial block keeps every value equally likely.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    std::uint32_t bits = NextUInt();
    while (bits >= limit) {
        bits = NextUInt();
    }
    return bits % bound;
}

int RandomGenerator::Next() {
    return static_cast<int>(Below(2147483647u));
}

double RandomGenerator::NextDouble() {
    // 53 random bits over 2^53: every double step in [0, 1) is reachable and 1 is not.
    const std::uint64_t high = NextUInt() >> 5;
    const std::uint64_t low = NextUInt() >> 6;
    return static_cast<double>(high * 67108864u + low) / 9007199254740992.0;
}

int RandomGenerator::Range(int min, int max) {
    if (min == max) {
        return min;
    }
    if (max > min) {
        const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
        return static_cast<int>(static_cast<std::int64_t>(min) + Below(span));
    }
    // Reversed: (max, min].
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(min) - max);
    return static_cast<int>(static_cast<std::int64_t>(min) - Below(span));
}

Vector2 RandomGenerator::InsideUnitCircle() {
    // The square root of a uniform radius spreads the points evenly over the area.
    const double radius = std::sqrt(static_cast<double>(Value()));
    const double angle = static_cast<double>(Value()) * 2.0 * 3.14159265358979323846;
    return {static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle))};
}

Vector3 RandomGenerator::OnUnitSphere() {
    // Uniform height and uniform angle about the axis give a uniform spread (Archimedes).
    const double z = static_cast<double>(Value()) * 2.0 - 1.0;
    const double angle = static_cast<double>(Value()) * 2.0 * 3.14159265358979323846;
    const double ring = std::sqrt(std::max(0.0, 1.0 - z * z));
    return {static_cast<float>(ring * std::cos(angle)), static_cast<float>(ring * std::sin(angle)),
            static_cast<float>(z)};
}

Vector3 RandomGenerator::InsideUnitSphere() {
    const Vector3 direction = OnUnitSphere();
    const float radius = std::cbrt(Value());
    return direction * radius;
}

Quaternion RandomGenerator::RotationUniform() {
    // Three uniform numbers mapped onto the unit 3-sphere of quaternions.
    const double u1 = Value();
    const double u2 = static_cast<double>(Value()) * 2.0 * 3.14159265358979323846;
    const double u3 = static_cast<double>(Value()) * 2.0 * 3.14159265358979323846;
    const double a = std::sqrt(1.0 - u1);
    const double b = std::sqrt(u1);
    return Quaternion::Normalize({static_cast<float>(a * std::sin(u2)), static_cast<float>(a * std::cos(u2)),
                                  static_cast<float>(b * std::sin(u3)),
                                  static_cast<float>(b * std::cos(u3))});
}

RandomGenerator& Random::Generator() {
    static RandomGenerator generator;
    return generator;
}

} // namespace engine
