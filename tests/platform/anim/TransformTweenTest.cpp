// Transform shortcuts: moves (world, local, one axis), rotations the shortest way and beyond a turn,
// relative ends, scales, and shakes and punches that end where they began.
#include "platform/anim/Tweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>

namespace platform::anim {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Runs the transform shortcuts on a child whose parent stands away from the origin, so that world
// and local results cannot be mistaken for each other. Each test creates tweens, moves the clock
// and reads the transform back. Rotations are mostly compared by the angle between quaternions or
// by one Euler angle, with a tolerance for the conversion. The shake and punch tests also demand
// that the transform ends exactly where it began.
class TransformTweenTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        parent = engine::GameObject::Create("parent")->GetTransform();
        parent->SetPosition({100.0f, 0.0f, 0.0f});
        transform = engine::GameObject::Create("child", parent)->GetTransform();
        transform->SetLocalPosition({1.0f, 2.0f, 3.0f});
    }

    engine::Transform* parent = nullptr;
    engine::Transform* transform = nullptr;
};

// Compares each axis by itself, so a failure shows which one is off. A tolerance of 0 demands
// exact equality.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(TransformTweenTest, LocalAndWorldMovesReachTheirEnds) {
    LocalMove(transform, {0.0f, 0.0f, 0.0f}, 0.5f);
    Advance(0.5);
    ExpectNear(transform->LocalPosition(), Vector3::Zero());
    Move(transform, {0.0f, 5.0f, 0.0f}, 0.5f);
    Advance(0.5);
    ExpectNear(transform->Position(), {0.0f, 5.0f, 0.0f});
    // The parent stands at x = 100, so a world x of 0 is a local x of -100.
    ExpectNear(transform->LocalPosition(), {-100.0f, 5.0f, 0.0f});
}

TEST_F(TransformTweenTest, OneAxisMovesLeaveTheOthersFreeToMove) {
    // Both tweens write the same position in each frame, so each may change only its own axis;
    // writing back a whole remembered vector would undo the other's move. Half way, y is 2 + 8 / 2
    // = 6 and z is 3 - 10 / 2 = -2. World z equals local z here, because the parent is not turned
    // and its z is 0.
    LocalMoveY(transform, 10.0f, 1.0f).SetEase(Ease::Linear);
    MoveZ(transform, -7.0f, 1.0f).SetEase(Ease::Linear);
    Advance(0.5);
    ExpectNear(transform->LocalPosition(), {1.0f, 6.0f, -2.0f});
    Advance(0.5);
    ExpectNear(transform->LocalPosition(), {1.0f, 10.0f, -7.0f});
}

TEST_F(TransformTweenTest, RelativeMovesAddToTheStart) {
    LocalMoveY(transform, 500.0f, 1.0f).SetRelative();
    // Takes its start after the delay, when y is already 2 + 500 = 502. A start taken at creation
    // would pull y back to 2.
    LocalMove(transform, {1.0f, 0.0f, 0.0f}, 1.0f).SetRelative().SetDelay(1.0f);
    Advance(2.0);
    ExpectNear(transform->LocalPosition(), {2.0f, 502.0f, 3.0f});
}

TEST_F(TransformTweenTest, LocalRotateTakesTheShortestWay) {
    transform->SetLocalEulerAngles({0.0f, 0.0f, 350.0f});
    LocalRotate(transform, {0.0f, 0.0f, 10.0f}, 1.0f).SetEase(Ease::Linear);
    float largest = 0.0f; // the angle from the start never goes past the 20 degrees between them
    // Read before the first frame, so the angles below are measured from the tween's true start.
    const Quaternion start = transform->LocalRotation();
    for (int i = 0; i < 60; ++i) {
        RunFrame();
        largest = std::max(largest, Quaternion::Angle(start, transform->LocalRotation()));
        // Thirty frames are half the second: 10 of the 20 degrees from 350 are done, which is
        // exactly the unturned rotation. The long way round would be at 180 here.
        if (i == 29) {
            EXPECT_NEAR(Quaternion::Angle(transform->LocalRotation(), Quaternion::Identity()), 0.0f, 0.05f);
        }
    }
    EXPECT_LE(largest, 20.05f);
    EXPECT_NEAR(transform->LocalEulerAngles().z, 10.0f, 1e-3f);
}

