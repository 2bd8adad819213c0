// The interface of the level workflow: the level buttons of the fixture's Hud scene turning on and off
// (interactable and opacity) on the load events, clicks that run their operation or nothing, and the debug
// overlay's log lines and column of immediate-mode controls.
#include "framework/scenes/WorldGraphEventInvokeButton.h"
#include "framework/scenes/WorldGraphManagerGUI.h"

#include "LevelsTestSupport.h"
#include "engine/app/LogCapture.h"
#include "engine/app/Screen.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/gui/GuiFrame.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace levels_test {
namespace {

using quorvel::SceneManagement::Runtime::WorldGraphEventInvokeButton;
using quorvel::SceneManagement::Runtime::WorldGraphManagerGUI;
using ::testing::ElementsAre;
using ::testing::Pair;

// Runs the real flow from StartFlow and reads its effect on the scene's buttons and the overlay.
// RunFrame stops it halfway through a load and RunUntilIdle lets the load finish, so the choice
// between them decides which state a test sees.
class WorldGraphUiTest : public LevelsTest {
protected:
    void SetUp() override { engine::Screen::Reset(); }
    // The base class cleans up first and the screen is reset last, so nothing done during that
    // clean-up carries over to the next test.
    void TearDown() override {
        LevelsTest::TearDown();
        engine::Screen::Reset();
    }

    // Throws instead of returning null, so callers can go straight on to GetComponent and a
    // misspelled name fails with that name in the message.
    static engine::GameObject* Object(const char* name) {
        engine::GameObject* object = engine::GameObject::Find(name);
        if (object == nullptr) {
            throw engine::Exception(std::string("no object ") + name);
        }
        return object;
    }
    // Goes through the engine's button and not WorldGraphEventInvokeButton::Call, so that a click
    // on a disabled button is held back as it is for a player.
    static void Click(const char* name) { Object(name)->GetComponent<engine::Button>()->Click(); }

    // Per button of the Hud scene: its canvas group's interactable flag and opacity.
    static std::vector<std::pair<bool, float>> States() {
        std::vector<std::pair<bool, float>> states;
        // This order fixes the order of every expected list below: reload, next, complete,
        // previous.
        for (const char* name : {"ReloadButton", "NextButton", "CompleteButton", "PreviousButton"}) {
            const auto* group = Object(name)->GetComponent<engine::CanvasGroup>();
            states.emplace_back(group->Interactable(), group->Alpha());
        }
        return states;
    }

