// Rect transforms: anchored layout of centred, stretched and edge-anchored rectangles, following a
// parent that changes size, moves made through the Transform API, offsets, corners, re-parenting and
// cloning.
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using test::EngineTest;

// Lays out rects under a parent of 1000 by 2000 whose origin is its centre, then reads back their
// place and size. The expected numbers follow from one rule: anchors pick fractions of the
// parent's rect, the size is the span between them plus the size delta, and the anchored position
// is the pivot's offset from the anchor point. Several tests then change one input, such as the
// parent's size or the parent itself, and check that the layout is worked out again.
class RectTransformTest : public EngineTest {
protected:
    void SetUp() override {
        parent = &RectTransform::Ensure(*GameObject::Create("Parent"));
        parent->SetSizeDelta({1000.0f, 2000.0f}); // local rect (-500, -1000) … (500, 1000)
    }

    // Size and anchored position come last, so they are given against the final anchors and pivot.
    RectTransform* Child(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 anchored,
                         Vector2 size) {
        RectTransform& rect = RectTransform::Ensure(*GameObject::Create("Child", parent));
        rect.SetAnchorMin(anchorMin);
        rect.SetAnchorMax(anchorMax);
        rect.SetPivot(pivot);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(anchored);
        return &rect;
    }

    RectTransform* parent = nullptr;
};

void ExpectRect(const Rect& actual, const Rect& expected) {
    // Near 1000 a float's steps are about 6e-5, so a thousandth leaves room for rounding in the
    // layout sums.
    EXPECT_NEAR(actual.X(), expected.X(), 1e-3f);
    EXPECT_NEAR(actual.Y(), expected.Y(), 1e-3f);
    EXPECT_NEAR(actual.Width(), expected.Width(), 1e-3f);
    EXPECT_NEAR(actual.Height(), expected.Height(), 1e-3f);
}

struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    // In the parent's space. For the rect across the top, the anchors lie on y = 1000, the offset
    // of -10 puts the pivot at 990, and with the pivot on the upper edge a height of 150 starts at
    // 840.
    Rect inParent;
    // The place of the pivot, which is why the first two cases share it although their rects
    // differ.
    Vector3 localPosition;
};

TEST_F(RectTransformTest, LaysOutAgainstTheParentsRect) {
    const LayoutCase cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, 20},
         {200, 100},
         Rect(-90, -30, 200, 100),
         {10, 20, 0}},
        {"centred, pivot at the lower left",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {10, 20},
         {200, 100},
         Rect(10, 20, 200, 100),
         {10, 20, 0}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -60},
         Rect(-480, -970, 960, 1940),
         {0, 0, 0}},
        {"stretched across the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, -10},
         {0, 150},
         Rect(-500, 840, 1000, 150),
         {0, 990, 0}},
        {"anchored to the lower-right corner",
         {1, 0},
         {1, 0},
         {1, 0},
         {-20, 30},
         {100, 50},
         Rect(380, -970, 100, 50),
         {480, -970, 0}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rect = Child(c.anchorMin, c.anchorMax, c.pivot, c.anchored, c.sizeDelta);
        ExpectRect(rect->RectInParent(), c.inParent);
        EXPECT_EQ(rect->LocalPosition(), c.localPosition);
        EXPECT_EQ(rect->Size(), c.inParent.Size());
        EXPECT_EQ(rect->AnchoredPosition(), c.anchored);
    }
}

