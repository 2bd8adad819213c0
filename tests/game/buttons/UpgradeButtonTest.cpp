// The four upgrade buttons: prices with level caps and truncation, purchases and refusals, the money
// comparisons at the exact price, boosters, and the events a purchase invokes.
#include "ButtonsTestSupport.h"

#include "engine/app/LogCapture.h"
#include "engine/assets/AnimationCurve.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "game/buttons/AddButton.h"
#include "game/buttons/GenericButton.h"
#include "game/buttons/IncomeButton.h"
#include "game/buttons/IncomeParticle.h"
#include "game/buttons/MergeButton.h"
#include "game/buttons/SpeedButton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace Game::Scripts::test {
namespace {

using UpgradeButtonTest = ButtonsTest;

// Clicks upgrade buttons and compares the model before and after. A typical test sets money, level
// and availability, makes the button, attaches an EventCounter and calls OnClick, then reads back
// the money, level, booster, event count and price text. The parameterised tests run one body over
// all four kinds through GenericButton, while the others pin down what is special to one kind.
// Curves and log captures have to be in place before MakeButton, because enabling the button
// already uses them.
TEST_F(UpgradeButtonTest, PriceIsTheCurveAtTheLevelClampedToTheCap) {
    struct Case {
        Kind kind;
        std::int32_t level;
        std::int32_t price;
    };
    // Every table goes on past its cap (see Buttons.asset.json), so only a capped lookup gives these.
    const Case cases[] = {
        {Kind::Add, 0, 100},     {Kind::Add, 2, 300},   {Kind::Add, 10, 1100},  {Kind::Add, 12, 1100},
        {Kind::Add, -3, 100},    {Kind::Merge, 1, 450}, {Kind::Merge, 7, 1250}, {Kind::Income, 1, 1450},
        {Kind::Income, 9, 2050}, {Kind::Speed, 0, 99},  {Kind::Speed, 3, 399},  {Kind::Speed, 20, 899},
    };
    // The buttons exist before any level is set, so GetPrice has to read the level at the time of
    // the call.
    const Widget add = MakeButton(Kind::Add);
    const Widget merge = MakeButton(Kind::Merge);
    const Widget income = MakeButton(Kind::Income);
    const Widget speed = MakeButton(Kind::Speed);
    for (const Case& c : cases) {
        // Add at level 12 must cost 1100, the same as at level 10, and at level -3 it must cost
        // 100, the same as at level 0.
        LevelOf(c.kind).SetValue(c.level);
        const Widget& widget = c.kind == Kind::Add      ? add
                               : c.kind == Kind::Merge  ? merge
                               : c.kind == Kind::Income ? income
                                                        : speed;
        EXPECT_EQ(ButtonOf<GenericButton>(widget).GetPrice(), c.price)
            << KindName(c.kind) << " at level " << c.level;
    }
}

TEST_F(UpgradeButtonTest, PurchaseBeyondTheCapCostsTheCapPriceAndStillCounts) {
    addLevel.SetValue(12);
    isPossibleToAdd.SetValue(true);
    money.SetValue(5000);
    const Widget widget = MakeButton(Kind::Add);
    const EventCounter added(addWheelEvent);

    ButtonOf<AddButton>(widget).OnClick();
    // Level 12 is charged like level 10, which leaves 3900. The level is not held at the cap, only
    // the price is.
    EXPECT_EQ(money.Value(), 5000 - 1100);
    EXPECT_EQ(addLevel.Value(), 13);
    EXPECT_EQ(added.Count(), 1);
    EXPECT_EQ(widget.price->GetText(), "$1.1k");
}

// Each kind at a level, its price there and the price after one purchase.
struct PurchaseCase {
    Kind kind;
    std::int32_t level;
    std::int32_t price;
    std::int32_t nextPrice;
    // The text is cut, not rounded: 1450 reads "$1.4k".
    const char* nextPriceText;
};

void PrintTo(const PurchaseCase& c, std::ostream* out) {
    *out << KindName(c.kind) << " at level " << c.level;
}

// ButtonsTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ButtonPurchase : public ButtonsTest, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(ButtonPurchase, MoneyEqualToThePriceBuysAndShowsTheNextPrice) {
    const PurchaseCase& c = GetParam();
    // Both flags are raised whatever the kind, so the same body serves Add and Merge, which need
    // them, and Income and Speed, which aren't wired to them.
    isPossibleToAdd.SetValue(true);
    isPossibleToMerge.SetValue(true);
    LevelOf(c.kind).SetValue(c.level);
    // The exact price is the edge of the comparison: a button asking for more than the price would
    // refuse here.
    money.SetValue(c.price);
    const Widget widget = MakeButton(c.kind);
    const EventCounter invoked(EventOf(c.kind));

