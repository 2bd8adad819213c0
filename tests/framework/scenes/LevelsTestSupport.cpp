// The scene-flow test fixture and the recording manager.
#include "LevelsTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/DataModel.h"
#include "framework/scenes/SceneManager.h"

#include <gtest/gtest.h>

// Gives the scene-flow tests managers that log their lifecycle calls and a fixture that loads test
// assets and drives frames. StartFlow installs the managers, opens a first scene, runs the init
// sequence and steps frames until loading ends. The managers append to one process-wide event
// list, which is cleared whenever the fixture sets up its assets, so a test reads just the events
// since its start or last restart.
QV_TYPE(levels_test::RecordingManager, "LevelsTest.RecordingManager")
    .Base<quorvel::SceneManagement::Runtime::WorldGraphManager>();
QV_TYPE(levels_test::Runner, "LevelsTest.Runner").Base<engine::Component>();

namespace levels_test {

std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

void RecordingManager::Init() {
    // The event is logged before the base call, here and in the other overrides, so anything the
    // base call logs comes after it.
    Events().push_back(Name() + ".Init");
    WorldGraphManager::Init();
}

void RecordingManager::BeforeStartScenesLoad(const std::vector<std::string>& loadedScenePaths) {
    Events().push_back(Name() + ".BeforeStartScenesLoad");
    // Keeps a copy of the paths so a test can look at them after the call.
    lastPaths = loadedScenePaths;
    WorldGraphManager::BeforeStartScenesLoad(loadedScenePaths);
}

void RecordingManager::AfterAllStartScenesLoaded() {
    Events().push_back(Name() + ".AfterAllStartScenesLoaded");
    WorldGraphManager::AfterAllStartScenesLoaded();
}

void RecordingManager::Destruct() {
    Events().push_back(Name() + ".Destruct");
    WorldGraphManager::Destruct();
}

LevelsTest::LevelsTest() {
    UseFixtures();
}

void LevelsTest::TearDown() {
    host_->Reset();
}

void LevelsTest::Restart() {
    // The old host is reset before the new one is made, because the assignment destroys the old
    // host only once the new one exists. UseFixtures then sets the asset root again and empties
    // the event log.
    host_->Reset();
    host_ = std::make_unique<engine::test::TestHost>();
    UseFixtures();
}

void LevelsTest::UseFixtures() {
    engine::Assets().SetRoot(QV_SOURCE_DIR "/tests/fixtures/levels");
    Events().clear();
}

SceneHandle& LevelsTest::Handle(std::string_view name) {
    return Load<SceneHandle>("handles/" + std::string(name) + ".asset.json");
}

WorldGraph& LevelsTest::Graph(std::string_view name) {
    return Load<WorldGraph>("graphs/" + std::string(name) + ".asset.json");
}

WorldGraphManager& LevelsTest::Manager(std::string_view name) {
    return Load<WorldGraphManager>("managers/" + std::string(name) + ".asset.json");
}

WorldGraphProjectSettings& LevelsTest::Settings() {
    return Load<WorldGraphProjectSettings>("settings/WorldGraph.asset.json");
}

namespace {
// Finds a member of the progress model by name and value type. A missing one throws with its name,
// so callers get a usable reference and need no null check.
template <class T> quorvel::MVVM::Runtime::DataModelProperty<T>& Member(std::string_view name) {
    auto& model = engine::Assets().Load<quorvel::MVVM::Runtime::DataModel>("data/Progress.asset.json");
    auto* member = model.FindSubAsset<quorvel::MVVM::Runtime::DataModelProperty<T>>(name);
    if (member == nullptr) {
        throw engine::Exception("the progress model has no member " + std::string(name));
    }
    return *member;
}
} // namespace

quorvel::MVVM::Runtime::DataModelProperty<std::string>& LevelsTest::NextLevelGuid() {
    return Member<std::string>("NextLevelGUID");
}

quorvel::MVVM::Runtime::DataModelProperty<std::int32_t>& LevelsTest::CompletedLevels() {
    return Member<std::int32_t>("CompletedLevelsCount");
}

quorvel::MVVM::Runtime::DataModelProperty<std::int32_t>& LevelsTest::CurrentLevelNumber() {
    return Member<std::int32_t>("CurrentLevelNumber");
}

void LevelsTest::OpenFirstScene(const char* path) {
    const auto operation = engine::SceneManager::LoadSceneAsync(path, engine::LoadSceneMode::Single);
    // Loading is asynchronous and is expected to finish within this one frame. The ASSERT macros
    // need a function returning void and leave only this one.
    RunFrame();
    ASSERT_TRUE(operation->IsDone()) << path;
    ASSERT_FALSE(operation->Failed()) << operation->Error();
}

void LevelsTest::StartFlow(std::vector<WorldGraphManager*> managers, const char* firstScene) {
    WorldGraphProjectSettings::ManagerList list;
    for (WorldGraphManager* manager : managers) {
        list.emplace_back(manager);
    }
    // The managers must be in the settings before the init sequence runs, and the first scene must
    // already be open by then.
    Settings().SetManagers(std::move(list));
    OpenFirstScene(firstScene);
    quorvel::SceneManagement::Runtime::SceneManager::ExecuteInitSequence();
    RunFrame(); // the start scenes load; the modules' AfterAllStartScenesLoaded
    RunUntilIdle();
}

void LevelsTest::RunUntilIdle() {
    // Gives up after 60 frames so a load that hangs fails the test instead of blocking it; runs no
    // frame if nothing is loading.
    for (int frame = 0; frame < 60 && WorldGraphManager::IsLoading(); ++frame) {
        RunFrame();
    }
    ASSERT_FALSE(WorldGraphManager::IsLoading()) << "the level load did not finish";
}

std::vector<std::string> LevelsTest::LoadedScenes() {
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < engine::SceneManager::SceneCount(); ++i) {
        names.push_back(engine::SceneManager::GetSceneAt(i).Name());
    }
    return names;
}

Runner* LevelsTest::PersistentRunner() {
    engine::GameObject* holder = engine::GameObject::Create("runner");
    // Keeps the holder alive when a Single-mode load replaces the open scenes. Each call makes
    // another holder and runner.
    engine::KeepAcrossScenes(holder);
    return holder->AddComponent<Runner>();
}

} // namespace levels_test
