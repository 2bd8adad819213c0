// Engine-math helpers: vector clamps, absolute values and tolerance comparison, random picks from a
// range, colour channels, box containment and a transform's local TRS matrix.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/core/BoundsExt.h"
#include "framework/core/ColorExt.h"
#include "framework/core/TransformExt.h"
#include "framework/core/VectorExt.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace {

using namespace quorvel::Core::Runtime;
using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;
using engine::Vector3Int;

// Checks the small math helpers with values that can be followed by hand. Most tests call static
// functions on plain values and need no set-up; the random test brings its own seeded generator,
// and the transform test creates a host and two game objects. Integer vectors and channel scaling
// are compared with ==, many of the float results with Equals.
TEST(VectorExtTest, ClampsAndAbsoluteValuesWorkPerComponent) {
    // One component for each outcome: -5 is raised to 0, 0.5 is kept and 9 is lowered to 1.
    EXPECT_TRUE(VectorExt::Clamp(Vector3(-5, 0.5f, 9), Vector3(0, 0, 0), Vector3(1, 1, 1))
                    .Equals(Vector3(0, 0.5f, 1)));
    EXPECT_TRUE(VectorExt::Clamp(Vector2(3, -3), Vector2(0, -1), Vector2(2, 1)).Equals(Vector2(2, -1)));
    EXPECT_EQ(VectorExt::Clamp(Vector2Int(3, -3), Vector2Int(0, -1), Vector2Int(2, 1)), Vector2Int(2, -1));
    // In z both limits are 0, so a range without width forces the 1 to 0.
    EXPECT_EQ(VectorExt::Clamp(Vector3Int(3, -3, 1), Vector3Int(0, -1, 0), Vector3Int(2, 1, 0)),
              Vector3Int(2, -1, 0));

    EXPECT_TRUE(VectorExt::Abs(Vector3(-1, 2, -0.5f)).Equals(Vector3(1, 2, 0.5f)));
    EXPECT_TRUE(VectorExt::Abs(Vector2(-1, -2)).Equals(Vector2(1, 2)));
    EXPECT_EQ(VectorExt::Abs(Vector2Int(-1, 2)), Vector2Int(1, 2));
    EXPECT_EQ(VectorExt::Abs(Vector3Int(-1, 2, -3)), Vector3Int(1, 2, 3));
}

TEST(VectorExtTest, ToleranceComparisonLooksAtEveryComponent) {
    // The first two components are off by 0.05 in opposite directions, so the sign of the
    // difference must not matter. In the next check only z is out, by 0.2.
    EXPECT_TRUE(VectorExt::Approximately(Vector3(1, 2, 3), Vector3(1.05f, 1.95f, 3), 0.1f));
    EXPECT_FALSE(VectorExt::Approximately(Vector3(1, 2, 3), Vector3(1, 2, 3.2f), 0.1f));
    // 0.25 is exact in binary, so the difference equals the tolerance with no rounding to blur the
    // check.
    EXPECT_TRUE(VectorExt::Approximately(Vector2(0, 0), Vector2(0.25f, -0.25f), 0.25f))
        << "the bound is included";
    EXPECT_FALSE(VectorExt::Approximately(1.0f, 1.5f, 0.4f));
}

TEST(VectorExtTest, RandomPicksStayInTheRange) {
    // A fixed seed makes every run draw the same numbers, so a failure can be repeated.
    engine::RandomGenerator random(3);
    bool sawMin = false;
    for (int i = 0; i < 500; ++i) {
        const float real = VectorExt::RandomInRange(Vector2(0.5f, 1.5f), random);
        ASSERT_TRUE(VectorExt::InRange(Vector2(0.5f, 1.5f), real)) << real;
        const int whole = VectorExt::RandomInRange(Vector2Int(2, 5), random);
        ASSERT_GE(whole, 2);
        ASSERT_LT(whole, 5) << "integer ranges exclude the maximum";
        sawMin = sawMin || whole == 2;
    }
    // Shows that the minimum is really drawn. The loop alone would also pass if only 3 and 4 ever
    // came up.
    EXPECT_TRUE(sawMin);
    EXPECT_FALSE(VectorExt::InRange(Vector2(0.5f, 1.5f), 1.6f));
    // This overload takes no generator, so the test cannot seed it and checks only that the pick
    // is in range.
    const float shared = VectorExt::RandomInRange(Vector2(1, 2));
    EXPECT_TRUE(VectorExt::InRange(Vector2(1, 2), shared));
}

