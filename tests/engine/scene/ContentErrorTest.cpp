// Bad content gives one clear error at load naming the file, the object and the field: the cases the asset,
// scene and template tests do not already cover, by kind (text that is not JSON, a wrong type, a missing
// required key, a dangling reference, a duplicate GUID or local id, a bad build list). Each row writes its
// files into a fresh content folder and loads them on a fresh engine.
#include "engine/core/ContentError.h"
#include "engine/app/LogCapture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The ways a row can load content. Each value needs its case in Perform: one without a case would
// fall through to the empty result there and count as a success.
enum class Step { LoadAsset, FindGuid, LoadScene, LoadTemplate, ReadBuildList, LoadPreloaded };

// One call to make on the engine. For LoadScene the target serves twice, as the scene to load and
// as the only entry of the build list.
struct Action {
    Step step;
    const char* target; // a content path, or a GUID (unused by LoadPreloaded)
};

// A row of the table: files to write, calls to make and the message to expect. The pointers refer
// to string literals, so nothing here owns or frees text.
struct BadContent {
    // Names the row in failure output and is also its folder under the scratch folder, so it has
    // to be unique and usable as a file name. Two rows with one name would write into the same
    // folder.
    const char* name;
    // Paths are relative to the content folder; missing folders on the way are created by Folder.
    std::vector<std::pair<const char*, const char*>> files; // content path, text
    std::vector<Action> actions;                            // all but the last succeed; the last fails
    // Each part is searched for after the end of the one before it, so the parts may leave gaps
    // but must not overlap or change places.
    std::vector<const char*> expected; // parts of the message, in order: file, object, field, reason
};

// The GUID the files of many rows carry. It is written out again inside their JSON, because a raw
// string cannot take in a constant, so a change here has to be made in those texts as well.
constexpr const char* kGuidA = "11111111-2222-4333-8444-555555555555";

