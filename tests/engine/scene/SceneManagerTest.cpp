// The scene manager over the fixture scenes of tests/fixtures/scenes: asynchronous loads and unloads
// with their notifications in order, single against additive loads, objects kept across scene changes,
// what a scene file builds (references by local id, template instances with overrides), the build list,
// and damaged files reported with file, object and field.
#include "engine/scene/SceneManager.h"

#include "engine/app/LogCapture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneTestComponents.h"
#include "engine/scene/Template.h"
#include "support/TestHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using scene_test::Early;
using scene_test::Events;
using scene_test::Recorder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Drives the scene manager one frame at a time: an asynchronous load or unload is only queued by
// the call and carried out in a later RunFrame, so tests look at the state on both sides of that
// frame. Notifications and the components' life-cycle hooks write into one shared event list,
// which lets a test compare their order in a single sequence. Tests that check the order clear the
// list just before the step they watch. The fixture sets the content root, on which the paths and
// build indices used here depend.
const char* ModeName(LoadSceneMode mode) {
    return mode == LoadSceneMode::Single ? "single" : "additive";
}

class SceneManagerTest : public test::EngineTest {
protected:
    SceneManagerTest() {
        AssetDatabase::Current().SetRoot(QV_SOURCE_DIR "/tests/fixtures/scenes");
        // The list is a static that outlives each test, so entries from an earlier test in the
        // same process have to go first.
        Events().clear();
    }

    // Records the three notifications into the event list.
    void RecordNotifications() {
        SceneManager::SceneLoaded().Add(this, [](Scene scene, LoadSceneMode mode) {
            Events().push_back("loaded:" + scene.Name() + ":" + ModeName(mode));
        });
        SceneManager::SceneUnloaded().Add(
            this, [](Scene scene) { Events().push_back("unloaded:" + scene.Name()); });
        SceneManager::ActiveSceneChanged().Add(this, [this](Scene previous, Scene next) {
            // The event text names only the new scene, so the pair is kept as well for tests that
            // compare the previous one.
            activeChanges.emplace_back(previous, next);
            Events().push_back("active->" + next.Name());
        });
    }

    // A recorder on an object kept across scene changes, to run routines that outlive the scenes.
    Recorder* PersistentRecorder() {
        // With no scene loaded, creating the holder also makes an untitled scene. Moving the
        // holder out leaves that scene behind, empty but still loaded, so the next single load has
        // it to unload.
        GameObject* holder = GameObject::Create("Holder");
        KeepAcrossScenes(holder);
        return holder->AddComponent<Recorder>();
    }

    // One frame completes a load that nothing holds back. A failed ASSERT returns from this helper
    // only; the calling test carries on after it.
    void LoadNow(const char* path, LoadSceneMode mode = LoadSceneMode::Single) {
        auto operation = SceneManager::LoadSceneAsync(path, mode);
        RunFrame();
        ASSERT_TRUE(operation->IsDone()) << path;
        ASSERT_FALSE(operation->Failed()) << operation->Error();
    }

    template <class T> static T* ComponentOn(const char* objectName) {
        GameObject* object = GameObject::Find(objectName);
        // Null means either that no object of that name was found or that the object has no such
        // component.
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }

    std::vector<std::pair<Scene, Scene>> activeChanges;
};

