// Seeded random numbers: `RandomGenerator`, an independent deterministic generator (the same seed gives
// the same sequence on every machine), and `Random`, the engine-wide generator behind static calls.
//
// Ranges: integer ranges include the minimum and exclude the maximum; real ranges include both ends.
// The raw bits come from the standard 32-bit Mersenne Twister, whose sequence the C++ standard fixes;
// the mapping to ranges is done here (the standard distributions differ between libraries).
#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <random>

namespace engine {

class RandomGenerator {
public:
    // Seeded from the system's entropy source.
    RandomGenerator();
    explicit RandomGenerator(std::uint32_t seed) : engine_(seed) {}

    void Seed(std::uint32_t seed) { engine_.seed(seed); }

    // 32 random bits.
    std::uint32_t NextUInt() { return static_cast<std::uint32_t>(engine_()); }
    // A non-negative integer below 2147483647 (31 bits).
    int Next();
    // An integer in [0, maxExclusive); 0 when maxExclusive <= 0.
    int Next(int maxExclusive) { return maxExclusive <= 0 ? 0 : Range(0, maxExclusive); }
    // An integer in [min, maxExclusive); min when the range is empty.
    int Next(int min, int maxExclusive) { return maxExclusive <= min ? min : Range(min, maxExclusive); }
    // A real in [0, 1).
    double NextDouble();

    // An integer between min (included) and max (excluded). With max < min the roles swap, the
    // result lying in (max, min]; with max == min the result is min.
    int Range(int min, int max);
    // A real in [min, max], both ends included.
    float Range(float min, float max) { return FromUnit(min, max, Value()); }
    // A real in [0, 1], both ends included.
    float Value() { return UnitFromBits(NextUInt()); }

    // How 32 random bits become a Value: 0 maps to 0 and all ones to 1.
    static float UnitFromBits(std::uint32_t bits) {
        return static_cast<float>(static_cast<double>(bits) / 4294967295.0);
    }
    // How a Value becomes a real range: exactly min at 0 and exactly max at 1.
    static float FromUnit(float min, float max, float unit) {
        // The clamp stops rounding from stepping an ulp outside the range.
        const float value = min * (1.0f - unit) + max * unit;
        return min <= max ? Mathf::Clamp(value, min, max) : Mathf::Clamp(value, max, min);
    }

    // A uniformly distributed point inside (or on) the circle of radius 1.
    Vector2 InsideUnitCircle();
    // A uniformly distributed point inside (or on) the sphere of radius 1.
    Vector3 InsideUnitSphere();
    // A uniformly distributed point on the sphere of radius 1.
    Vector3 OnUnitSphere();
    // A uniformly distributed rotation.
    Quaternion RotationUniform();

    // The whole generator state, to save and later continue the same sequence.
    using State = std::mt19937;
    const State& GetState() const { return engine_; }
    void SetState(const State& state) { engine_ = state; }

private:
    // Unbiased integer in [0, bound) for bound >= 1.
    std::uint32_t Below(std::uint32_t bound);

    std::mt19937 engine_;
};

// The engine-wide generator (main thread only). Until InitState is called it is seeded from the
// system's entropy source.
struct Random {
    static RandomGenerator& Generator();

    static void InitState(int seed) { Generator().Seed(static_cast<std::uint32_t>(seed)); }
    static RandomGenerator::State GetState() { return Generator().GetState(); }
    static void SetState(const RandomGenerator::State& state) { Generator().SetState(state); }

    // [min, max): the maximum is excluded.
    static int Range(int min, int max) { return Generator().Range(min, max); }
    // [min, max]: the maximum is included.
    static float Range(float min, float max) { return Generator().Range(min, max); }
    // [0, 1], both ends included.
    static float Value() { return Generator().Value(); }
    static Vector2 InsideUnitCircle() { return Generator().InsideUnitCircle(); }
    static Vector3 InsideUnitSphere() { return Generator().InsideUnitSphere(); }
    static Vector3 OnUnitSphere() { return Generator().OnUnitSphere(); }
    static Quaternion RotationUniform() { return Generator().RotationUniform(); }
};

} // namespace engine
