// The game's scenes in content/: the build list names the start scene first, then the persistent interface,
// and every scene the level handles use; every scene loads without an error; a level scene holds the race
// (the player's vessel with its 8-slot rack, the rivals' manager, both road lines, the goal and the camera),
// every member handle of it and of the templates it clones points at a GameModel member, every reference is
// wired, and the vessels come to rest on the road and ride it.
#include "engine/app/Boot.h"
#include "engine/app/LogCapture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Component.h"
#include "engine/core/Field.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "framework/mvvm/DataModelMember.h"
#include "framework/mvvm/Property.h"
#include "framework/mvvm/members/PropertyMembers.h"
#include "framework/scenes/SceneHandle.h"
#include "game/race/Enemy.h"
#include "game/race/EnemyManager.h"
#include "game/race/Player.h"
#include "game/race/RaceGoal.h"
#include "game/race/TargetFollow.h"
#include "game/road/EndRoadTrigger.h"
#include "game/road/Road.h"
#include "game/road/RoadLine.h"
#include "game/road/RoadsManager.h"
#include "game/wheels/Wheel.h"
#include "game/wheels/WheelHolder.h"
#include "game/wheels/WheelPoint.h"
#include "game/wheels/WheelPointSpotter.h"
#include "support/ScratchFolder.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Game::Scripts {
namespace {

namespace fs = std::filesystem;
namespace MVVM = quorvel::MVVM::Runtime;
namespace Scenes = quorvel::SceneManagement::Runtime;

constexpr const char* kGameModel = "data/GameModel.asset.json";

// A declared field of a component by its content name, checked to be of type T.
template <class T> T& FieldOf(engine::Component& component, std::string_view name) {
    auto [type, self] = engine::DynamicInstance(&component);
    const engine::FieldInfo* field = type != nullptr ? type->FindField(name) : nullptr;
    if (field == nullptr || field->Type().CppType() != typeid(T)) {
        throw std::logic_error("no declared field '" + std::string(name) + "' of the expected type");
    }
    return *static_cast<T*>(type->FieldAddress(*field, self));
}

std::string PathOf(const engine::GameObject& object) {
    std::string path = object.Name();
    for (const engine::Transform* up = object.GetTransform()->Parent(); up != nullptr; up = up->Parent()) {
        path = up->GetGameObject()->Name() + "/" + path;
    }
    return path;
}

std::vector<engine::Component*> ComponentsUnder(engine::GameObject& root) {
    std::vector<engine::Component*> all;
    for (engine::Component* component : root.GetComponentsInChildren<engine::Component>(true)) {
        all.push_back(component);
    }
    return all;
}

// References that content may leave empty: a rival's spotter hears no wheel purchases, the built-in shapes
// need no mesh asset, and the rest is run-time state (a slot's wheel, what the manager gives a rival).
bool MayBeEmpty(const std::string& type, const std::string& field) {
    static const std::set<std::pair<std::string, std::string>> optional = {
        {"Game.Scripts.WheelPointSpotter", "_newWheelCount"},
        {"Game.Scripts.WheelPoint", "CurrentWheel"},
        {"Game.Scripts.Enemy", "SpawnPoint"},
        {"Game.Scripts.Enemy", "PlayerTransform"},
        {"engine.MeshFilter", "mesh"},
        {"engine.Image", "sprite"},
    };
    return optional.count({type, field}) != 0;
}

// Every declared reference of every component under `root`: member handles point at the GameModel's own
// members, other references are set (unless they may be empty). Failures name the object and the field.
void ExpectWired(engine::GameObject& root) {
    engine::DataAsset& model = engine::Assets().Load(kGameModel);
    for (engine::Component* component : ComponentsUnder(root)) {
        auto [type, self] = engine::DynamicInstance(component);
        if (type == nullptr) {
            continue;
        }
        for (const engine::FieldInfo* field : type->Fields()) {
            field->Type().VisitReferences(type->FieldAddress(*field, self), [&](engine::RefSlot& slot) {
                const std::string where =
                    PathOf(*component->GetGameObject()) + "[" + type->Name() + "]." + field->Name();
                engine::Object* target = slot.Get();
                if (slot.TargetType().IsAssignableTo<MVVM::DataModelMember>()) {
                    if (target == nullptr) {
                        EXPECT_TRUE(MayBeEmpty(type->Name(), field->Name())) << where << ": no member";
                        return;
                    }
                    EXPECT_EQ(model.FindSubAsset<MVVM::DataModelMember>(target->Name()), target)
                        << where << ": '" << target->Name() << "' is not a member of " << kGameModel;
                    return;
                }
                EXPECT_TRUE(target != nullptr || MayBeEmpty(type->Name(), field->Name()))
                    << where << ": empty";
            });
        }
    }
}

engine::GameObject* Root(engine::Scene scene, std::string_view name) {
    for (engine::GameObject* object : scene.GetRootGameObjects()) {
        if (object->Name() == name) {
            return object;
        }
    }
    return nullptr;
}

std::vector<std::string> LevelPaths() {
    std::vector<std::string> paths;
    for (int level = 1; level <= 10; ++level) {
        char path[64];
        std::snprintf(path, sizeof path, "levels/Level%02d.scene.json", level);
        paths.emplace_back(path);
    }
    return paths;
}

class ScenesContentTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        engine::Assets().SetRoot(QV_SOURCE_DIR "/content");
        engine::SceneManager::LoadBuildList();
    }

    // Loads the scene on its own and lets it wake and start; the load's own error and every error logged
    // meanwhile fail the test.
    engine::Scene Load(const std::string& path) {
        engine::LogCapture log;
        auto operation = engine::SceneManager::LoadSceneAsync(path, engine::LoadSceneMode::Single);
        RunFrames(3);
        EXPECT_TRUE(operation->IsDone()) << path;
        EXPECT_EQ(operation->Error(), "") << path;
        for (const engine::LogEntry& entry : log.Entries()) {
            EXPECT_NE(entry.type, engine::LogType::Error) << path << ": " << entry.text;
            EXPECT_NE(entry.type, engine::LogType::Exception) << path << ": " << entry.text;
        }
        return engine::SceneManager::GetSceneByPath(path);
    }
};

