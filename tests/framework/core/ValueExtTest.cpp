// Small value helpers: roots and float clamps, random reals and booleans from a seeded generator, layer
// masks (membership, single layer, file form) and grid cell counts.
#include "CoreTestTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Errors.h"
#include "framework/core/LayerMaskExt.h"
#include "framework/core/LayoutGroupExt.h"
#include "framework/core/RandomExt.h"
#include "framework/core/SingleExt.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

using namespace quorvel::Core::Runtime;

// Calls small static helpers with fixed inputs and compares the results. Clamps are checked
// through both the return value and the variable passed in, random helpers by drawing from two
// generators with one seed in step, and masks by their bit patterns. The test that loads an asset
// creates a host; the others run without one. The grid cases come with the arithmetic behind the
// counts they expect.
TEST(SingleExtTest, RootAndClamps) {
    EXPECT_FLOAT_EQ(SingleExt::Root(27.0f, 3), 3.0f);
    EXPECT_FLOAT_EQ(SingleExt::Root(16.0f, 2), 4.0f);
    EXPECT_FLOAT_EQ(SingleExt::Root(16.0f, 1), 16.0f);
    EXPECT_FLOAT_EQ(SingleExt::Root(16.0f, 0), 16.0f) << "n below 2 gives x itself";
    EXPECT_FLOAT_EQ(SingleExt::Root(16.0f, -3), 16.0f);

    float value = 1.5f;
    EXPECT_FLOAT_EQ(SingleExt::Clamp01(value), 1.0f);
    EXPECT_FLOAT_EQ(value, 1.0f);
    // Clamp01 has written 1 back into value, so it must be set again before Clamp is tried.
    value = -2.0f;
    EXPECT_FLOAT_EQ(SingleExt::Clamp(value, -1.0f, 1.0f), -1.0f);
    EXPECT_FLOAT_EQ(value, -1.0f);
    // This form takes its input by value, so a literal can be passed and there is nothing to write
    // back.
    EXPECT_FLOAT_EQ(SingleExt::ClampNoRef(5.0f, 0.0f, 2.0f), 2.0f);
}

TEST(RandomExtTest, NextFloatStaysInTheHalfOpenRangeAndFollowsTheSeed) {
    engine::RandomGenerator a(42);
    engine::RandomGenerator b(42);
    // low starts above the range and high below it, so the first draw replaces both.
    float low = 10.0f;
    float high = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        const float value = RandomExt::NextFloat(a, 2.0f, 3.0f);
        ASSERT_GE(value, 2.0f);
        ASSERT_LT(value, 3.0f);
        low = std::min(low, value);
        high = std::max(high, value);
        // The two generators must be drawn from equally often; one extra draw would shift the
        // sequences against each other.
        ASSERT_EQ(value, RandomExt::NextFloat(b, 2.0f, 3.0f)) << "the same seed gives the same sequence";
    }
    // The odds that 2000 even draws all miss the lowest twentieth of the range are 0.95 to the
    // power 2000, practically zero. The same holds for the highest twentieth.
    EXPECT_LT(low, 2.05f);
    EXPECT_GT(high, 2.95f);
    // Equal bounds leave the half-open range empty; the result is then the bound itself.
    EXPECT_EQ(RandomExt::NextFloat(a, 4.0f, 4.0f), 4.0f);
}

TEST(RandomExtTest, NextBoolIsTheUpperHalfOfNext) {
    engine::RandomGenerator a(7);
    engine::RandomGenerator b(7);
    int trues = 0;
    for (int i = 0; i < 2000; ++i) {
        const bool value = RandomExt::NextBool(a);
        // b yields the number that NextBool has just taken from a, so each call must use exactly
        // one Next. 1073741823 is 2^30 - 1, so true begins at 2^30.
        ASSERT_EQ(value, b.Next() > 1073741823);
        trues += value ? 1 : 0;
    }
    // About 1000 are expected. The standard deviation is about 22, so a margin of 150 is wide.
    EXPECT_GT(trues, 850);
    EXPECT_LT(trues, 1150);
}