TEST_F(SceneManagerTest, AsyncLoadNotifiesAfterTheWakeAndThenResumesWaiters) {
    Recorder* waiter = PersistentRecorder();
    const Scene untitled = SceneManager::GetActiveScene(); // made for the holder before it moved
    RecordNotifications();
    // Drops whatever the holder's own recorder wrote while it was being set up.
    Events().clear();

    const auto operation = SceneManager::LoadSceneAsync("Level.scene.json");
    // The routine suspends on the pending operation, so its entry in the list marks the moment at
    // which waiters go on.
    waiter->StartRoutine(waiter->AwaitOperation(operation));
    // The handle can be used before anything is loaded: it is valid and knows its name and build
    // index, and only IsLoaded waits for the frame.
    const Scene level = operation->GetScene();
    EXPECT_FALSE(operation->IsDone());
    EXPECT_TRUE(level.IsValid());
    EXPECT_FALSE(level.IsLoaded());
    EXPECT_EQ(level.Name(), "Level");
    EXPECT_EQ(level.BuildIndex(), 1);
    EXPECT_TRUE(Events().empty());

    RunFrame();
    ASSERT_TRUE(operation->IsDone());
    EXPECT_FALSE(operation->Failed()) << operation->Error();
    EXPECT_TRUE(level.IsLoaded());
    // The empty scene goes first; the new scene wakes in execution order, then hierarchy order (the inactive
    // template instance does not wake); then the active scene changes, "scene loaded" runs, and the routine
    // resumes last.
    EXPECT_THAT(Events(), ElementsAre("unloaded:Untitled", "wake-early:Manager", "wake:Player",
                                      "enable:Player", "wake:Enemy", "enable:Enemy", "wake:Watcher",
                                      "enable:Watcher", "active->Level", "loaded:Level:single", "resumed"));
    // Exactly one change is reported, straight from the old scene to the new one, although the old
    // one is unloaded before the new one wakes. Its handle still compares equal afterwards.
    ASSERT_EQ(activeChanges.size(), 1u);
    EXPECT_EQ(activeChanges[0].first, untitled);
    EXPECT_EQ(activeChanges[0].second, level);
    EXPECT_EQ(SceneManager::GetActiveScene(), level);
    EXPECT_EQ(SceneManager::SceneCount(), 1);
}

TEST_F(SceneManagerTest, SingleLoadReplacesEveryScene_AdditiveAddsOne) {
    LoadNow("Menu.scene.json");
    const Scene menu = SceneManager::GetActiveScene();
    EXPECT_EQ(menu.Name(), "Menu");
    LoadNow("Extra.scene.json", LoadSceneMode::Additive);
    const Scene extra = SceneManager::GetSceneByName("Extra");
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    // Scenes are indexed in the order they were loaded.
    EXPECT_EQ(SceneManager::GetSceneAt(0), menu);
    EXPECT_EQ(SceneManager::GetSceneAt(1), extra);
    EXPECT_EQ(SceneManager::GetActiveScene(), menu); // additive loads leave the active scene
    EXPECT_EQ(SceneManager::GetSceneByPath("Extra.scene.json"), extra);
    EXPECT_EQ(SceneManager::GetSceneByBuildIndex(2), extra);

    RecordNotifications();
    Events().clear();
    const Scene level = SceneManager::LoadScene("Level.scene.json");
    RunFrame();
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(SceneManager::GetSceneAt(0), level);
    EXPECT_FALSE(menu.IsValid());
    EXPECT_FALSE(extra.IsValid());
    // Makes sure the list is long enough for begin() + 4 below. Only the first four entries are
    // compared, as what follows comes from the new scene. They show that the old scenes go in load
    // order, each destroying its objects before its own unload is reported.
    ASSERT_GE(Events().size(), 4u);
    EXPECT_THAT(std::vector<std::string>(Events().begin(), Events().begin() + 4),
                ElementsAre("destroy:Camera", "unloaded:Menu", "destroy:Light", "unloaded:Extra"));
    // Extra is unloaded after Menu, yet it never becomes active in between: the only change goes
    // from Menu to Level.
    ASSERT_EQ(activeChanges.size(), 1u);
    EXPECT_EQ(activeChanges[0].first, menu);
    EXPECT_EQ(activeChanges[0].second, level);
}

TEST_F(SceneManagerTest, PersistentObjectSurvivesASingleLoad) {
    LoadNow("Menu.scene.json");
    GameObject* kept = GameObject::Create("Kept");
    kept->AddComponent<Recorder>();
    KeepAcrossScenes(kept);
    // A Ref turns null when its object is destroyed, so it can be tested after the load, where a
    // raw pointer to the camera would dangle.
    const Ref<GameObject> keptRef(kept);
    const Ref<GameObject> camera(GameObject::Find("Camera"));

    LoadNow("Level.scene.json");
    EXPECT_FALSE(camera);
    ASSERT_TRUE(keptRef);
    EXPECT_EQ(keptRef->GetScene(), SceneManager::PersistentScene());
    EXPECT_EQ(GameObject::Find("Kept"), keptRef.Get());
    // Only Level is counted; the persistent scene that holds the kept object is not.
    EXPECT_EQ(SceneManager::SceneCount(), 1);
}