const std::vector<BadContent>& Cases() {
    // Built once, on the first call. Most rows fail at their only step. Where there are two, the
    // first prepares the ground: the search for the GUID starting 9999 indexes the folder, so
    // loading B then clashes with A although A was never loaded. Likewise, the GUID search over a
    // file with 1e999 has to succeed before loading that file fails. The parts of a message that
    // begin with "content/" depend on the folder name that Folder gives.
    static const std::vector<BadContent> cases = {
        // ---- a value of the wrong type ----
        {"AssetFileIsAList",
         {{"data/List.asset.json", "[1, 2]"}},
         {{Step::LoadAsset, "data/List.asset.json"}},
         {"content/data/List.asset.json: ", "an asset file holds one JSON object, got a list"}},
        {"SubAssetsAreNotAList",
         {{"data/Model.asset.json",
           R"({"$type": "AssetTests.TestModel", "$guid": "11111111-2222-4333-8444-555555555555",
                                       "$subAssets": {"Money": {}}})"}},
         {{Step::LoadAsset, "data/Model.asset.json"}},
         {"content/data/Model.asset.json: ", "Model: ", "field '$subAssets': ",
          "expected a list of sub-asset objects, got an object"}},
        {"ComponentTypeIsAnAsset",
         {{"Bad.scene.json",
           R"({"objects": [{"name": "Root", "components": [{"$type": "AssetTests.Balance"}]}]})"}},
         {{Step::LoadScene, "Bad.scene.json"}},
         {"content/Bad.scene.json: ", "Root: ", "field 'components[0].$type': ",
          "type 'AssetTests.Balance' is not a component"}},
        {"LayerOutOfRange",
         {{"Bad.scene.json", R"({"objects": [{"name": "Root", "layer": 40}]})"}},
         {{Step::LoadScene, "Bad.scene.json"}},
         {"content/Bad.scene.json: ", "Root: ", "field 'layer': ",
          "a layer is a number from 0 to 31, not 40"}},
        {"PositionIsText",
         {{"Bad.scene.json", R"({"objects": [{"name": "Root", "transform": {"position": "up"}}]})"}},
         {{Step::LoadScene, "Bad.scene.json"}},
         {"content/Bad.scene.json: ", "Root: ", "field 'transform.position': ", "got a string"}},
        {"LocalIdIsABoolean",
         {{"Bad.scene.json", R"({"objects": [{"name": "Root", "id": true}]})"}},
         {{Step::LoadScene, "Bad.scene.json"}},
         {"content/Bad.scene.json: ", "Root: ", "field 'id': ",
          "a local id is a string or an integer, got a boolean"}},
        {"InstanceOfAnAssetFile",
         {{"data/Model.asset.json",
           R"({"$type": "AssetTests.TestModel", "$guid": "11111111-2222-4333-8444-555555555555"})"},
          {"Bad.scene.json", R"({"objects": [{"template": "data/Model.asset.json"}]})"}},
         {{Step::LoadScene, "Bad.scene.json"}},
         {"content/Bad.scene.json: ", "field 'objects[0].template': ",
          "'data/Model.asset.json' is not a template file"}},
        {"BuildListIsNotAList",
         {{"build.json", R"({"scenes": "Menu.scene.json"})"}},
         {{Step::ReadBuildList, "build.json"}},
         {"content/build.json: ", "field 'scenes': ", "expected a list"}},
        {"BuildListEntryIsANumber",
         {{"build.json", R"({"scenes": [3]})"}},
         {{Step::ReadBuildList, "build.json"}},
         {"content/build.json: ", "field 'scenes[0]': ", "expected a scene path, got an integer"}},

        {"NumberBeyondADouble",
         {{"data/Balance.asset.json",
           R"({"$type": "AssetTests.Balance", "$guid": "11111111-2222-4333-8444-555555555555",
                                         "_booster": 1e999})"}},
         {{Step::LoadAsset, "data/Balance.asset.json"}},
         {"content/data/Balance.asset.json: ", "malformed JSON: ", "number overflow parsing '1e999'"}},
        {"NumberBeyondADoubleInAScene",
         {{"Bad.scene.json", R"({"objects": [{"name": "Root", "transform": {"position": [1e999, 0, 0]}}]})"}},
         {{Step::LoadScene, "Bad.scene.json"}},
         {"content/Bad.scene.json: ", "malformed JSON: ", "number overflow parsing '1e999'"}},
        {"NumberBeyondADoubleInATemplate",
         {{"templates/Wheel.template.json", R"({"name": "Wheel", "transform": {"scale": [1, -1e999, 1]}})"}},
         {{Step::LoadTemplate, "templates/Wheel.template.json"}},
         {"content/templates/Wheel.template.json: ", "malformed JSON: ", "number overflow parsing '-1e999'"}},
        {"NumberBeyondADoubleInTheBuildList",
         {{"build.json", R"({"scenes": ["Menu.scene.json"], "version": 1e400})"}},
         {{Step::ReadBuildList, "build.json"}},
         {"content/build.json: ", "malformed JSON: ", "number overflow parsing '1e400'"}},
        {"NumberBeyondADoubleInThePreloadList",
         {{"preload.json", R"({"assets": [], "folders": [], "budget": 9e9999})"}},
         {{Step::LoadPreloaded, ""}},
         {"content/preload.json: ", "malformed JSON: ", "number overflow parsing '9e9999'"}},
        {"NumberBeyondADoubleSeenByAGuidSearch", // the search passes over it; loading it names it
         {{"data/Balance.asset.json",
           R"({"$type": "AssetTests.Balance", "$guid": "11111111-2222-4333-8444-555555555555",
                                         "_booster": 1e999})"}},
         {{Step::FindGuid, kGuidA}, {Step::LoadAsset, "data/Balance.asset.json"}},
         {"content/data/Balance.asset.json: ", "malformed JSON: ", "number overflow parsing '1e999'"}},
        {"UnclosedListInATemplate",
         {{"templates/Wheel.template.json", R"({"name": "Wheel", "children": [{"name": "Tyre"})"}},
         {{Step::LoadTemplate, "templates/Wheel.template.json"}},
         {"content/templates/Wheel.template.json: ", "malformed JSON: ", "parse error"}},
        {"HookErrorAboutAPath",
         {{"art/Panel.asset.json",
           R"({"$type": "engine.Sprite", "$guid": "11111111-2222-4333-8444-555555555555",
                                      "texture": "/art/Panel.png"})"}},
         {{Step::LoadAsset, "art/Panel.asset.json"}},
         {"content/art/Panel.asset.json: ", "Panel: ", "OnAfterLoad failed: ",
          "content path '/art/Panel.png' must be relative to the content folder"}},

        // ---- a required key left out ----
        {"AssetWithoutType",
         {{"data/Model.asset.json", R"({"$guid": "11111111-2222-4333-8444-555555555555"})"}},
         {{Step::LoadAsset, "data/Model.asset.json"}},
         {"content/data/Model.asset.json: ", "missing \"$type\" (the full name of a data asset type)"}},
        {"SubAssetWithoutName",
         {{"data/Model.asset.json",
           R"({"$type": "AssetTests.TestModel", "$guid": "11111111-2222-4333-8444-555555555555",
                                       "$subAssets": [{"$type": "AssetTests.IntMember"}]})"}},
         {{Step::LoadAsset, "data/Model.asset.json"}},
         {"content/data/Model.asset.json: ", "Model: ", "field '$subAssets[0]': ",
          "a sub-asset needs a \"$name\""}},
        {"SubAssetWithoutType",
         {{"data/Model.asset.json",
           R"({"$type": "AssetTests.TestModel", "$guid": "11111111-2222-4333-8444-555555555555",
                                       "$subAssets": [{"$name": "Money"}]})"}},
         {{Step::LoadAsset, "data/Model.asset.json"}},
         {"content/data/Model.asset.json: ", "Model: ", "field '$subAssets[0]': ", "missing \"$type\""}},
        {"ComponentWithoutType",
         {{"Bad.scene.json", R"({"objects": [{"name": "Root", "components": [{"_value": 1}]}]})"}},
         {{Step::LoadScene, "Bad.scene.json"}},
         {"content/Bad.scene.json: ", "Root: ", "field 'components[0]': ", "missing \"$type\""}},

        // ---- a reference to nothing ----
        {"LocalIdInAnAssetFile",
         {{"data/Balance.asset.json",
           R"({"$type": "AssetTests.Balance", "$guid": "11111111-2222-4333-8444-555555555555",
                                         "_model": {"id": "player"}})"}},
         {{Step::LoadAsset, "data/Balance.asset.json"}},
         {"content/data/Balance.asset.json: ", "Balance: ", "field '_model': ",
          "local reference {\"id\": \"player\"} outside a scene or template"}},
        {"TemplateWithoutThatLocalId",
         {{"templates/Wheel.template.json",
           R"({"name": "Wheel", "components": [{"$type": "SceneTest.Recorder", "$id": "wheel"}]})"},
          {"Bad.scene.json", R"({"objects": [{"name": "Root", "components": [
              {"$type": "SceneTest.Recorder", "_template": "templates/Wheel.template.json#tyre"}]}]})"}},
         {{Step::LoadScene, "Bad.scene.json"}},
         {"content/Bad.scene.json: ", "Root[SceneTest.Recorder]: ", "field '_template': ",
          "dangling reference: the template 'templates/Wheel.template.json' has no local id 'tyre'"}},
        {"TemplateThatNamesItself",
         {{"templates/Self.template.json", R"({"name": "Self", "components": [
              {"$type": "SceneTest.Recorder", "_peer": "templates/Self.template.json"}]})"}},
         {{Step::LoadTemplate, "templates/Self.template.json"}},
         {"content/templates/Self.template.json: ", "Self[SceneTest.Recorder]: ", "field '_peer': ",
          "a template cannot refer to itself by path"}},

        // ---- an identity given twice ----
        {"GuidOfAnotherLoadedFile",
         {{"data/A.asset.json",
           R"({"$type": "AssetTests.Settings", "$guid": "11111111-2222-4333-8444-555555555555"})"},
          {"data/B.asset.json",
           R"({"$type": "AssetTests.Settings", "$guid": "11111111-2222-4333-8444-555555555555"})"}},
         {{Step::LoadAsset, "data/A.asset.json"}, {Step::LoadAsset, "data/B.asset.json"}},
         {"content/data/B.asset.json: ", "B: ", "field '$guid': ",
          "GUID 11111111-2222-4333-8444-555555555555 is already used by content/data/A.asset.json"}},
        {"GuidOfAnotherFileInTheFolder",
         {{"data/A.asset.json",
           R"({"$type": "AssetTests.Settings", "$guid": "11111111-2222-4333-8444-555555555555"})"},
          {"data/B.asset.json",
           R"({"$type": "AssetTests.Settings", "$guid": "11111111-2222-4333-8444-555555555555"})"}},
         {{Step::FindGuid, kGuidA}},
         {"content/data/A.asset.json: ", "field '$guid': ",
          "GUID 11111111-2222-4333-8444-555555555555 is also the GUID of content/data/B.asset.json"}},
        {"GuidOfAnIndexedFileThatIsNotLoaded",
         {{"data/A.asset.json",
           R"({"$type": "AssetTests.Settings", "$guid": "11111111-2222-4333-8444-555555555555"})"},
          {"data/B.asset.json",
           R"({"$type": "AssetTests.Settings", "$guid": "11111111-2222-4333-8444-555555555555"})"},
          {"data/C.asset.json",
           R"({"$type": "AssetTests.Settings", "$guid": "99999999-2222-4333-8444-555555555555"})"}},
         {{Step::FindGuid, "99999999-2222-4333-8444-555555555555"}, {Step::LoadAsset, "data/B.asset.json"}},
         {"content/data/B.asset.json: ", "B: ", "field '$guid': ",
          "is already used by content/data/A.asset.json"}},
        {"SubAssetGuidTwice",
         {{"data/Model.asset.json",
           R"({"$type": "AssetTests.TestModel", "$guid": "11111111-2222-4333-8444-555555555555",
              "$subAssets": [
                  {"$type": "AssetTests.IntMember", "$name": "Money", "$guid": "22222222-2222-4333-8444-555555555555"},
                  {"$type": "AssetTests.IntMember", "$name": "Gems", "$guid": "22222222-2222-4333-8444-555555555555"}]})"}},
         {{Step::LoadAsset, "data/Model.asset.json"}},
         {"content/data/Model.asset.json: ", "Model: ", "field '$subAssets[1].$guid': ",
          "is already used by 'Money' in this file"}},
        {"LocalIdTwice",
         {{"Bad.scene.json",
           R"({"objects": [{"name": "First", "id": "a"}, {"name": "Second", "id": "a"}]})"}},
         {{Step::LoadScene, "Bad.scene.json"}},
         {"content/Bad.scene.json: ", "Second: ", "field 'id': ", "duplicate local id 'a'"}},

        // ---- a build list that names no scene file ----
        {"BuildListLeavesTheContentFolder",
         {{"build.json", R"({"scenes": ["../Outside.scene.json"]})"}},
         {{Step::ReadBuildList, "build.json"}},
         {"content/build.json: ", "field 'scenes[0]': ", "must not leave the content folder"}},
        {"BuildListWithAnUnknownKey",
         {{"build.json", R"({"scene": ["Menu.scene.json"]})"}},
         {{Step::ReadBuildList, "build.json"}},
         {"content/build.json: ", "field 'scene': ", "unknown key (a build list has \"scenes\")"}},
    };
    // A reference to the static table, so rows and their strings stay valid for the whole run.
    return cases;
}

