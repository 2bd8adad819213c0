// Float and integer vectors: the approximate equality, left-handed cross product, angles, projections,
// interpolation, conversions and text.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"

#include "MathExpect.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace engine {
namespace {

using mathtest::Near;

// Three kinds of comparison run through these tests: operator== on real vectors tolerates a tiny
// difference, Equals is exact, and Near absorbs the rounding of computed results. Equals is
// therefore used where a result must come out exactly, such as a zero vector or a target that has
// been reached. Here differences of 3e-6 and 5e-6 count as equal and 1e-4 does not, while integer
// vectors differ as soon as one component does.
TEST(VectorEquality, ApproximateOperatorExactEquals) {
    const Vector3 a{1, 2, 3};
    const Vector3 nearby{1.000003f, 2, 3};
    EXPECT_TRUE(a == nearby);
    EXPECT_FALSE(a.Equals(nearby));
    EXPECT_TRUE(a != Vector3(1.0001f, 2, 3));
    EXPECT_TRUE(Vector2(1, 2) == Vector2(1, 2.000005f));
    EXPECT_TRUE(Vector2(1, 2) != Vector2(1, 2.0001f));
    EXPECT_TRUE(Vector4(1, 2, 3, 4) == Vector4(1, 2, 3, 4.000005f));
    EXPECT_TRUE(Vector3Int(1, 2, 3) != Vector3Int(1, 2, 4));
}

TEST(VectorLength, NormalizeGivesUnitOrZero) {
    const Vector3 v{3, 0, 4};
    EXPECT_FLOAT_EQ(v.Magnitude(), 5.0f);
    EXPECT_FLOAT_EQ(v.SqrMagnitude(), 25.0f);
    EXPECT_TRUE(Near(v.Normalized(), {0.6f, 0, 0.8f}));
    // A length of 1e-6 is too short to give a reliable direction, so the result is exactly zero
    // rather than a scaled-up unit vector.
    EXPECT_TRUE(Vector3(1e-6f, 0, 0).Normalized().Equals(Vector3::Zero()));
    EXPECT_TRUE(Vector2(0, 1e-6f).Normalized().Equals(Vector2::Zero()));
    Vector2 w{0, -7};
    w.Normalize();
    EXPECT_TRUE(w.Equals(Vector2::Down()));
    // The difference is (0, 3, 4), whose length is 5.
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
    // A vector longer than the limit is shortened along its direction; a shorter one keeps its
    // length.
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 10, 0}, 2), {0, 2, 0}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 1, 0}, 2), {0, 1, 0}));
}

TEST(VectorCross, FollowsTheLeftHandedAxes) {
    // The three products run through the axes in cyclic order; swapping the operands of any one
    // would flip its sign.
    EXPECT_TRUE(Vector3::Cross(Vector3::Up(), Vector3::Forward()).Equals(Vector3::Right()));
    EXPECT_TRUE(Vector3::Cross(Vector3::Forward(), Vector3::Right()).Equals(Vector3::Up()));
    EXPECT_TRUE(Vector3::Cross(Vector3::Right(), Vector3::Up()).Equals(Vector3::Forward()));
    EXPECT_FLOAT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
}

TEST(VectorAngles, UnsignedAndSigned) {
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Forward(), Vector3::Right()), 90.0f);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1, 0}), 45.0f, 1e-4f);
    // A zero vector has no direction, so the angle is defined as 0 instead of the NaN a division
    // by its length would give.
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0.0f);
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {-1, 0, 0}), 180.0f, 1e-4f);
    // The sign agrees with AngleAxis: turning forward by +30 about up gives +30.
    const Vector3 turned = Quaternion::AngleAxis(30, Vector3::Up()) * Vector3::Forward();
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), turned, Vector3::Up()), 30.0f, 1e-3f);
    // Swapping the two directions flips the sign, with the same axis.
    EXPECT_NEAR(Vector3::SignedAngle(turned, Vector3::Forward(), Vector3::Up()), -30.0f, 1e-3f);
    // In 2D a counterclockwise turn, from right to up, is positive.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::Up(), Vector2::Right()), -90.0f, 1e-4f);
}

