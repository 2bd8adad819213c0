// Rotation conventions: Euler order and read-back, composition order, look and from-to rotations,
// interpolation and the approximate equality.
#include "engine/math/Quaternion.h"

#include "MathExpect.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

using mathtest::Near;
using mathtest::SameRotation;

// Fixes the rotation conventions by applying quaternions to vectors and comparing where they end
// up, which does not depend on the sign of the quaternion. The probe vectors, the three axes and
// one skewed direction, are shared by the tests that compare two rotations as a whole. A
// parameterised suite runs the Euler checks over a list of angles, and single tests cover
// composition, looking, from-to turns and interpolation. Rotations are compared with SameRotation
// unless the sign or the exact components are the point.
const std::vector<Vector3> kProbeVectors = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3f, -0.7f, 0.5f}};

TEST(QuaternionAxes, PositiveAnglesTurnClockwiseSeenFromTheAxisTip) {
    // A quarter turn about up takes +z to +x. This sign convention underlies the expected values
    // in the other tests, so check it first when several fail together.
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::Up()) * Vector3::Forward(), Vector3::Right()));
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::Right()) * Vector3::Forward(), Vector3::Down()));
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::Forward()) * Vector3::Up(), Vector3::Left()));
    // The axis is normalised, and a zero axis means no rotation.
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(90, {0, 5, 0}), Quaternion::AngleAxis(90, Vector3::Up())));
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(90, Vector3::Zero()), Quaternion::Identity()));
}

TEST(QuaternionComposition, ProductAppliesTheRightOperandFirst) {
    const Quaternion a = Quaternion::AngleAxis(90, Vector3::Up());
    const Quaternion b = Quaternion::AngleAxis(90, Vector3::Right());
    for (const Vector3& v : kProbeVectors) {
        // The left side tests the quaternion product, the right side only rotation of vectors, so
        // a swapped product order shows up here.
        EXPECT_TRUE(Near((a * b) * v, a * (b * v)));
    }
    // Forward pitched down by b, then turned about up by a, stays down; the other order gives right.
    EXPECT_TRUE(Near((a * b) * Vector3::Forward(), Vector3::Down()));
    // Here a acts first and takes forward to right, which is the axis of b, so b leaves it in
    // place.
    EXPECT_TRUE(Near((b * a) * Vector3::Forward(), Vector3::Right()));
}

TEST(QuaternionComposition, InverseUndoesTheRotation) {
    const Quaternion q = Quaternion::Euler(30, 70, -20);
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::Identity()));
    const Vector3 v{1, 2, 3};
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
}

// The fixture holds nothing; it only carries the angles. Both TEST_P bodies run once for each
// value in the instantiation below.
class QuaternionEulerTable : public ::testing::TestWithParam<Vector3> {};

TEST_P(QuaternionEulerTable, AppliesZThenXThenY) {
    const Vector3 e = GetParam();
    // The rightmost factor acts first, so the product reads backwards: z, then x, then y.
    const Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::Up()) *
                                Quaternion::AngleAxis(e.x, Vector3::Right()) *
                                Quaternion::AngleAxis(e.z, Vector3::Forward());
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed));
    for (const Vector3& v : kProbeVectors) {
        // The brackets rotate the vector one axis at a time, so this check does not rely on the
        // quaternion product used above.
        const Vector3 stepwise = Quaternion::AngleAxis(e.y, Vector3::Up()) *
                                 (Quaternion::AngleAxis(e.x, Vector3::Right()) *
                                  (Quaternion::AngleAxis(e.z, Vector3::Forward()) * v));
        EXPECT_TRUE(Near(Quaternion::Euler(e) * v, stepwise));
    }
}

TEST_P(QuaternionEulerTable, ReadsBackTheSameRotationInZeroTo360) {
    const Quaternion q = Quaternion::Euler(GetParam());
    // The angles themselves may differ from the input, as {500, -30, 725} lies outside the allowed
    // range. What must match is the rotation they describe.
    const Vector3 back = q.EulerAngles();
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(back[static_cast<std::size_t>(i)], 0.0f);
        // The upper bound is strict: a full turn has to read back as 0, never as 360.
        EXPECT_LT(back[static_cast<std::size_t>(i)], 360.0f);
    }
    // The tighter tolerance limits the error to about 0.16 degrees, where the default would allow
    // about half a degree.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(back), q, 1e-6f)) << "read back " << back.ToString(4);
    for (const Vector3& v : kProbeVectors) {
        EXPECT_TRUE(Near(Quaternion::Euler(back) * v, q * v, 2e-4f));
    }
}

