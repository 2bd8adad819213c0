// The wheel racks as content authors them (tests/fixtures/game/wheels): a scene with a saved player rack,
// its spotter and a rival rack, over wheel templates made from one template file. Loading it proves the
// declared field names; playing it proves the wiring.
#include "WheelsTestSupport.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/math/Random.h"
#include "engine/scene/SceneManager.h"
#include "framework/mvvm/DataModelCollectionProperty.h"
#include "framework/mvvm/DataModelEvent.h"
#include "framework/mvvm/DataModelProperty.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wheels_test {
namespace {

// Loads an authored scene and plays it through its data model, without wiring any field in code.
// SetUp loads the scene and then fetches the model asset; the tests fire the model's events by
// name, let time pass, and compare model values and slot positions with the numbers in the
// fixtures. The scene has already started when a test begins, so the saved rack is rebuilt and the
// rival drawn by then.
class WheelContentTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        engine::AssetDatabase::Current().SetRoot(QV_SOURCE_DIR "/tests/fixtures/game/wheels");
        engine::SceneManager::SetBuildList({"Rack.scene.json"});
        // Seeded before the load because the rival rack draws its wheels as the scene starts; a
        // later seed would not affect them.
        engine::Random::InitState(3);
        auto operation = engine::SceneManager::LoadSceneAsync("Rack.scene.json");
        RunFrame();
        ASSERT_TRUE(operation->IsDone());
        ASSERT_FALSE(operation->Failed()) << operation->Error();
        // One more frame after the load completes, so that the scene's objects have started before
        // a test looks at them.
        RunFrame();
        // The tests rely on this being the same model object the scene's components point to: they
        // invoke events on it and read values the racks have written.
        model = &engine::AssetDatabase::Current().Load<mvvm::DataModel>("Wheels.asset.json");
    }

    template <class T> mvvm::DataModelProperty<T>& Member(const char* name) {
        auto* member = model->FindSubAsset<mvvm::DataModelProperty<T>>(name);
        EXPECT_NE(member, nullptr) << name;
        return *member;
    }
    void Invoke(const char* event) { model->FindSubAsset<mvvm::DataModelEvent<>>(event)->Invoke(); }
    std::vector<int> Levels() {
        return model->FindSubAsset<mvvm::DataModelCollectionProperty<std::int32_t>>("WheelLevels")->Value();
    }

    // The slots of a rack object, in order.
    static std::vector<WheelPoint*> Slots(const char* rack) {
        // The hierarchy order of the children stands for the slot order, so index i here matches
        // entry i of WheelLevels.
        return engine::GameObject::Find(rack)->GetComponentsInChildren<WheelPoint>();
    }
    static float Depth(const WheelPoint* slot) { return slot->GetTransform()->Position().z; }

    mvvm::DataModel* model = nullptr;
    engine::LogCapture log;
};

TEST_F(WheelContentTest, PlaysTheSavedRackAsAuthored) {
    const std::vector<WheelPoint*> slots = Slots("Rack");
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(slots[1]->CurrentWheel->Level, 2);
    EXPECT_EQ(slots[3]->CurrentWheel->Level, 2);
    EXPECT_TRUE(slots[0]->IsEnable);
    EXPECT_TRUE(Member<bool>("IsPossibleToMerge").Value());
    // The authored base is 5 and each of the two level-2 wheels adds 1.5, which makes 8. The enemy
    // speed below follows the same sum from a base of 4, and the money from a base of 1 with 3 per
    // wheel.
    EXPECT_DOUBLE_EQ(Member<double>("PlayerStaticSpeed").Value(), 5.0 + 2 * 1.5);
    EXPECT_DOUBLE_EQ(Member<double>("EnemySpeed").Value(), 4.0 + 2 * 1.5) << "rival wheels add nothing";
    EXPECT_EQ(Member<std::int32_t>("BaseMoneyPerSecond").Value(), 1 + 2 * 3);
    Advance(0.3);
    // Two wheels divide the path of length 8 into three equal parts, so they stand at 8/3 and
    // 16/3, whichever slots they occupy.
    EXPECT_NEAR(Depth(slots[1]), 8.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(Depth(slots[3]), 16.0f / 3.0f, 1e-3f);
    EXPECT_TRUE(slots[1]->CurrentWheel->IsRotating());

    Invoke("MergeWheelEvent");
    Advance(1.0);
    EXPECT_EQ(Levels(), (std::vector<int>{0, 0, 0, 3}));
    // The merge takes back both level-2 additions before adding the level-3 one: 5 + 4 = 9, not 8
    // + 4. Money likewise goes from 7 to 9.
    EXPECT_DOUBLE_EQ(Member<double>("PlayerStaticSpeed").Value(), 5.0 + 4.0);
    EXPECT_EQ(Member<std::int32_t>("BaseMoneyPerSecond").Value(), 1 + 8);
    EXPECT_FALSE(Member<bool>("IsPossibleToMerge").Value()) << "level 3 is the top";
    // A single wheel left on the rack moves to the middle of the path, 8/2 = 4.
    EXPECT_NEAR(Depth(slots[3]), 4.0f, 1e-3f);

    Invoke("AddWheelEvent");
    Invoke("SpeedButtonEvent");
    Advance(1.0);
    // Slot 0 is free again after the merge and comes first, so the bought level-1 wheel goes
    // there.
    EXPECT_EQ(Levels(), (std::vector<int>{1, 0, 0, 3}));
    EXPECT_TRUE(slots[0]->CurrentWheel->IsRotating());
    EXPECT_EQ(log.Count(engine::LogType::Error) + log.Count(engine::LogType::Exception), 0u);
}

TEST_F(WheelContentTest, DecoratesTheRivalFromItsTemplateRange) {
    const std::vector<WheelPoint*> slots = Slots("Rival");
    int placed = 0;
    for (const WheelPoint* slot : slots) {
        if (const Wheel* wheel = slot->CurrentWheel.Get()) {
            // Just levels 2 and 3 are accepted, though level-1 templates exist as well; a level 1
            // here would mean that the authored range was not read.
            EXPECT_TRUE(wheel->Level == 2 || wheel->Level == 3) << wheel->Level;
            ++placed;
        }
    }
    ASSERT_GE(placed, 1);
    ASSERT_LE(placed, 4);
    Advance(0.3);
    for (int i = 0; i < placed; ++i) {
        // The index runs over the first slots because a rival rack is filled from its first slot
        // without gaps. With three wheels the depths are 2, 4 and 6.
        EXPECT_NEAR(Depth(slots[static_cast<std::size_t>(i)]),
                    8.0f * static_cast<float>(i + 1) / static_cast<float>(placed + 1), 1e-3f);
    }
}

} // namespace
} // namespace wheels_test
