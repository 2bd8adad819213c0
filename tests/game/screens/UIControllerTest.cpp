// The screen controller: the money count, the level text, the tutorial switch, the end panels with the
// win count-up, a second level end while a panel is up, taking the panels down, and what a disabled or
// half-wired controller does. The level workflow itself is in LevelFlowTest.
#include "ScreensTestSupport.h"

#include "game/screens/UIController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace screens_test {
namespace {

using Game::Scripts::UIController;

// Drives the screen controller through its model handles and reads the results back from the
// objects it changes. A test first sets starting values, then calls MakeController, which wires
// the fields while the HUD is inactive, and then activates the HUD so that the controller
// subscribes and shows the current state. After that, property changes and invoked events are the
// input, and simulated time moves the two count-ups. The properties, events and the log capture
// that are not declared here come from the shared base fixture.
class UIControllerTest : public ScreensTest {
protected:
    // A HUD with the three panels and the three texts, the controller wired to the model; inactive.
    UIController* MakeController() {
        // The HUD must stay inactive until the last field is set. A component added to an active
        // object would be enabled with empty handles and report them as unset.
        hud = Inactive("HUD");
        win = engine::GameObject::Create("Win", hud->GetTransform());
        lose = engine::GameObject::Create("Lose", hud->GetTransform());
        tutorial = engine::GameObject::Create("Tutorial", hud->GetTransform());
        // Both end panels start hidden, so a panel found active later was shown by the controller.
        // The tutorial is left active, which is why its test hides it first and shows it
        // afterwards.
        win->SetActive(false);
        lose->SetActive(false);
        moneyText = MakeText("Money", hud);
        levelText = MakeText("Level", hud);
        // The grade text is a child of the win panel, so it is visible just while that panel is.
        gradeText = MakeText("Grade", win);
        auto* controller = hud->AddComponent<UIController>();
        SetField(*controller, "_money", Property<int>(&money));
        SetField(*controller, "_levelNumber", Property<int>(&levelNumber));
        SetField(*controller, "_tutorialEnabled", Event<bool>(&tutorialEvent));
        SetField(*controller, "_hideLastPanels", Event<>(&hideLastPanelsEvent));
        SetField(*controller, "_levelEnd", Event<bool>(&levelEndEvent));
        SetField(*controller, "_winUI", engine::Ref<engine::GameObject>(win));
        SetField(*controller, "_loseUI", engine::Ref<engine::GameObject>(lose));
        SetField(*controller, "_tutorialUI", engine::Ref<engine::GameObject>(tutorial));
        SetField(*controller, "_moneyText", engine::Ref<engine::Text>(moneyText));
        SetField(*controller, "_levelNumberText", engine::Ref<engine::Text>(levelText));
        SetField(*controller, "_gradeText", engine::Ref<engine::Text>(gradeText));
        return controller;
    }

