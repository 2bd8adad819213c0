// Stats: the final value for orders and groups of modifiers, rounding to four decimals with ties to even,
// the lazy cache, the change notifications and removal by source.
#include "framework/core/common/Stat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using quorvel::Common::Runtime::RoundToEven;
using quorvel::Common::Runtime::Stat;
using quorvel::Common::Runtime::StatModifier;
using Type = StatModifier::Type;

// Checks how a stat turns a base value and a list of modifiers into one rounded number, and when
// it does that work. Modifiers are taken by order: flats are added, neighbouring additive percents
// are summed into one factor, and each multiplier applies on its own. A read computes when
// something has changed since the last one, while a modifier change computes at once if somebody
// is subscribed. Two subclasses count the computations and reverse the order.
struct ValueCase {
    const char* name;
    float base;
    std::vector<StatModifier> modifiers;
    float expected;
};

class StatValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(StatValueTest, FinalValue) {
    const ValueCase& c = GetParam();
    Stat stat(c.base, c.modifiers);
    EXPECT_FLOAT_EQ(stat.Value(), c.expected);
    // The conversion to float must give the same rounded value as Value().
    EXPECT_FLOAT_EQ(static_cast<float>(stat), c.expected);
}

// With default orders, 10 + 5 = 15, times 1 + 0.1 + 0.2 gives 19.5, times 1.5 gives 29.25. Split
// by a flat, 10 * 1.1 = 11, plus 5 is 16, times 1.2 is 19.2. With the multiplier ordered first, 10
// * 2 + 5 = 25.
INSTANTIATE_TEST_SUITE_P(
    Orders, StatValueTest,
    ::testing::Values(
        ValueCase{"NoModifiers", 7.5f, {}, 7.5f},
        ValueCase{
            "FlatThenOneFactorOfPercentsThenEachMultiplier",
            10,
            {{5, Type::Flat}, {0.1f, Type::PercentAdd}, {0.2f, Type::PercentAdd}, {0.5f, Type::PercentMult}},
            29.25f},
        ValueCase{
            "DefaultOrdersIgnoreInsertionOrder",
            10,
            {{0.5f, Type::PercentMult}, {0.2f, Type::PercentAdd}, {5, Type::Flat}, {0.1f, Type::PercentAdd}},
            29.25f},
        ValueCase{"PercentsSplitByAFlatFormTwoFactors",
                  10,
                  {{0.2f, Type::PercentAdd, 3}, {5, Type::Flat, 2}, {0.1f, Type::PercentAdd, 1}},
                  19.2f},
        ValueCase{"MultipliersCompound", 100, {{0.1f, Type::PercentMult}, {0.1f, Type::PercentMult}}, 121},
        ValueCase{"FlatAfterAMultiplierByOrder", 10, {{1, Type::PercentMult, 1}, {5, Type::Flat, 2}}, 25},
        ValueCase{"NegativePercent", 80, {{-0.25f, Type::PercentAdd}}, 60}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// 0.03125 and 0.09375 are exact binary fractions whose fifth decimal is a true half.
INSTANTIATE_TEST_SUITE_P(
    Rounding, StatValueTest,
    ::testing::Values(ValueCase{"HalfDownToEven", 0.03125f, {}, 0.0312f},
                      ValueCase{"HalfUpToEven", 0.09375f, {}, 0.0938f},
                      ValueCase{"NegativeHalfToEven", -0.03125f, {}, -0.0312f},
                      ValueCase{"MoreThanHalf", 1.23456f, {}, 1.2346f},
                      ValueCase{"ComputedValue", 1, {{1.0f / 3, Type::PercentMult}}, 1.3333f}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST(StatRoundingTest, TiesGoToTheEvenDigit) {
    EXPECT_DOUBLE_EQ(RoundToEven(0.03125, 4), 0.0312);
    EXPECT_DOUBLE_EQ(RoundToEven(0.09375, 4), 0.0938);
    EXPECT_DOUBLE_EQ(RoundToEven(2.5, 0), 2.0);
    // A double this large has no fraction left to round. Scaled by 10^4 it is 1e21, more than a
    // 64-bit integer can hold, and it must still come back unchanged.
    EXPECT_DOUBLE_EQ(RoundToEven(1e17, 4), 1e17);
}

TEST(StatModifierTest, OrdersDefaultToTheTypeNumbers) {
    int owner = 0;
    EXPECT_EQ(StatModifier(1, Type::Flat).Order(), 100);
    EXPECT_EQ(StatModifier(1, Type::PercentAdd).Order(), 200);
    // The type of the third argument decides its meaning: a pointer is the source and leaves the
    // default order, an integer is the order and leaves the source null.
    EXPECT_EQ(StatModifier(1, Type::PercentMult, &owner).Order(), 300);
    EXPECT_EQ(StatModifier(1, Type::PercentMult, &owner).Source(), &owner);
    EXPECT_EQ(StatModifier(1, Type::Flat, 7).Order(), 7);
    EXPECT_EQ(StatModifier(1, Type::Flat, 7).Source(), nullptr);
}

// Counts the computations, to see the cache at work.
class CountingStat : public Stat {
public:
    using Stat::Stat;
    // mutable because the computation it counts is a const method.
    mutable int calculations = 0;

protected:
    float CalculateFinalValue() const override {
        ++calculations;
        return Stat::CalculateFinalValue();
    }
};

class StatChangesTest : public ::testing::Test {
protected:
    CountingStat stat{10};
    std::vector<float> heard;
    void SetUp() override {
        // Having a subscriber changes when the stat computes: each modifier change then works out
        // the new value at once to pass it on.
        stat.OnValueChanged().Add(this, [this](float value) { heard.push_back(value); });
    }
};

TEST_F(StatChangesTest, ReadsUseTheCacheUntilSomethingChanges) {
    EXPECT_FLOAT_EQ(stat.Value(), 10);
    EXPECT_FLOAT_EQ(stat.Value(), 10);
    EXPECT_EQ(stat.calculations, 1);

    stat.SetBaseValue(20);
    EXPECT_TRUE(heard.empty()) << "a new base value notifies nobody";
    // Though nobody was told, the cached 10 is out of date, so this read computes again.
    EXPECT_FLOAT_EQ(stat.Value(), 20);
    EXPECT_EQ(stat.calculations, 2);
}

TEST_F(StatChangesTest, EveryChangeNotifiesTheNewValueAndNoChangeNobody) {
    int owner = 0;
    // Three additions: 10 + 5 = 15, then 15 * 2 = 30, then (10 + 5 + 1) * 2 = 32. The last flat
    // has no source, so it survives the removal by owner.
    const StatModifier flat = stat.AddModifier({5, Type::Flat, &owner});
    stat.AddModifier({1, Type::PercentMult, &owner});
    stat.AddModifier({1, Type::Flat});
    EXPECT_EQ(heard, (std::vector<float>{15, 30, 32}));

    EXPECT_TRUE(stat.RemoveModifier(flat));
    EXPECT_FALSE(stat.RemoveModifier(flat)) << "already gone";
    int stranger = 0;
    // Sources are matched by address. Nothing came from this one, so the call returns false and
    // notifies nobody.
    EXPECT_FALSE(stat.RemoveAllModifiersFromSource(&stranger));
    EXPECT_TRUE(stat.RemoveAllModifiersFromSource(&owner));
    EXPECT_EQ(stat.StatModifiers().size(), 1u);
    EXPECT_TRUE(stat.RemoveAllModifiers());
    EXPECT_FALSE(stat.RemoveAllModifiers());
    // Removing the first flat leaves (10 + 1) * 2 = 22, removing the owner's multiplier leaves 11,
    // and removing the rest leaves the base 10. Calls that returned false added no entry.
    EXPECT_EQ(heard, (std::vector<float>{15, 30, 32, 22, 11, 10}));
}

TEST_F(StatChangesTest, RemoveTakesOneOfTwoEqualModifiers) {
    stat.AddModifier({5, Type::Flat});
    stat.AddModifier({5, Type::Flat});
    // Modifiers are matched by their contents, so a newly built equal one is enough. One match
    // goes and 10 + 5 remains.
    EXPECT_TRUE(stat.RemoveModifier({5, Type::Flat}));
    EXPECT_FLOAT_EQ(stat.Value(), 15);
}

TEST(StatUnheardTest, ChangesWithoutSubscribersComputeNothing) {
    CountingStat stat(1);
    stat.AddModifier({1, Type::Flat});
    stat.AddModifier({1, Type::Flat});
    // Two changes have left the stat out of date without any work; the read below computes once
    // for both.
    EXPECT_EQ(stat.calculations, 0);
    EXPECT_FLOAT_EQ(stat.Value(), 3);
    EXPECT_EQ(stat.calculations, 1);
}

// A derived stat that applies the highest order first.
class ReversedStat : public Stat {
public:
    using Stat::Stat;

protected:
    int CompareModifierOrder(const StatModifier& a, const StatModifier& b) const override {
        // Swapping the arguments reverses the order, while modifiers that compare equal remain
        // equal.
        return Stat::CompareModifierOrder(b, a);
    }
};

TEST(StatOrderTest, ADerivedOrderChangesTheComputation) {
    ReversedStat stat(10, {{5, Type::Flat}, {1, Type::PercentMult}});
    // The multiplier comes first: 10 * 2 + 5 = 25. The usual order would give (10 + 5) * 2 = 30.
    EXPECT_FLOAT_EQ(stat.Value(), 25);
    EXPECT_EQ(stat.StatModifiers().front().GetType(), Type::PercentMult) << "sorted in place";
}

} // namespace
