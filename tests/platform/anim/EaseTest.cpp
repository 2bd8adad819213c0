// Eases: values at known points, exact ends for every ease, and lookup by name.
#include "platform/anim/Ease.h"

#include "engine/core/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace platform::anim {
namespace {

// Checks ease curves in two ways: single points against known values, and rules that hold for the
// whole enum. An EasePoint carries one ease, a time and the value expected there, and the
// parameterised test runs once for each point in the list. The plain tests walk the enum by index
// from 0 to EaseCount, so they rely on its values having no gaps.
struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

class EaseValueTest : public ::testing::TestWithParam<EasePoint> {};

TEST_P(EaseValueTest, MatchesTheCurveAtAPoint) {
    const EasePoint& point = GetParam();
    EXPECT_NEAR(Evaluate(point.ease, point.t), point.expected, 1e-5f)
        << EaseName(point.ease) << " at " << point.t;
}

// The points follow the usual formulas: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375, and InExpo at
// 0.5 is 2 to the power -5 = 0.03125. The Back eases leave the range 0 to 1 on the way, so a
// caller must not expect a clamped result.
INSTANTIATE_TEST_SUITE_P(
    KnownPoints, EaseValueTest,
    ::testing::Values(EasePoint{Ease::Linear, 0.3f, 0.3f}, EasePoint{Ease::InQuad, 0.5f, 0.25f},
                      EasePoint{Ease::OutQuad, 0.5f, 0.75f}, EasePoint{Ease::OutQuad, 0.25f, 0.4375f},
                      EasePoint{Ease::InOutQuad, 0.25f, 0.125f}, EasePoint{Ease::InOutQuad, 0.75f, 0.875f},
                      EasePoint{Ease::InCubic, 0.5f, 0.125f}, EasePoint{Ease::OutCubic, 0.5f, 0.875f},
                      EasePoint{Ease::InOutCubic, 0.25f, 0.0625f}, EasePoint{Ease::InSine, 0.5f, 0.29289322f},
                      EasePoint{Ease::OutSine, 0.5f, 0.70710678f},
                      EasePoint{Ease::InOutSine, 0.25f, 0.14644661f}, EasePoint{Ease::InQuart, 0.5f, 0.0625f},
                      EasePoint{Ease::OutQuint, 0.5f, 0.96875f}, EasePoint{Ease::InExpo, 0.5f, 0.03125f},
                      EasePoint{Ease::OutCirc, 0.5f, 0.8660254f}, EasePoint{Ease::InBack, 0.5f, -0.0876975f},
                      EasePoint{Ease::OutBack, 0.5f, 1.0876975f},
                      EasePoint{Ease::OutBounce, 1.0f / 2.75f, 1.0f},
                      EasePoint{Ease::InBounce, 0.5f, 0.234375f}));

TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndClampsOutside) {
    for (std::size_t i = 0; i < EaseCount; ++i) {
        const Ease ease = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(ease)));
        // The ends are compared exactly, so that a tween can land on its end value without a
        // remainder. The bare InExpo formula gives 2 to the power -10 at 0, about 0.001, which
        // would fail here.
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
        // A point inside the curve catches a formula that divides by zero or takes the root of a
        // negative number.
        EXPECT_TRUE(std::isfinite(Evaluate(ease, 0.37f)));
    }
}

TEST(EaseTest, NamesRoundTripAndAcceptLooseSpelling) {
    for (std::size_t i = 0; i < EaseCount; ++i) {
        const Ease ease = static_cast<Ease>(i);
        // This also fails if two eases share a name, since the lookup can give back only one of
        // them.
        EXPECT_EQ(ParseEase(EaseName(ease)), ease);
    }
    EXPECT_EQ(ParseEase("out-quad"), Ease::OutQuad);
    EXPECT_EQ(ParseEase("IN_OUT_SINE"), Ease::InOutSine);
    Ease out = Ease::Linear;
    // An unknown name makes TryParseEase return false and leaves Linear in the output, whereas
    // ParseEase throws.
    EXPECT_FALSE(TryParseEase("wobbly", out));
    EXPECT_EQ(out, Ease::Linear);
}

TEST(EaseTest, AnUnknownNameIsRefusedByName) {
    try {
        ParseEase("OutWobble");
        FAIL() << "no error";
    } catch (const engine::ArgumentException& error) {
        EXPECT_NE(error.Message().find("\"OutWobble\""), std::string::npos) << error.Message();
    }
}

TEST(EaseTest, TheDefaultIsOutQuad) {
    EXPECT_EQ(DefaultEase(), Ease::OutQuad);
}

} // namespace
} // namespace platform::anim
