// The screens in the real level flow, from content (tests/fixtures/screens): the race screen is the first
// scene and stays open while the levels load beside it. A win records the completion once, the win
// panel's next-level button loads the next level behind the black fade, which takes the panels down and
// fades back; a lose shows the lose panel. Also the authored click of the settings drawer and the
// billboard mode read by name.
#include "engine/app/LogCapture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/DataModel.h"
#include "framework/mvvm/DataModelEvent.h"
#include "framework/mvvm/DataModelProperty.h"
#include "framework/scenes/SceneHandle.h"
#include "framework/scenes/SceneManager.h"
#include "framework/scenes/WorldGraphManager.h"
#include "framework/scenes/WorldGraphProjectSettings.h"
#include "game/screens/BlackScreenAnim.h"
#include "game/screens/SettingAnim.h"
#include "game/screens/UIController.h"
#include "game/screens/WinAnim.h"
#include "game/screens/WorldUI.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace screens_test {
namespace {

using quorvel::MVVM::Runtime::DataModel;
using quorvel::MVVM::Runtime::DataModelEvent;
using quorvel::MVVM::Runtime::DataModelProperty;
using quorvel::SceneManagement::Runtime::SceneHandle;
using quorvel::SceneManagement::Runtime::WorldGraphManager;
using quorvel::SceneManagement::Runtime::WorldGraphProjectSettings;

// Nothing is wired by hand here: objects, buttons and members come from the content files and are
// looked up by name, so renaming one there breaks these tests.
class LevelFlowTest : public engine::test::EngineTest {
protected:
    // Set in the constructor, before a helper loads anything, because the asset paths below are
    // relative to this folder.
    LevelFlowTest() { engine::Assets().SetRoot(QV_SOURCE_DIR "/tests/fixtures/screens"); }

    // Finds a member of the game model by type and name. Invoking or reading it reaches the
    // screens because they use the same loaded model. A wrong name or type throws with the name,
    // instead of failing later on a null reference.
    template <class M> static M& Member(std::string_view name) {
        auto& model = engine::Assets().Load<DataModel>("data/Game.asset.json");
        auto* member = model.FindSubAsset<M>(name);
        if (member == nullptr) {
            throw engine::Exception("the game model has no member " + std::string(name));
        }
        return *member;
    }
    static DataModelProperty<std::int32_t>& Completed() {
        return Member<DataModelProperty<std::int32_t>>("CompletedLevelsCount");
    }
    // The flag is true for a win and false for a lose.
    static DataModelEvent<bool>& LevelEnd() { return Member<DataModelEvent<bool>>("LevelEndEvent"); }
    static SceneHandle& Handle(std::string_view name) {
        return engine::Assets().Load<SceneHandle>("handles/" + std::string(name) + ".asset.json");
    }
    static engine::GameObject& Object(std::string_view name) {
        // The true includes inactive objects, which the Win and Lose panels are until they are
        // shown. The first match is returned, so the names the tests use should be unique in the
        // open scenes.
        for (engine::GameObject* object : engine::FindObjectsOfType<engine::GameObject>(true)) {
            if (object->Name() == name) {
                return *object;
            }
        }
        throw engine::Exception("the race screen has no object " + std::string(name));
    }
    template <class C> static C& Find(std::string_view object) {
        C* component = Object(object).GetComponent<C>();
        if (component == nullptr) {
            throw engine::Exception(std::string(object) + " has no such component");
        }
        return *component;
    }
    // The placeholder stands for no level at all, so a failed comparison prints something readable
    // instead of reading through a null handle.
    static std::string LevelName() {
        const SceneHandle* handle = WorldGraphManager::Level().Handle();
        return handle != nullptr ? handle->Name() : std::string("(none)");
    }
    static float BlackAlpha() { return Find<engine::Image>("Black").Color().a; }

    // Opens the race screen and lets the level workflow load the first level.
    void Start() {
        // The result is dropped: the settings are loaded so that they are in place before the init
        // sequence below starts the level workflow.
        engine::Assets().Load<WorldGraphProjectSettings>("settings/WorldGraph.asset.json");
        const auto opened =
            engine::SceneManager::LoadSceneAsync("scenes/Hud.scene.json", engine::LoadSceneMode::Single);
        RunFrame();
        ASSERT_TRUE(opened->IsDone());
        ASSERT_FALSE(opened->Failed()) << opened->Error();
        // Starts the load of the first level beside the race screen, so it has to come after that
        // screen is open. RunUntilIdle then waits for the level.
        quorvel::SceneManagement::Runtime::SceneManager::ExecuteInitSequence();
        RunUntilIdle();
    }
    void RunUntilIdle() {
        // One frame runs before the first check, so that a load that was just asked for has had a
        // chance to begin. The loop stops after 60 more, which turns a load that never ends into a
        // failure instead of a hang.
        RunFrame();
        for (int frame = 0; frame < 60 && WorldGraphManager::IsLoading(); ++frame) {
            RunFrame();
        }
        ASSERT_FALSE(WorldGraphManager::IsLoading()) << "the level load did not finish";
    }