    // Between two levels there is no handle, which reads as "(none)".
    static std::string LevelName() {
        const SceneHandle* handle = WorldGraphManager::Level().Handle();
        return handle != nullptr ? handle->Name() : std::string("(none)");
    }
};

TEST_F(WorldGraphUiTest, ButtonsTurnOnAndOffWithTheLoadEvents) {
    // The chain starts at L1, which has a next level but no previous one, so only the last button
    // is off.
    StartFlow({&Manager("ChainManager")});
    // Reload, next, complete, previous (which fades to its own 0.25) at the first level.
    EXPECT_THAT(States(),
                ElementsAre(Pair(true, 1.0f), Pair(true, 1.0f), Pair(true, 1.0f), Pair(false, 0.25f)));

    // The click only begins the change of level. One frame later it is halfway, and all four
    // buttons are off because there is no current manager to act on.
    Click("NextButton");
    RunFrame(); // L1 has unloaded; L2's load began: no manager is current
    EXPECT_THAT(States(),
                ElementsAre(Pair(false, 0.5f), Pair(false, 0.5f), Pair(false, 0.5f), Pair(false, 0.25f)));
    RunUntilIdle();
    EXPECT_EQ(LevelName(), "L2");
    EXPECT_THAT(States(),
                ElementsAre(Pair(true, 1.0f), Pair(true, 1.0f), Pair(true, 1.0f), Pair(true, 1.0f)));

    // L3 brings an environment: its level load starts with a manager current, still disabled while loading.
    Click("NextButton");
    std::vector<std::vector<std::pair<bool, float>>> duringLoad;
    // Added after the click and before any frame runs, so it is in place when the load of L3
    // begins. It records the buttons at that moment, a state that would be gone once RunUntilIdle
    // returns.
    WorldGraphManager::Level().BeforeLoad().Add(
        this, [&duringLoad](WorldGraphManager*, SceneHandle*) { duringLoad.push_back(States()); });
    RunUntilIdle();
    // Exactly one call is expected: loading the environment of L3 does not raise the level's
    // event. The assertion also guards the index below.
    ASSERT_EQ(duringLoad.size(), 1u);
    EXPECT_NE(WorldGraphManager::CurrentManager(), nullptr);
    EXPECT_THAT(duringLoad[0],
                ElementsAre(Pair(false, 0.5f), Pair(false, 0.5f), Pair(false, 0.5f), Pair(false, 0.25f)));
    // The last level: no next one.
    EXPECT_THAT(States(),
                ElementsAre(Pair(true, 1.0f), Pair(false, 0.5f), Pair(true, 1.0f), Pair(true, 1.0f)));
}

TEST_F(WorldGraphUiTest, ClicksRunTheButtonsOperationUnlessDisabled) {
    StartFlow({&Manager("ChainManager")});
    Click("CompleteButton");
    // Completion takes effect within the click itself, so the counter is read without running a
    // frame.
    EXPECT_EQ(CompletedLevels().Value(), 1);
    Click("ReloadButton");
    // Loading is already reported when the click returns, before the first frame of the reload.
    EXPECT_TRUE(WorldGraphManager::IsLoading());
    RunUntilIdle();
    EXPECT_EQ(LevelName(), "L1");

    // Jumps from L1 straight to L3, the end of the chain, where the next button is off and the
    // previous one is on.
    Manager("ChainManager").LoadLevel(&Handle("L3"));
    RunUntilIdle();
    // Begins only after the load has settled, so that the count of zero below concerns the click
    // alone.
    engine::LogCapture log;
    Click("NextButton"); // shown disabled: the click does not reach the operation
    EXPECT_EQ(log.Count(), 0u) << "not even the \"Next level not found\" line";
    EXPECT_FALSE(WorldGraphManager::IsLoading());
    // The counterpart on the same level: an enabled button does reach its operation, and the flow
    // goes back from L3 to L2.
    Click("PreviousButton");
    EXPECT_TRUE(WorldGraphManager::IsLoading());
    RunUntilIdle();
    EXPECT_EQ(LevelName(), "L2");
}

TEST_F(WorldGraphUiTest, AButtonMadeInCodeBringsItsButtonAndCanvasGroup) {
    engine::GameObject* object = engine::GameObject::Create("Loose");
    // Adding this one component also adds the Button and the CanvasGroup it works through, so code
    // need not add them first.
    auto* button = object->AddComponent<WorldGraphEventInvokeButton>();
    ASSERT_NE(object->GetComponent<engine::Button>(), nullptr);
    auto* group = object->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(button->DisabledAlpha(), 0.5f);
    // The update must cope with having no manager: it turns the button off and applies the
    // disabled opacity of 0.5.
    button->UpdateState(); // no manager
    EXPECT_FALSE(group->Interactable());
    EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
}

TEST_F(WorldGraphUiTest, ATypeOutsideTheFourIsAnError) {
    StartFlow({&Manager("ChainManager")});
    auto* button = Object("NextButton")->GetComponent<WorldGraphEventInvokeButton>();
    // A value that matches none of the known operations. Running it and updating its look both
    // throw, so a wrong type cannot pass as a button that is merely disabled.
    button->SetType(static_cast<WorldGraphEventInvokeButton::Type>(7));
    EXPECT_THROW(button->Call(), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(button->UpdateState(), engine::ArgumentOutOfRangeException);
}

TEST_F(WorldGraphUiTest, TheOverlayLogsEveryWorkflowEvent) {
    engine::GameObject* overlay = engine::GameObject::Create("Overlay");
    // The flow changes scenes, and the overlay has to outlive them to report on each level in
    // turn.
    engine::KeepAcrossScenes(overlay);
    overlay->AddComponent<WorldGraphManagerGUI>();
    // The overlay and the capture both stand before the flow starts, otherwise the events of the
    // first level would be missed.
    engine::LogCapture log;
    StartFlow({&Manager("ChainManager")});
    WorldGraphManager::TryCompleteLevel();
    WorldGraphManager::TryLoadNextLevel();
    RunUntilIdle();
    WorldGraphManager::TryLoadNextLevel(); // L3, with its environment
    RunUntilIdle();
    // No frame follows, so the last expected line is the one announcing the reload, and the load
    // it leads to adds none.
    WorldGraphManager::TryReloadLevel();

    std::vector<std::string> lines;
    for (const engine::LogEntry& entry : log.Entries()) {
        // The overlay's lines begin with the bold tag. The filter leaves out whatever else the
        // workflow logs.
        if (entry.text.starts_with("<b>")) {
            lines.push_back(entry.text);
            EXPECT_TRUE(entry.stackTrace.empty());
        }
    }
    const std::string tag = "<b><color=yellow>ChainManager</color></b>: ";
    // Builds the text of a handle in the log, its name and then its type, such as "L1
    // (quorvel.SceneManagement.Runtime.SceneHandle)".
    const auto handle = [](const char* name) {
        return std::string(name) + " (quorvel.SceneManagement.Runtime.SceneHandle)";
    };
    // The order is part of the contract: at L3 the environment is loaded in full before the level
    // begins. L1 and L2 show no environment lines.
    EXPECT_THAT(lines, ElementsAre(tag + "Before level loaded. Handle " + handle("L1"),
                                   tag + "After level loaded. Handle " + handle("L1") + ", scene L1",
                                   tag + "Before level completed. Handle " + handle("L1") + ", scene L1",
                                   tag + "After level completed. Handle " + handle("L1") + ", scene L1",
                                   tag + "Before level loaded. Handle " + handle("L2"),
                                   tag + "After level loaded. Handle " + handle("L2") + ", scene L2",
                                   tag + "Before environment loaded. Handle " + handle("Sky"),
                                   tag + "After environment loaded. Handle " + handle("Sky") + ", scene Sky",
                                   tag + "Before level loaded. Handle " + handle("L3"),
                                   tag + "After level loaded. Handle " + handle("L3") + ", scene L3",
                                   tag + "Before level reload. Handle " + handle("L3") + ", scene L3"));

    // Earlier lines are dropped first, because they carry the same tag and would fail the check
    // below.
    log.Clear();
    overlay->SetActive(false);
    // The event is still raised; only the disabled overlay must stay silent.
    WorldGraphManager::TryCompleteLevel();
    for (const engine::LogEntry& entry : log.Entries()) {
        EXPECT_FALSE(entry.text.starts_with("<b>")) << "unsubscribed while disabled";
    }
}

TEST_F(WorldGraphUiTest, TheOverlayDrawsAColumnOfControlsThatRunTheOperations) {
    engine::GameObject* overlay = engine::GameObject::Create("Overlay");
    engine::KeepAcrossScenes(overlay);
    overlay->AddComponent<WorldGraphManagerGUI>();
    const engine::LogCapture quiet;
    // Set before the flow starts, so that it opens at L3. That level has an environment, which
    // gives every label of the column something to show.
    NextLevelGuid().SetValue(Handle("L3").GUID());
    StartFlow({&Manager("ChainManager")});
    RunFrame();

    // A reference, not a copy: it is read again after later frames, so it relies on the current
    // frame refilling the same list.
    const auto& commands = engine::GuiFrame::Current().Commands();
    const char* texts[] = {"Load next",
                           "Reload",
                           "Complete",
                           "Loaded level scene: L3",
                           "Loaded level handle: L3",
                           "Loaded environment scene: Sky",
                           "Loaded environment handle: Sky",
                           "Current graph manager: ChainManager"};
    // Asserted first, since the loop uses the same index for the commands and for the eight texts.
    ASSERT_EQ(commands.size(), 8u);
    for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(commands[i].kind, i < 3 ? engine::GuiCommandKind::Button : engine::GuiCommandKind::Label);
        EXPECT_EQ(commands[i].text, texts[i]);
        // Each control is 100 high with a gap of 10, so the tops are 110 apart: 160 for "Load
        // next", 270 for "Reload", 380 for "Complete", down to 930 for the last label.
        EXPECT_EQ(commands[i].rect,
                  engine::Rect(50.0f, 160.0f + 110.0f * static_cast<float>(i), 800.0f, 100.0f));
        EXPECT_EQ(commands[i].style.fontSize, 36);
    }
    EXPECT_EQ(WorldGraphManagerGUI::ButtonStyle().alignment, engine::GuiSkin::Default().button.alignment);

    // A click on "Complete" (y 380 … 480).
    const engine::Vector2 complete = engine::GuiFrame::GuiToScreenPoint({100.0f, 400.0f});
    // Press and release arrive in separate frames, because an immediate-mode button learns of
    // input only when it is drawn and counts a click on release. The point (100, 400) lies within
    // x 50 to 850 and y 380 to 480, and is converted because pointer events use screen
    // coordinates.
    engine::Input::Feed(engine::PointerEvent{engine::PointerAction::Down, complete, 0});
    RunFrame();
    engine::Input::Feed(engine::PointerEvent{engine::PointerAction::Up, complete, 0});
    RunFrame();
    EXPECT_EQ(CompletedLevels().Value(), 1);
    // The GUID of L3 stored at the start is gone by now; L3 is the last level and leaves no next
    // one to remember.
    EXPECT_EQ(NextLevelGuid().Value(), "");

    // Between levels the labels are empty.
    WorldGraphManager::TryLoadPreviousLevel();
    // Two frames, so that the old level is gone by the time the column is drawn. The labels stay
    // in place with only their prefix, which keeps the indexes valid.
    RunFrame();
    RunFrame();
    EXPECT_EQ(commands[3].text, "Loaded level scene: ");
    EXPECT_EQ(commands[7].text, "Current graph manager: ");
}

} // namespace
} // namespace levels_test
