// Subsystem start-up: initialisation in list order, the null-entry failure (listed in a file or
// destroyed since), the updater object with its callback lists and its survival across scene changes,
// shut-down of the subsystems, the absent settings asset, and the whole start sequence through Boot.
#include "framework/core/SubSystemsInitializer.h"

#include "CoreTestTypes.h"
#include "engine/app/Boot.h"
#include "engine/app/LogCapture.h"
#include "engine/app/Startup.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "framework/core/SubSystemsProjectSettings.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using core_test::Events;
using quorvel::Core::Runtime::SubSystemsInitializer;
using quorvel::Core::Runtime::SubSystemsProjectSettings;
using Strings = std::vector<std::string>;

// Drives the two start-up steps, InitializeSubsystems and then SpawnInstance, against different
// settings assets and checks the order of what happens through the shared Events list and update
// counter, which the test subsystems write to. The first fixture calls the steps by hand inside a
// test host; the boot fixture lets engine::Boot run them around the first scene. Because the list
// and the counter are shared, each fixture resets them in SetUp, and tests clear the list midway
// to look at one phase alone.
class SubSystemsInitializerTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        Events().clear();
        core_test::UpdateCount() = 0;
        engine::Assets().SetRoot(core_test::FixtureRoot());
    }

    // Makes the asset at the path the current settings, which the start-up steps then read. A
    // failed ASSERT here leaves this helper but not the test that called it.
    void LoadSettings(const char* path) {
        engine::Assets().Load<SubSystemsProjectSettings>(path);
        ASSERT_EQ(SubSystemsProjectSettings::Get(), engine::Assets().Find(path));
    }

    // Loads the scene in single mode and runs the frame that carries it out.
    void ChangeScene(const char* path) {
        engine::SceneManager::LoadScene(path);
        RunFrame();
        ASSERT_EQ(engine::SceneManager::GetActiveScene().Path(), path);
    }
};

TEST_F(SubSystemsInitializerTest, InitialisesTheListedSubsystemsInOrder) {
    LoadSettings("settings/SubSystems.asset.json");
    SubSystemsInitializer::InitializeSubsystems();
    EXPECT_EQ(Events(), (Strings{"init:First", "init:Second"}));
}

TEST_F(SubSystemsInitializerTest, NullEntryAtIndexTwoStopsStartUpAfterTheFirstTwo) {
    LoadSettings("cases/NullAtIndex2.asset.json");
    try {
        SubSystemsInitializer::InitializeSubsystems();
        FAIL() << "expected start-up to stop";
    } catch (const engine::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "SubSystem at index 2 is null! Check your project settings.");
    }
    // The failure comes while walking the list, not from a check beforehand, so the entries ahead
    // of the hole have already run.
    EXPECT_EQ(Events(), (Strings{"init:First", "init:Second"}))
        << "the entry after the hole is not initialised";
}

TEST_F(SubSystemsInitializerTest, DestroyedEntryCountsAsNull) {
    auto first = std::make_unique<core_test::FirstSubSystem>();
    first->SetName("First");
    auto gone = std::make_unique<core_test::SecondSubSystem>();
    SubSystemsProjectSettings settings;
    // The list refers to subsystems that the unique_ptrs own. Declared after them, settings is
    // also destroyed before them.
    settings.SetSubSystems({first.get(), gone.get()});
    // Enabling by hand registers the settings as loading a file would, so InitializeSubsystems
    // finds them.
    engine::EnableAsset(settings);
    // Destroys the second subsystem while the list still refers to it; that entry must now read as
    // null, at index 1.
    gone.reset();

    try {
        SubSystemsInitializer::InitializeSubsystems();
        FAIL() << "expected start-up to stop";
    } catch (const engine::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "SubSystem at index 1 is null! Check your project settings.");
    }
    EXPECT_EQ(Events(), (Strings{"init:First"}));
    engine::DisableAsset(settings);
}

