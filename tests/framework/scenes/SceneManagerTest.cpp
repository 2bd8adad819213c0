// The scene manager over the engine's real asynchronous loads: the start-up sequence (module calls in
// order, the init graph's scenes after the first loaded additively), the settings switch, errors of a
// module ending the start-up, load callbacks used once per path, comparisons of handles and paths, the
// active handle, the module look-up, log lines and the shut-down through the engine object.
#include "framework/scenes/SceneManager.h"

#include "LevelsTestSupport.h"
#include "engine/app/LogCapture.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "framework/scenes/WorldGraphManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace levels_test {
namespace {

using quorvel::SceneManagement::Runtime::SceneManager;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Steps the scene flow frame by frame and compares the shared event list, the loaded scenes and
// the captured log. The tests that start the flow first put their managers into the fixture
// settings, open a scene and start the sequence, because the sequence works on the settings and
// scenes it finds at that moment. Module calls and load notifications go into one list, so their
// order relative to each other can be checked. What must happen without waiting is asserted before
// the next frame runs.
class SceneManagerTest : public LevelsTest {
protected:
    // Scene-loaded notifications into the event list, beside the module calls.
    void RecordLoads() {
        engine::SceneManager::SceneLoaded().Add(this, [](engine::Scene scene, engine::LoadSceneMode mode) {
            Events().push_back("loaded " + scene.Name() +
                               (mode == engine::LoadSceneMode::Additive ? " additive" : " single"));
        });
    }

    RecordingManager& Recorder(const char* name) {
        return Load<RecordingManager>(std::string("managers/") + name + ".asset.json");
    }

    // Builds a handle that is no fixture asset, so the build flag can be chosen freely for a path.
    // The caller owns it and must keep it alive while raw pointers from get() are in use.
    static std::unique_ptr<SceneHandle> MakeHandle(std::string path, bool inBuild) {
        auto handle = std::make_unique<SceneHandle>();
        handle->SetPath(std::move(path), inBuild);
        return handle;
    }
};

TEST_F(SceneManagerTest, StartUpLoadsTheInitGraphAfterItsFirstSceneBetweenTheModuleCalls) {
    RecordingManager& a = Recorder("RecorderA");
    RecordingManager& b = Recorder("RecorderB");
    Settings().SetManagers({&a, &b});
    OpenFirstScene();
    // Subscribed only once the first scene is open, so its own single-mode load stays out of the
    // expected events.
    RecordLoads();

    SceneManager::ExecuteInitSequence();
    // The routine runs up to its wait at once: the start scenes are queued for the next frame.
    EXPECT_THAT(Events(), ElementsAre("RecorderA.Init", "RecorderB.Init", "RecorderA.BeforeStartScenesLoad",
                                      "RecorderB.BeforeStartScenesLoad"));
    // The modules get the paths of the scenes open before the start scenes load, so Menu and Hud
    // are not among them yet.
    EXPECT_THAT(a.lastPaths, ElementsAre("scenes/Init.scene.json"));

    // One frame carries out both queued loads and also resumes the waiting routine, so the closing
    // module calls are already in the list after it.
    RunFrame();
    EXPECT_THAT(Events(),
                ElementsAre("RecorderA.Init", "RecorderB.Init", "RecorderA.BeforeStartScenesLoad",
                            "RecorderB.BeforeStartScenesLoad", "loaded Menu additive", "loaded Hud additive",
                            "RecorderA.AfterAllStartScenesLoaded", "RecorderB.AfterAllStartScenesLoaded"));
    EXPECT_THAT(LoadedScenes(), ElementsAre("Init", "Menu", "Hud"));
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Init") << "additive loads leave the active scene";

    // The sequence creates this object. It sits in the persistent scene rather than in Init, so
    // its life is not tied to the scene that was open at the start.
    SceneManager::Engine* engineObject = SceneManager::Engine::Instance();
    ASSERT_NE(engineObject, nullptr);
    EXPECT_EQ(engineObject->GetGameObject()->Name(), "scene_manager_engine");
    EXPECT_TRUE(engineObject->GetGameObject()->GetScene().IsPersistent());
}

// An init graph of one scene, or none: nothing more is loaded.
class SceneManagerNoStartScenesTest : public SceneManagerTest,
                                      public ::testing::WithParamInterface<const char*> {};

TEST_P(SceneManagerNoStartScenesTest, TheModulesStillGetEveryCall) {
    const std::string initGraph = GetParam();
    RecordingManager& a = Recorder("RecorderA");
    Settings().SetManagers({&a});
    // An empty parameter becomes a null graph, so one body covers both a graph whose only scene is
    // already open and no graph at all.
    Settings().SetInitGraph(initGraph.empty() ? nullptr : &Graph(initGraph));
    OpenFirstScene();
    RecordLoads();
    SceneManager::ExecuteInitSequence();
    RunFrames(2);
    // RecordLoads is active here, so a scene loaded by mistake would show up as a "loaded" entry
    // between the module calls.
    EXPECT_THAT(Events(), ElementsAre("RecorderA.Init", "RecorderA.BeforeStartScenesLoad",
                                      "RecorderA.AfterAllStartScenesLoaded"));
    EXPECT_THAT(LoadedScenes(), ElementsAre("Init"));
}

INSTANTIATE_TEST_SUITE_P(InitGraphs, SceneManagerNoStartScenesTest, ::testing::Values("SingleInit", ""));

TEST_F(SceneManagerTest, InitTakesTheSettingsAndStartsTheSequenceOnlyWhenAskedTo) {
    Settings().SetManagers({&Recorder("RecorderA")});
    OpenFirstScene();
    SceneManager::Init();
    EXPECT_EQ(SceneManager::Settings(), &Settings());
    // The engine object comes into being with the sequence, so its absence shows that Init only
    // took the settings.
    EXPECT_EQ(SceneManager::Engine::Instance(), nullptr)
        << "ExecuteInitSequence is off in the fixture settings";
    EXPECT_TRUE(Events().empty());

    Settings().SetExecuteInitSequence(true);
    SceneManager::Init();
    EXPECT_NE(SceneManager::Engine::Instance(), nullptr);
    // No frame has run since the second Init, so the list stops at the calls made before the
    // routine's wait.
    EXPECT_THAT(Events(), ElementsAre("RecorderA.Init", "RecorderA.BeforeStartScenesLoad"));
}

TEST_F(SceneManagerTest, TheSequenceRunsOncePerRunAndTakesTheSettingsWhenInitHasNotRun) {
    Settings().SetManagers({&Recorder("RecorderA")});
    OpenFirstScene();
    // Neither Init nor the sequence has run yet. Loading the settings asset through the fixture
    // does not hand it to the scene manager.
    EXPECT_EQ(SceneManager::Settings(), nullptr);
    SceneManager::ExecuteInitSequence();
    EXPECT_EQ(SceneManager::Settings(), &Settings());

    engine::LogCapture log;
    // A repeated call warns and returns instead of throwing, and it must not register the modules
    // again.
    SceneManager::ExecuteInitSequence();
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "ExecuteInitSequence already ran"));
    EXPECT_EQ(SceneManager::Modules().size(), 1u) << "the modules are registered once";
}

