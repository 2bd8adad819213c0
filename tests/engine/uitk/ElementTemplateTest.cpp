// Element templates and style sheets as content files: a tree declared in JSON, its sheets referenced by
// path, a document showing it, and loading errors that name the file and the node.
#include "engine/uitk/ElementTemplate.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/uitk/Document.h"
#include "engine/uitk/Dropdown.h"
#include "engine/uitk/Label.h"
#include "engine/uitk/RepeatButton.h"
#include "engine/uitk/Toggle.h"
#include "support/TestHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine::uitk {
namespace {

using ::testing::HasSubstr;

// Every test works in a folder of its own that starts with one valid style sheet. The tests write
// further content files there and load them by a path relative to the asset root. Template wraps a
// single node in a complete template that refers to the sheet, so a test states just the part it
// is about. A good file is followed through to the tree and resolved styles of a document, while a
// bad one has to end in a ContentError.
class ElementTemplateTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        // The test's name keeps the tests of this fixture apart, and the next line clears what an
        // earlier run with the same seed left behind.
        root = std::filesystem::temp_directory_path() /
               ("uitk-templates-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "ui");
        Write("ui/Style.asset.json", R"({
            "$type": "engine.uitk.StyleSheet", "$guid": "6f1c1a0e-2b7d-4c55-9a43-1d2e3f405162",
            "_rules": [{"selector": ".title", "font-size": 32}, {"selector": "#Volume", "margin-top": 7}]
        })");
        // From here on, asset paths such as "ui/Style.asset.json" are looked up below this folder,
        // including the one inside the template.
        Assets().SetRoot(root);
    }
    void TearDown() override {
        // The engine goes down first, while the files its assets came from are still there.
        EngineTest::TearDown();
        std::filesystem::remove_all(root);
    }

    // The temporary stream closes at the end of the statement, so a load right after it sees the
    // whole text. It creates no folders, and a failed write raises no error, so the path must lie
    // in an existing one.
    void Write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

    // The node is pasted in as raw JSON without a check, which is what lets the error table hand
    // over broken values.
    std::string Template(const std::string& rootNode) {
        return R"({"$type": "engine.uitk.ElementTemplate", "$guid": "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d",
                   "_styleSheets": ["ui/Style.asset.json"], "_root": )" +
               rootNode + "}";
    }

    std::filesystem::path root;
};

TEST_F(ElementTemplateTest, DeclaredTreeBecomesTheDocumentsTree) {
    Write("ui/Menu.asset.json", Template(R"({
        "name": "Menu", "classes": "menu wide",
        "children": [
            {"type": "Label", "name": "Title", "classes": ["title"], "text": "Settings"},
            {"type": "Toggle", "name": "Sound", "text": "Sound", "value": true, "enabled": false},
            {"type": "Dropdown", "name": "Volume", "text": "Volume", "choices": ["Low", "High"], "index": 1},
            {"type": "RepeatButton", "name": "More", "text": "+", "delay": 300, "interval": 50},
            {"type": "Element", "name": "Gone", "visible": false, "style": {"height": 40}}
        ]
    })"));
    auto& menu = Assets().Load<ElementTemplate>("ui/Menu.asset.json");
    auto* document = GameObject::Create("ui")->AddComponent<Document>();
    document->SetTemplate(&menu);
    Element* tree = document->Root();
    EXPECT_EQ(tree->Name(), "Menu");
    // Classes may be given as one string split at spaces, as here, or as a list, as on the title.
    EXPECT_EQ(tree->Classes(), (std::vector<std::string>{"menu", "wide"}));
    // The declared root node becomes the document's root itself, hung directly below the panel's
    // root, with no wrapper in between.
    EXPECT_EQ(tree->Parent(), &document->GetPanel().Root());

    auto* sound = tree->Q<Toggle>("Sound");
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->Value());
    EXPECT_FALSE(sound->EnabledSelf());
    EXPECT_EQ(sound->LabelText(), "Sound");
    auto* volume = tree->Q<Dropdown>("Volume");
    ASSERT_NE(volume, nullptr);
    // The index of 1 is applied to the declared choices, so it picks the second one.
    EXPECT_EQ(volume->Value(), "High");
    // Without a name, the search goes by type alone; the lookups of "Gone" below go by name alone.
    auto* more = tree->Q<RepeatButton>();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->Delay(), 300);
    EXPECT_EQ(more->Interval(), 50);
    EXPECT_FALSE(tree->Q("Gone")->Visible());
    EXPECT_EQ(tree->Q("Nothing"), nullptr);

    // Style rules are resolved during a frame, so the checks on font size and margin have to come
    // after it.
    RunFrame();
    EXPECT_FLOAT_EQ(tree->Q<Label>("Title")->Style().fontSize, 32.0f);
    EXPECT_FLOAT_EQ(volume->Style().margin.top, 7.0f);
    // Just the height counts as inline style; the node's visible flag is a property and adds no
    // entry.
    EXPECT_EQ(tree->Q("Gone")->InlineStyle().Items().size(), 1u);

    // Written back as it was read.
    const Json written = Assets().ToJson(menu);
    // Child 2 is the dropdown, so nested nodes and their own keys survive being written out.
    EXPECT_EQ(written["_root"]["children"][2]["choices"][1], "High");
}