    ButtonOf<GenericButton>(widget).OnClick();
    EXPECT_EQ(money.Value(), 0);
    EXPECT_EQ(LevelOf(c.kind).Value(), c.level + 1);
    EXPECT_EQ(invoked.Count(), 1);
    EXPECT_EQ(widget.price->GetText(), c.nextPriceText);
    EXPECT_EQ(ButtonOf<GenericButton>(widget).GetPrice(), c.nextPrice);
}

TEST_P(ButtonPurchase, MoneyOneShortTakesNothingAndInvokesNothing) {
    const PurchaseCase& c = GetParam();
    isPossibleToAdd.SetValue(true);
    isPossibleToMerge.SetValue(true);
    // 1.5 differs from what a purchase would write in these cases, 1.25 for income at level 1 and
    // 2.0 for speed at level 4, so a stray write shows.
    incomeBooster.SetValue(1.5);
    speedBooster.SetValue(1.5);
    LevelOf(c.kind).SetValue(c.level);
    money.SetValue(c.price - 1);
    const Widget widget = MakeButton(c.kind);
    const EventCounter invoked(EventOf(c.kind));

    ButtonOf<GenericButton>(widget).OnClick();
    EXPECT_EQ(money.Value(), c.price - 1);
    EXPECT_EQ(LevelOf(c.kind).Value(), c.level);
    EXPECT_EQ(invoked.Count(), 0);
    // The boosters are written only by a purchase.
    EXPECT_EQ(incomeBooster.Value(), 1.5);
    EXPECT_EQ(speedBooster.Value(), 1.5);
    EXPECT_TRUE(engine::FindObjectsOfType<IncomeParticle>().empty());
}

// The last argument names each case after its kind. GoogleTest needs these names to be unique and
// free of spaces, so a second case of one kind would need a longer name.
INSTANTIATE_TEST_SUITE_P(Kinds, ButtonPurchase,
                         ::testing::Values(PurchaseCase{Kind::Add, 0, 100, 200, "$200"},
                                           PurchaseCase{Kind::Merge, 0, 250, 450, "$450"},
                                           PurchaseCase{Kind::Income, 0, 1250, 1450, "$1.4k"},
                                           PurchaseCase{Kind::Speed, 3, 399, 499, "$499"}),
                         [](const auto& info) { return std::string(KindName(info.param.kind)); });

TEST_F(UpgradeButtonTest, UnavailableAddOrMergeRefusesWhateverTheMoney) {
    // The rack lowers IsPossibleToMerge while a merge animates: a tap then must not take money.
    money.SetValue(100000);
    for (const Kind kind : {Kind::Add, Kind::Merge}) {
        AvailabilityOf(kind).SetValue(false);
        const Widget widget = MakeButton(kind);
        const EventCounter invoked(EventOf(kind));
        ButtonOf<GenericButton>(widget).OnClick();
        EXPECT_EQ(money.Value(), 100000) << KindName(kind);
        EXPECT_EQ(LevelOf(kind).Value(), 0) << KindName(kind);
        EXPECT_EQ(invoked.Count(), 0) << KindName(kind);

        // The same button buys once the flag is raised, which shows that the flag alone caused the
        // refusal.
        AvailabilityOf(kind).SetValue(true);
        ButtonOf<GenericButton>(widget).OnClick();
        EXPECT_EQ(invoked.Count(), 1) << KindName(kind);
        // The purchase took money, and the next kind is again compared with 100000.
        money.SetValue(100000);
    }
}

TEST_F(UpgradeButtonTest, SpeedPurchaseSetsTheBoosterAtTheNewLevel) {
    speedLevel.SetValue(3);
    money.SetValue(1000);
    const Widget widget = MakeButton(Kind::Speed);
    const EventCounter bought(speedButtonEvent);
    int boostersSeenByTheEvent = 0;
    // The listener counts only if it already sees 2.0, so an event invoked before the booster is
    // written would leave the count at 0. The address of the local serves as the listener's key.
    speedButtonEvent.Invoked().Add(&boostersSeenByTheEvent, [this, &boostersSeenByTheEvent] {
        // Listeners (the wheels' bounce) run after the booster is written.
        boostersSeenByTheEvent += speedBooster.Value() == 2.0 ? 1 : 0;
    });

    ButtonOf<SpeedButton>(widget).OnClick();
    // The price is taken at the old level, 399 at level 3, while the booster comes from the new
    // level, 2.0 at level 4.
    EXPECT_EQ(money.Value(), 1000 - 399);
    EXPECT_EQ(speedLevel.Value(), 4);
    EXPECT_EQ(speedBooster.Value(), 2.0);
    EXPECT_EQ(bought.Count(), 1);
    EXPECT_EQ(boostersSeenByTheEvent, 1);

    // Past the cap the booster stays at the cap's value.
    speedLevel.SetValue(19);
    money.SetValue(1000);
    ButtonOf<SpeedButton>(widget).OnClick();
    EXPECT_EQ(speedLevel.Value(), 20);
    EXPECT_EQ(speedBooster.Value(), 3.0);
    EXPECT_EQ(money.Value(), 1000 - 899);
}

