// The income per second: its arithmetic (booster × base × speed ratio, rounded halves to even, with the
// undefined ratio of a zero cruising speed kept out of the integers), payments once per real second, the
// text counting from the last shown income, and the routine's stop and restart with the component.
#include "RaceTestSupport.h"

#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/race/MoneyPerSecond.h"

#include <gtest/gtest.h>

#include <ostream>

#include <limits>
#include <string>

namespace race_test {
namespace {

using Game::Scripts::MoneyPerSecond;

// The fixture binds a MoneyPerSecond to the speed, money and booster properties inherited from
// RaceTest, but leaves its activation to the tests. The parameterised cases never activate it and
// ask IncomePerSecond for the arithmetic alone. The other tests call Activate, which starts the
// paying routine, then move time on with Advance and compare the money and the text. Inputs are
// written without notification, so the routine has to pick up new values by reading the properties
// when it pays.
class MoneyPerSecondTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        income = Make<MoneyPerSecond>("Income");
        text = engine::GameObject::Create("IncomeText")->AddComponent<engine::Text>();
        SetRef(*income, "_moneyPerSecondText", text);
        BindProperty(*income, "_staticSpeed", playerStaticSpeed);
        BindProperty(*income, "_speed", playerSpeed);
        BindProperty(*income, "_money", money);
        BindProperty(*income, "_moneyPerSecond", baseMoneyPerSecond);
        BindProperty(*income, "_incomeBooster", incomeBooster);
    }

    MoneyPerSecond* income = nullptr;
    engine::Text* text = nullptr;
};

struct IncomeCase {
    const char* name;
    std::int32_t base;
    double booster;
    double speed;
    // Divides the speed; at 0 the ratio counts as 1, so only base and booster remain.
    double cruising;
    std::int32_t expected;
};
// GoogleTest calls this to show a parameter in failure messages; without it the struct would
// appear as raw bytes.
void PrintTo(const IncomeCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the wired component with the parameter, so each case gets a fresh fixture.
class IncomeCaseTest : public MoneyPerSecondTest, public testing::WithParamInterface<IncomeCase> {};

TEST_P(IncomeCaseTest, OneSecondPays) {
    const IncomeCase& c = GetParam();
    baseMoneyPerSecond.SetValueWithoutNotify(c.base);
    incomeBooster.SetValueWithoutNotify(c.booster);
    playerSpeed.SetValueWithoutNotify(c.speed);
    playerStaticSpeed.SetValueWithoutNotify(c.cruising);
    EXPECT_EQ(income->IncomePerSecond(), c.expected);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// BoostedAndFaster is 10 × 1.5 × 12 / 10 = 18. The two half cases give 2.5 and 3.5, which go to
// the even 2 and 4. HugeIncomeSaturates reaches 8000000000, beyond the 32-bit range, and is held
// at the largest integer.
INSTANTIATE_TEST_SUITE_P(Values, IncomeCaseTest,
                         testing::Values(IncomeCase{"BoostedAndFaster", 10, 1.5, 12.0, 10.0, 18},
                                         IncomeCase{"AtCruisingSpeed", 7, 1.0, 10.0, 10.0, 7},
                                         IncomeCase{"HalfRoundsDownToEven", 5, 1.0, 1.0, 2.0, 2},
                                         IncomeCase{"HalfRoundsUpToEven", 7, 1.0, 1.0, 2.0, 4},
                                         IncomeCase{"ZeroCruisingPaysTheBoostedBase", 10, 1.5, 12.0, 0.0, 15},
                                         IncomeCase{"ZeroSpeedPaysNothing", 10, 1.5, 0.0, 10.0, 0},
                                         IncomeCase{"NoNumberPaysNothing", 10, 1.0, kNaN, 10.0, 0},
                                         IncomeCase{"InfiniteSpeedSaturates", 10, 1.0, kInfinity, 10.0,
                                                    std::numeric_limits<std::int32_t>::max()},
                                         IncomeCase{"HugeIncomeSaturates", 2000000000, 4.0, 10.0, 10.0,
                                                    std::numeric_limits<std::int32_t>::max()}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MoneyPerSecondTest, PaysEveryRealSecondAndCountsTheTextFromTheLastIncome) {
    baseMoneyPerSecond.SetValueWithoutNotify(10);
    incomeBooster.SetValueWithoutNotify(1.5);
    playerSpeed.SetValueWithoutNotify(12.0);
    money.SetValueWithoutNotify(100);
    Activate(income);
    // The starting figure ignores the speed and cuts 1.5 to 1, so it differs from the 18 that will
    // be paid and the text has a distance to count.
    EXPECT_EQ(income->OldIncomePerSecond(), 10) << "base × truncated booster";

    Advance(0.98);
    EXPECT_EQ(money.Value(), 100);
    // Brings the total to 1.02 s, just past the first payment; the check at 0.98 s was just before
    // it.
    Advance(0.04);
    EXPECT_EQ(money.Value(), 118);
    Advance(0.1);
    const std::string counting = text->GetText();
    EXPECT_NE(counting, "10");
    EXPECT_NE(counting, "18") << "counts from 10 to 18 in 0.2 s";
    Advance(0.2);
    EXPECT_EQ(text->GetText(), "18");
    EXPECT_EQ(income->OldIncomePerSecond(), 18);

    // Game time slowed to a quarter: the income still flows once per real second.
    engine::Time::SetTimeScale(0.25f);
    // Two real seconds are only half a second of game time, yet two payments of 18 arrive: 118 +
    // 36 = 154.
    Advance(2.0);
    EXPECT_EQ(money.Value(), 154);
    engine::Time::SetTimeScale(1.0f);

    playerSpeed.SetValueWithoutNotify(200.0);
    // Leaves room for 147, while the income is now 10 × 1.5 × 200 / 10 = 300.
    money.SetValueWithoutNotify(2147483500);
    Advance(1.0);
    EXPECT_EQ(money.Value(), std::numeric_limits<std::int32_t>::max()) << "money saturates";
    Advance(0.3);
    // The text shows the whole income, even though only part of it fitted into the money.
    EXPECT_EQ(text->GetText(), "300");
}

TEST_F(MoneyPerSecondTest, DisablingStopsTheIncomeAndEnablingRestartsOneRoutine) {
    baseMoneyPerSecond.SetValueWithoutNotify(3);
    Activate(income);
    Advance(2.5);
    EXPECT_EQ(money.Value(), 6);

    income->SetEnabled(false);
    EXPECT_FALSE(income->IncomeRunning());
    Advance(3.0);
    EXPECT_EQ(money.Value(), 6);

    income->SetEnabled(true);
    income->SetEnabled(false);
    // Ends enabled after two enables; a routine surviving from the first would pay twice a second
    // and leave 18 instead of 12.
    income->SetEnabled(true);
    EXPECT_TRUE(income->IncomeRunning());
    Advance(2.5);
    EXPECT_EQ(money.Value(), 12) << "one payment per second, not one per enable";
}

} // namespace
} // namespace race_test