// This test must not call the fixture's Settings(), since that loads the asset and thereby
// registers it. With nothing registered, the explicit sequence call throws, while Init only logs a
// warning.
TEST_F(SceneManagerTest, TheSequenceWithoutAnySettingsAssetIsAClearError) {
    OpenFirstScene();
    try {
        SceneManager::ExecuteInitSequence();
        FAIL() << "expected an error";
    } catch (const engine::InvalidOperationException& error) {
        EXPECT_THAT(error.what(), HasSubstr("no WorldGraphProjectSettings asset is loaded"));
    }
    engine::LogCapture log;
    SceneManager::Init();
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "the scene flow does not start"));
}

TEST_F(SceneManagerTest, AModuleErrorEndsTheStartUpWhereItHappens) {
    // The manager without graph raises "Graph not assigned!." from its Init.
    Settings().SetManagers({&Recorder("RecorderA"), &Manager("NoGraphManager"), &Recorder("RecorderB")});
    OpenFirstScene();
    engine::LogCapture log;
    // The call itself does not throw: the module's error ends the routine and is found in the log.
    SceneManager::ExecuteInitSequence();
    RunFrames(2);
    // The failing manager stands between the two recorders. RecorderA shows how far the start-up
    // came, and the missing RecorderB.Init shows that the modules after the error are skipped too.
    EXPECT_THAT(Events(), ElementsAre("RecorderA.Init"));
    EXPECT_TRUE(log.Contains("Graph not assigned!."));
    EXPECT_THAT(LoadedScenes(), ElementsAre("Init")) << "the start scenes are never loaded";
}

TEST_F(SceneManagerTest, AnInitGraphWithoutEntryEndsTheStartUpWithAnErrorNamingIt) {
    Settings().SetManagers({&Recorder("RecorderA")});
    Settings().SetInitGraph(&Graph("NoEntry"));
    OpenFirstScene();
    engine::LogCapture log;
    SceneManager::ExecuteInitSequence();
    RunFrames(2);
    // The entry is needed after the modules' Init and before BeforeStartScenesLoad, so a graph
    // without one leaves just the Init call.
    EXPECT_THAT(Events(), ElementsAre("RecorderA.Init"));
    EXPECT_TRUE(log.Contains("The world graph 'NoEntry' has no entry passage"));
}