TEST_F(ScenesContentTest, TheBuildListStartsWithTheStartAndInterfaceScenesAndHoldsEveryLevelAndEnvironment) {
    const std::vector<std::string>& scenes = engine::SceneManager::BuildList();
    ASSERT_GE(scenes.size(), 2u);
    EXPECT_EQ(scenes[0], "scenes/Start.scene.json");
    EXPECT_EQ(scenes[1], "scenes/Interface.scene.json");
    const std::set<std::string> listed(scenes.begin(), scenes.end());
    EXPECT_EQ(listed.size(), scenes.size()) << "a scene is listed twice";
    for (const std::string& level : LevelPaths()) {
        SCOPED_TRACE(level);
        const std::string handlePath =
            "settings/levels/" + fs::path(level).stem().stem().string() + ".asset.json";
        auto& handle = engine::Assets().Load<Scenes::SceneHandle>(handlePath);
        EXPECT_EQ(handle.Path(), level);
        EXPECT_TRUE(listed.count(handle.Path())) << "the level's scene is not in the build list";
        ASSERT_NE(handle.Environment(), nullptr);
        EXPECT_TRUE(listed.count(handle.Environment()->Path())) << handle.Environment()->Path();
    }
    for (const std::string& path : scenes) {
        EXPECT_TRUE(fs::is_regular_file(fs::path(QV_SOURCE_DIR "/content") / path)) << path;
    }
}

// The start scene runs the init sequence, which needs the whole start-up: it is loaded by booting.
TEST_F(ScenesContentTest, EverySceneAfterTheStartSceneLoadsWithoutAnError) {
    const std::vector<std::string> scenes = engine::SceneManager::BuildList();
    for (std::size_t i = 1; i < scenes.size(); ++i) {
        SCOPED_TRACE(scenes[i]);
        const engine::Scene scene = Load(scenes[i]);
        ASSERT_TRUE(scene.IsLoaded());
        EXPECT_FALSE(scene.GetRootGameObjects().empty());
    }
}

