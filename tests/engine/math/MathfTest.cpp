// Scalar helpers: the engine's rounding rules, angle wrapping, interpolation and damping.
#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Pins down the numeric conventions of the scalar helpers at the points where implementations tend
// to differ: halves, negative values, empty ranges, angles across 0 and 360, and integer limits.
// Most tests are tables or single calls with hand-computed results and keep nothing between them.
// The damping test is the exception, as it feeds value and velocity from one frame into the next.
// Exact comparison is used where the result must be hit precisely, and gtest's float comparison
// where rounding may intrude.
TEST(MathfRounding, RoundToIntSendsHalvesToEven) {
    // 1000000.5 is exactly representable as a float, so the last row is a true half and goes down
    // to the even 1000000.
    const std::vector<std::pair<float, int>> table = {
        {0.5f, 0},  {1.5f, 2},  {2.5f, 2},    {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2},           {-2.5f, -2},
        {2.49f, 2}, {2.51f, 3}, {-2.51f, -3}, {0.0f, 0}, {7.0f, 7},  {1e6f + 0.5f, 1000000}};
    for (const auto& [value, expected] : table) {
        EXPECT_EQ(Mathf::RoundToInt(value), expected) << "for " << value;
    }
    EXPECT_EQ(Mathf::Round(2.5f), 2.0f);
    EXPECT_EQ(Mathf::Round(-3.5f), -4.0f);
}

TEST(MathfRounding, TruncationFloorAndCeiling) {
    const std::vector<std::pair<float, std::vector<int>>> table = {// value: truncate, floor, ceil
                                                                   {2.7f, {2, 2, 3}},
                                                                   {-2.7f, {-2, -3, -2}},
                                                                   {-0.2f, {0, -1, 0}},
                                                                   {5.0f, {5, 5, 5}}};
    // Negative values separate the three: -2.7 truncates towards zero to -2, floors to -3 and has
    // ceiling -2.
    for (const auto& [value, expected] : table) {
        EXPECT_EQ(Mathf::TruncateToInt(value), expected[0]) << "for " << value;
        EXPECT_EQ(Mathf::FloorToInt(value), expected[1]) << "for " << value;
        EXPECT_EQ(Mathf::CeilToInt(value), expected[2]) << "for " << value;
    }
    // Out of range and NaN are defined rather than undefined behaviour.
    EXPECT_EQ(Mathf::TruncateToInt(1e10), std::numeric_limits<int>::max());
    EXPECT_EQ(Mathf::TruncateToInt(-1e10), std::numeric_limits<int>::min());
    EXPECT_EQ(Mathf::TruncateToInt(std::nan("")), 0);
}

TEST(MathfClamping, ClampLerpAndInverseLerp) {
    EXPECT_EQ(Mathf::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
    EXPECT_EQ(Mathf::Clamp(-1, 0, 3), 0);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 1.5f), 20.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(10.0f, 20.0f, 1.5f), 25.0f);
    // (12.5 - 10) / (20 - 10) = 0.25.
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 12.5f), 0.25f);
    EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
    // An empty range would mean dividing zero by zero; the defined answer is 0.
    EXPECT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
    EXPECT_EQ(Mathf::MoveTowards(1.0f, 2.0f, 0.25f), 1.25f);
    // Only 0.1 is left, less than the step of 0.25, so the result is the target itself and does
    // not pass it.
    EXPECT_EQ(Mathf::MoveTowards(1.0f, 1.1f, 0.25f), 1.1f);
    // Zero counts as positive, so Sign does not return 0 here.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
}

TEST(MathfApproximately, RelativeToleranceWithAnAbsoluteFloor) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    // A gap of 0.5 is tiny relative to a million, though a fixed tolerance fit for values near 1
    // would reject it.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 0.0f));
    // The absolute floor lies below 1e-30, so even a minute value differs from zero.
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

TEST(MathfWrapping, RepeatAndPingPong) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 3.0f), 1.5f);
    // The result stays in the range from 0 up to the length even for negative input: -0.5 + 3 =
    // 2.5.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-0.5f, 3.0f), 2.5f);
    // The value rises to 3 and falls back over a period of 6, so 4 gives 6 - 4 = 2; -1 wraps to 5
    // and gives 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(4.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(7.0f, 3.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(-1.0f, 3.0f), 1.0f);
}

TEST(MathfAngles, ShortestWayAroundTheCircle) {
    // The plain difference is -340; adding a full turn gives the short way, 20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    // Half a turn is equally far both ways, and the positive sign is chosen.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 720.0f + 90.0f), 90.0f);
    // The result is not wrapped: 350 + 20 * 0.5 = 360, not 0. The next line clamps t to 1 and ends
    // at 370.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 2.0f), 370.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // When the step covers the remaining 20 degrees the target comes back as given, 10 and not
    // 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 50.0f), 10.0f);
}

TEST(MathfSmoothDamp, ApproachesWithoutOvershootAndHonoursMaxSpeed) {
    float value = 0.0f;
    float velocity = 0.0f;
    float previous = value;
    for (int frame = 0; frame < 200; ++frame) {
        // SmoothDamp updates velocity through the reference, so the same variable must be passed
        // on each frame. The 200 steps of 0.02 cover 4 seconds, many times the smoothing time of
        // 0.3.
        value = Mathf::SmoothDamp(value, 10.0f, velocity, 0.3f, 0.02f);
        EXPECT_GE(value, previous);
        EXPECT_LE(value, 10.0f);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);

    float limited = 0.0f;
    float limitedVelocity = 0.0f;
    limited = Mathf::SmoothDamp(limited, 100.0f, limitedVelocity, 0.1f, 5.0f, 0.1f);
    // At a speed limit of 5 a step of 0.1 may cover at most 0.5, however far away the target is.
    EXPECT_LE(limited, 5.0f * 0.1f + 1e-4f);
}

TEST(MathfPowers, PowerOfTwoHelpers) {
    EXPECT_TRUE(Mathf::IsPowerOfTwo(64));
    EXPECT_FALSE(Mathf::IsPowerOfTwo(0));
    EXPECT_FALSE(Mathf::IsPowerOfTwo(96));
    EXPECT_EQ(Mathf::NextPowerOfTwo(65), 128);
    EXPECT_EQ(Mathf::NextPowerOfTwo(64), 64);
    // 40 is 8 away from 32 and 24 from 64; 50 is 18 away from 32 but only 14 from 64, so it goes
    // up.
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(40), 32);
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(50), 64);
}

} // namespace
} // namespace engine
