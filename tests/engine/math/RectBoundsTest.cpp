// Rectangles and boxes: edges and centres, containment at the edges, overlap and growth.
#include "engine/math/Bounds.h"
#include "engine/math/Rect.h"

#include "MathExpect.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using mathtest::Near;

// Rect is built from a corner and a size, Bounds from a centre and a full size, and the expected
// numbers follow from that difference. Several tests change one object step by step, so each
// expectation depends on the calls before it. The two types also differ at their borders: Rect
// leaves out its maximum edges and needs shared area to overlap, while Bounds includes its faces
// and counts touching as intersecting.
TEST(Rect, EdgesCentreAndSetters) {
    Rect r(1, 2, 4, 6);
    EXPECT_TRUE(r.Min().Equals({1, 2}));
    EXPECT_TRUE(r.Max().Equals({5, 8}));
    EXPECT_TRUE(r.Center().Equals({3, 5}));
    // Moving the left edge from 1 to 0 holds the right edge at 5, so the width grows from 4 to 5.
    r.SetXMin(0);
    EXPECT_EQ(r.Width(), 5.0f);
    EXPECT_EQ(r.XMax(), 5.0f);
    r.SetCenter({0, 0});
    EXPECT_TRUE(r.Center().Equals({0, 0}));
    EXPECT_TRUE(r.Size().Equals({5, 6}));
    EXPECT_EQ(Rect::MinMaxRect(1, 1, 3, 4), Rect(1, 1, 2, 3));
    // A negative size still reports ordered edges.
    const Rect flipped(5, 5, -2, -3);
    EXPECT_TRUE(flipped.Min().Equals({3, 2}));
    EXPECT_TRUE(flipped.Max().Equals({5, 5}));
    EXPECT_EQ(Rect(1, 2, 3, 4).ToString(), "(x:1.00, y:2.00, width:3.00, height:4.00)");
}

TEST(Rect, ContainsIncludesMinimumEdgesOnly) {
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Contains(Vector2{0, 0}));
    EXPECT_TRUE(r.Contains(Vector2{9.99f, 5}));
    EXPECT_FALSE(r.Contains(Vector2{10, 5}));
    EXPECT_FALSE(r.Contains(Vector2{5, 10}));
    EXPECT_FALSE(r.Contains(Vector2{-0.01f, 5}));
    // The Vector3 overload ignores z.
    EXPECT_TRUE(r.Contains(Vector3{5, 5, 100}));
}

TEST(Rect, OverlapsNeedsSharedInterior) {
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Overlaps(Rect(9, 9, 5, 5)));
    EXPECT_TRUE(r.Overlaps(Rect(2, 2, 1, 1)));
    // This one starts at x = 10, where r ends; the next ends at y = 0, where r starts. A shared
    // edge alone is no overlap.
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));
    EXPECT_FALSE(r.Overlaps(Rect(0, -5, 10, 5)));
    // Both conversions clamp to the rectangle: 0.25 of 10 is 2.5, while 2 is cut to 1 and gives
    // 10. In the other direction, -3 gives 0.
    EXPECT_TRUE(Near(Rect::NormalizedToPoint(r, {0.25f, 2}), {2.5f, 10}));
    EXPECT_TRUE(Near(Rect::PointToNormalized(r, {5, -3}), {0.5f, 0}));
}

TEST(Bounds, CornersAndEncapsulate) {
    Bounds b({1, 1, 1}, {2, 4, 6});
    EXPECT_TRUE(b.Extents().Equals({1, 2, 3}));
    EXPECT_TRUE(b.Min().Equals({0, -1, -2}));
    EXPECT_TRUE(b.Max().Equals({2, 3, 4}));
    // Only x lies outside, so just the maximum x moves, from 2 to 5.
    b.Encapsulate(Vector3{5, 0, 0});
    EXPECT_TRUE(b.Min().Equals({0, -1, -2}));
    EXPECT_TRUE(b.Max().Equals({5, 3, 4}));
    // The added box spans -10 to 10 in x but only -1 to 1 in y and z, which b already covers.
    b.Encapsulate(Bounds({0, 0, 0}, {20, 2, 2}));
    EXPECT_TRUE(b.Min().Equals({-10, -1, -2}));
    EXPECT_TRUE(b.Max().Equals({10, 3, 4}));
    // SetMin keeps the maximum corner and recomputes the centre: (0 + 10) / 2 = 5 in x.
    b.SetMin({0, 0, 0});
    EXPECT_TRUE(b.Max().Equals({10, 3, 4}));
    EXPECT_TRUE(b.Center().Equals({5, 1.5f, 2}));
    // The amount is added to the full size, so each face moves out by 1.
    b.Expand(2);
    EXPECT_TRUE(b.Size().Equals({12, 5, 6}));
    EXPECT_TRUE(Bounds({0, 0, 0}, {2, 2, 2}) == Bounds({0, 0, 0.000001f}, {2, 2, 2}));
}

TEST(Bounds, ContainsIntersectsAndClosestPoint) {
    const Bounds b({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_TRUE(b.Contains({0, 0, 0}));
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    // The second box spans x from 1 to 3 and meets b at x = 1. The next starts at 2.1 and leaves a
    // gap.
    EXPECT_TRUE(b.Intersects(Bounds({2, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(b.Intersects(Bounds({2.5f, 0, 0}, {0.8f, 2, 2})));
    // Each axis is clamped separately to -1..1, and a point already inside comes back unchanged.
    EXPECT_TRUE(b.ClosestPoint({5, 0.5f, -3}).Equals({1, 0.5f, -1}));
    EXPECT_TRUE(b.ClosestPoint({0.2f, 0.3f, 0.4f}).Equals({0.2f, 0.3f, 0.4f}));
    // The nearest face is at x = 1, so the distance is 3 and its square 9.
    EXPECT_FLOAT_EQ(b.SqrDistance({4, 0, 0}), 9.0f);
}

} // namespace
} // namespace engine
