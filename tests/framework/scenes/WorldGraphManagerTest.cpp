// The level workflow through the engine's real asynchronous loads: the first level from the saved
// identifier (or the entry), a level with an environment scene, complete, reload, next and previous on a
// chain and on a loop, a second load while one runs, the static operations without a manager, a level that
// was already open at start, and the progress values in the data model.
#include "framework/scenes/WorldGraphManager.h"

#include "LevelsTestSupport.h"
#include "engine/app/LogCapture.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "framework/scenes/SceneManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace levels_test {
namespace {

using quorvel::SceneManagement::Runtime::SceneManager;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs the level workflow on the fixture managers and checks what it leaves behind: the loaded
// scenes, the active scene, the events and the progress values. The current level, environment and
// manager are reached through static functions, so the tests that loop over cases restart the
// engine for each case and, where they need events, subscribe again after the restart. A test
// chooses the saved level, starts the flow, calls an operation and then either checks at once what
// happens without a frame or runs until no load is left.
class WorldGraphManagerTest : public LevelsTest {
protected:
    // Every workflow event and static event into the event list: "level before L1", "completed after L2 L2".
    void RecordEvents() {
        auto& level = WorldGraphManager::Level();
        auto& environment = WorldGraphManager::Environment();
        level.BeforeLoad().Add(this, [](WorldGraphManager*, SceneHandle* handle) {
            Events().push_back("level before " + handle->Name());
        });
        level.AfterLoad().Add(this, [](WorldGraphManager*, SceneHandle* handle, engine::Scene scene) {
            Events().push_back("level after " + handle->Name() + " " + scene.Name());
        });
        environment.BeforeLoad().Add(this, [](WorldGraphManager*, SceneHandle* handle) {
            Events().push_back("environment before " + handle->Name());
        });
        environment.AfterLoad().Add(this, [](WorldGraphManager*, SceneHandle* handle, engine::Scene scene) {
            Events().push_back("environment after " + handle->Name() + " " + scene.Name());
        });
        // Makes one listener per label. The lambda keeps only the pointer to the label, so labels
        // must be string literals or otherwise outlive the subscription.
        const auto record = [](const char* what) {
            return [what](WorldGraphManager* manager, SceneHandle* handle, engine::Scene scene) {
                Events().push_back(std::string(what) + " " + manager->Name() + " " + handle->Name() + " " +
                                   scene.Name());
            };
        };
        WorldGraphManager::BeforeLevelCompletion().Add(record("completing"));
        WorldGraphManager::AfterLevelCompletion().Add(record("completed"));
        WorldGraphManager::BeforeLevelReload().Add(record("reloading"));
    }

    // Starts the flow on one fixture manager, resuming from `savedGuid`.
    WorldGraphManager& Start(const char* manager, const std::string& savedGuid = {}) {
        WorldGraphManager& chosen = Manager(manager);
        // Must come before StartFlow, because the manager picks its first level from this value
        // during the start-up.
        NextLevelGuid().SetValue(savedGuid);
        StartFlow({&chosen});
        return chosen;
    }

    // Gives a readable name even when no level is current, so a failed expectation prints "(none)"
    // instead of reading through a null handle.
    static std::string LevelName() {
        const SceneHandle* handle = WorldGraphManager::Level().Handle();
        return handle != nullptr ? handle->Name() : std::string("(none)");
    }
};

TEST_F(WorldGraphManagerTest, AFirstRunLoadsTheEntryLevel) {
    // Set before the start so that the first load can pick it up: four completed levels make the
    // current level number 4, whatever the level's place in the graph.
    CompletedLevels().SetValue(4);
    WorldGraphManager& chain = Start("ChainManager");
    const auto& level = WorldGraphManager::Level();
    EXPECT_TRUE(level.Loaded());
    EXPECT_EQ(level.Handle(), &Handle("L1"));
    EXPECT_EQ(level.Scene().Name(), "L1");
    EXPECT_EQ(chain.EntryLevel(), &Handle("L1"));
    EXPECT_EQ(WorldGraphManager::CurrentManager(), &chain);
    // Loading the entry also writes its identifier to the progress model, so the save names the
    // level being played.
    EXPECT_EQ(NextLevelGuid().Value(), Handle("L1").GUID());
    EXPECT_EQ(CurrentLevelNumber().Value(), 4) << "the level number is the completed-levels count";
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "L1");
    EXPECT_EQ(SceneManager::ActiveHandle(), &Handle("L1"));
    EXPECT_THAT(LoadedScenes(), ElementsAre("Init", "Menu", "Hud", "L1"));
    EXPECT_FALSE(WorldGraphManager::Environment().Loaded());
    // The manager's own progress value and the bound data model must agree.
    EXPECT_EQ(chain.Data().NextLevelGUID.Value(), Handle("L1").GUID());
}