TEST_F(UpgradeButtonTest, IncomePurchaseSetsTheBoosterAndReleasesAnIcon) {
    money.SetValue(2000);
    const Widget widget = MakeButton(Kind::Income);
    widget.root->GetTransform()->SetPosition({300, 200, 0});

    ButtonOf<IncomeButton>(widget).OnClick();
    EXPECT_EQ(money.Value(), 750);
    EXPECT_EQ(incomeLevel.Value(), 1);
    EXPECT_EQ(incomeBooster.Value(), 1.25);
    const auto icons = engine::FindObjectsOfType<IncomeParticle>();
    ASSERT_EQ(icons.size(), 1u);
    engine::Transform* icon = icons[0]->GetTransform();
    EXPECT_EQ(icon->Parent(), widget.root->GetTransform());
    // This is checked before time advances, since the icon starts at the button's position and
    // rises from there.
    EXPECT_TRUE(icon->Position() == engine::Vector3(300, 200, 0));
}

TEST_F(UpgradeButtonTest, OptionalEventsMayBeLeftEmpty) {
    money.SetValue(5000);
    const Widget speed = MakeButton(Kind::Speed, R"("_speedButton": null)");
    const Widget income = MakeButton(Kind::Income, R"("_incomeButton": null)");
    const EventCounter speedBought(speedButtonEvent);
    const EventCounter incomeBought(incomeButtonEvent);

    ButtonOf<SpeedButton>(speed).OnClick();
    ButtonOf<IncomeButton>(income).OnClick();
    EXPECT_EQ(speedLevel.Value(), 1);
    EXPECT_EQ(incomeLevel.Value(), 1);
    // Both purchases go through without their events: 99 and 1250 leave 3651.
    EXPECT_EQ(money.Value(), 5000 - 99 - 1250);
    EXPECT_EQ(speedBought.Count() + incomeBought.Count(), 0);
}

TEST_F(UpgradeButtonTest, NegativeAndFractionalPricesAreCutTowardZero) {
    // A single key makes the curve -50.7 at every level. Cutting toward zero gives -50, where
    // rounding down would give -51. It is set before MakeButton because the price text is written
    // on enabling.
    Data().AddPrice = engine::AnimationCurve{{0.0f, -50.7f}};
    isPossibleToAdd.SetValue(true);
    money.SetValue(10);
    const Widget widget = MakeButton(Kind::Add);
    EXPECT_EQ(ButtonOf<AddButton>(widget).GetPrice(), -50);
    EXPECT_EQ(widget.price->GetText(), "$-50");

    // A negative price adds money.
    ButtonOf<AddButton>(widget).OnClick();
    // Ten is more than -50, so the purchase is allowed, and taking away -50 leaves 60.
    EXPECT_EQ(money.Value(), 60);
    EXPECT_EQ(addLevel.Value(), 1);
}

TEST_F(UpgradeButtonTest, AnAuthoredClickCallsTheButtonsOnClick) {
    isPossibleToMerge.SetValue(true);
    money.SetValue(250);
    const Widget widget = MakeButton(Kind::Merge);
    auto* click = widget.root->AddComponent<engine::Button>();
    // The call is bound by method name, so renaming OnClick breaks this at run time and not at
    // compile time.
    click->ClickEvent().AddCall(&ButtonOf<MergeButton>(widget), "OnClick");

    click->Click();
    EXPECT_EQ(mergeLevel.Value(), 1);
    EXPECT_EQ(money.Value(), 0);
}

TEST_F(UpgradeButtonTest, MissingWiringNamesTheField) {
    // The capture must exist before the button is made, because the message appears during
    // activation.
    engine::LogCapture log;
    const Widget widget = MakeButton(Kind::Speed, R"("_speedBooster": null)");
    // The enable hook failed and said why; the button took no subscription.
    EXPECT_TRUE(log.Contains("'_speedBooster'")) << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(money.ValueChanged().Count(), 0u);

    money.SetValue(1000);
    // The exception is caught by hand so that its message can be examined; both the button type
    // and the field must be named.
    try {
        ButtonOf<SpeedButton>(widget).OnClick();
        FAIL() << "no error";
    } catch (const engine::NullReferenceException& error) {
        EXPECT_NE(error.Message().find("SpeedButton"), std::string::npos) << error.Message();
        EXPECT_NE(error.Message().find("'_speedBooster'"), std::string::npos) << error.Message();
    }
    // 1000 would have paid for the purchase, so an unchanged amount shows that the missing field
    // is noticed before money is taken.
    EXPECT_EQ(money.Value(), 1000);
    EXPECT_EQ(speedLevel.Value(), 0);
}

} // namespace
} // namespace Game::Scripts::test