TEST_F(SceneManagerTest, LoadCallbacksOfAPathRunOnceOnItsNextLoadBeforeTheWaitersResume) {
    // Without managers no level is loaded by the flow itself, so both L1 loads below come from the
    // test.
    Settings().SetManagers({});
    OpenFirstScene();
    SceneManager::ExecuteInitSequence();
    RunFrame();
    Runner* runner = PersistentRunner();
    SceneHandle& level = Handle("L1");
    std::vector<std::string> calls;
    // The coroutine reaches its captures through this lambda object, so the lambda and the list
    // must outlive both routines. The name is a parameter and is therefore kept in each
    // coroutine's own frame.
    auto routine = [&](const char* name) -> engine::Routine {
        co_await SceneManager::LoadSceneAsync(
            &level, engine::LoadSceneMode::Additive,
            SceneManager::SceneLoadCallback(&calls,
                                            [name, &calls](engine::Scene scene, engine::LoadSceneMode) {
                                                calls.push_back(std::string(name) + " " + scene.Name());
                                            }));
        calls.push_back(std::string(name) + " resumed");
    };
    // Both routines are started before a frame runs, so both callbacks are registered for the path
    // when the first load is carried out.
    runner->StartRoutine(routine("first"));
    runner->StartRoutine(routine("second"));
    RunFrame();
    // Both callbacks ran on the first of the two loads, before any waiter resumed; the second load found
    // no entry left for its path.
    EXPECT_THAT(calls, ElementsAre("first L1", "second L1", "first resumed", "second resumed"));
    // Using up the callbacks does not merge the requests: each one loads its own copy of L1.
    EXPECT_THAT(LoadedScenes(), ElementsAre("Init", "Menu", "Hud", "L1", "L1"));
}

TEST_F(SceneManagerTest, ComparesPathsIgnoringCaseButExceptsThemExactly) {
    auto built = MakeHandle("scenes/L1.scene.json", true);
    // Same path as the handle above but not in the build. Compare must reject it, which is why the
    // last case is false although the two strings are identical.
    auto unbuilt = MakeHandle("scenes/L1.scene.json", false);
    struct Case {
        const SceneHandle* handle;
        const char* path;
        bool equal;
    } cases[] = {
        {built.get(), "scenes/L1.scene.json", true},
        {built.get(), "SCENES/l1.Scene.JSON", true},
        {built.get(), "scenes/L2.scene.json", false},
        {unbuilt.get(), "scenes/L1.scene.json", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SceneManager::Compare(*c.handle, c.path), c.equal) << c.path;
    }
    EXPECT_TRUE(SceneManager::Compare("Scenes/A", "sCENES/a"));
    // The shorter path is a prefix of the longer one, which must not count as a match.
    EXPECT_FALSE(SceneManager::Compare("Scenes/A", "Scenes/AB"));

    auto other = MakeHandle("scenes/L2.scene.json", true);
    SceneHandle* const handles[] = {built.get(), other.get()};
    const std::string differentCase[] = {"SCENES/L1.SCENE.JSON"};
    // Compare would accept this spelling for L1, but Except matches exact strings, so nothing is
    // removed and both handles come back in their order.
    EXPECT_THAT(SceneManager::Except(handles, differentCase), ElementsAre(built.get(), other.get()));
    const std::string exact[] = {"scenes/L1.scene.json"};
    EXPECT_THAT(SceneManager::Except(handles, exact), ElementsAre(other.get()));

    // Opens L2 to get a real scene for the overloads that take scenes: Except then drops the L2
    // handle and keeps L1.
    OpenFirstScene("scenes/L2.scene.json");
    const engine::Scene scenes[] = {engine::SceneManager::GetActiveScene()};
    EXPECT_THAT(SceneManager::Except(handles, scenes), ElementsAre(built.get()));
    EXPECT_TRUE(SceneManager::Compare(*other, scenes[0]));
}

TEST_F(SceneManagerTest, TheActiveHandleIsRecordedOnlyOnAChangeAndForgottenWhenTheSceneMoves) {
    OpenFirstScene("scenes/L1.scene.json");
    Settings().SetManagers({});
    SceneManager::ExecuteInitSequence(); // subscribes to the active-scene notification
    RunFrame();
    SceneHandle& l1 = Handle("L1");
    SceneHandle& menu = Handle("Menu");

    // L1 was opened alone and is already active, so nothing changes, the result is false and the
    // given handle is not recorded.
    EXPECT_FALSE(SceneManager::SetActiveScene(SceneManager::GetActiveScene(), &l1));
    EXPECT_EQ(SceneManager::ActiveHandle(), nullptr) << "the scene was already active";

    EXPECT_TRUE(SceneManager::SetActiveScene(menu));
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "Menu");
    EXPECT_EQ(SceneManager::ActiveHandle(), &menu);
    EXPECT_TRUE(SceneManager::SetActiveScene(menu)) << "true whatever the engine said";
    EXPECT_EQ(SceneManager::ActiveHandle(), &menu);

    // Goes to the engine directly, past the scene manager. Only the notification subscribed to
    // above can tell it that Menu is no longer active, and it then drops the recorded handle.
    engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName("Hud"));
    EXPECT_EQ(SceneManager::ActiveHandle(), nullptr);

    engine::LogCapture log;
    // L3 is not among the loaded scenes, so there is nothing to activate: the call returns false
    // and logs the handle instead of throwing.
    EXPECT_FALSE(SceneManager::SetActiveScene(Handle("L3")));
    EXPECT_THAT(log.Texts(), ElementsAre("Logger (SceneManager): Scene for handle L3 "
                                         "(quorvel.SceneManagement.Runtime.SceneHandle) not found!"));
}

