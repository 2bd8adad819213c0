// Shared fixture of the scene-flow tests: a fresh engine over tests/fixtures/levels (its build list, scene
// handles, graphs, managers, progress model and world-graph settings), a recording manager type for the
// order of module calls, and helpers that open the first scene and run the init sequence through the
// engine's real asynchronous loads.
#pragma once

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "framework/mvvm/DataModelProperty.h"
#include "framework/scenes/SceneHandle.h"
#include "framework/scenes/WorldGraph.h"
#include "framework/scenes/WorldGraphManager.h"
#include "framework/scenes/WorldGraphProjectSettings.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace levels_test {

using quorvel::SceneManagement::Runtime::SceneHandle;
using quorvel::SceneManagement::Runtime::WorldGraph;
using quorvel::SceneManagement::Runtime::WorldGraphManager;
using quorvel::SceneManagement::Runtime::WorldGraphProjectSettings;

// What the recording managers and the tests' listeners saw, in order.
std::vector<std::string>& Events();

// A level workflow manager that records its module calls ("RecorderA.Init", ...) before doing its work.
class RecordingManager final : public WorldGraphManager {
public:
    void Init() override;
    void BeforeStartScenesLoad(const std::vector<std::string>& loadedScenePaths) override;
    void AfterAllStartScenesLoaded() override;
    void Destruct() override;

    std::vector<std::string> lastPaths;
};

// A component to run routines on.
class Runner final : public engine::Component {};

class LevelsTest : public ::testing::Test {
protected:
    LevelsTest();
    // Shuts the engine down while the fixture's members are alive.
    void TearDown() override;

    void RunFrame() { host_->RunFrame(); }
    void RunFrames(std::int32_t count) { host_->RunFrames(count); }
    // Shuts the engine down now (hooks run); later calls do nothing.
    void ShutDown() { host_->Reset(); }
    // A fresh engine over the fixtures, as at the next start of the application: what the assets held is
    // read from the files again.
    void Restart();

    template <class T> static T& Load(std::string_view path) { return engine::Assets().Load<T>(path); }
    static SceneHandle& Handle(std::string_view name);
    static WorldGraph& Graph(std::string_view name);
    static WorldGraphManager& Manager(std::string_view name);
    // The fixture's settings, loaded (and so registered).
    static WorldGraphProjectSettings& Settings();

    // The progress model's members, which the fixture managers' references are bound to.
    static quorvel::MVVM::Runtime::DataModelProperty<std::string>& NextLevelGuid();
    static quorvel::MVVM::Runtime::DataModelProperty<std::int32_t>& CompletedLevels();
    static quorvel::MVVM::Runtime::DataModelProperty<std::int32_t>& CurrentLevelNumber();

    // Loads the scene alone (single mode) and runs the frame that carries the load out.
    void OpenFirstScene(const char* path = "scenes/Init.scene.json");
    // Settings with these managers, the first scene opened, the init sequence run, and frames until no
    // level load runs.
    void StartFlow(std::vector<WorldGraphManager*> managers,
                   const char* firstScene = "scenes/Init.scene.json");
    // Frames until no level load runs (at most a second of them).
    void RunUntilIdle();

    // The names of the engine's loaded scenes in load order.
    static std::vector<std::string> LoadedScenes();
    // A component on an object kept across scene changes.
    static Runner* PersistentRunner();

private:
    void UseFixtures();

    std::unique_ptr<engine::test::TestHost> host_ = std::make_unique<engine::test::TestHost>();
};

} // namespace levels_test