TEST_F(SceneManagerTest, AsyncUnloadDestroysNotifiesAndMovesTheActiveScene) {
    Recorder* waiter = PersistentRecorder();
    LoadNow("Menu.scene.json");
    LoadNow("Extra.scene.json", LoadSceneMode::Additive);
    const Scene menu = SceneManager::GetSceneByName("Menu");
    const Scene extra = SceneManager::GetSceneByName("Extra");
    // Makes the scene about to be unloaded the active one, so that the unload has to choose a
    // successor.
    ASSERT_TRUE(SceneManager::SetActiveScene(extra));
    RecordNotifications();
    Events().clear();

    const auto operation = SceneManager::UnloadSceneAsync(extra);
    waiter->StartRoutine(waiter->AwaitOperation(operation));
    EXPECT_FALSE(operation->IsDone());
    // Until the frame runs, the scene and its objects stay in use.
    EXPECT_TRUE(extra.IsLoaded());
    RunFrame();
    ASSERT_TRUE(operation->IsDone());
    // The active scene moves on before the objects of Extra are destroyed, so handlers of that
    // change run while those objects still exist. A single load differs: there the change is
    // reported only after the old scenes are gone and the new one is awake.
    EXPECT_THAT(Events(), ElementsAre("active->Menu", "destroy:Light", "unloaded:Extra", "resumed"));
    EXPECT_FALSE(extra.IsValid());
    EXPECT_EQ(SceneManager::GetActiveScene(), menu);
    EXPECT_EQ(SceneManager::SceneCount(), 1);

    // A handle to a scene already unloaded and the persistent scene are both refused by the call
    // itself, with no operation to wait for.
    EXPECT_THROW(SceneManager::UnloadSceneAsync(extra), ArgumentException);
    EXPECT_THROW(SceneManager::UnloadSceneAsync(SceneManager::PersistentScene()), ArgumentException);
}

TEST_F(SceneManagerTest, SceneFileBuildsObjectsReferencesAndTemplateInstances) {
    LoadNow("Level.scene.json");
    GameObject* player = GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetTransform()->Parent(), GameObject::Find("Level")->GetTransform());
    EXPECT_TRUE(player->GetTransform()->Position() == Vector3(1, 2, 3));
    EXPECT_NEAR(player->GetTransform()->EulerAngles().y, 90.0f, 1e-3f);
    EXPECT_TRUE(player->GetTransform()->LocalScale() == Vector3(2, 2, 2));
    EXPECT_EQ(player->Tag(), "Player");
    EXPECT_EQ(player->Layer(), 3);
    auto* playerRecorder = player->GetComponent<Recorder>();
    EXPECT_EQ(playerRecorder->_value, 7);
    EXPECT_NEAR(playerRecorder->_curve.Evaluate(5), 50.0f, 1e-4f);

    auto* enemy = ComponentOn<Recorder>("Enemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->_target.Get(), player);
    EXPECT_EQ(enemy->_peer.Get(), playerRecorder);
    // A reference to a component of a template points into the template itself.
    const Template& wheel = Templates::Load("templates/Wheel.template.json");
    // Templates are loaded once per path, so the Load above returns the same template the scene
    // file used and the two pointers can be compared.
    EXPECT_EQ(enemy->_template.Get(), wheel.FindLocal("wheel"));
    EXPECT_TRUE(Templates::IsTemplateObject(enemy->_template.Get()));

    // The instance: the node's name, activity and pose win over the template's; the overrides set fields
    // (one pointing into the scene) and the name of an inner object; internal references point at the copy.
    GameObject* spare = nullptr;
    // Goes through the children of Level one by one, which reaches the instance although it is
    // inactive.
    for (Transform* child : GameObject::Find("Level")->GetTransform()->Children()) {
        if (child->GetGameObject()->Name() == "Spare Wheel") {
            spare = child->GetGameObject();
        }
    }
    ASSERT_NE(spare, nullptr);
    EXPECT_FALSE(spare->ActiveSelf());
    EXPECT_TRUE(spare->GetTransform()->LocalPosition() == Vector3(0, 0, 5));
    auto* spareRecorder = spare->GetComponent<Recorder>();
    EXPECT_EQ(spareRecorder->_value, 9);
    EXPECT_EQ(spareRecorder->_peer.Get(), playerRecorder);
    ASSERT_NE(spareRecorder->_target.Get(), nullptr);
    EXPECT_EQ(spareRecorder->_target->Name(), "Steel Rim");
    // The name alone would not prove much; the parent shows that the reference leads to the child
    // of this copy and not into the template.
    EXPECT_EQ(spareRecorder->_target->GetTransform()->Parent(), spare->GetTransform());
    // The object is inactive, so its component has not woken. Compare Manager below, whose
    // component is disabled on an active object and has woken all the same.
    EXPECT_FALSE(spareRecorder->Woken());
    // The local id "wheel" names the recorder and not its object, as the check of _template above
    // shows, so the cast is to the right type.
    EXPECT_EQ(static_cast<Recorder*>(wheel.FindLocal("wheel"))->_value, 1); // the template is untouched
    // "spare/wheel" reaches into the instance.
    EXPECT_EQ(ComponentOn<Recorder>("Watcher")->_peer.Get(), spareRecorder);

    auto* early = ComponentOn<Early>("Manager");
    ASSERT_NE(early, nullptr);
    EXPECT_FALSE(early->Enabled());
    EXPECT_TRUE(early->Woken());
}

