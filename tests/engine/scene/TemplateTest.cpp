// Templates: loaded once, kept out of the scenes and asleep, cloned with nested instances and their
// overrides, and damaged template files reported with file, object and field.
#include "engine/scene/Template.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/ObjectStore.h"
#include "engine/core/Transform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneTestComponents.h"
#include "support/TestHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

using scene_test::Events;
using scene_test::Recorder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class TemplateTest : public test::EngineTest {
protected:
    TemplateTest() {
        AssetDatabase::Current().SetRoot(QV_SOURCE_DIR "/tests/fixtures/scenes");
        Events().clear();
    }
};

TEST_F(TemplateTest, StaysOutOfScenesAndNeverWakes) {
    Template& cart = Templates::Load("templates/Cart.template.json");
    EXPECT_EQ(&Templates::Load("templates/Cart.template.json"), &cart); // loaded once
    ASSERT_NE(cart.Root(), nullptr);
    EXPECT_EQ(cart.Root()->Name(), "Cart");
    EXPECT_TRUE(cart.RootActive());
    EXPECT_FALSE(cart.Root()->ActiveSelf());
    EXPECT_FALSE(cart.Root()->GetScene().IsValid());
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(FindObjectsOfType<Recorder>(true).empty());
    EXPECT_EQ(Templates::FindByRoot(cart.Root()), &cart);
    // The nested Wheel template was loaded on the way.
    EXPECT_NE(Templates::Find("templates/Wheel.template.json"), nullptr);
    RunFrames(2);
    EXPECT_TRUE(Events().empty());
}

TEST_F(TemplateTest, CloneOfNestedInstanceKeepsOverridesAndRemapsInside) {
    const Template& cart = Templates::Load("templates/Cart.template.json");
    GameObject* clone = Instantiate(cart, Vector3(4, 0, 0), Quaternion::Identity());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Name(), "Cart (Clone)");
    EXPECT_TRUE(clone->ActiveSelf());
    EXPECT_EQ(clone->GetScene(), SceneManager::GetActiveScene());
    EXPECT_TRUE(clone->GetTransform()->Position() == Vector3(4, 0, 0));
    // Woken at once, the inactive Body excepted.
    EXPECT_THAT(Events(),
                ElementsAre("wake:Cart (Clone)", "enable:Cart (Clone)", "wake:Front", "enable:Front"));

    Transform* front = clone->GetTransform()->Find("Front");
    ASSERT_NE(front, nullptr);
    auto* wheel = front->GetGameObject()->GetComponent<Recorder>();
    EXPECT_EQ(wheel->_value, 5); // the override of the nested instance
    EXPECT_EQ(wheel->_target.Get(), front->Find("Rim")->GetGameObject());
    EXPECT_EQ(clone->GetComponent<Recorder>()->_peer.Get(), wheel);
    EXPECT_FALSE(Templates::IsTemplateObject(wheel));
    // The template keeps its own values.
    EXPECT_EQ(static_cast<Recorder*>(cart.FindLocal("front/wheel"))->_value, 5);
    EXPECT_EQ(
        static_cast<Recorder*>(Templates::Load("templates/Wheel.template.json").FindLocal("wheel"))->_value,
        1);

    // Cloning the root object or a component of a template gives the authored activity, not the template's
    // parked one.
    EXPECT_TRUE(Instantiate(cart.Root())->ActiveSelf());
    Recorder* copy = Instantiate(static_cast<Recorder*>(cart.FindLocal("cart")));
    EXPECT_TRUE(copy->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(copy->Woken());
}

TEST_F(TemplateTest, DamagedTemplatesAreClearErrors) {
    struct BadCase {
        const char* path;
        const char* message;
    };
    const BadCase cases[] = {
        {"templates/Loop.template.json", "the template contains an instance of itself"},
        {"templates/BadOverride.template.json", "scenes/templates/BadOverride.template.json: Broken/Wheel: "
                                                "field 'overrides.axle': the template has no "
                                                "object or component with the local id 'axle'"},
        {"templates/Missing.template.json", "scenes/templates/Missing.template.json: no such file"},
        {"Menu.scene.json", "not a template file"},
    };
    Templates::Load("templates/Wheel.template.json"); // used by one of the broken files
    const std::size_t objectsBefore = ObjectStore::Current().Count();
    for (const BadCase& c : cases) {
        try {
            Templates::Load(c.path);
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const ContentError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
        EXPECT_EQ(Templates::Find(c.path), nullptr);
    }
    // Nothing half-made is left behind.
    EXPECT_EQ(ObjectStore::Current().Count(), objectsBefore);
}

} // namespace
} // namespace engine