TEST_F(SubSystemsInitializerTest, EmptyListStillCreatesAnUpdaterThatSurvivesSceneChanges) {
    LoadSettings("cases/Empty.asset.json");
    // Gives the later change a scene to leave, with a FirstRoot object whose absence shows that
    // the change took place.
    ChangeScene("scenes/First.scene.json");
    SubSystemsInitializer::InitializeSubsystems();
    SubSystemsInitializer::Updater* updater = SubSystemsInitializer::SpawnInstance();
    EXPECT_TRUE(Events().empty());

    engine::GameObject* object = engine::GameObject::Find("subsystems_updater");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetComponent<SubSystemsInitializer::Updater>(), updater);
    EXPECT_TRUE(object->GetScene().IsPersistent());
    EXPECT_TRUE(updater->SubSystems().empty());

    // The object is watched through a Ref, since the raw pointer could not tell whether its object
    // still exists.
    const engine::Ref<engine::GameObject> kept(object);
    ChangeScene("scenes/Second.scene.json");
    EXPECT_TRUE(kept) << "the updater is kept across scene changes";
    EXPECT_EQ(engine::GameObject::Find("FirstRoot"), nullptr) << "the scene did change";
    RunFrames(3);
    EXPECT_EQ(core_test::UpdateCount(), 0);
}

TEST_F(SubSystemsInitializerTest, UpdaterHandsSubsystemsItsListsAndStopsThemWhenDestroyed) {
    LoadSettings("settings/SubSystems.asset.json");
    SubSystemsInitializer::InitializeSubsystems();
    SubSystemsInitializer::Updater* updater = SubSystemsInitializer::SpawnInstance();
    EXPECT_EQ(Events(), (Strings{"init:First", "init:Second", "setup:First", "setup:Second"}));
    ASSERT_EQ(updater->SubSystems().size(), 2u);
    // The settings already refer to this asset, so loading its path must give the same instance; a
    // fresh one would not have been handed the updater.
    auto* first = engine::Assets().Load<core_test::FirstSubSystem>("subsystems/First.asset.json").Updater();
    EXPECT_EQ(first, updater) << "SetupRefrences receives the updater itself";
    EXPECT_EQ(updater->onStart().Count(), 2u);
    EXPECT_EQ(updater->onUpdate().Count(), 2u);

    Events().clear();
    RunFrames(3);
    EXPECT_EQ(Events(), (Strings{"start:First", "start:Second"})) << "onStart runs once, on the first frame";
    // Two subsystems over three frames make six calls.
    EXPECT_EQ(core_test::UpdateCount(), 2 * 3) << "onUpdate runs every frame";

    Events().clear();
    // Destroy takes effect in the course of a frame, hence the RunFrame before the destroy events
    // are checked.
    engine::Destroy(updater->GetGameObject());
    RunFrame();
    EXPECT_EQ(Events(), (Strings{"destroy:First", "destroy:Second"}));
    // The counter is read after the updater has gone and serves as the baseline: two more frames
    // must leave it unchanged.
    const int updates = core_test::UpdateCount();
    RunFrames(2);
    EXPECT_EQ(core_test::UpdateCount(), updates) << "no updates after the updater is gone";
}

TEST_F(SubSystemsInitializerTest, UpdaterKeepsItsOwnCopyOfTheList) {
    LoadSettings("settings/SubSystems.asset.json");
    SubSystemsInitializer::SpawnInstance();
    // Drops the setup events, so that the final check sees shut-down alone.
    Events().clear();
    // Empties the settings after the updater was spawned. Were the updater to read the list again
    // at shut-down, no destroy events would appear.
    SubSystemsProjectSettings::Get()->SetSubSystems({});
    host.Reset();
    EXPECT_EQ(Events(), (Strings{"destroy:First", "destroy:Second"})) << "shut-down stops what was set up";
}

TEST_F(SubSystemsInitializerTest, AbsentSettingsLogOneWarningAndStartNothing) {
    ASSERT_EQ(SubSystemsProjectSettings::Get(), nullptr);
    engine::LogCapture log;
    // Missing settings are a warning and not an exception, unlike a null entry in settings that do
    // exist.
    EXPECT_NO_THROW(SubSystemsInitializer::InitializeSubsystems());
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].type, engine::LogType::Warning);
    EXPECT_EQ(log.Entries()[0].text, SubSystemsInitializer::NoSettingsMessage);

    SubSystemsInitializer::Updater* updater = SubSystemsInitializer::SpawnInstance();
    ASSERT_NE(updater, nullptr);
    EXPECT_TRUE(updater->SubSystems().empty());
    EXPECT_TRUE(updater->GetGameObject()->GetScene().IsPersistent());
    // Still one entry: SpawnInstance meets the same missing settings but adds no message of its
    // own.
    EXPECT_EQ(log.Count(), 1u) << "one problem, one message";
}