TEST(VectorProjection, ProjectPlaneAndReflect) {
    const Vector3 v{2, 3, 4};
    // The axis need not be a unit vector: the dot product 15 over the squared length 25 gives 0.6,
    // and 0.6 * 5 = 3.
    EXPECT_TRUE(Near(Vector3::Project(v, {0, 5, 0}), {0, 3, 0}));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(v, {0, 5, 0}), {2, 0, 4}));
    // A zero axis would divide by zero, so it yields the zero vector.
    EXPECT_TRUE(Vector3::Project(v, Vector3::Zero()).Equals(Vector3::Zero()));
    // The dot product with the normal is -1, so v - 2 * (-1) * up turns y from -1 into 1.
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::Up()), {1, 1, 0}));
    EXPECT_TRUE(Near(Vector2::Reflect({1, -1}, Vector2::Up()), {1, 1}));

    Vector3 normal{0, 0, 3};
    Vector3 tangent{1, 0, 1};
    // Both arguments are changed in place. The normal keeps its direction and becomes (0, 0, 1);
    // the tangent loses its part along it, (1, 0, 1) to (1, 0, 0), and is then normalized.
    Vector3::OrthoNormalize(normal, tangent);
    EXPECT_TRUE(Near(normal, Vector3::Forward()));
    EXPECT_TRUE(Near(tangent, Vector3::Right()));
}

TEST(VectorInterpolation, LerpClampsAndMoveTowardsNeverOvershoots) {
    const Vector3 a{0, 0, 0};
    const Vector3 b{10, 0, 0};
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, 0.25f), {2.5f, 0, 0}));
    EXPECT_TRUE(Near(Vector3::Lerp(a, b, 3.0f), b));
    // Without the clamp, -0.5 goes backwards past a, to -5.
    EXPECT_TRUE(Near(Vector3::LerpUnclamped(a, b, -0.5f), {-5, 0, 0}));
    EXPECT_TRUE(Near(Vector3::MoveTowards(a, b, 4), {4, 0, 0}));
    // A step longer than the remaining 10 units lands on the target itself, hence the exact
    // comparison.
    EXPECT_TRUE(Vector3::MoveTowards(a, b, 40).Equals(b));
    EXPECT_TRUE(Near(Vector2::MoveTowards({0, 0}, {0, 3}, 1), {0, 1}));
}

TEST(VectorInterpolation, SlerpTurnsTheDirectionAndLerpsTheLength) {
    const Vector3 mid = Vector3::Slerp(Vector3::Forward(), Vector3::Right() * 3.0f, 0.5f);
    // The lengths 1 and 3 are interpolated to 2, separately from the direction, which goes half of
    // the 90 degrees.
    EXPECT_NEAR(mid.Magnitude(), 2.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(mid, Vector3::Forward()), 45.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Angle(mid, Vector3::Right()), 45.0f, 1e-3f);
    // Opposite directions still turn through some perpendicular.
    const Vector3 half = Vector3::Slerp(Vector3::Forward(), Vector3::Back(), 0.5f);
    // At 180 degrees the usual formula divides by a sine near zero. Length 1 and a right angle to
    // forward show that a real turn took place, not a straight blend through zero.
    EXPECT_NEAR(half.Magnitude(), 1.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Dot(half, Vector3::Forward()), 0.0f, 1e-4f);
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::Forward(), Vector3::Right(), 2.0f), Vector3::Right()));
}

TEST(VectorInterpolation, RotateTowardsAndSmoothDamp) {
    const Vector3 turned =
        Vector3::RotateTowards(Vector3::Forward(), Vector3::Right() * 2.0f, Mathf::PI / 6, 0.5f);
    // The turn limit is in radians, PI / 6 or 30 degrees of the 90 available, while Angle reports
    // degrees. The length has its own limit and goes from 1 to 1.5 on its way to 2.
    EXPECT_NEAR(Vector3::Angle(turned, Vector3::Forward()), 30.0f, 1e-3f);
    EXPECT_NEAR(turned.Magnitude(), 1.5f, 1e-4f);

    Vector3 position;
    Vector3 velocity;
    const Vector3 target{3, -4, 0};
    for (int frame = 0; frame < 300; ++frame) {
        // The same velocity goes into each call, so the speed carries over from frame to frame.
        // 300 frames of 0.02 s make 6 s, thirty times the smoothing time.
        position = Vector3::SmoothDamp(position, target, velocity, 0.2f, Mathf::Infinity, 0.02f);
        // The target is 5 from the origin, where the motion starts, so a greater distance would
        // mean overshooting.
        EXPECT_LE(Vector3::Distance(position, Vector3::Zero()), 5.0f + 1e-4f);
    }
    EXPECT_TRUE(Near(position, target, 1e-3f));
}

