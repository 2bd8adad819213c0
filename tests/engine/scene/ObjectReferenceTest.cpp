// A reference to an object read into a component field stands for that object's component of the field's
// type (its Transform, its first Recorder), and an object without one is an error naming both types.
#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/scene/ObjectTreeReader.h"
#include "engine/scene/SceneTestComponents.h"
#include "support/TestHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

using scene_test::Recorder;
using ::testing::HasSubstr;

// Parses inline template JSON and hands it to an ObjectTreeReader under a fixed path, which the
// error test then expects to find in the message. One test reads a tree whose root refers to its
// child and checks what each field points at; the other expects the same kind of read to throw.
class ObjectReferenceTest : public test::EngineTest {
protected:
    GameObject* Read(const char* text) {
        // The reader hands back the root's activity apart from the tree; the tests here have no
        // use for it.
        bool rootActive = false;
        return ObjectTreeReader("templates/Refs.template.json").ReadTemplate(Json::parse(text), rootActive);
    }
};

TEST_F(ObjectReferenceTest, AnObjectIdFillsAComponentFieldWithThatObjectsComponent) {
    // The child is declared after the references to it, so an id must resolve against the whole
    // tree. Early stands in front of the recorders to show that type decides and not position, and
    // the values 2 and 3 tell the recorders apart.
    GameObject* root = Read(R"({"name": "Root",
        "components": [{"$type": "SceneTest.Recorder", "_peer": {"id": "second"}, "_target": {"id": "second"}}],
        "children": [{"id": "second", "name": "Second",
                      "components": [{"$type": "SceneTest.Early"}, {"$type": "SceneTest.Recorder", "_value": 2},
                                     {"$type": "SceneTest.Recorder", "_value": 3}]}]})");
    ASSERT_NE(root, nullptr);
    auto* recorder = root->GetComponent<Recorder>();
    ASSERT_NE(recorder->_peer.Get(), nullptr);
    EXPECT_EQ(recorder->_peer->_value, 2) << "the first component of the field's type";
    EXPECT_EQ(recorder->_target->Name(), "Second") << "an object field still takes the object";
    DestroyImmediate(root);
}

TEST_F(ObjectReferenceTest, AnObjectWithoutAComponentOfTheFieldsTypeIsAnErrorNamingBoth) {
    try {
        // Bare lists no components, so there is no Recorder for _peer to take.
        Read(R"({"name": "Root", "components": [{"$type": "SceneTest.Recorder", "_peer": {"id": "bare"}}],
                 "children": [{"id": "bare", "name": "Bare"}]})");
        FAIL() << "expected a ContentError";
    } catch (const ContentError& error) {
        EXPECT_THAT(error.what(), HasSubstr("templates/Refs.template.json"));
        EXPECT_THAT(error.what(), HasSubstr("field '_peer'"));
        EXPECT_THAT(error.what(), HasSubstr("'Bare'"));
        EXPECT_THAT(error.what(), HasSubstr("SceneTest.Recorder"));
    }
}

} // namespace
} // namespace engine