// Holds one scratch folder for the test; each row gets a subfolder of it, so files of one row are
// never seen by another.
class ContentErrorTest : public ::testing::Test {
protected:
    // Done here and not in a constructor, because ASSERT returns from the function it stands in
    // and so cannot be used in a constructor. When it fails, the test body is skipped.
    void SetUp() override {
        // mkdtemp needs the name to end in six X characters and overwrites them in place, so the
        // pattern is kept in a string that can be written to.
        std::string pattern = (fs::temp_directory_path() / "qv-content-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // By now the pattern holds the name of the folder really created, so it must be copied
        // after the call and not before.
        scratch_ = pattern;
    }
    // Runs after a failed assertion in the test as well, so the folder does not stay behind. With
    // the error code a failed removal does not throw. If SetUp failed, the path is still empty and
    // there is nothing to remove.
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }

    // A fresh content folder named "content" holding the row's files.
    fs::path Folder(const BadContent& row) const {
        // The last folder must be called "content", since the expected messages start with it: the
        // row LayerOutOfRange writes <scratch>/LayerOutOfRange/content/Bad.scene.json and expects
        // "content/Bad.scene.json: ".
        fs::path root = scratch_ / row.name / "content";
        for (const auto& [path, text] : row.files) {
            // For a file at the top, such as build.json, the parent is the content folder itself,
            // so this line creates that too. Folders that exist already are no error, which
            // matters when A and B both go into data/.
            fs::create_directories((root / path).parent_path());
            // The stream is a temporary and closes at the end of the statement, so the text is on
            // disk before anything loads it.
            std::ofstream(root / path) << text;
        }
        return root;
    }