TEST(ColorExtTest, ReplacesOrScalesOneChannelGroup) {
    const engine::Color c(0.2f, 0.4f, 0.6f, 0.8f);
    EXPECT_TRUE(ColorExt::WithA(c, 0.0f).Equals({0.2f, 0.4f, 0.6f, 0.0f}));
    EXPECT_TRUE(ColorExt::WithR(c, 1.0f).Equals({1.0f, 0.4f, 0.6f, 0.8f}));
    EXPECT_TRUE(ColorExt::WithG(c, 1.0f).Equals({0.2f, 1.0f, 0.6f, 0.8f}));
    EXPECT_TRUE(ColorExt::WithB(c, 1.0f).Equals({0.2f, 0.4f, 1.0f, 0.8f}));
    // Colour and alpha scale apart from each other: here 0.2, 0.4 and 0.6 are halved and alpha
    // stays 0.8, while MultiplyA halves only alpha, to 0.4.
    EXPECT_EQ(ColorExt::MultiplyRGB(c, 0.5f), engine::Color(0.1f, 0.2f, 0.3f, 0.8f));
    EXPECT_EQ(ColorExt::MultiplyA(c, 0.5f), engine::Color(0.2f, 0.4f, 0.6f, 0.4f));
}

TEST(BoundsExtTest, ContainsWholeBoxesOnly) {
    // The arguments are centre and size, so this box runs from -5 to 5 on each axis. The one that
    // sticks out below runs from 2 to 6 in x.
    const engine::Bounds outer(Vector3(0, 0, 0), Vector3(10, 10, 10));
    EXPECT_TRUE(BoundsExt::Contains(outer, engine::Bounds(Vector3(1, 1, 1), Vector3(2, 2, 2))));
    EXPECT_TRUE(BoundsExt::Contains(outer, outer)) << "touching faces count as inside";
    EXPECT_FALSE(BoundsExt::Contains(outer, engine::Bounds(Vector3(4, 0, 0), Vector3(4, 1, 1))))
        << "sticks out";
    EXPECT_FALSE(BoundsExt::Contains(engine::Bounds(Vector3(1, 1, 1), Vector3(2, 2, 2)), outer));
}

TEST(TransformExtTest, TRSIsTheLocalPose) {
    engine::test::TestHost host;
    auto* parent = engine::GameObject::Create("parent")->GetTransform();
    // Far from the child's own values, so a world matrix used by mistake would show at once.
    parent->SetPosition(Vector3(100, 0, 0));
    auto* child = engine::GameObject::Create("child", parent)->GetTransform();
    child->SetLocalPosition(Vector3(1, 2, 3));
    child->SetLocalRotation(engine::Quaternion::Euler(0, 90, 0));
    child->SetLocalScale(Vector3(2, 2, 2));

    const engine::Matrix4x4 trs = TransformExt::TRS(*child);
    EXPECT_EQ(trs.MultiplyPoint(Vector3(0, 0, 0)), Vector3(1, 2, 3)) << "the parent's offset is not in it";
    // Scale comes first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 2), turns to
    // (2, 0, 0) and moves by (1, 2, 3) to (3, 2, 3).
    EXPECT_EQ(trs.MultiplyPoint(Vector3(0, 0, 1)), Vector3(3, 2, 3)) << "forward turned to +x, scaled by 2";
}

} // namespace