// Many values sit at or next to x = 90 and -90, where the y and z turns merge and reading angles
// back is hardest. Others use 270 for -90, or go beyond a full turn.
INSTANTIATE_TEST_SUITE_P(QuaternionEuler, QuaternionEulerTable,
                         ::testing::Values(Vector3{0, 0, 0}, Vector3{10, 20, 30}, Vector3{-45, 120, 200},
                                           Vector3{359, 1, 180}, Vector3{89, 30, 60}, Vector3{89.9f, 45, 10},
                                           Vector3{-89.9f, 200, 300}, Vector3{90, 30, 0}, Vector3{90, 10, 50},
                                           Vector3{270, 0, 0}, Vector3{-90, 45, 45}, Vector3{180, 0, 0},
                                           Vector3{0, 0, 90}, Vector3{500, -30, 725}));

TEST(QuaternionEuler, CanonicalAnglesReadBackExactly) {
    // Angles with x within (-90, 90) have a unique reading, so they come back as given (modulo 360).
    const std::vector<std::pair<Vector3, Vector3>> table = {
        {{10, 20, 30}, {10, 20, 30}},        {{-30, -40, -50}, {330, 320, 310}},
        {{0, 450, 0}, {0, 90, 0}},           {{89, 30, 60}, {89, 30, 60}},
        {{45, 180, 270}, {45, 180, 270}},    {{-89.5f, 10, 5}, {270.5f, 10, 5}},
        {{0, 0, -0.001f}, {0, 0, 359.999f}},
    };
    for (const auto& [input, expected] : table) {
        const Vector3 back = Quaternion::Euler(input).EulerAngles();
        // The tolerance is in degrees and the comparison does not wrap: reading -0.001 back as 0
        // instead of 359.999 would count as an error of almost 360.
        EXPECT_TRUE(Near(back, expected, 2e-3f)) << "for " << input.ToString(3);
    }
}

TEST(QuaternionEuler, StraightUpOrDownPutsTheTurnInY) {
    // At x = 90 a turn about y and a turn about z are the same: the reading keeps z at 0.
    const Vector3 back = Quaternion::Euler(90, 30, 20).EulerAngles();
    EXPECT_NEAR(back.x, 90.0f, 1e-3f);
    EXPECT_NEAR(back.z, 0.0f, 1e-3f);
    // Looking straight down, a z turn cancels part of the y turn, so y takes over both: 30 - 20 =
    // 10.
    EXPECT_NEAR(back.y, 10.0f, 1e-3f);
}

TEST(QuaternionAngleAxis, ToAngleAxisRoundTrips) {
    float angle = 0;
    Vector3 axis;
    Quaternion::AngleAxis(75, Vector3{1, 1, 0}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 75.0f, 1e-3f);
    // The axis went in with length about 1.41 and has to come back with unit length.
    EXPECT_TRUE(Near(axis, Vector3{1, 1, 0}.Normalized()));
    Quaternion::Identity().ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 0.0f, 1e-4f);
    // With no rotation every axis would do, so the choice of right is a convention that callers
    // get instead of a zero vector.
    EXPECT_TRUE(Near(axis, Vector3::Right()));
}

TEST(QuaternionLook, ForwardGoesWhereAskedAndUpStaysAsCloseAsPossible) {
    // Deliberately not of unit length, since LookRotation has to normalise it; the checks below
    // normalise their copy.
    const Vector3 forward{1, 2, -3};
    const Vector3 upHint{0, 1, 0};
    const Quaternion q = Quaternion::LookRotation(forward, upHint);
    EXPECT_TRUE(Near(q * Vector3::Forward(), forward.Normalized()));
    const Vector3 up = q * Vector3::Up();
    EXPECT_NEAR(Vector3::Dot(up, forward.Normalized()), 0.0f, 1e-5f);
    // Perpendicular to forward still allows an upside-down result; the positive sign rules that
    // out.
    EXPECT_GT(Vector3::Dot(up, upHint), 0.0f);
    // The rotated right is perpendicular to the up hint: no roll.
    EXPECT_NEAR(Vector3::Dot(q * Vector3::Right(), upHint), 0.0f, 1e-5f);
}

TEST(QuaternionLook, MatchesEulerForSimpleDirections) {
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Right()), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Back()), Quaternion::Euler(0, 180, 0)));
    // Down is parallel to the usual up direction, so another hint is needed to settle the roll.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Down(), Vector3::Forward()),
                             Quaternion::Euler(90, 0, 0)));
    // Facing forward with right as up is a pure roll. A positive turn about forward takes up to
    // left, hence the minus sign.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Forward(), Vector3::Right()),
                             Quaternion::Euler(0, 0, -90)));
}

TEST(QuaternionLook, DegenerateInputs) {
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity()));
    // Up hint parallel to forward: forward must still be honoured.
    const Quaternion q = Quaternion::LookRotation(Vector3::Up(), Vector3::Up());
    // Only forward is checked, because parallel inputs leave the roll undetermined.
    EXPECT_TRUE(Near(q * Vector3::Forward(), Vector3::Up()));
}