    // Empty until SetUp has made the folder.
    fs::path scratch_;
};

// Runs one step; the error message it gave, or empty when it worked.
std::string Perform(const Action& action, test::TestHost& host, LogCapture& log) {
    // Only ContentError becomes a message. An exception of another type leaves the function and
    // fails the test, so bad content has to be reported by that type to pass.
    try {
        switch (action.step) {
        // The loaded asset is dropped; the only thing of interest is whether the call throws. The
        // same goes for the other direct calls below.
        case Step::LoadAsset:
            AssetDatabase::Current().Load(action.target);
            break;
        // The lookup may have to search the folder, which is how it can meet two files with one
        // GUID even though neither is loaded.
        case Step::FindGuid:
            AssetDatabase::Current().FindByGuid(action.target);
            break;
        case Step::LoadTemplate:
            Templates::Load(action.target);
            break;
        case Step::ReadBuildList:
            SceneManager::LoadBuildList(action.target);
            break;
        // Takes no path: the list is read from preload.json in the content folder, so the action's
        // target is ignored.
        case Step::LoadPreloaded:
            AssetDatabase::Current().LoadPreloaded();
            break;
        // A scene load reports its error through the operation and not by throwing, so this case
        // returns by itself instead of reaching the end of the function.
        case Step::LoadScene: {
            // Makes the row's scene the only one in the build list before asking for it by the
            // same path.
            SceneManager::SetBuildList({action.target});
            const auto operation = SceneManager::LoadSceneAsync(action.target);
            // The load does its work during a frame; without one the operation would not be done
            // and its error could not be read.
            host.RunFrame();
            // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to
            // return a string.
            EXPECT_TRUE(operation->IsDone());
            if (!operation->Error().empty()) {
                // The capture is new for each row, so the count covers that row alone. It also
                // covers the row's earlier steps, which therefore must not log errors themselves.
                EXPECT_EQ(log.Count(LogType::Error), 1u) << "one error in the log for one bad file";
            }
            // Empty when the scene loaded, the same sign of success as the return at the end.
            return operation->Error();
        }
        }
    } catch (const ContentError& error) {
        // Copied into the returned string, because the text belongs to the exception and goes away
        // with it.
        return error.what();
    }
    // Reached by the steps that left the switch without throwing; empty means that the step
    // worked.
    return {};
}