TEST_F(WorldGraphManagerTest, StartUpResumesFromTheSavedLevelOrFallsBackToTheEntry) {
    struct Case {
        std::string saved;
        const char* level;
    } cases[] = {
        {Handle("L2").GUID(), "L2"},
        {"no-such-level", "L1"},
        {Handle("Menu").GUID(), "L1"}, // a scene of another graph
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        const std::string saved = c.saved; // the assets go with the engine below
        // The identifiers in the table are string copies taken from the first engine, so they stay
        // usable after this call. The handles themselves do not and are fetched again below.
        Restart();
        Start("ChainManager", saved);
        EXPECT_EQ(LevelName(), c.level);
        // A save that cannot be used is also overwritten: after "no-such-level" the model holds
        // the identifier of L1, not the unknown one.
        EXPECT_EQ(NextLevelGuid().Value(), Handle(c.level).GUID());
    }
}

TEST_F(WorldGraphManagerTest, AnEnvironmentLoadsFirstAndBecomesTheActiveScene) {
    // Subscribed before the start, since the events under test are raised during the start-up
    // itself.
    RecordEvents();
    Start("ChainManager", Handle("L3").GUID());
    EXPECT_THAT(Events(), ElementsAre("environment before Sky", "environment after Sky Sky",
                                      "level before L3", "level after L3 L3"));
    EXPECT_THAT(LoadedScenes(), ElementsAre("Init", "Menu", "Hud", "Sky", "L3"));
    EXPECT_TRUE(WorldGraphManager::Environment().Loaded());
    EXPECT_EQ(WorldGraphManager::Environment().Handle(), &Handle("Sky"));
    // The environment is the active scene although L3 was loaded after it. Without an environment
    // the level itself becomes active, as the end of this test shows.
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Sky");
    EXPECT_EQ(SceneManager::ActiveHandle(), &Handle("Sky"));

    // Leaving the level unloads its environment too; the next level has none.
    Manager("ChainManager").LoadLevel(&Handle("L1"));
    // The replacement takes several steps over frames: the old level and Sky unload, then L1
    // loads.
    RunUntilIdle();
    EXPECT_THAT(LoadedScenes(), ElementsAre("Init", "Menu", "Hud", "L1"));
    EXPECT_FALSE(WorldGraphManager::Environment().Loaded());
    EXPECT_EQ(WorldGraphManager::Environment().Handle(), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "L1");
}