TEST(VectorComponents, ScaleMinMaxAndIndex) {
    EXPECT_TRUE(Vector3::Scale({1, 2, 3}, {2, 3, 4}).Equals({2, 6, 12}));
    EXPECT_TRUE(Vector3::Min({1, 5, 3}, {2, 3, 4}).Equals({1, 3, 3}));
    EXPECT_TRUE(Vector3::Max({1, 5, 3}, {2, 3, 4}).Equals({2, 5, 4}));
    Vector3 v{1, 2, 3};
    v[2] = 9;
    EXPECT_EQ(v.z, 9);
    // The product of two Vector2 is taken per component and is not a dot product.
    EXPECT_TRUE((Vector2{1, 2} * Vector2{3, 4}).Equals({3, 8}));
    EXPECT_TRUE((Vector3{1, 2, 3} * 2.0f - Vector3{1, 1, 1} / 2.0f).Equals({1.5f, 3.5f, 5.5f}));
}

TEST(VectorConversion, BetweenSizesAndIntegerVectors) {
    // These initializations compile only while the conversions stay implicit. Growing fills the
    // new components with 0, and shrinking drops the last ones.
    const Vector3 fromTwo = Vector2{1, 2};
    EXPECT_TRUE(fromTwo.Equals({1, 2, 0}));
    const Vector2 fromThree = Vector3{1, 2, 3};
    EXPECT_TRUE(fromThree.Equals({1, 2}));
    const Vector4 fromThreeToFour = Vector3{1, 2, 3};
    EXPECT_TRUE(fromThreeToFour.Equals({1, 2, 3, 0}));
    const Vector3 fromFour = Vector4{1, 2, 3, 4};
    EXPECT_TRUE(fromFour.Equals({1, 2, 3}));

    const Vector3 fromInt = Vector3Int{1, -2, 3};
    EXPECT_TRUE(fromInt.Equals({1, -2, 3}));
    // A real factor on an integer vector gives a real vector instead of truncating the factor.
    static_assert(std::is_same_v<decltype(Vector2Int{1, 2} * 1.5f), Vector2>);
    EXPECT_TRUE((Vector2Int{1, 2} * 1.5f).Equals({1.5f, 3}));
    EXPECT_EQ(Vector2Int(3, 4) * 2, Vector2Int(6, 8));
    // Integer division truncates toward zero, so -7 / 2 is -3 and not -4.
    EXPECT_EQ(Vector3Int(7, -7, 8) / 2, Vector3Int(3, -3, 4));

    const Vector3 real{2.5f, -1.5f, 0.7f};
    // Halves round to the even neighbour: 2.5 becomes 2 and -1.5 becomes -2. The negative
    // component also tells floor, -2, from truncation, -1.
    EXPECT_EQ(Vector3Int::RoundToInt(real), Vector3Int(2, -2, 1));
    EXPECT_EQ(Vector3Int::FloorToInt(real), Vector3Int(2, -2, 0));
    EXPECT_EQ(Vector3Int::CeilToInt(real), Vector3Int(3, -1, 1));
    EXPECT_EQ(Vector3Int::TruncateToInt(real), Vector3Int(2, -1, 0));
    EXPECT_EQ(Vector2Int::RoundToInt({0.5f, 1.5f}), Vector2Int(0, 2));
    EXPECT_FLOAT_EQ(Vector2Int(3, 4).Magnitude(), 5.0f);
    Vector3Int clamped{5, -5, 1};
    // Clamp works in place and per component: 5 drops to 2, -5 rises to 0 and 1 stays.
    clamped.Clamp({0, 0, 0}, {2, 2, 2});
    EXPECT_EQ(clamped, Vector3Int(2, 0, 1));
}

TEST(VectorText, TwoDecimalsInvariant) {
    EXPECT_EQ(Vector3(1, 2.5f, -3).ToString(), "(1.00, 2.50, -3.00)");
    // A small negative that rounds to zero is printed without its minus sign.
    EXPECT_EQ(Vector3(-0.001f, 0.006f, 1.0f / 3).ToString(), "(0.00, 0.01, 0.33)");
    // The argument is the number of decimals. 0.25 is an exact tie and goes to the even digit,
    // 0.2.
    EXPECT_EQ(Vector2(0.25f, 7).ToString(1), "(0.2, 7.0)");
    EXPECT_EQ(Vector4(1, 2, 3, 4).ToString(), "(1.00, 2.00, 3.00, 4.00)");
    EXPECT_EQ(Vector3Int(1, -2, 3).ToString(), "(1, -2, 3)");
    EXPECT_EQ(Vector2Int(4, 5).ToString(), "(4, 5)");
}

} // namespace
} // namespace engine