// Takes every row through the same path: write its files, run its steps on a new host, then look
// for the expected parts in the last message. A failed ASSERT ends the test and leaves the later
// rows unchecked, while a missing part is only recorded.
TEST_F(ContentErrorTest, EachFaultIsOneErrorNamingFileObjectAndField) {
    for (const BadContent& row : Cases()) {
        SCOPED_TRACE(row.name);
        // New for each row, because many rows use the same GUID: a database that still knew the
        // files of the row before would report duplicates that the row does not contain.
        test::TestHost host;
        // Comes after the host, whose database receives the root, and before the first step.
        // Folder writes the files before it returns, so they are in place when the root is set.
        AssetDatabase::Current().SetRoot(Folder(row));
        LogCapture log;
        std::string message;
        for (std::size_t i = 0; i < row.actions.size(); ++i) {
            // Overwritten by each step, so after the loop it holds the result of the last one.
            message = Perform(row.actions[i], host, log);
            // Only the last step may fail. Without this check an early failure would be lost when
            // the next step overwrites the message. For a row with a single step the condition is
            // false at once, and the check after the loop takes over.
            if (i + 1 < row.actions.size()) {
                ASSERT_EQ(message, "") << "an earlier step of the row failed";
            }
        }
        // An empty message means that the last step succeeded, so the bad content was accepted.
        ASSERT_NE(message, "") << "loaded without an error";
        // Where the next search starts. For LayerOutOfRange the part "content/Bad.scene.json: "
        // has 24 characters, so if the message begins with it, "Root: " is searched for from 24
        // on, and "field 'layer': " only after that.
        std::size_t at = 0;
        for (const char* part : row.expected) {
            const std::size_t found = message.find(part, at);
            EXPECT_NE(found, std::string::npos) << "message: " << message << "\nmissing: " << part;
            // After a missing part the position stays where it was, so the remaining parts are
            // still searched for and one run reports everything that is absent.
            at = found == std::string::npos ? at : found + std::string(part).size();
        }
    }
}

} // namespace
} // namespace engine
