// Scenes as containers: the registry's loaded scenes and active scene, where new objects go, destroying
// scenes, and the objects kept across scene changes.
#include "engine/scene/Scene.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using test::EngineTest;

// Works on the scene registry directly, without scene files: the tests make scenes by name, put
// objects into them and check where the objects are and which scene is active. Scene values are
// handles that may outlive their scene, so tests keep them and ask again after a destruction.
class SceneTest : public EngineTest {
protected:
    SceneRegistry& scenes = SceneRegistry::Current();
};

TEST_F(SceneTest, NewObjectsGoIntoTheActiveScene) {
    EXPECT_EQ(scenes.LoadedCount(), 0u);
    GameObject* first = GameObject::Create("first");
    ASSERT_EQ(scenes.LoadedCount(), 1u) << "an untitled scene is made for the first object";
    EXPECT_EQ(first->GetScene(), scenes.ActiveScene());

    const Scene level = scenes.CreateScene("Level", "scenes/Level.scene.json", 3);
    EXPECT_NE(scenes.ActiveScene(), level) << "creating a scene does not activate it";
    ASSERT_TRUE(scenes.SetActiveScene(level));
    GameObject* second = GameObject::Create("second");
    GameObject* child = GameObject::Create("child", first->GetTransform());
    EXPECT_EQ(second->GetScene(), level);
    EXPECT_NE(child->GetScene(), level) << "a child goes where its parent is";
    // Only "second" is listed: "child" went to the untitled scene with its parent, although Level
    // was active when it was made.
    EXPECT_EQ(level.GetRootGameObjects(), (std::vector<GameObject*>{second}));

    EXPECT_EQ(level.Name(), "Level");
    EXPECT_EQ(level.Path(), "scenes/Level.scene.json");
    EXPECT_EQ(level.BuildIndex(), 3);
    EXPECT_TRUE(level.IsLoaded());
    EXPECT_EQ(scenes.FindByPath("scenes/Level.scene.json"), level);
    EXPECT_EQ(scenes.FindByName("Level"), level);
    EXPECT_EQ(scenes.FindByBuildIndex(3), level);
    EXPECT_FALSE(scenes.FindByPath("missing").IsValid());
    // The untitled scene holds index 0, so Level is at 1, and 2 equals the count and is out of
    // range.
    EXPECT_EQ(scenes.GetLoadedAt(1), level);
    EXPECT_THROW(scenes.GetLoadedAt(2), ArgumentOutOfRangeException);
}

TEST_F(SceneTest, DestroyingASceneDestroysItsObjectsAndPicksTheNextActiveScene) {
    // Keeps text taken while the hook runs, because a destroyed scene no longer gives its name.
    std::vector<std::pair<std::string, std::string>> changes;
    scenes.SetActiveSceneChangedHook(
        [&](Scene previous, Scene next) { changes.emplace_back(previous.ToString(), next.ToString()); });
    // With no scene active, the first one made becomes active at once, which is the change from
    // "(none)" to "A". Making B then changes nothing.
    const Scene a = scenes.CreateScene("A");
    const Scene b = scenes.CreateScene("B");
    GameObject* inA = GameObject::CreateInScene("in A", a);
    const Ref<GameObject> ref(inA);
    GameObject::CreateInScene("in B", b);

    scenes.DestroyScene(a);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(a.IsValid());
    EXPECT_EQ(a.Name(), "");
    EXPECT_EQ(scenes.ActiveScene(), b);
    EXPECT_EQ(scenes.LoadedCount(), 1u);
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, std::string>>{{"(none)", "A"}, {"A", "B"}}));
    EXPECT_THROW(scenes.DestroyScene(scenes.PersistentScene()), ArgumentException);
}

TEST_F(SceneTest, ObjectsKeptAcrossScenesSurviveTheOthersDestruction) {
    GameObject* kept = GameObject::Create("kept");
    GameObject* keptChild = GameObject::Create("kept child", kept->GetTransform());
    GameObject* plain = GameObject::Create("plain");
    GameObject* markedChild = GameObject::Create("marked child", plain->GetTransform());
    KeepAcrossScenes(kept);
    KeepAcrossScenes(markedChild); // moves the root of its tree, so "plain" survives too

    const Ref<GameObject> keptRef(kept), keptChildRef(keptChild), plainRef(plain);
    // Made after the two moves, so it stays in an ordinary scene and shows that the others are
    // really destroyed.
    GameObject* doomed = GameObject::Create("doomed");
    const Ref<GameObject> doomedRef(doomed);

    scenes.DestroyAllScenes();
    EXPECT_FALSE(doomedRef);
    EXPECT_TRUE(keptRef);
    EXPECT_TRUE(keptChildRef);
    EXPECT_TRUE(plainRef);
    EXPECT_TRUE(kept->GetScene().IsPersistent());
    EXPECT_EQ(keptChild->GetScene(), scenes.PersistentScene());
    EXPECT_EQ(scenes.LoadedCount(), 0u) << "the persistent scene is not one of the loaded scenes";
    // The two roots are "kept" and "plain"; their children are not counted.
    EXPECT_EQ(scenes.PersistentScene().RootCount(), 2u);

    // Life goes on in a new scene; the kept objects are still found.
    scenes.CreateScene("next");
    RunFrame();
    EXPECT_EQ(GameObject::Find("kept child"), keptChild);
}

TEST_F(SceneTest, OnlyRootsMoveBetweenScenes) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root->GetTransform());
    const Scene other = scenes.CreateScene("other");
    // A child cannot be moved away from its parent, and an invalid scene is no destination. Moving
    // the root below takes the child along.
    EXPECT_THROW(scenes.MoveGameObjectToScene(child, other), ArgumentException);
    EXPECT_THROW(scenes.MoveGameObjectToScene(root, Scene()), ArgumentException);
    scenes.MoveGameObjectToScene(root, other);
    EXPECT_EQ(child->GetScene(), other);
    // Unlike the moves above, an unsuitable active scene is refused by returning false, without an
    // exception.
    EXPECT_FALSE(scenes.SetActiveScene(scenes.PersistentScene()));
    EXPECT_FALSE(scenes.SetActiveScene(Scene()));
}

} // namespace
} // namespace engine
