// The game's shared helpers: the short money text every money display uses, the clamped normalisation and
// the vector shorthands.
#include "game/buttons/GameExt.h"
#include "game/buttons/VectorExt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace Game::Scripts {
namespace {

struct ShortMoneyCase {
    std::int32_t count;
    std::string text;
};

void PrintTo(const ShortMoneyCase& c, std::ostream* out) {
    *out << c.count << " -> " << c.text;
}

class GameExtShortMoney : public ::testing::TestWithParam<ShortMoneyCase> {};

TEST_P(GameExtShortMoney, CutsDigitsByTextLength) {
    EXPECT_EQ(GameExt::GetShortMoneyType(GetParam().count), GetParam().text) << "count " << GetParam().count;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GameExtShortMoney,
    ::testing::Values(
        ShortMoneyCase{0, "0"}, ShortMoneyCase{7, "7"}, ShortMoneyCase{42, "42"}, ShortMoneyCase{999, "999"},
        // Cut, never rounded: 1999 is 1.9k, not 2.0k.
        ShortMoneyCase{1000, "1.0k"}, ShortMoneyCase{1250, "1.2k"}, ShortMoneyCase{1999, "1.9k"},
        ShortMoneyCase{12345, "12.3k"}, ShortMoneyCase{99999, "99.9k"}, ShortMoneyCase{123456, "123.4k"},
        ShortMoneyCase{1234567, "1.2m"}, ShortMoneyCase{12345678, "12.3m"},
        ShortMoneyCase{123456789, "123.4m"}, ShortMoneyCase{2147483647, "2.1g"},
        // The minus sign takes a character position of its own.
        ShortMoneyCase{-5, "-5"}, ShortMoneyCase{-99, "-99"}, ShortMoneyCase{-1234, "-1.2k"},
        ShortMoneyCase{-12345, "-12.3k"}, ShortMoneyCase{-123456, "-.1m"}, ShortMoneyCase{-123456789, "-.1g"},
        // Eleven characters: a negative number of ten digits.
        ShortMoneyCase{-1234567890, "max"}, ShortMoneyCase{std::numeric_limits<std::int32_t>::min(), "max"}));

TEST(GameExtNormalizedBetween, ClampsAndGuardsAnEmptyRange) {
    struct Case {
        float target, min, max, expected;
    };
    for (const Case& c : {Case{5, 0, 10, 0.5f}, Case{-3, 0, 10, 0}, Case{30, 0, 10, 1}, Case{4, 4, 4, 0},
                          Case{7, 10, 0, 0.3f}}) {
        EXPECT_FLOAT_EQ(GameExt::GetNormalizedBetween(c.target, c.min, c.max), c.expected)
            << c.target << " in " << c.min << " … " << c.max;
    }
    // The integer overload divides as reals, not as integers.
    EXPECT_FLOAT_EQ(GameExt::GetNormalizedBetween(1, 0, 4), 0.25f);
    EXPECT_FLOAT_EQ(GameExt::GetNormalizedBetween(9, 0, 4), 1.0f);
    EXPECT_FLOAT_EQ(GameExt::GetNormalizedBetween(2, 2, 2), 0.0f);
    // Differences beyond the int range.
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();
    EXPECT_FLOAT_EQ(GameExt::GetNormalizedBetween(highest, lowest, highest), 1.0f);
    EXPECT_FLOAT_EQ(GameExt::GetNormalizedBetween(0, lowest, highest), 0.5f);
}

TEST(GameExtVector, SetZWritesThroughAndToVector3Lifts) {
    engine::Vector3 v{1, 2, 3};
    const engine::Vector3 result = VectorExt::SetZ(v, 9);
    EXPECT_EQ(v.z, 9);
    EXPECT_EQ(result.x, 1);
    EXPECT_EQ(result.y, 2);
    EXPECT_EQ(result.z, 9);

    const engine::Vector3 lifted = VectorExt::ToVector3(engine::Vector2{4, 5}, -1);
    EXPECT_EQ(lifted.x, 4);
    EXPECT_EQ(lifted.y, 5);
    EXPECT_EQ(lifted.z, -1);
}

} // namespace
} // namespace Game::Scripts