    // Collects log entries while the fixture lives, so the error count at the end of the win test
    // covers the start-up too.
    engine::LogCapture log;
};

TEST_F(LevelFlowTest, AWinIsRecordedOnceAndTheNextLevelComesBehindTheBlackFade) {
    Start();
    // An ASSERT inside Start leaves Start but not the test, so the level is checked again here
    // before going on.
    ASSERT_EQ(LevelName(), "L1");
    Advance(1.0); // the first level's fade back
    EXPECT_EQ(BlackAlpha(), 0.0f);
    EXPECT_EQ(Find<engine::Text>("LevelText").GetText(), "Level 00");
    EXPECT_EQ(Find<engine::Text>("MoneyText").GetText(), "250");

    // Just the first result of a level may count. The second win must not raise the count to 2,
    // and the late lose must not open the lose panel over the win panel.
    LevelEnd().Invoke(true);
    LevelEnd().Invoke(true);
    LevelEnd().Invoke(false);
    EXPECT_EQ(Completed().Value(), 1) << "one completion for one level";
    EXPECT_TRUE(Object("Win").ActiveSelf());
    EXPECT_FALSE(Object("Lose").ActiveSelf());
    Advance(3.0); // the count-up and the panel's entrance
    EXPECT_EQ(Find<engine::Text>("Grade").GetText(), "250");
    EXPECT_FALSE(Find<Game::Scripts::WinAnim>("Win").Playing());

    // What the screen looked like when the panels were told to go, and which level was there by then.
    std::vector<std::pair<float, std::string>> atHide;
    // The alpha and the level are recorded inside the event, because the fade back begins right
    // after it and the moment of full black would be missed by a check made after Advance.
    Member<DataModelEvent<>>("HideLastPanelsEvent").Invoked().Add(this, [&atHide] {
        atHide.emplace_back(BlackAlpha(), LevelName());
    });
    Find<engine::Button>("Next").Click();
    RunUntilIdle();
    // The load takes a few frames and the fade half a second, so the level is already L2 while the
    // panels still stand. The fade remembers that the load has ended and acts on it once the
    // screen is black.
    EXPECT_EQ(LevelName(), "L2") << "the level loads faster than the screen darkens";
    EXPECT_TRUE(atHide.empty());
    EXPECT_TRUE(Find<Game::Scripts::BlackScreenAnim>("Black").WasPingToHideScreen());

    Advance(0.5);
    ASSERT_EQ(atHide.size(), 1u);
    // Exactly 1, so the panels went when the screen was fully black, and L2 was already there
    // behind it.
    EXPECT_EQ(atHide[0], (std::pair<float, std::string>{1.0f, "L2"}));
    EXPECT_FALSE(Object("Win").ActiveSelf());
    EXPECT_TRUE(Object("Tutorial").ActiveSelf());
    EXPECT_EQ(Find<engine::Text>("LevelText").GetText(), "Level 01");
    RunFrame();
    EXPECT_LT(BlackAlpha(), 1.0f) << "the fade back began right after the panels went";
    Advance(0.5);
    EXPECT_EQ(BlackAlpha(), 0.0f);

    // The new level accepts a result again after the one that closed the first. A lose shows its
    // panel and leaves the count at 1.
    LevelEnd().Invoke(false);
    EXPECT_TRUE(Object("Lose").ActiveSelf());
    EXPECT_EQ(Completed().Value(), 1);
    EXPECT_EQ(log.Count(engine::LogType::Error) + log.Count(engine::LogType::Exception), 0u);
}

TEST_F(LevelFlowTest, TheSettingsButtonsAuthoredClickTogglesTheDrawer) {
    Start();
    auto& drawer = Find<Game::Scripts::SettingAnim>("Controller");
    // The drawer takes its two positions from other objects: hidden at the Sound button's x, open
    // at the Settings button's x.
    EXPECT_EQ(drawer.StartPosX(), Object("Sound").GetTransform()->Position().x);
    EXPECT_EQ(drawer.EndPosX(), Object("Settings").GetTransform()->Position().x);
    // The test calls nothing on the drawer. The click reaches it through the handler stored in the
    // scene content, so this fails if that link is not loaded.
    Find<engine::Button>("Settings").Click();
    EXPECT_FALSE(drawer.IsHidden());
    EXPECT_TRUE(drawer.Moving());
    Advance(1.0);
    // Compared exactly: when the slide is over, the button must stand on the end position and not
    // just near it.
    EXPECT_EQ(Object("Vibration").GetTransform()->Position().x, drawer.EndPosX());

    EXPECT_EQ(Find<Game::Scripts::WorldUI>("Label").GetMode(), Game::Scripts::WorldUI::Mode::LookAtCamera);
}

} // namespace
} // namespace screens_test