    engine::GameObject* hud = nullptr;
    engine::GameObject* win = nullptr;
    engine::GameObject* lose = nullptr;
    engine::GameObject* tutorial = nullptr;
    engine::Text* moneyText = nullptr;
    engine::Text* levelText = nullptr;
    engine::Text* gradeText = nullptr;
};

TEST_F(UIControllerTest, TheMoneyTextCountsToTheNewAmountInAFifthOfASecond) {
    // Set silently and before the controller exists: the "0" expected below can come from reading
    // the property on enabling, not from a change notification.
    money.SetValueWithoutNotify(0);
    MakeController();
    hud->SetActive(true);
    RunFrame();
    EXPECT_EQ(moneyText->GetText(), "0") << "the current amount shows once enabled";

    money.SetValue(1500);
    // Half of the 0.2 s count. The text may be neither the start nor the end value here; the exact
    // number is left open, so the test does not depend on the easing.
    Advance(0.1);
    const std::string halfway = moneyText->GetText();
    EXPECT_NE(halfway, "0");
    EXPECT_NE(halfway, "1.5k");
    Advance(0.1);
    EXPECT_EQ(moneyText->GetText(), "1.5k");
}

TEST_F(UIControllerTest, TheLevelTextHasAtLeastTwoDigits) {
    levelNumber.SetValueWithoutNotify(3);
    MakeController();
    hud->SetActive(true);
    EXPECT_EQ(levelText->GetText(), "Level 03") << "the current level shows once enabled";

    // Two digits is a minimum width, not a fixed one: 7 is padded to 07 and 0 to 00, while 123
    // keeps its three digits.
    const std::vector<std::pair<int, std::string>> cases = {
        {7, "Level 07"}, {123, "Level 123"}, {0, "Level 00"}, {10, "Level 10"}};
    for (const auto& [number, shown] : cases) {
        levelNumber.SetValue(number);
        EXPECT_EQ(levelText->GetText(), shown) << number;
    }
}

TEST_F(UIControllerTest, TheTutorialEventShowsAndHidesTheOverlay) {
    MakeController();
    hud->SetActive(true);
    tutorialEvent.Invoke(false);
    EXPECT_FALSE(tutorial->ActiveSelf());
    tutorialEvent.Invoke(true);
    EXPECT_TRUE(tutorial->ActiveSelf());
}

TEST_F(UIControllerTest, AWinCountsTheMoneyUpInTheGradeTimeAndAgainAfterThePanelsWent) {
    money.SetValueWithoutNotify(250);
    auto* controller = MakeController();
    hud->SetActive(true);

    levelEndEvent.Invoke(true);
    EXPECT_TRUE(controller->WasLastPan());
    EXPECT_TRUE(win->ActiveSelf());
    EXPECT_FALSE(lose->ActiveSelf());
    EXPECT_EQ(gradeText->GetText(), "0");

    // Half of the default one-second grade time. A linear count to 250 would stand at 125, and the
    // bounds leave ten on either side for frame steps and rounding.
    Advance(0.5);
    const int halfway = std::stoi(gradeText->GetText());
    EXPECT_GE(halfway, 115);
    EXPECT_LE(halfway, 135);
    Advance(0.5);
    EXPECT_EQ(gradeText->GetText(), "250");
    EXPECT_FALSE(controller->CountingUp());

    // Taking the panels down also clears the flag that a panel is up. Without that, the second win
    // below would be ignored like any level end that arrives while a panel shows.
    hideLastPanelsEvent.Invoke();
    EXPECT_FALSE(controller->WasLastPan());
    EXPECT_FALSE(win->ActiveSelf());
    EXPECT_FALSE(lose->ActiveSelf());
    EXPECT_TRUE(tutorial->ActiveSelf());

    // The amount differs from the first win, so a count-up that kept its old target would end at
    // 250 instead of 600.
    money.SetValue(600);
    levelEndEvent.Invoke(true);
    EXPECT_EQ(gradeText->GetText(), "0") << "a finished count-up is forgotten, so the next win counts again";
    Advance(1.0);
    EXPECT_EQ(gradeText->GetText(), "600");
}

TEST_F(UIControllerTest, AZeroGradeTimeShowsTheAmountAtTheNextFrame) {
    money.SetValueWithoutNotify(75);
    auto* controller = MakeController();
    // A duration of zero leaves nothing to interpolate over. The count must still finish, with the
    // full amount and no running state, after a single frame.
    SetField(*controller, "_timeToShowGradeCount", 0.0f);
    hud->SetActive(true);
    levelEndEvent.Invoke(true);
    RunFrame();
    EXPECT_EQ(gradeText->GetText(), "75");
    EXPECT_FALSE(controller->CountingUp());
}

TEST_F(UIControllerTest, ASecondLevelEndWhileAPanelIsUpIsIgnored) {
    MakeController();
    hud->SetActive(true);
    levelEndEvent.Invoke(false);
    EXPECT_TRUE(lose->ActiveSelf());
    EXPECT_FALSE(win->ActiveSelf());

    // The opposite result is sent on purpose: a repeated loss would leave the panels looking the
    // same whether it was ignored or not.
    levelEndEvent.Invoke(true);
    EXPECT_TRUE(lose->ActiveSelf());
    EXPECT_FALSE(win->ActiveSelf());
    // This fixture has no level workflow, so a win that was acted on would log an error. An empty
    // error count therefore shows that the event was dropped before any completion was tried.
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u) << "the ignored win tried no completion";

    hideLastPanelsEvent.Invoke();
    levelEndEvent.Invoke(false);
    EXPECT_TRUE(lose->ActiveSelf()) << "the next level's end shows again";
}

TEST_F(UIControllerTest, AWinWithoutALevelWorkflowIsLoggedAndStillShowsThePanel) {
    money.SetValueWithoutNotify(40);
    MakeController();
    hud->SetActive(true);
    levelEndEvent.Invoke(true);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "the win was not recorded"));
    EXPECT_TRUE(win->ActiveSelf());
    // The failed completion must not cut the win short: the count-up still runs its full second
    // and reaches the money amount.
    Advance(1.0);
    EXPECT_EQ(gradeText->GetText(), "40");
}

TEST_F(UIControllerTest, ADisabledControllerHearsNothingAndReEnablingSubscribesOnce) {
    auto* controller = MakeController();
    hud->SetActive(true);
    // With the activation above this makes three enablings. A subscription left behind by any of
    // them would raise the listener counts below to more than one.
    for (int round = 0; round < 2; ++round) {
        controller->SetEnabled(false);
        controller->SetEnabled(true);
    }
    EXPECT_EQ(levelEndEvent.GenericInvoked().Count(), 1u);
    EXPECT_EQ(money.ValueChanged().Count(), 1u);

    // From here the events have no listener, so the texts and panels must keep the state they had
    // while enabled: no "Level 09", the tutorial still up, the lose panel still hidden.
    controller->SetEnabled(false);
    levelNumber.SetValue(9);
    tutorialEvent.Invoke(false);
    levelEndEvent.Invoke(false);
    EXPECT_NE(levelText->GetText(), "Level 09");
    EXPECT_TRUE(tutorial->ActiveSelf());
    EXPECT_FALSE(lose->ActiveSelf());
    EXPECT_EQ(levelEndEvent.GenericInvoked().Count(), 0u);
    EXPECT_EQ(hideLastPanelsEvent.Invoked().Count(), 0u);
}

TEST_F(UIControllerTest, AnUnsetHandleIsNamedInTheLogAndTheRestWorks) {
    auto* controller = MakeController();
    // An empty handle replaces the wired one before activation. The controller must name that
    // field and carry on, so the level text and the lose panel are checked afterwards as handles
    // that do not depend on money.
    SetField(*controller, "_money", Property<int>());
    hud->SetActive(true);
    EXPECT_TRUE(log.Contains(engine::LogType::Error,
                             "Game.Scripts.UIController on 'HUD': field '_money' is not set"));
    levelNumber.SetValue(4);
    EXPECT_EQ(levelText->GetText(), "Level 04");
    levelEndEvent.Invoke(false);
    EXPECT_TRUE(lose->ActiveSelf());
}

} // namespace
} // namespace screens_test