TEST_F(WorldGraphManagerTest, CompletingRecordsTheNextLevelAndLoadsNothing) {
    struct Case {
        const char* manager;
        const char* level;
        const char* next; // "" after the last level of a chain without loop
    } cases[] = {
        {"ChainManager", "L2", "L3"},
        {"ChainManager", "L3", ""},
        {"LoopManager", "L3", "L1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.manager) + " completes " + c.level);
        Restart();
        RecordEvents();
        // Set before the start, so the level is played as number 2. Completing it raises the count
        // to 3, but the number is only taken over at a level load.
        CompletedLevels().SetValue(2);
        Start(c.manager, Handle(c.level).GUID());
        Events().clear();
        // Kept to compare with the scene after the completion: an equal value shows that the level
        // was not loaded again.
        const engine::Scene scene = WorldGraphManager::Level().Scene();

        // Both events and the new progress values are checked without running a frame, so a
        // completion has to finish within the call.
        WorldGraphManager::TryCompleteLevel();
        const std::string manager = c.manager;
        EXPECT_THAT(Events(), ElementsAre("completing " + manager + " " + c.level + " " + c.level,
                                          "completed " + manager + " " + c.level + " " + c.level));
        EXPECT_EQ(CompletedLevels().Value(), 3);
        EXPECT_EQ(CurrentLevelNumber().Value(), 2) << "unchanged while the level is played";
        EXPECT_EQ(NextLevelGuid().Value(), *c.next != '\0' ? Handle(c.next).GUID() : std::string());
        EXPECT_FALSE(WorldGraphManager::IsLoading());
        EXPECT_EQ(WorldGraphManager::Level().Scene(), scene);

        // The next start of the application begins where the save points.
        const std::string saved = NextLevelGuid().Value();
        Restart();
        Start(c.manager, saved);
        // After L3 on the chain nothing follows, so the next start begins at the entry again. On
        // the loop L3 is followed by L1, which gives the same level by another way.
        EXPECT_EQ(LevelName(), *c.next != '\0' ? c.next : "L1");
    }
}

TEST_F(WorldGraphManagerTest, NextLevelReplacesTheLevelOnAChainAndOnALoop) {
    struct Case {
        const char* manager;
        const char* from;
        const char* to;
    } cases[] = {
        {"ChainManager", "L1", "L2"},
        {"LoopManager", "L3", "L1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.manager) + " from " + c.from);
        Restart();
        Start(c.manager, Handle(c.from).GUID());
        // Changed after the start, so a level number of 7 at the end can only come from the load
        // of the next level.
        CompletedLevels().SetValue(7);
        WorldGraphManager::TryLoadNextLevel();
        RunUntilIdle();
        EXPECT_EQ(LevelName(), c.to);
        EXPECT_THAT(LoadedScenes(), ElementsAre("Init", "Menu", "Hud", c.to));
        // Loading a level saves that level, not the one after it: going from L1 to L2 leaves L2 in
        // the model.
        EXPECT_EQ(NextLevelGuid().Value(), Handle(c.to).GUID());
        EXPECT_EQ(CurrentLevelNumber().Value(), 7);
    }
}

TEST_F(WorldGraphManagerTest, WithoutANextLevelTheLevelStaysAndALineIsLogged) {
    Start("ChainManager", Handle("L3").GUID());
    engine::LogCapture log;
    // The missing successor is noticed inside the call. Nothing is unloaded, so no frames are
    // needed before the checks.
    WorldGraphManager::TryLoadNextLevel();
    EXPECT_THAT(log.Texts(), ElementsAre("WorldGraphManager (ChainManager): Next level not found"));
    EXPECT_FALSE(WorldGraphManager::IsLoading());
    EXPECT_EQ(LevelName(), "L3");
}

TEST_F(WorldGraphManagerTest, PreviousLevelWalksBackOrLogs) {
    Start("ChainManager", Handle("L2").GUID());
    WorldGraphManager::TryLoadPreviousLevel();
    RunUntilIdle();
    EXPECT_EQ(LevelName(), "L1");

    engine::LogCapture log;
    // L1 has no predecessor on the chain, so this second step back must leave the level in place.
    WorldGraphManager::TryLoadPreviousLevel();
    EXPECT_THAT(log.Texts(), ElementsAre("WorldGraphManager (ChainManager): Previous level not found"));
    EXPECT_EQ(LevelName(), "L1");
}

TEST_F(WorldGraphManagerTest, ReloadLoadsTheSameLevelAgainAndPointsTheSaveBackAtIt) {
    struct Case {
        const char* manager;
        const char* level;
        const char* following; // NextLevelGUID after the completion
    } cases[] = {
        {"ChainManager", "L1", "L2"},
        {"LoopManager", "L2", "L3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.manager) + " reloads " + c.level);
        Restart();
        RecordEvents();
        Start(c.manager, Handle(c.level).GUID());
        const std::string level = c.level;
        // This reference turns false once the object is destroyed, which tells a real reload from
        // a level that was merely left open. A new object of the same name does not revive it.
        const engine::Ref<engine::GameObject> oldRoot(engine::GameObject::Find(level + "Root"));
        ASSERT_TRUE(oldRoot);
        // Completing first moves the save on, for example from L1 to L2, so that the reload has
        // something to set back.
        WorldGraphManager::TryCompleteLevel();
        EXPECT_EQ(NextLevelGuid().Value(), Handle(c.following).GUID());
        Events().clear();

        WorldGraphManager::TryReloadLevel();
        const std::string reloading = "reloading " + std::string(c.manager) + " " + level + " " + level;
        // Only the reload event is raised within the call. The level's own load events follow in
        // later frames, after the old scene has gone.
        EXPECT_THAT(Events(), ElementsAre(reloading));
        RunUntilIdle();
        EXPECT_THAT(Events(),
                    ElementsAre(reloading, "level before " + level, "level after " + level + " " + level));
        EXPECT_EQ(NextLevelGuid().Value(), Handle(c.level).GUID())
            << "the reloaded level replaces the following one";
        EXPECT_FALSE(oldRoot) << "the old scene's objects are gone";
        EXPECT_NE(engine::GameObject::Find(level + "Root"), nullptr);
        EXPECT_THAT(LoadedScenes(), ElementsAre("Init", "Menu", "Hud", c.level));
    }
}

TEST_F(WorldGraphManagerTest, TheWorkflowStatesAndTheCurrentManagerFollowTheLoad) {
    WorldGraphManager& chain = Start("ChainManager");
    const auto& level = WorldGraphManager::Level();
    // No frame runs between this call and the next checks, so they see the unloading stage.
    WorldGraphManager::TryLoadNextLevel();
    // Unloading: the old level is still loaded and current.
    EXPECT_TRUE(WorldGraphManager::IsLoading());
    EXPECT_TRUE(level.Loaded());
    EXPECT_EQ(WorldGraphManager::CurrentManager(), &chain);

    RunFrame(); // the old level has unloaded; the new one is requested
    // Between two levels there is no current manager, so the static operations throw during this
    // stage.
    EXPECT_EQ(WorldGraphManager::CurrentManager(), nullptr);
    EXPECT_TRUE(level.Loading());
    EXPECT_FALSE(level.Loaded());
    // The handle already names the new level while its scene is still the default value. Code that
    // reads both must check Loaded() before it uses the scene.
    EXPECT_EQ(level.Handle(), &Handle("L2"));
    EXPECT_EQ(level.Scene(), engine::Scene());

    RunUntilIdle();
    EXPECT_TRUE(level.Loaded());
    EXPECT_EQ(WorldGraphManager::CurrentManager(), &chain);
}

TEST_F(WorldGraphManagerTest, ASecondLoadIsRefusedWhileTheOldLevelUnloadsAndFailsAfterwards) {
    Start("ChainManager");
    WorldGraphManager::TryLoadNextLevel();
    {
        engine::LogCapture log;
        // L1 is still current here, so its manager is found and the request is again for L2. It is
        // refused with a log line, and the first load goes on.
        WorldGraphManager::TryLoadNextLevel();
        EXPECT_THAT(log.Texts(),
                    ElementsAre("WorldGraphManager (ChainManager): Level scenes/L2.scene.json cannot "
                                "be loaded, due to another loading operation"));
    }
    // Moves from the unloading stage to the loading stage. The same call now fails earlier,
    // because there is no current manager to ask.
    RunFrame();
    try {
        WorldGraphManager::TryLoadNextLevel();
        FAIL() << "expected an error";
    } catch (const engine::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), WorldGraphManager::NoManagerMessage);
    }
    RunUntilIdle();
    EXPECT_EQ(LevelName(), "L2") << "only the first load happened";
    EXPECT_THAT(LoadedScenes(), ElementsAre("Init", "Menu", "Hud", "L2"));
}

TEST_F(WorldGraphManagerTest, AFailedLoadDoesNotBlockTheLoadsAfterIt) {
    WorldGraphManager& chain = Start("ChainManager");
    // A full copy of the list, needed to put L2 back for the second attempt.
    const std::vector<std::string> buildList = engine::SceneManager::BuildList();
    std::vector<std::string> withoutL2;
    for (const std::string& path : buildList) {
        if (path.find("L2") == std::string::npos) {
            withoutL2.push_back(path);
        }
    }
    // With L2 missing from the build list its load must fail, while the handle and the graph still
    // lead to it.
    engine::SceneManager::SetBuildList(withoutL2);
    {
        engine::LogCapture log;
        WorldGraphManager::TryLoadNextLevel();
        RunUntilIdle();
        EXPECT_GT(log.Count(engine::LogType::Exception), 0u) << "the failed load is reported";
    }
    EXPECT_FALSE(WorldGraphManager::IsLoading()) << "a failed load ends the loading operation";

    engine::SceneManager::SetBuildList(buildList);
    // Called on the manager itself, so the second attempt does not depend on a current manager
    // being set after the failure.
    EXPECT_TRUE(chain.LoadLevel(&Handle("L2")));
    RunUntilIdle();
    EXPECT_EQ(LevelName(), "L2");
}

TEST_F(WorldGraphManagerTest, TheStaticOperationsNeedAManager) {
    // The flow is never started in this test, so no manager has become current when these run.
    const std::function<void()> operations[] = {
        &WorldGraphManager::TryLoadNextLevel, &WorldGraphManager::TryLoadPreviousLevel,
        &WorldGraphManager::TryReloadLevel, &WorldGraphManager::TryCompleteLevel};
    for (const auto& operation : operations) {
        try {
            operation();
            // Records the failure without leaving the test, so the remaining operations are still
            // tried.
            ADD_FAILURE() << "expected an error";
        } catch (const engine::InvalidOperationException& error) {
            // The text is written out in full and compared letter for letter, so a change to the
            // message must be made here as well.
            EXPECT_EQ(
                std::string(error.what()),
                "No WorldGraphManager instance is active. Managers should be defined in project settings. "
                "Alos current manager may be null in between scenes loading/unloading operations");
        }
    }
}

TEST_F(WorldGraphManagerTest, WithGraphsSwitchedOffTheManagerDoesNothing) {
    // Must be switched before the start, because the manager decides during the start-up whether
    // it takes part.
    Settings().SetUseGraphs(false);
    WorldGraphManager& chain = Start("ChainManager");
    EXPECT_EQ(chain.GraphSelector(), nullptr);
    EXPECT_EQ(WorldGraphManager::Level().Handle(), nullptr);
    // The switch concerns the level graphs only: the init graph's scenes are still loaded, and no
    // level follows them.
    EXPECT_THAT(LoadedScenes(), ElementsAre("Init", "Menu", "Hud"));
    SceneHandle* next = nullptr;
    EXPECT_FALSE(chain.TryGetNextLevel(next));
}

TEST_F(WorldGraphManagerTest, ALevelAlreadyOpenAtStartBecomesTheCurrentLevel) {
    WorldGraphManager& chain = Manager("ChainManager");
    // With the save out of play, the manager looks for a level among the scenes already open and
    // takes L2 as its entry.
    chain.SetLoadFromSave(false);
    engine::LogCapture log;
    StartFlow({&chain}, "scenes/L2.scene.json");
    EXPECT_TRUE(
        log.Contains("WorldGraphManager (ChainManager): Entry level found: \"scenes/L2.scene.json\""));
    EXPECT_EQ(chain.EntryLevel(), &Handle("L2"));
    EXPECT_TRUE(WorldGraphManager::Level().Loaded());
    EXPECT_EQ(WorldGraphManager::CurrentManager(), &chain);

    WorldGraphManager::TryLoadNextLevel();
    RunUntilIdle();
    EXPECT_EQ(LevelName(), "L3");
    // Init is missing because L2 was opened as the first scene in its place. Sky is there because
    // L3 brings its environment along.
    EXPECT_THAT(LoadedScenes(), ElementsAre("Menu", "Hud", "Sky", "L3")) << "the open level was replaced";
}

TEST_F(WorldGraphManagerTest, ALoadFromTheSaveReplacesALevelAlreadyOpen) {
    // Holds the log output while the test runs; no line of it is checked.
    const engine::LogCapture quiet;
    NextLevelGuid().SetValue(Handle("L1").GUID());
    StartFlow({&Manager("ChainManager")}, "scenes/L2.scene.json");
    EXPECT_EQ(LevelName(), "L1");
    // The saved level wins over the open one: L2 is unloaded even though it was the first scene of
    // the run.
    EXPECT_THAT(LoadedScenes(), ElementsAre("Menu", "Hud", "L1")) << "one level at a time";
}

TEST_F(WorldGraphManagerTest, ProgressWithoutBoundReferencesStaysInTheManager) {
    WorldGraphManager& plain = Manager("ChainManager");
    // Removes the bindings to the progress model before the start, so the manager has only its own
    // values to read and write.
    plain.SetReferences({});
    StartFlow({&plain});
    WorldGraphManager::TryCompleteLevel();
    // Counting and saving still work without the bindings: one completion gives 1, and the saved
    // level moves from L1 to L2.
    EXPECT_EQ(plain.Data().CompletedLevelsCount.Value(), 1);
    EXPECT_EQ(plain.Data().NextLevelGUID.Value(), Handle("L2").GUID());
    EXPECT_EQ(NextLevelGuid().Value(), "") << "the data model is not touched";
}

} // namespace
} // namespace levels_test