TEST_F(RectTransformTest, FollowsTheParentWhenItsSizeChanges) {
    RectTransform* stretched = Child({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60});
    RectTransform* top = Child({0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 150});
    RectTransform* centred = Child({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {200, 100});

    // No child is touched, so the new layout must come from the parent's change. The stretched
    // rect becomes 500 - 40 by 1000 - 60, the top one hangs from y = 500, and the centred one
    // stays because the parent's centre does not move.
    parent->SetSizeDelta({500.0f, 1000.0f});

    EXPECT_EQ(stretched->Size(), Vector2(460, 940));
    ExpectRect(top->RectInParent(), Rect(-250, 340, 500, 150));
    EXPECT_EQ(top->LocalPosition(), Vector3(0, 490, 0));
    EXPECT_EQ(centred->LocalPosition(), Vector3(10, 20, 0));
    EXPECT_EQ(centred->Size(), Vector2(200, 100));
}

TEST_F(RectTransformTest, AMoveThroughTheTransformIsAMoveOfTheAnchoredPosition) {
    RectTransform* top = Child({0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 150});
    // The anchor point is the middle of the top edge at (0, 1000), so y = 900 reads as -100. The z
    // of 5 has no part in the anchored position.
    top->SetLocalPosition({30, 900, 5});
    EXPECT_EQ(top->AnchoredPosition(), Vector2(30, -100));

    // The top edge drops to 500, and 500 - 100 gives 400.
    parent->SetSizeDelta({1000.0f, 1000.0f});
    EXPECT_EQ(top->LocalPosition(), Vector3(30, 400, 5)) << "the moved offset from the top edge is kept";

    top->SetPosition(top->Position() + Vector3(0, -50, 0));
    EXPECT_EQ(top->AnchoredPosition(), Vector2(30, -150));
}

TEST_F(RectTransformTest, OffsetsAreTheCornersDistancesFromTheirAnchors) {
    RectTransform* rect = Child({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    rect->SetOffsetMin({20, 30});
    rect->SetOffsetMax({-40, -50});
    // The lower left is -500 + 20 and -1000 + 30, the upper right 500 - 40 and 1000 - 50, which
    // leaves 940 by 1920.
    ExpectRect(rect->RectInParent(), Rect(-480, -970, 940, 1920));
    EXPECT_EQ(rect->OffsetMin(), Vector2(20, 30));
    EXPECT_EQ(rect->OffsetMax(), Vector2(-40, -50));

    // The anchors stay 1000 apart, so a width of 300 is stored as 300 - 1000 = -700.
    rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_FLOAT_EQ(rect->Size().x, 300);
    EXPECT_FLOAT_EQ(rect->SizeDelta().x, -700);
}

TEST_F(RectTransformTest, WorldCornersFollowPoseAndScale) {
    parent->SetLocalPosition({540, 960, 0});
    parent->SetLocalScale({0.5f, 0.5f, 0.5f});
    // Spans 0 to 200 and 150 to 250 in the parent's units; the parent's scale halves these before
    // its position is added.
    RectTransform* rect = Child({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 200}, {200, 100});

    const auto corners = rect->WorldCorners();
    EXPECT_EQ(corners[0], Vector3(540 + 0.5f * 0, 960 + 0.5f * 150, 0)) << "lower-left";
    EXPECT_EQ(corners[1], Vector3(540, 960 + 0.5f * 250, 0)) << "upper-left";
    EXPECT_EQ(corners[2], Vector3(540 + 0.5f * 200, 960 + 0.5f * 250, 0)) << "upper-right";
    EXPECT_EQ(corners[3], Vector3(540 + 0.5f * 200, 960 + 0.5f * 150, 0)) << "lower-right";
}

TEST_F(RectTransformTest, ReplacingAPlainTransformKeepsThePlace) {
    GameObject* object = GameObject::Create("Plain", parent);
    object->GetTransform()->SetLocalPosition({70, -80, 3});
    RectTransform& rect = RectTransform::Ensure(*object);
    EXPECT_EQ(object->GetTransform(), &rect);
    EXPECT_EQ(rect.Parent(), parent);
    EXPECT_EQ(rect.LocalPosition(), Vector3(70, -80, 3));
    EXPECT_EQ(rect.AnchoredPosition(), Vector2(70, -80));
    EXPECT_EQ(&RectTransform::Ensure(*object), &rect) << "an existing RectTransform is kept";
}

TEST_F(RectTransformTest, ReparentingKeepsTheWorldPlaceAndLaysOutUnderTheNewParent) {
    RectTransform& other = RectTransform::Ensure(*GameObject::Create("Other"));
    other.SetSizeDelta({400, 400});
    other.SetLocalPosition({1000, 0, 0});
    RectTransform* rect = Child({0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 100});
    RectTransform* inner = &RectTransform::Ensure(*GameObject::Create("Inner", rect));
    inner->SetAnchorMin({0, 0});
    inner->SetAnchorMax({1, 1});
    inner->SetSizeDelta({0, 0});
    const Vector3 world = rect->Position();

    // The width goes from 1000 to 400 because the anchors now span the new parent, while the pivot
    // keeps its world place through a new local position. The inner rect spans its own parent
    // without margins, so it must be laid out again too.
    rect->SetParent(&other);

    EXPECT_EQ(rect->Position(), world);
    EXPECT_FLOAT_EQ(rect->Size().x, 400) << "stretched across the new parent";
    EXPECT_FLOAT_EQ(inner->Size().x, 400) << "and what is below it follows";
}

TEST_F(RectTransformTest, AClonedRectKeepsItsLayout) {
    RectTransform* rect = Child({0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 150});
    GameObject* clone = Instantiate(rect->GetGameObject(), parent);
    // The cast checks that the copy has a rect transform as well, not a plain one.
    auto* copy = dynamic_cast<RectTransform*>(clone->GetTransform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->AnchorMin(), Vector2(0, 1));
    EXPECT_EQ(copy->AnchorMax(), Vector2(1, 1));
    EXPECT_EQ(copy->AnchoredPosition(), Vector2(0, -10));
    ExpectRect(copy->RectInParent(), rect->RectInParent());
    EXPECT_EQ(copy->LocalPosition(), rect->LocalPosition());
}

} // namespace
} // namespace engine