TEST_F(SceneManagerTest, BuildList) {
    // Read from build.json of the content root unless set in code.
    EXPECT_EQ(SceneManager::SceneCountInBuildList(), 8);
    EXPECT_EQ(SceneManager::BuildList()[1], "Level.scene.json");
    EXPECT_EQ(SceneManager::BuildIndexOf("Extra.scene.json"), 2);
    // An unknown path gives -1 here and no exception, while trying to load it throws.
    EXPECT_EQ(SceneManager::BuildIndexOf("Nope.scene.json"), -1);

    // By build index and by scene name.
    const Scene byIndex = SceneManager::LoadScene(0);
    RunFrame();
    EXPECT_EQ(byIndex.Name(), "Menu");
    EXPECT_TRUE(byIndex.IsLoaded());
    // The scene name is the file name without its ending; the handle then gives the full path from
    // the list.
    const Scene byName = SceneManager::LoadScene("Extra", LoadSceneMode::Additive);
    RunFrame();
    EXPECT_EQ(byName.Path(), "Extra.scene.json");

    try {
        SceneManager::LoadScene("Nope.scene.json");
        ADD_FAILURE() << "no error for a scene outside the build list";
    } catch (const ArgumentException& e) {
        EXPECT_THAT(e.what(), HasSubstr("'Nope.scene.json' cannot be loaded: it is not in the build list"));
    }
    // The list has 8 entries, so the valid indices are 0 to 7 and 8 is the first one refused.
    EXPECT_THROW(SceneManager::LoadSceneAsync(8), ArgumentOutOfRangeException);
    EXPECT_THROW(SceneManager::LoadSceneAsync(-1), ArgumentOutOfRangeException);
    EXPECT_EQ(SceneManager::SceneCount(), 2); // refused loads leave no scene behind

    // The new list replaces the one from build.json instead of adding to it: Menu, loaded by index
    // 0 a moment ago, can no longer be loaded.
    SceneManager::SetBuildList({"Extra.scene.json"});
    EXPECT_EQ(SceneManager::SceneCountInBuildList(), 1);
    EXPECT_THROW(SceneManager::LoadScene("Menu.scene.json"), ArgumentException);
}