TEST_F(SceneManagerTest, TryGetModuleFindsTheFirstModuleOfTheType) {
    WorldGraphManager& chain = Manager("ChainManager");
    RecordingManager& a = Recorder("RecorderA");
    RecordingManager& b = Recorder("RecorderB");
    // ChainManager comes first on purpose: a look-up by the base type must stop at it, while a
    // look-up for RecordingManager must pass over it to RecorderA.
    Settings().SetManagers({&chain, &a, &b});
    Settings().SetInitGraph(nullptr);
    OpenFirstScene();
    SceneManager::ExecuteInitSequence();

    // No frame is needed before the look-ups, since the modules are registered before the routine
    // first waits.
    RecordingManager* recorder = nullptr;
    ASSERT_TRUE(SceneManager::TryGetModule(recorder));
    EXPECT_EQ(recorder, &a);
    WorldGraphManager* manager = nullptr;
    ASSERT_TRUE(SceneManager::TryGetModule(manager));
    EXPECT_EQ(manager, &chain);
    SceneManager::Engine* notAModule = nullptr;
    EXPECT_FALSE(SceneManager::TryGetModule(notAModule));
}

TEST_F(SceneManagerTest, DestroyingTheEngineObjectDestructsTheModulesAndUnsubscribes) {
    Settings().SetManagers({&Recorder("RecorderA"), &Recorder("RecorderB")});
    OpenFirstScene();
    SceneManager::ExecuteInitSequence();
    RunFrame();
    Events().clear();

    // Destroying immediately makes the Destruct calls happen inside this line, so they can be
    // checked without running a frame.
    engine::DestroyImmediate(SceneManager::Engine::Instance()->GetGameObject());
    EXPECT_THAT(Events(), ElementsAre("RecorderA.Destruct", "RecorderB.Destruct"));
    EXPECT_EQ(SceneManager::Modules().size(), 2u) << "the modules stay registered";

    // No longer subscribed: a callback registered for a path is not called by its load.
    Runner* runner = PersistentRunner();
    bool called = false;
    runner->StartRoutine(SceneManager::LoadSceneAsync(
        &Handle("L1"), engine::LoadSceneMode::Additive,
        SceneManager::SceneLoadCallback(&called,
                                        [&called](engine::Scene, engine::LoadSceneMode) { called = true; })));
    // The load still goes through without the engine object. What is lost is the notification that
    // would have called the registered callback.
    RunFrames(2);
    EXPECT_THAT(LoadedScenes(), ::testing::Contains("L1"));
    EXPECT_FALSE(called);
}

TEST_F(SceneManagerTest, ShutDownDestructsTheModules) {
    Settings().SetManagers({&Recorder("RecorderA")});
    OpenFirstScene();
    SceneManager::ExecuteInitSequence();
    RunFrame();
    // The engine is gone after this line, so the test may only look at the event list, which does
    // not belong to it.
    ShutDown();
    EXPECT_EQ(Events().back(), "RecorderA.Destruct");
}

TEST_F(SceneManagerTest, LogLinesNameTheSourceTypeAndName) {
    engine::LogCapture log;
    SceneManager::Log("hello", Manager("ChainManager"), engine::LogType::Warning);
    SceneManager::Log("plain", SceneManager::GetLogger());
    // An assertion that stops the test, because the lines below index both entries and would read
    // past the end of a shorter log.
    ASSERT_EQ(log.Count(), 2u);
    EXPECT_EQ(log.Entries()[0].text, "WorldGraphManager (ChainManager): hello");
    EXPECT_EQ(log.Entries()[0].type, engine::LogType::Warning);
    // The call passed no log type, so this entry also checks that the default is a plain log line.
    EXPECT_EQ(log.Entries()[1].text, "Logger (SceneManager): plain");
    EXPECT_EQ(log.Entries()[1].type, engine::LogType::Log);
}

} // namespace
} // namespace levels_test
