// Seeded random numbers: determinism, range ends (integers exclude the maximum, reals include it)
// and the shapes of the geometric draws.
#include "engine/math/Random.h"

#include "MathExpect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace engine {
namespace {

// Repeatable draws are checked by comparing whole sequences, and distributions by drawing
// thousands of values from a fixed seed, so the statistical tests give the same result on each
// run. Draws feeds the sequence tests: each pass takes one real and one integer draw from the
// caller's generator and so advances its state, which means count 50 yields 100 values. The
// integers stay below 1000, which a float holds exactly, so the vectors can be compared with plain
// equality.
std::vector<float> Draws(RandomGenerator& generator, int count) {
    std::vector<float> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(generator.Range(-3.0f, 7.0f));
        values.push_back(static_cast<float>(generator.Range(0, 1000)));
    }
    return values;
}

TEST(RandomGenerator, SameSeedSameSequence) {
    RandomGenerator a(1234);
    RandomGenerator b(1234);
    RandomGenerator c(1235);
    const std::vector<float> first = Draws(a, 50);
    EXPECT_EQ(first, Draws(b, 50));
    EXPECT_NE(first, Draws(c, 50));
    // Reseeding restarts the sequence; a saved state continues it.
    a.Seed(1234);
    EXPECT_EQ(Draws(a, 50), first);
    // The state is taken after 100 draws, not at the seed, so restoring it must resume
    // mid-sequence.
    const RandomGenerator::State saved = a.GetState();
    const std::vector<float> next = Draws(a, 10);
    a.SetState(saved);
    EXPECT_EQ(Draws(a, 10), next);
}

TEST(RandomGenerator, TheSequenceIsFixedAcrossBuilds) {
    // The standard pins the Mersenne Twister's output: the 10000th value for the default seed.
    RandomGenerator generator(5489u);
    std::uint32_t value = 0;
    for (int i = 0; i < 10000; ++i) {
        // Only the last value is kept. A NextUInt that consumed more than one engine output per
        // call, or altered it, would miss the constant.
        value = generator.NextUInt();
    }
    EXPECT_EQ(value, 4123659995u);
}

TEST(RandomGenerator, IntegerRangesIncludeTheMinimumAndExcludeTheMaximum) {
    RandomGenerator generator(7);
    std::set<int> seen;
    std::set<int> reversed;
    for (int i = 0; i < 2000; ++i) {
        seen.insert(generator.Range(-2, 3));
        // With swapped arguments the first is still the included end: Range(3, -2) gives 3 down to
        // -1 and never -2.
        reversed.insert(generator.Range(3, -2));
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(reversed, (std::set<int>{-1, 0, 1, 2, 3}));
    // An empty interval returns its single end instead of dividing by a zero span.
    EXPECT_EQ(generator.Range(4, 4), 4);
    EXPECT_EQ(generator.Range(4, 5), 4);
    for (int i = 0; i < 100; ++i) {
        // The span here is 2^32 - 1, too large for a signed 32-bit int, so the range arithmetic
        // needs a wider or unsigned type.
        const int wide = generator.Range(INT32_MIN, INT32_MAX);
        EXPECT_LT(wide, INT32_MAX);
        EXPECT_GE(generator.Next(), 0);
        EXPECT_LT(generator.Next(10), 10);
        const double d = generator.NextDouble();
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
    }
}

TEST(RandomGenerator, RealRangesIncludeBothEnds) {
    // The extreme bit patterns reach both ends exactly, for awkward ranges too.
    EXPECT_EQ(RandomGenerator::UnitFromBits(0), 0.0f);
    EXPECT_EQ(RandomGenerator::UnitFromBits(UINT32_MAX), 1.0f);
    const std::vector<std::pair<float, float>> ranges = {{0.1f, 0.7f}, {-3.3f, 1e-3f}, {0.8f, 1.2f}, {5, -5}};
    for (const auto& [min, max] : ranges) {
        // The comparison is exact on purpose: min + (max - min) * 1 can miss max by a rounding
        // error when the ends differ much in size, as -3.3 and 0.001 do.
        EXPECT_EQ(RandomGenerator::FromUnit(min, max, 0.0f), min);
        EXPECT_EQ(RandomGenerator::FromUnit(min, max, 1.0f), max);
    }
    RandomGenerator generator(99);
    // Both trackers start at the opposite end of 0 to 1, so the draws replace them.
    float lowest = 1;
    float highest = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = generator.Value();
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        const float r = generator.Range(0.8f, 1.2f);
        ASSERT_GE(r, 0.8f);
        ASSERT_LE(r, 1.2f);
    }
    // The chance that 20000 uniform draws all stay above 0.001 is 0.999^20000, about 2e-9.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
}

TEST(RandomGenerator, GeometricDrawsStayOnTheirShapes) {
    RandomGenerator generator(3);
    for (int i = 0; i < 500; ++i) {
        EXPECT_LE(generator.InsideUnitCircle().Magnitude(), 1.0f + 1e-6f);
        EXPECT_LE(generator.InsideUnitSphere().Magnitude(), 1.0f + 1e-6f);
        EXPECT_NEAR(generator.OnUnitSphere().Magnitude(), 1.0f, 1e-5f);
        const Quaternion q = generator.RotationUniform();
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // Uniform over the disc: about a quarter of the points lie within radius 0.5.
    int inner = 0;
    for (int i = 0; i < 4000; ++i) {
        inner += generator.InsideUnitCircle().Magnitude() < 0.5f ? 1 : 0;
    }
    // The area ratio is 0.5² = 0.25, so about 1000 of 4000 points are expected, and 0.03 allows
    // 120 either way. A radius drawn uniformly would put half of them inside.
    EXPECT_NEAR(inner / 4000.0, 0.25, 0.03);
}

TEST(RandomFacade, InitStateMakesTheSharedGeneratorRepeatable) {
    Random::InitState(42);
    const int first = Random::Range(0, 1000000);
    const float second = Random::Range(0.0f, 1.0f);
    const float third = Random::Value();
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 1000000), first);
    EXPECT_EQ(Random::Range(0.0f, 1.0f), second);
    EXPECT_EQ(Random::Value(), third);
    // A separate generator with the same seed must match the facade's first draw, which ties both
    // to one algorithm.
    RandomGenerator seeded(42);
    EXPECT_EQ(seeded.Range(0, 1000000), first);
}

} // namespace
} // namespace engine