TEST_F(TransformTweenTest, BeyondAFullTurnFollowsTheAnglesAsNumbers) {
    // As an orientation 720 degrees equals the start, so a shortest-way rotation would not move at
    // all. This mode interpolates the number itself: 720 * 0.125 = 90.
    LocalRotate(transform, {0.0f, 0.0f, 720.0f}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Advance(0.125);
    EXPECT_NEAR(transform->LocalEulerAngles().z, 90.0f, 0.05f);
    Advance(0.5); // 0.625 of two turns: 450 degrees
    EXPECT_NEAR(transform->LocalEulerAngles().z, 90.0f, 0.05f);
    Advance(0.375);
    EXPECT_NEAR(Quaternion::Angle(transform->LocalRotation(), Quaternion::Identity()), 0.0f, 0.05f);
}

TEST_F(TransformTweenTest, RelativeRotationAddsToTheStartAngles) {
    transform->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    LocalRotate(transform, {0.0f, 45.0f, 0.0f}, 0.5f).SetRelative();
    Advance(0.5);
    EXPECT_NEAR(transform->LocalEulerAngles().y, 135.0f, 1e-3f);
}

TEST_F(TransformTweenTest, WorldRotationIsUnderTheParent) {
    parent->SetEulerAngles({0.0f, 90.0f, 0.0f});
    Rotate(transform, {0.0f, 0.0f, 0.0f}, 0.5f);
    Advance(0.5);
    EXPECT_NEAR(Quaternion::Angle(transform->Rotation(), Quaternion::Identity()), 0.0f, 0.05f);
    // Under a parent turned by 90 degrees the child needs -90 to stand straight in the world, and
    // that reads back as 270.
    EXPECT_NEAR(transform->LocalEulerAngles().y, 270.0f, 1e-3f);
}

TEST_F(TransformTweenTest, ScalesUniformPerAxisAndOneAxis) {
    Scale(transform, 2.0f, 0.5f);
    Advance(0.5);
    ExpectNear(transform->LocalScale(), {2.0f, 2.0f, 2.0f});
    Scale(transform, {1.0f, 3.0f, 1.0f}, 0.5f);
    Advance(0.5);
    ExpectNear(transform->LocalScale(), {1.0f, 3.0f, 1.0f});
    ScaleZ(transform, 0.0f, 0.5f);
    Advance(0.5);
    ExpectNear(transform->LocalScale(), {1.0f, 3.0f, 0.0f});
}

struct ShakeCase {
    bool scale;
    float randomness;
    bool fadeOut;
    int vibrato;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ShakeTest : public TransformTweenTest, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(ShakeTest, StaysWithinItsStrengthAndEndsAtTheStart) {
    const ShakeCase& shake = GetParam();
    // A fixed seed gives the same shake on every run, so the check that it moved does not hang on
    // chance.
    engine::Random::InitState(7);
    // An axis of strength 0 must not move at all, whatever the randomness; the loop checks z for
    // exact equality.
    const Vector3 strength{0.5f, 0.25f, 0.0f};
    const Vector3 start = shake.scale ? transform->LocalScale() : transform->LocalPosition();
    auto read = [&] { return shake.scale ? transform->LocalScale() : transform->LocalPosition(); };
    Tween tween =
        shake.scale
            ? ShakeScale(transform, 0.6f, strength, shake.vibrato, shake.randomness, shake.fadeOut)
            : ShakePosition(transform, 0.6f, strength, shake.vibrato, shake.randomness, shake.fadeOut);
    bool moved = false;
    // Forty frames are about 0.67 s, just past the 0.6 s of the shake, so the limits are checked
    // in its last frame and after it as well.
    for (int i = 0; i < 40; ++i) {
        RunFrame();
        const Vector3 offset = read() - start;
        EXPECT_LE(std::abs(offset.x), strength.x + 1e-4f);
        EXPECT_LE(std::abs(offset.y), strength.y + 1e-4f);
        EXPECT_EQ(offset.z, 0.0f);
        moved = moved || offset.SqrMagnitude() > 1e-4f;
    }
    EXPECT_TRUE(moved);
    EXPECT_FALSE(tween.IsActive());
    // Compared exactly: the end has to put the start value back, since a leftover offset would add
    // up over repeated shakes.
    EXPECT_EQ(read().x, start.x);
    EXPECT_EQ(read().y, start.y);
    EXPECT_EQ(read().z, start.z);
}

INSTANTIATE_TEST_SUITE_P(Shakes, ShakeTest,
                         ::testing::Values(ShakeCase{true, 90.0f, true, 10}, ShakeCase{true, 0.0f, false, 10},
                                           ShakeCase{false, 180.0f, true, 30},
                                           ShakeCase{false, 90.0f, false, 1}));

TEST_F(TransformTweenTest, ShakeKilledHalfWayStaysOffsetUntilCompleted) {
    engine::Random::InitState(3);
    const Vector3 start = transform->LocalScale();
    Tween shake = ShakeScale(transform, 1.0f, 0.5f);
    Advance(0.33);
    EXPECT_GT((transform->LocalScale() - start).SqrMagnitude(), 0.0f);
    // Killing with completion puts the scale back to its start, although the shake was only a
    // third done.
    shake.Kill(true);
    EXPECT_EQ(transform->LocalScale().x, start.x);
}

TEST_F(TransformTweenTest, PunchSwingsTowardsThePunchAndEndsAtTheStart) {
    const Vector3 start = transform->LocalScale();
    PunchScale(transform, {0.5f, 0.5f, 0.5f}, 1.0f, 4, 1.0f).SetEase(Ease::Linear);
    Advance(0.125); // the top of the first swing
    // With a vibrato of 4 each swing lasts a quarter of the second, so the first peaks at 0.125.
    // The strength fades evenly with time, which leaves 1 - 0.125 = 0.875 of the punch.
    EXPECT_NEAR(transform->LocalScale().x, start.x + 0.5f * 0.875f, 1e-3f);
    Advance(0.25); // the bottom of the second: back past the start
    EXPECT_LT(transform->LocalScale().x, start.x);
    Advance(0.625);
    ExpectNear(transform->LocalScale(), start, 0.0f);
}

} // namespace
} // namespace platform::anim