TEST_F(SubSystemsInitializerTest, RepeatedSubsystemTypeIsReportedWhenTheSettingsLoad) {
    engine::LogCapture log;
    LoadSettings("cases/Duplicate.asset.json");
    ASSERT_EQ(log.Count(engine::LogType::Error), 1u);
    // The entry at index 2 has the same type as the one at index 0, and the message names both
    // places. It is logged on loading, before any start-up step has run.
    EXPECT_EQ(
        log.Entries()[0].text,
        "content/cases/Duplicate.asset.json: Duplicate: field '_subSystems[2]': subsystem type "
        "'CoreTests.FirstSubSystem' is already listed at index 0 and does not allow multiple entries; it "
        "would be initialised twice");

    // Cleared so that the zero below counts just what the second load logs.
    log.Clear();
    LoadSettings("settings/SubSystems.asset.json");
    EXPECT_EQ(log.Count(), 0u) << "different types are fine";
}

// The steps are registered with the engine's start-up moments and run by the boot sequence.
class SubSystemsBootTest : public ::testing::Test {
protected:
    void SetUp() override {
        Events().clear();
        core_test::UpdateCount() = 0;
        // Each test gets a directory named after itself, so tests do not share data. It is removed
        // here as well as in TearDown, in case an interrupted run left one behind.
        dataDir_ =
            std::filesystem::temp_directory_path() /
            ("qv-core-boot-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dataDir_);
    }
    void TearDown() override { std::filesystem::remove_all(dataDir_); }

    engine::BootOptions Options(const std::filesystem::path& content) const {
        engine::BootOptions options;
        options.contentRoot = content;
        options.dataDir = dataDir_;
        options.logFile = false;
        // Bounds the loop, so RunLoop and Run return without anyone asking the engine to quit.
        options.maxFrames = 5;
        return options;
    }

    std::filesystem::path dataDir_;
};

TEST_F(SubSystemsBootTest, StepsAreRegisteredAtTheirMoments) {
    // Searches the steps of one moment by their registered name, so a step registered at the wrong
    // moment is not found.
    auto named = [](engine::StartupMoment moment, const std::string& name) {
        for (const engine::StartupStepInfo& step : engine::StartupRegistry::Global().Steps(moment)) {
            if (step.name == name) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(named(engine::StartupMoment::BeforeFirstScene,
                      "quorvel.Core.SubSystemsInitializer.InitializeSubsystems"));
    EXPECT_TRUE(
        named(engine::StartupMoment::AfterFirstScene, "quorvel.Core.SubSystemsInitializer.SpawnInstance"));
}

TEST_F(SubSystemsBootTest, StartSequenceInitialisesBeforeTheSceneAndSpawnsTheUpdaterAfterIt) {
    engine::Boot boot(Options(core_test::FixtureRoot()));
    // Start, RunLoop and Shutdown are called one by one so the state can be checked between them.
    // The updater already exists after Start, before RunLoop is called.
    boot.Start();
    engine::GameObject* updater = engine::GameObject::Find("subsystems_updater");
    ASSERT_NE(updater, nullptr);
    EXPECT_TRUE(updater->GetScene().IsPersistent());
    EXPECT_NE(engine::GameObject::Find("FirstRoot"), nullptr)
        << "the first scene of the build list is loaded";

    boot.RunLoop();
    // All init events come before all setup events, and those before the start events: one phase
    // finishes for every subsystem before the next begins.
    EXPECT_EQ(Events(), (Strings{"init:First", "init:Second", "setup:First", "setup:Second", "start:First",
                                 "start:Second"}));
    // Asks just for some updates, leaving the exact number per run to the boot loop.
    EXPECT_GT(core_test::UpdateCount(), 0);

    Events().clear();
    boot.Shutdown();
    EXPECT_EQ(Events(), (Strings{"destroy:First", "destroy:Second"}));
    EXPECT_EQ(boot.Report().exitCode, 0);
    EXPECT_TRUE(boot.Report().error.empty()) << boot.Report().error;
}

TEST_F(SubSystemsBootTest, ContentWithoutTheSettingsStartsWithAWarning) {
    // Capturing begins before the boot, since the warning is logged during start-up.
    engine::LogCapture log;
    engine::Boot boot(Options(core_test::BareRoot()));
    // Run covers the whole sequence in one call and hands back the report. Missing settings leave
    // the exit code at 0 and the error empty.
    const engine::BootReport report = boot.Run();
    EXPECT_EQ(report.exitCode, 0) << report.error;
    EXPECT_TRUE(report.error.empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, SubSystemsInitializer::NoSettingsMessage));
    EXPECT_TRUE(Events().empty());
}

} // namespace