TEST(LayerMaskExtTest, ContainsLayer) {
    const engine::LayerMask mask = engine::LayerMask::FromLayers({0, 2, 31});
    // Bits 0 and 2 give 5 and bit 31 gives 0x80000000. The cast is needed because the mask is held
    // as a signed number, negative here.
    EXPECT_EQ(mask.value, static_cast<std::int32_t>(0x80000005u));
    struct Case {
        int layer;
        bool contained;
    };
    // Layers wrap at 32: 34 becomes 2, which is in the mask, and 33 becomes 1, which is not.
    const Case cases[] = {{0, true},   {1, false}, {2, true},   {31, true},
                          {30, false}, {34, true}, {33, false}, {-1, true} /* -1 mod 32 as a shift: 31 */};
    for (const Case& c : cases) {
        EXPECT_EQ(LayerMaskExt::ContainsLayer(mask, c.layer), c.contained) << c.layer;
    }
    EXPECT_FALSE(LayerMaskExt::ContainsLayer(engine::LayerMask(), 0));
}

TEST(LayerMaskExtTest, GetSingleLayer) {
    EXPECT_EQ(LayerMaskExt::GetSingleLayer(engine::LayerMask(1)), 0);
    EXPECT_EQ(LayerMaskExt::GetSingleLayer(engine::LayerMask(1 << 8)), 8);
    EXPECT_EQ(LayerMaskExt::GetSingleLayer(engine::LayerMask::FromLayers({31})), 31) << "read unsigned";
    // 0b1100 is 12, layers 2 and 3. The base-2 logarithm of 12 is about 3.58, whose whole part is
    // 3.
    EXPECT_EQ(LayerMaskExt::GetSingleLayer(engine::LayerMask(0b1100)), 3) << "the highest layer, truncated";
    // An empty mask has no layer to return, and 0 would be mistaken for layer 0, so it throws.
    EXPECT_THROW(LayerMaskExt::GetSingleLayer(engine::LayerMask()), engine::ArgumentException);
}

TEST(LayerMaskExtTest, MaskIsReadFromItsIntegerForm) {
    engine::test::TestHost host;
    // The root has to be set before Load, whose path is relative to it.
    engine::Assets().SetRoot(core_test::FixtureRoot());
    auto& holder = engine::Assets().Load<core_test::TypeRefHolder>("cases/TypeRefs.asset.json");
    EXPECT_EQ(holder._mask, engine::LayerMask::FromLayers({0, 2}));
    // Layers 0 and 2 are 1 + 4 = 5, written back as a plain integer.
    EXPECT_EQ(engine::Assets().ToJson(holder)["_mask"], 5);
}

TEST(LayoutGroupExtTest, CellsThatFitOnOneAxis) {
    struct Case {
        float length, padding, spacing, cellSize;
        int cells;
    };
    // The count is (length - padding + spacing) / (cellSize + spacing), cut to a whole number and
    // at least 1. One spacing is added to the room because n cells have n - 1 gaps between them.
    const Case cases[] = {
        {1000, 0, 0, 100, 10},                         // exactly ten fit (the 0.001 absorbs rounding)
        {999, 0, 0, 100, 9},   {1000, 20, 10, 100, 9}, // (1000 - 20 + 10) / 110 = 9
        {250, 0, 0, 100, 2},   {150, 0, 0, 100, 1},    // one cell
        {50, 0, 0, 100, 1},                            // none fit: still 1
        {0, 100, 0, 100, 1},                           // negative room: still 1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutGroupExt::GetFlexibleCount(c.length, c.padding, c.spacing, c.cellSize), c.cells)
            << c.length << " " << c.padding << " " << c.spacing << " " << c.cellSize;
    }
    // Cell size plus spacing is the divisor and must be positive: it is 0 here and -30 in the next
    // line.
    EXPECT_THROW(LayoutGroupExt::GetFlexibleCount(100, 0, 0, 0), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(LayoutGroupExt::GetFlexibleCount(100, 0, -50, 20), engine::ArgumentOutOfRangeException);
}

TEST(LayoutGroupExtTest, GridDimensionsAreColumnsThenRows) {
    GridLayoutDescription grid;
    grid.size = {1080, 600};
    grid.padding = {20, 20, 10, 30}; // 40 horizontal, 40 vertical
    grid.cellSize = {200, 100};
    grid.spacing = {10, 20};
    // columns: (1080 - 40 + 10) / 210 = 5; rows: (600 - 40 + 20) / 120 = 4.83
    EXPECT_EQ(LayoutGroupExt::GetFlexibleDimensions(grid), std::make_pair(5, 4));
    // This form takes the padding already summed by axis: 20 + 20 and 10 + 30.
    EXPECT_EQ(LayoutGroupExt::GetFlexibleDimensions({1080, 600}, {40, 40}, {10, 20}, {200, 100}),
              std::make_pair(5, 4));
}

} // namespace
