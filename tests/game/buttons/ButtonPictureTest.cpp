// What the buttons show: the enabled or disabled picture, the price text and the tutorial text, as
// availability and money change, and the subscriptions behind them.
#include "ButtonsTestSupport.h"

#include "game/buttons/GenericButton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Game::Scripts::test {
namespace {

// Builds buttons against the fixture's money, availability and level members, changes those
// members and reads back the sprite, texts and active flags. Two rules meet in the wheel buttons
// (Add and Merge): a change of availability and a change of money each judge the price, with
// different comparisons, so the order of changes decides the picture. The Income and Speed buttons
// are tested against money alone. The last test counts subscriptions directly, since a leaked one
// need not alter the picture.
class ButtonPictureTest : public ButtonsTest {
protected:
    // Compares sprite identity. A widget can show neither picture, for example after
    // SetSprite(nullptr), so ShowsDisable is not simply the opposite of ShowsEnable and the tests
    // check the one they mean.
    bool ShowsEnable(const Widget& widget) const { return widget.image->Sprite() == enable.get(); }
    bool ShowsDisable(const Widget& widget) const { return widget.image->Sprite() == disable.get(); }
};

class WheelButtonPicture : public ButtonPictureTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(WheelButtonPicture, UnavailableHidesThePriceAndShowsTheTutorial) {
    const Kind kind = GetParam();
    // Far above both prices (100 and 250), so the disabled picture below can only come from
    // availability.
    money.SetValue(100000);
    AvailabilityOf(kind).SetValue(false);
    const Widget widget = MakeButton(kind);
    EXPECT_FALSE(widget.price->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(widget.tutorial->ActiveSelf());
    EXPECT_TRUE(ShowsDisable(widget));

    // While unavailable, money leaves the picture alone.
    money.SetValue(100001);
    EXPECT_TRUE(ShowsDisable(widget));

    AvailabilityOf(kind).SetValue(true);
    EXPECT_TRUE(widget.price->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(widget.tutorial->ActiveSelf());
    EXPECT_EQ(widget.price->GetText(), kind == Kind::Add ? "$100" : "$250");
    EXPECT_TRUE(ShowsEnable(widget));

    AvailabilityOf(kind).SetValue(false);
    EXPECT_FALSE(widget.price->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(widget.tutorial->ActiveSelf());
    EXPECT_TRUE(ShowsDisable(widget));
}

TEST_P(WheelButtonPicture, BecomingAvailableWithoutTheMoneyKeepsThePicture) {
    const Kind kind = GetParam();
    money.SetValue(10);
    AvailabilityOf(kind).SetValue(false);
    const Widget widget = MakeButton(kind);
    ASSERT_TRUE(ShowsDisable(widget));
    // Clearing the sprite creates a third state: a button that redrew the disabled picture would
    // otherwise look the same as one that left it alone.
    widget.image->SetSprite(nullptr);

    AvailabilityOf(kind).SetValue(true);
    EXPECT_EQ(widget.image->Sprite(), nullptr) << "an availability change only ever switches to enable";
    EXPECT_TRUE(widget.price->GetGameObject()->ActiveSelf());

    money.SetValue(5000);
    EXPECT_TRUE(ShowsEnable(widget));
    money.SetValue(11);
    EXPECT_TRUE(ShowsDisable(widget));
}

TEST_P(WheelButtonPicture, AtTheExactPriceMoneyShowsDisableButAvailabilityShowsEnable) {
    const Kind kind = GetParam();
    const std::int32_t price = kind == Kind::Add ? 100 : 250;
    AvailabilityOf(kind).SetValue(true);
    // 150 for Add and 300 for Merge: strictly above the price, so the button starts with the
    // enabled picture whichever rule runs last.
    money.SetValue(price + 50);
    const Widget widget = MakeButton(kind);
    ASSERT_TRUE(ShowsEnable(widget));

    money.SetValue(price);
    EXPECT_TRUE(ShowsDisable(widget)) << "a money change needs price < money";

    // Availability is already true, so it goes off and on again to produce a change while money
    // stays at the exact price.
    AvailabilityOf(kind).SetValue(false);
    AvailabilityOf(kind).SetValue(true);
    EXPECT_TRUE(ShowsEnable(widget)) << "an availability change needs money >= price";

    // And the click needs money >= price.
    ButtonOf<GenericButton>(widget).OnClick();
    EXPECT_EQ(money.Value(), 0);
    EXPECT_EQ(LevelOf(kind).Value(), 1);
}

TEST_P(WheelButtonPicture, EnablingAppliesAvailabilityThenMoney) {
    const Kind kind = GetParam();
    const std::int32_t price = kind == Kind::Add ? 100 : 250;
    // Both members are set before the button exists, so the picture checked below comes from
    // enabling and not from a later change.
    AvailabilityOf(kind).SetValue(true);
    money.SetValue(price);
    // Availability alone would show enable at the exact price; the money rule that follows shows disable.
    const Widget widget = MakeButton(kind);
    EXPECT_TRUE(ShowsDisable(widget));
    EXPECT_TRUE(widget.price->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(widget.tutorial->ActiveSelf());
}

// The tests above expect $250 for every kind other than Add, so another kind in this list needs
// its own expected price there. KindName supplies the suffix of each test's name.
INSTANTIATE_TEST_SUITE_P(Kinds, WheelButtonPicture, ::testing::Values(Kind::Add, Kind::Merge),
                         [](const auto& info) { return std::string(KindName(info.param)); });

TEST_F(ButtonPictureTest, BoosterButtonsFollowMoneyStrictlyAndRefreshThePrice) {
    struct Case {
        Kind kind;
        std::int32_t money;
        bool enabled;
    };
    const Widget income = MakeButton(Kind::Income);
    const Widget speed = MakeButton(Kind::Speed);
    // Raised after the buttons were made, so their labels still hold the price from before; the
    // loop's first change of money for each button brings in the new one.
    incomeLevel.SetValue(4);
    speedLevel.SetValue(3);
    // The level changes above showed nothing by themselves: only money refreshes these buttons.
    EXPECT_EQ(income.price->GetText(), "$1.2k");
    // Each button is tried one below, at and one above its price: 2050 for Income at level 4, 399
    // for Speed at level 3. Equality must still show disable. Neighbouring cases use different
    // amounts, so each SetValue is a real change.
    for (const Case& c :
         {Case{Kind::Income, 2049, false}, Case{Kind::Income, 2050, false}, Case{Kind::Income, 2051, true},
          Case{Kind::Speed, 398, false}, Case{Kind::Speed, 399, false}, Case{Kind::Speed, 400, true}}) {
        money.SetValue(c.money);
        const Widget& widget = c.kind == Kind::Income ? income : speed;
        EXPECT_EQ(ShowsEnable(widget), c.enabled) << KindName(c.kind) << " with " << c.money;
        EXPECT_EQ(ShowsDisable(widget), !c.enabled) << KindName(c.kind) << " with " << c.money;
        EXPECT_EQ(widget.price->GetText(), c.kind == Kind::Income ? "$2.0k" : "$399");
    }
}

TEST_F(ButtonPictureTest, APurchaseComparesAgainstThePriceJustPaid) {
    isPossibleToAdd.SetValue(true);
    money.SetValue(300);
    const Widget widget = MakeButton(Kind::Add);

    // Money falls to 200 while the price is still 100 (enable); then the price rises to 200.
    ButtonOf<GenericButton>(widget).OnClick();
    EXPECT_EQ(money.Value(), 200);
    EXPECT_EQ(widget.price->GetText(), "$200");
    // The picture was judged as 100 < 200, before the price rose. Raising the price before taking
    // the money would compare 200 < 200 and show disable, so this line pins the order of the two
    // steps.
    EXPECT_TRUE(ShowsEnable(widget));
    // From the next change of money on, the picture follows the new price.
    money.SetValue(201);
    EXPECT_TRUE(ShowsEnable(widget));
    money.SetValue(200);
    EXPECT_TRUE(ShowsDisable(widget));
}

TEST_F(ButtonPictureTest, RepeatedEnableAndDisableLeaveOneSubscriptionEach) {
    const Widget add = MakeButton(Kind::Add);
    const Widget merge = MakeButton(Kind::Merge);
    const Widget income = MakeButton(Kind::Income);
    const Widget speed = MakeButton(Kind::Speed);
    auto& addButton = ButtonOf<GenericButton>(add);
    // The add button is toggled through its component and the others through their objects, so
    // both ways of disabling must unsubscribe. A subscription left behind in each round would push
    // the counts below past one per button.
    for (int round = 0; round < 3; ++round) {
        addButton.SetEnabled(false);
        addButton.SetEnabled(true);
        for (const Widget* widget : {&merge, &income, &speed}) {
            widget->root->SetActive(false);
            widget->root->SetActive(true);
        }
    }
    EXPECT_EQ(money.ValueChanged().Count(), 4u);
    EXPECT_EQ(isPossibleToAdd.ValueChanged().Count(), 1u);
    EXPECT_EQ(isPossibleToMerge.ValueChanged().Count(), 1u);

    addButton.SetEnabled(false);
    merge.root->SetActive(false);
    // Income and Speed are still active and hold the two remaining money subscriptions.
    EXPECT_EQ(money.ValueChanged().Count(), 2u);
    EXPECT_EQ(isPossibleToAdd.ValueChanged().Count(), 0u);
    EXPECT_EQ(isPossibleToMerge.ValueChanged().Count(), 0u);

    // A disabled button shows nothing new.
    isPossibleToAdd.SetValue(true);
    money.SetValue(100000);
    EXPECT_NE(add.image->Sprite(), enable.get());
    // The control for the line above: Income did react to the 100000, so the add button's picture
    // stayed put because it was disabled, not because no notification was sent.
    EXPECT_TRUE(ShowsEnable(income));
}

} // namespace
} // namespace Game::Scripts::test