TEST_F(SceneManagerTest, DamagedFilesNameFileObjectAndFieldAndChangeNothing) {
    struct BadCase {
        const char* path;
        const char* message;
    };
    // A message gives the file, then the path of the object with the component's type in brackets,
    // then the field. The parts that cannot be known are left out: an unknown type is named by its
    // place, components[0], on the object alone, and a malformed or absent file has no object to
    // name.
    const BadCase cases[] = {
        {"BadDangling.scene.json",
         "scenes/BadDangling.scene.json: Root/Seeker[SceneTest.Recorder]: field '_target': "
         "dangling reference: no object or component of this file has the local id 'ghost'"},
        {"BadType.scene.json", "scenes/BadType.scene.json: Root: field 'components[0].$type': unknown type "
                               "'SceneTest.NoSuchComponent'"},
        {"BadField.scene.json", "scenes/BadField.scene.json: Root[SceneTest.Recorder]: field '_value': "
                                "expected an integer, got a string"},
        {"BadJson.scene.json", "scenes/BadJson.scene.json: malformed JSON: parse error at line 4"},
        {"Missing.scene.json", "scenes/Missing.scene.json: no such file"},
    };
    // The cases below are single loads, so a scene must already be there to show that a failed one
    // leaves it alone.
    LoadNow("Menu.scene.json");
    const Scene menu = SceneManager::GetActiveScene();
    int loadedNotifications = 0;
    SceneManager::SceneLoaded().Add(this, [&](Scene, LoadSceneMode) { ++loadedNotifications; });
    for (const BadCase& c : cases) {
        Events().clear();
        // Made anew for each case, so that a message from an earlier case cannot satisfy the
        // check.
        LogCapture log;
        // The call does not throw for a damaged file. The failure shows in the operation, which
        // ends up done and failed at once, and in the log.
        const auto operation = SceneManager::LoadSceneAsync(c.path);
        RunFrame();
        EXPECT_TRUE(log.Contains(LogType::Error, c.message)) << c.path;
        ASSERT_TRUE(operation->IsDone()) << c.path;
        EXPECT_TRUE(operation->Failed()) << c.path;
        EXPECT_THAT(operation->Error(), HasSubstr(c.message));
        EXPECT_FALSE(operation->GetScene().IsValid()) << c.path;
        // Nothing of the damaged file woke, and the single load did not unload the menu.
        EXPECT_TRUE(Events().empty()) << c.path;
        EXPECT_EQ(SceneManager::SceneCount(), 1) << c.path;
        EXPECT_EQ(SceneManager::GetActiveScene(), menu) << c.path;
    }
    EXPECT_EQ(loadedNotifications, 0);
    // The menu's object is still there after all the failed loads, and not just its scene handle.
    EXPECT_NE(GameObject::Find("Camera"), nullptr);
}

TEST_F(SceneManagerTest, HeldActivationStopsAtNinetyPercentAndHoldsTheQueue) {
    const auto held = SceneManager::LoadSceneAsync("Menu.scene.json");
    // Has to be set before the next frame, which would otherwise activate the scene.
    held->SetAllowSceneActivation(false);
    const auto next = SceneManager::LoadSceneAsync("Extra.scene.json", LoadSceneMode::Additive);
    // Other loads here finish in one frame, so three frames show that this one is held and not
    // merely slow.
    RunFrames(3);
    EXPECT_FALSE(held->IsDone());
    EXPECT_FLOAT_EQ(held->Progress(), 0.9f);
    // Operations are carried out in the order they were asked for, so a held one also keeps back
    // those behind it, even though this one has activation allowed.
    EXPECT_FALSE(next->IsDone());
    EXPECT_FALSE(held->GetScene().IsLoaded());

    held->SetAllowSceneActivation(true);
    // A single frame finishes both, because the queue moves on to Extra as soon as Menu is
    // activated.
    RunFrame();
    EXPECT_TRUE(held->IsDone());
    EXPECT_TRUE(next->IsDone());
    // The count also proves the order: Menu replaces everything and Extra is added to it, which
    // makes 2. The other way round, Menu would have removed Extra and left 1.
    EXPECT_EQ(SceneManager::SceneCount(), 2);
}

} // namespace
} // namespace engine