TEST_F(ScenesContentTest, ALevelHoldsThePlayerWithAnEightSlotRackTheRivalsBothRoadLinesAndTheGoal) {
    int previousPositions = 0;
    float previousTime = 0.0f;
    for (const std::string& path : LevelPaths()) {
        SCOPED_TRACE(path);
        const engine::Scene scene = Load(path);
        engine::GameObject* playerObject = Root(scene, "Player");
        engine::GameObject* managerObject = Root(scene, "EnemyManager");
        engine::GameObject* roadsObject = Root(scene, "RoadsManager");
        engine::GameObject* goalObject = Root(scene, "RaceGoal");
        engine::GameObject* cameraObject = Root(scene, "MainCamera");
        ASSERT_TRUE(playerObject && managerObject && roadsObject && goalObject && cameraObject);

        // The vessel: a body, a solid collider on the Player's own object, a trigger among its children.
        ASSERT_NE(playerObject->GetComponent<Player>(), nullptr);
        ASSERT_NE(playerObject->GetComponent<engine::Rigidbody>(), nullptr);
        bool solid = false;
        bool trigger = false;
        for (engine::Collider* collider : playerObject->GetComponentsInChildren<engine::Collider>(true)) {
            solid = solid || (!collider->IsTrigger() && collider->GetGameObject() == playerObject);
            trigger = trigger || collider->IsTrigger();
        }
        EXPECT_TRUE(solid && trigger);

        // The rack: 8 distinct slots under it, spread by a spotter with a path; wheels 1..10 in order.
        std::vector<WheelHolder*> holders = playerObject->GetComponentsInChildren<WheelHolder>(true);
        ASSERT_EQ(holders.size(), 1u);
        WheelHolder& holder = *holders[0];
        const auto& slots = FieldOf<std::vector<engine::Ref<WheelPoint>>>(holder, "_wheelPoints");
        ASSERT_EQ(slots.size(), 8u);
        std::set<WheelPoint*> distinct;
        for (const auto& slot : slots) {
            ASSERT_TRUE(slot);
            EXPECT_EQ(slot->GetTransform()->Parent(), holder.GetTransform());
            distinct.insert(slot.Get());
        }
        EXPECT_EQ(distinct.size(), 8u);
        auto* spotter = holder.GetGameObject()->GetComponent<WheelPointSpotter>();
        ASSERT_NE(spotter, nullptr);
        EXPECT_EQ(FieldOf<std::vector<engine::Ref<WheelPoint>>>(*spotter, "_wheelPoints"), slots);
        const auto& wheels = FieldOf<std::vector<engine::Ref<Wheel>>>(holder, "_allWheels");
        ASSERT_EQ(wheels.size(), 10u);
        for (std::size_t k = 0; k < wheels.size(); ++k) {
            ASSERT_TRUE(wheels[k]);
            EXPECT_EQ(wheels[k]->Level, static_cast<int>(k) + 1);
            ExpectWired(*wheels[k]->GetGameObject());
        }

        // The rivals: summoned ahead of the player on a line of their own, from wired templates whose
        // contact collider is a direct child of the rival's root.
        auto* manager = managerObject->GetComponent<EnemyManager>();
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(FieldOf<engine::Ref<engine::Transform>>(*manager, "_playerTransform").Get(),
                  playerObject->GetTransform());
        const auto& rivals = FieldOf<std::vector<engine::Ref<Enemy>>>(*manager, "_enemys");
        ASSERT_FALSE(rivals.empty());
        for (const auto& rival : rivals) {
            ASSERT_TRUE(rival);
            engine::GameObject* rivalRoot = rival->GetGameObject();
            EXPECT_NE(rivalRoot->GetComponent<engine::Rigidbody>(), nullptr);
            bool contact = false;
            for (engine::Collider* collider : rivalRoot->GetComponentsInChildren<engine::Collider>(true)) {
                contact = contact || collider->GetTransform()->Parent() == rivalRoot->GetTransform();
            }
            EXPECT_TRUE(contact) << rivalRoot->Name();
            ExpectWired(*rivalRoot);
        }

        // Both road lines, each with its own piece template; the player's pieces grow the road.
        auto* roads = roadsObject->GetComponent<RoadsManager>();
        ASSERT_NE(roads, nullptr);
        RoadLine* playerLine = FieldOf<engine::Ref<RoadLine>>(*roads, "_playerLine").Get();
        RoadLine* enemyLine = FieldOf<engine::Ref<RoadLine>>(*roads, "_enemyLine").Get();
        ASSERT_TRUE(playerLine && enemyLine);
        EXPECT_NE(playerLine, enemyLine);
        for (RoadLine* line : {playerLine, enemyLine}) {
            Road* piece = FieldOf<engine::Ref<Road>>(*line, "_road").Get();
            ASSERT_NE(piece, nullptr);
            EXPECT_GT(piece->GetRoadScale().x, 0.0f);
            ExpectWired(*piece->GetGameObject());
            // One when the manager wakes, one more at once: the player starts on the first piece's volume.
            EXPECT_EQ(line->Roads().size(), 2u);
        }
        Road* playerPiece = FieldOf<engine::Ref<Road>>(*playerLine, "_road").Get();
        EXPECT_FALSE(playerPiece->GetGameObject()->GetComponentsInChildren<EndRoadTrigger>(true).empty());
        EXPECT_EQ(FieldOf<MVVM::Property<double>>(*playerLine, "_roadSpeed").Member()->Name(), "PlayerSpeed");
        EXPECT_EQ(FieldOf<MVVM::Property<double>>(*enemyLine, "_roadSpeed").Member()->Name(), "EnemySpeed");

        // The camera follows the player and is the one the reward texts use.
        auto* follow = cameraObject->GetComponent<TargetFollow>();
        ASSERT_NE(follow, nullptr);
        EXPECT_EQ(follow->Target(), playerObject->GetTransform());
        EXPECT_EQ(engine::Camera::Main(), cameraObject->GetComponent<engine::Camera>());

        // Levels grow: more positions, more time. The player starts last, before the first rival.
        auto* goal = goalObject->GetComponent<RaceGoal>();
        ASSERT_NE(goal, nullptr);
        const int positions = FieldOf<std::int32_t>(*goal, "_positions");
        const float time = FieldOf<float>(*goal, "_finishTime");
        EXPECT_GT(positions, previousPositions);
        EXPECT_GE(time, previousTime);
        previousPositions = positions;
        previousTime = time;
        auto& model = engine::Assets().Load(kGameModel);
        EXPECT_EQ(model.FindSubAsset<MVVM::Members::IntProperty>("PlayerNumber")->Value(), positions);
        EXPECT_EQ(model.FindSubAsset<MVVM::Members::IntProperty>("EnemyMaxCount")->Value(), positions);
        EXPECT_EQ(model.FindSubAsset<MVVM::Members::IntProperty>("EnemyCount")->Value(), positions - 2)
            << "the first rival carries the position ahead of the player";

        for (engine::GameObject* root : scene.GetRootGameObjects()) {
            ExpectWired(*root);
        }
    }
}