TEST(QuaternionFromTo, TurnsOneDirectionIntoAnother) {
    // The second row has parallel vectors of different lengths, so only direction may count. The
    // last two are opposite pairs, whose cross product is zero and gives no axis to turn about.
    // Two of them are listed because a fixed fallback axis that suits one could be parallel to the
    // other.
    const std::vector<std::pair<Vector3, Vector3>> table = {{{1, 0, 0}, {0, 1, 0}},
                                                            {{0, 0, 2}, {0, 0, 5}},
                                                            {{1, 2, 3}, {-3, 1, 0.5f}},
                                                            {{0, 0, 1}, {0, 0, -1}},
                                                            {{1, 0, 0}, {-1, 0, 0}}};
    for (const auto& [from, to] : table) {
        const Quaternion q = Quaternion::FromToRotation(from, to);
        EXPECT_TRUE(Near(q * from.Normalized(), to.Normalized()))
            << from.ToString() << " -> " << to.ToString();
        // Reaching the target is not enough: the turn must also be the smallest one, so its angle
        // has to equal the angle between the two vectors.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), q), Vector3::Angle(from, to), 1e-2f);
    }
}

TEST(QuaternionInterpolation, SlerpTurnsAtConstantSpeedWhileLerpDoesNot) {
    const Quaternion a = Quaternion::Identity();
    // A wide angle makes the difference between the two methods large enough to measure; for small
    // angles they nearly coincide.
    const Quaternion b = Quaternion::AngleAxis(160, Vector3::Up());
    // At the midpoint both lie halfway.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 80.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Lerp(a, b, 0.5f)), 80.0f, 1e-2f);
    // At a quarter only the spherical one has turned a quarter of the angle.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 40.0f, 1e-2f);
    // Blending the components and normalising gives about 34.5 degrees here instead of 40, so the
    // bounds of 33 and 36 leave room for rounding but exclude constant speed.
    const float lerpQuarter = Quaternion::Angle(a, Quaternion::Lerp(a, b, 0.25f));
    EXPECT_LT(lerpQuarter, 36.0f);
    EXPECT_GT(lerpQuarter, 33.0f);
    // Both stay unit length and on the same axis.
    const Quaternion l = Quaternion::Lerp(a, b, 0.25f);
    // Without normalisation this would be about 0.69, as the straight line between the two
    // quaternions passes inside the unit sphere.
    EXPECT_NEAR(Quaternion::Dot(l, l), 1.0f, 1e-6f);
    EXPECT_TRUE(Near(l * Vector3::Up(), Vector3::Up()));
}

TEST(QuaternionInterpolation, TakesTheShorterArcAndClampsT) {
    const Quaternion a = Quaternion::AngleAxis(10, Vector3::Up());
    const Quaternion b = Quaternion::AngleAxis(50, Vector3::Up());
    // The same rotation as b with every sign flipped. Interpolating towards it unchanged would
    // take the long way round, so both methods have to flip it back to reach 30, midway between 10
    // and 50.
    const Quaternion negatedB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negatedB, 0.5f), Quaternion::AngleAxis(30, Vector3::Up())));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, negatedB, 0.5f), Quaternion::AngleAxis(30, Vector3::Up())));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, -1.0f), a));
    // Unclamped, the turn carries on past b: 10 + 2 * 40 = 90.
    EXPECT_TRUE(
        SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::AngleAxis(90, Vector3::Up())));
}

TEST(QuaternionInterpolation, RotateTowardsStepsByAtMostTheGivenAngle) {
    const Quaternion from = Quaternion::Identity();
    const Quaternion to = Quaternion::AngleAxis(90, Vector3::Right());
    EXPECT_TRUE(
        SameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::AngleAxis(30, Vector3::Right())));
    // The limit of 200 is more than the 90 degrees left, so the result stops at the target.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 200), to));
}

TEST(QuaternionEquality, ApproximateByDotProduct) {
    const Quaternion q = Quaternion::Euler(10, 20, 30);
    const Quaternion nudged = Quaternion::Euler(10, 20, 30.01f);
    // For 0.01 degrees the dot product differs from 1 by only about 4e-9, less than a float can
    // show there. One degree, tested below, changes it by about 4e-5 and is seen.
    EXPECT_TRUE(q == nudged);
    EXPECT_FALSE(q.Equals(nudged));
    EXPECT_TRUE(q != Quaternion::Euler(10, 20, 31));
    // The opposite sign is the same rotation but not an equal quaternion.
    EXPECT_FALSE(q == (Quaternion{-q.x, -q.y, -q.z, -q.w}));
    // Two quaternions this close report exactly zero, not a small rounding remainder, which is why
    // the comparison has no tolerance.
    EXPECT_EQ(Quaternion::Angle(q, nudged), 0.0f);
}

TEST(QuaternionText, FiveDecimals) {
    // The order is x, y, z, w, so the 1 of the identity comes last.
    EXPECT_EQ(Quaternion::Identity().ToString(), "(0.00000, 0.00000, 0.00000, 1.00000)");
}

} // namespace
} // namespace engine
