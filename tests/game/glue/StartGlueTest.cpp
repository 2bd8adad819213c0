// The level start and the publisher reports through the application's real start sequence (Boot over the
// fixtures in fixtures/): the start-up step turns the scene manager's automatic init sequence off, so
// a first scene alone starts no level flow; an ExecuteQuorvelInitSequence starts it whether it wakes
// before the scene manager's own start-up step (in the first scene) or after it; PubkitSDKManager
// reports game play on every enable and a level start with LevelNumber after every level load.
#include "game/glue/ExecuteQuorvelInitSequence.h"
#include "game/glue/PubkitSDKManager.h"
#include "game/glue/QuorvelInitBuildInteruptor.h"

#include "engine/app/Boot.h"
#include "engine/app/LogCapture.h"
#include "engine/app/Startup.h"
#include "engine/core/GameObject.h"
#include "engine/time/Host.h"
#include "framework/scenes/SceneManager.h"
#include "framework/scenes/WorldGraphManager.h"
#include "framework/scenes/WorldGraphProjectSettings.h"
#include "platform/analytics/Analytics.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Game::Scripts::ExecuteQuorvelInitSequence;
using Game::Scripts::PubkitSDKManager;
using Game::Scripts::QuorvelInitBuildInteruptor;
using quorvel::SceneManagement::Runtime::SceneManager;
using quorvel::SceneManagement::Runtime::WorldGraphManager;
using quorvel::SceneManagement::Runtime::WorldGraphProjectSettings;
using Strings = std::vector<std::string>;

const char* const kFixtures = QV_SOURCE_DIR "/tests/game/glue/fixtures";

class StartGlueTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ =
            std::filesystem::temp_directory_path() /
            ("qv-glue-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dataDir_);
        platform::analytics::ClearSent();
    }
    void TearDown() override {
        boot_.reset();
        platform::analytics::ClearSent();
        std::filesystem::remove_all(dataDir_);
    }

    void Start(const char* firstScene) {
        engine::BootOptions options;
        options.contentRoot = kFixtures;
        options.dataDir = dataDir_;
        options.firstScene = firstScene;
        options.logFile = false;
        boot_ = std::make_unique<engine::Boot>(options);
        boot_->Start();
    }
    void RunFrames(int count) { boot_->GetHost().RunFrames(count); }
    // Frames until no level load runs (at most a second of them).
    void RunUntilIdle() {
        for (int frame = 0; frame < 60 && (frame < 2 || WorldGraphManager::IsLoading()); ++frame) {
            RunFrames(1);
        }
        ASSERT_FALSE(WorldGraphManager::IsLoading()) << "the level load did not finish";
    }

    static std::string LoadedLevel() {
        return WorldGraphManager::Level().Loaded() ? WorldGraphManager::Level().Scene().Name() : "";
    }
    // The reports sent, as "event" or "event:level".
    static Strings Reports() {
        Strings reports;
        for (const platform::analytics::Report& report : platform::analytics::Sent()) {
            std::string entry = report.event;
            for (const auto& [name, value] : report.parameters) {
                entry += ":" + value;
            }
            reports.push_back(entry);
        }
        return reports;
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<engine::Boot> boot_;
};

TEST_F(StartGlueTest, TheFirstSceneAloneStartsNoLevelFlow) {
    Start("scenes/Bare.scene.json");
    RunFrames(30);
    ASSERT_NE(WorldGraphProjectSettings::Get(), nullptr);
    EXPECT_FALSE(WorldGraphProjectSettings::Get()->ExecuteInitSequence())
        << "the settings file has it on; the start-up step turned it off before the first scene";
    EXPECT_EQ(SceneManager::Settings(), WorldGraphProjectSettings::Get()) << "the scene manager's Init ran";
    EXPECT_EQ(SceneManager::Engine::Instance(), nullptr);
    EXPECT_EQ(LoadedLevel(), "");
    EXPECT_EQ(boot_->Report().scenesLoaded, Strings{"scenes/Bare.scene.json"});
}

// The component in the first scene wakes while the scene loads, before the scene manager's start-up step
// has taken the settings; one created later wakes after it. Both start the flow, once.
TEST_F(StartGlueTest, TheStartComponentStartsTheFlowWhetherItWakesBeforeOrAfterTheSceneManagersInit) {
    for (const bool inFirstScene : {true, false}) {
        SCOPED_TRACE(inFirstScene ? "wakes in the first scene" : "wakes after Init");
        engine::LogCapture log;
        Start(inFirstScene ? "scenes/Start.scene.json" : "scenes/Bare.scene.json");
        if (!inFirstScene) {
            RunFrames(3);
            ASSERT_NE(SceneManager::Settings(), nullptr) << "Init has run";
            ASSERT_EQ(SceneManager::Engine::Instance(), nullptr);
            engine::GameObject::Create("start")->AddComponent<ExecuteQuorvelInitSequence>();
        }
        RunUntilIdle();
        EXPECT_NE(SceneManager::Engine::Instance(), nullptr);
        EXPECT_EQ(LoadedLevel(), "L1") << "the graph's entry level";
        EXPECT_FALSE(log.Contains(engine::LogType::Warning, "ExecuteInitSequence already ran"));
        EXPECT_EQ(boot_->Report().errorsLogged, 0u);
        boot_.reset();
    }
}

TEST_F(StartGlueTest, ReportsGameplayOnEveryEnableAndEachLevelStartWithItsNumber) {
    Start("scenes/Start.scene.json");
    RunUntilIdle();
    EXPECT_EQ(Reports(), (Strings{"gameplay_started", "level_started:0"}));

    WorldGraphManager::TryCompleteLevel();
    WorldGraphManager::TryLoadNextLevel();
    RunUntilIdle();
    ASSERT_EQ(LoadedLevel(), "L2");
    EXPECT_EQ(Reports(), (Strings{"gameplay_started", "level_started:0", "level_started:1"}))
        << "LevelNumber is set from the completed levels before the after-load event";

    auto* manager = engine::FindObjectOfType<PubkitSDKManager>();
    ASSERT_NE(manager, nullptr);
    manager->SetEnabled(false);
    WorldGraphManager::TryReloadLevel();
    RunUntilIdle();
    EXPECT_EQ(Reports().size(), 3u) << "a disabled manager does not listen";

    manager->SetEnabled(true);
    manager->SetEnabled(false);
    manager->SetEnabled(true);
    WorldGraphManager::TryReloadLevel();
    RunUntilIdle();
    EXPECT_EQ(Reports(), (Strings{"gameplay_started", "level_started:0", "level_started:1",
                                  "gameplay_started", "gameplay_started", "level_started:1"}))
        << "one subscription after repeated enabling";
}

TEST(QuorvelInitBuildInteruptorTest, RunsBeforeTheFirstSceneAndOnlyWarnsWithoutSettings) {
    bool registered = false;
    for (const engine::StartupStepInfo& step :
         engine::StartupRegistry::Global().Steps(engine::StartupMoment::BeforeFirstScene)) {
        registered = registered || step.name == QuorvelInitBuildInteruptor::STEP_NAME;
    }
    EXPECT_TRUE(registered);

    engine::test::TestHost host; // a fresh engine: no settings asset is loaded
    ASSERT_EQ(WorldGraphProjectSettings::Get(), nullptr);
    engine::LogCapture log;
    EXPECT_NO_THROW(QuorvelInitBuildInteruptor::ModifySettings());
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "no WorldGraphProjectSettings asset is loaded"));
}

} // namespace