TEST_F(ElementTemplateTest, ErrorsNameFileAndNode) {
    struct Case {
        const char* node;
        const char* message;
    };
    // The number rows cover different failures. 1.5 is not whole, and 1e300 is a valid double far
    // beyond an integer. 18446744073709551615 is 2^64 - 1, which fits an unsigned 64-bit integer
    // but not a signed one. 1e999 is too large even for a double, so the JSON parser rejects it
    // before any field is known and its message names none.
    const Case cases[] = {
        {R"({"children": [{"type": "Buton"}]})",
         "field '_root.children[0].type': unknown element type 'Buton'"},
        {R"({"type": "Toggle", "value": 3})", "field '_root.value': expected true or false"},
        {R"({"type": "Label", "choices": []})", "unknown key 'choices' for an element of type 'Label'"},
        {R"({"style": {"colr": "red"}})", "field '_root.style.colr': unknown style property 'colr'"},
        {R"({"classes": ["a b"]})", "a class name is one word"},
        {R"({"children": {}})", "expected a list of element nodes"},
        {R"({"type": "RepeatButton", "delay": 1e300})",
         "field '_root.delay': expected an integer within 64 bits"},
        {R"({"type": "RepeatButton", "interval": 18446744073709551615})",
         "field '_root.interval': expected an integer within 64 bits, got 18446744073709551615"},
        {R"({"type": "Dropdown", "index": 1.5})", "field '_root.index': expected an integer within 64 bits"},
        {R"({"type": "RepeatButton", "delay": 1e999})", "malformed JSON: number overflow parsing '1e999'"},
    };
    for (const Case& c : cases) {
        // The same path is rewritten for each row, so a failed load must leave nothing behind that
        // the next one would pick up.
        Write("ui/Bad.asset.json", Template(c.node));
        try {
            Assets().Load("ui/Bad.asset.json");
            // Records the failure without ending the loop, so the remaining rows are still tried.
            ADD_FAILURE() << "no error for " << c.node;
        } catch (const ContentError& error) {
            // The message has to contain both the file's path and the row's text; what else it
            // says is left open.
            EXPECT_THAT(error.what(), HasSubstr("ui/Bad.asset.json")) << c.node;
            EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.node;
        }
    }
}

TEST_F(ElementTemplateTest, StyleSheetErrorsNameTheRule) {
    // The first rule is valid on purpose: the error has to point at index 1, counted from zero,
    // and not merely at the list of rules.
    Write("ui/BadStyle.asset.json", R"({
        "$type": "engine.uitk.StyleSheet", "$guid": "5e4d3c2b-1a09-4f8e-8d7c-6b5a49382716",
        "_rules": [{"selector": ".a", "color": "red"}, {"selector": ".b", "padding": "lots"}]
    })");
    // The load is wrapped in a lambda because the matcher has to make the call itself in order to
    // catch what it throws.
    EXPECT_THAT(
        [] { Assets().Load("ui/BadStyle.asset.json"); },
        ::testing::ThrowsMessage<ContentError>(HasSubstr("field '_rules[1].padding': expected a number")));
}

} // namespace
} // namespace engine::uitk