TEST_F(ScenesContentTest, TheVesselsComeToRestOnTheRoadAndRideIt) {
    const engine::Scene scene = Load("levels/Level01.scene.json");
    engine::GameObject* player = Root(scene, "Player");
    engine::GameObject* manager = Root(scene, "EnemyManager");
    ASSERT_TRUE(player && manager);
    Advance(2.0);
    const engine::Vector3 at = player->GetTransform()->Position();
    EXPECT_NEAR(at.y, 0.0f, 0.1f) << "resting on the road surface";
    EXPECT_NEAR(at.z, 0.0f, 0.01f);
    EXPECT_GT(at.x, 10.0f) << "carried along by the player's line at the start speed";
    std::vector<Enemy*> rivals = manager->GetComponentsInChildren<Enemy>();
    ASSERT_EQ(rivals.size(), 1u);
    const engine::Vector3 rival = rivals[0]->GetTransform()->Position();
    EXPECT_NEAR(rival.y, 0.0f, 0.1f);
    EXPECT_GT(rival.x, at.x) << "the first rival starts ahead and runs away from a player who does not tap";
}

using quorvel::Testing::ScratchFolder;

TEST(ScenesContentBoot, TheStartSceneBringsUpTheInterfaceAndTheFirstLevelInItsEnvironment) {
    ScratchFolder data;
    engine::BootOptions options;
    options.contentRoot = QV_SOURCE_DIR "/content";
    options.dataDir = data.Path();
    options.logFile = false;
    options.maxFrames = 120;
    engine::LogCapture log;
    engine::Boot boot(options);
    ASSERT_NO_THROW(boot.Start()) << boot.Report().error;
    boot.RunLoop();
    std::set<std::string> loaded;
    for (std::int32_t i = 0; i < engine::SceneManager::SceneCount(); ++i) {
        if (engine::SceneManager::GetSceneAt(i).IsLoaded()) {
            loaded.insert(engine::SceneManager::GetSceneAt(i).Path());
        }
    }
    boot.Shutdown();
    EXPECT_EQ(boot.Report().exitCode, 0) << boot.Report().error;
    for (const char* scene : {"scenes/Start.scene.json", "scenes/Interface.scene.json",
                              "levels/EnvironmentDay.scene.json", "levels/Level01.scene.json"}) {
        EXPECT_TRUE(loaded.count(scene)) << scene;
    }
    for (const engine::LogEntry& entry : log.Entries()) {
        EXPECT_NE(entry.type, engine::LogType::Error) << entry.text;
        EXPECT_NE(entry.type, engine::LogType::Exception) << entry.text;
    }
}

} // namespace
} // namespace Game::Scripts
