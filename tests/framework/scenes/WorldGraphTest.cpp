// World graphs and the linear resolver on the fixture graphs: the node map, the chain walk with and
// without repetition, next and previous with their passages on a chain, a loop and a node with two
// connections, identifiers and paths, and the failures (duplicate GUIDs, no entry, a scene off a loop).
// Also the content forms of scene handles and graphs with their load checks.
#include "framework/scenes/LinearResolver.h"

#include "LevelsTestSupport.h"
#include "engine/app/LogCapture.h"
#include "engine/core/ContentError.h"
#include "engine/core/Errors.h"
#include "framework/scenes/WorldGraphSelector.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace levels_test {
namespace {

using quorvel::SceneManagement::Runtime::LinearResolver;
using quorvel::SceneManagement::Runtime::SceneHandlePassage;
using quorvel::SceneManagement::Runtime::SceneHandleProperty;
using quorvel::SceneManagement::Runtime::WorldGraphResolver;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Two property kinds, to look properties up by type.
class ColorProperty final : public SceneHandleProperty {};
// Both kinds are empty: the lookup goes by type alone, so a property needs no data to be told from
// another.
class MusicProperty final : public SceneHandleProperty {};

// Fixture for graph and resolver tests. Its helpers turn handles into names so that whole walks
// compare as short lists, and UseScratchContent with Write lets a test load content that must not
// stand among the fixtures.
class WorldGraphTest : public LevelsTest {
protected:
    // Turns a null handle into "(none)", so a hole in a list shows up in the comparison instead of
    // ending the run.
    std::vector<std::string> Names(const std::vector<SceneHandle*>& handles) {
        std::vector<std::string> names;
        for (const SceneHandle* handle : handles) {
            names.push_back(handle != nullptr ? handle->Name() : "(none)");
        }
        return names;
    }
    // The first `count` scenes of a walk that may not end.
    std::vector<std::string> First(const LinearResolver::SceneSequence& scenes, std::size_t count) {
        // Stops a repeating walk from outside, which works because the sequence gives its handles
        // one at a time. Here `count` must be at least 1: the size is compared after the push, so
        // with 0 it would already be 1 and the break would not come. A walk that ends sooner gives
        // a shorter list.
        std::vector<std::string> names;
        for (SceneHandle* handle : scenes) {
            names.push_back(handle->Name());
            if (names.size() == count) {
                break;
            }
        }
        return names;
    }
    // Loads the handle's asset and picks the passage out of its sub-assets, so Passage("L1",
    // "Entry") is what content files write as "handles/L1.asset.json#Entry". Callers compare the
    // result by pointer, which needs the load to give the same object that the graph refers to.
    static SceneHandlePassage* Passage(const char* handle, const char* name) {
        return Load<SceneHandle>(std::string("handles/") + handle + ".asset.json")
            .FindSubAsset<SceneHandlePassage>(name);
    }
    // Writes a file into a scratch content folder beside copies of the fixture handles.
    void UseScratchContent() {
        // The folder name matters: the expected text for a scene outside the build list contains
        // "levels_content/build.json".
        scratch = std::filesystem::path(::testing::TempDir()) / "levels_content";
        // Cleared first, because a recursive copy without an overwrite option reports an error for
        // files left by an earlier run.
        std::filesystem::remove_all(scratch);
        std::filesystem::copy(QV_SOURCE_DIR "/tests/fixtures/levels", scratch,
                              std::filesystem::copy_options::recursive);
        // Set after the copy, so that relative paths such as "handles/L1.asset.json" resolve
        // against a complete folder.
        engine::Assets().SetRoot(scratch);
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be loaded right after. Opening a stream creates no folders: "handles" and "graphs" have to
    // come from the copied fixtures.
    void Write(const std::string& path, const std::string& text) { std::ofstream(scratch / path) << text; }
    std::filesystem::path scratch;
};

TEST_F(WorldGraphTest, HandlesReadTheirFieldsAndOwnTheirPassages) {
    SceneHandle& l3 = Handle("L3");
    EXPECT_EQ(l3.GUID(), "5850f7c5-d193-4ab5-ae1d-44bdb5993319");
    EXPECT_EQ(l3.Path(), "scenes/L3.scene.json");
    EXPECT_TRUE(l3.HasReference());
    // Compared by pointer: the environment reference must resolve to the very object that loading
    // "Sky" by name gives, not to an equal copy.
    EXPECT_EQ(l3.Environment(), &Handle("Sky"));
    // An assertion rather than an expectation, because the next lines index both elements.
    ASSERT_EQ(l3.Passages().size(), 2u);
    EXPECT_EQ(l3.Passages()[0]->Name(), "Entry");
    EXPECT_EQ(l3.Passages()[1]->Handle(), &l3);
    EXPECT_EQ(Handle("Sky").Environment(), nullptr);
}

TEST_F(WorldGraphTest, HandlesFindTheirPropertiesByKind) {
    SceneHandle handle;
    MusicProperty* music = nullptr;
    // Starts with one null element, so finding the list empty after a failed lookup proves that
    // the call replaced its contents instead of leaving them alone.
    std::vector<ColorProperty*> colors{nullptr};
    EXPECT_FALSE(handle.TryGetProperty(music));
    EXPECT_FALSE(handle.TryGetProperties(colors));
    EXPECT_TRUE(colors.empty()) << "a new list, empty when there is none";

    // The handle takes ownership through the unique_ptr and hands back a reference, which must
    // stay valid while more properties are added: `first` is still compared by address after two
    // further calls. The music property sits between the two colors, so the lookup has to skip it
    // and keep the order of adding.
    auto& first = handle.AddProperty(std::make_unique<ColorProperty>());
    auto& song = handle.AddProperty(std::make_unique<MusicProperty>());
    auto& second = handle.AddProperty(std::make_unique<ColorProperty>());
    ASSERT_TRUE(handle.TryGetProperty(music));
    EXPECT_EQ(music, &song);
    ASSERT_TRUE(handle.TryGetProperties(colors));
    EXPECT_THAT(colors, ElementsAre(&first, &second));
    EXPECT_EQ(first.Handle(), &handle);

    // CreateDefault does both halves of the link: the passage points at its handle, and the handle
    // lists the passage.
    SceneHandlePassage& entry = SceneHandlePassage::CreateDefault(handle);
    EXPECT_EQ(entry.Name(), "Entry");
    EXPECT_EQ(entry.Handle(), &handle);
    ASSERT_EQ(handle.Passages().size(), 1u);
    EXPECT_EQ(handle.Passages()[0].Get(), &entry);
}

TEST_F(WorldGraphTest, DamagedHandlesAndGraphsFailToLoadNamingTheField) {
    UseScratchContent();
    // Left without its closing brace so that each case can finish it. NoGuid adds only the brace
    // and so lacks "_guid", while Self first supplies "_guid", which leaves the environment as the
    // only thing wrong with it.
    const std::string handleStart = R"({"$type": "quorvel.SceneManagement.Runtime.SceneHandle",
        "$guid": "0c8f7c2e-4a55-4c61-9d2c-1d5e8f6a7b90", "_buildPath": "scenes/L1.scene.json")";
    // One damaged file per row. `message` is only a part of the expected error text, enough to
    // name the field or the rule. NotBuilt and Unflagged differ in whether "_buildHasRefernece" is
    // set, showing that the build list check applies either way.
    struct Case {
        const char* file;
        std::string text;
        const char* message;
    } cases[] = {
        {"handles/NoGuid.asset.json", handleStart + "}", "field '_guid': missing"},
        {"handles/Self.asset.json", handleStart + R"(, "_guid": "aa8f7c2e-4a55-4c61-9d2c-1d5e8f6a7b90",
            "_environment": "handles/Self.asset.json"})",
         "cannot be its own environment"},
        {"handles/NotBuilt.asset.json", R"({"$type": "quorvel.SceneManagement.Runtime.SceneHandle",
            "$guid": "dd8f7c2e-4a55-4c61-9d2c-1d5e8f6a7b90", "_guid": "d08f7c2e-4a55-4c61-9d2c-1d5e8f6a7b90",
            "_buildPath": "scenes/L9.scene.json", "_buildHasRefernece": true})",
         "NotBuilt: OnAfterLoad failed: field '_buildPath': the scene 'scenes/L9.scene.json' is not in the "
         "build list: add it to the \"scenes\" list of levels_content/build.json"},
        {"handles/Unflagged.asset.json", R"({"$type": "quorvel.SceneManagement.Runtime.SceneHandle",
            "$guid": "d18f7c2e-4a55-4c61-9d2c-1d5e8f6a7b90", "_guid": "d28f7c2e-4a55-4c61-9d2c-1d5e8f6a7b90",
            "_buildPath": "scenes/Gone.scene.json"})",
         "field '_buildPath': the scene 'scenes/Gone.scene.json' is not in the build list"},
        {"handles/NoPath.asset.json", R"({"$type": "quorvel.SceneManagement.Runtime.SceneHandle",
            "$guid": "ee8f7c2e-4a55-4c61-9d2c-1d5e8f6a7b90", "_guid": "ff8f7c2e-4a55-4c61-9d2c-1d5e8f6a7b90",
            "_buildHasRefernece": true})",
         "field '_buildPath': missing"},
        {"graphs/NoTarget.asset.json", R"({"$type": "quorvel.SceneManagement.Runtime.WorldGraph",
            "$guid": "bb8f7c2e-4a55-4c61-9d2c-1d5e8f6a7b90",
            "_nodes": [{"_sceneHandle": "handles/L1.asset.json",
                        "_connections": [{"_from": "handles/L1.asset.json#Exit", "_to": null}]}]})",
         "field '_nodes[0]._connections[0]._to'"},
        {"graphs/ForeignFrom.asset.json", R"({"$type": "quorvel.SceneManagement.Runtime.WorldGraph",
            "$guid": "cc8f7c2e-4a55-4c61-9d2c-1d5e8f6a7b90",
            "_nodes": [{"_sceneHandle": "handles/L1.asset.json",
                        "_connections": [{"_from": "handles/L2.asset.json#Exit",
                                          "_to": "handles/L3.asset.json#Entry"}]}]})",
         "is not a passage of the node's scene handle 'L1'"},
    };
    // Each file is written just before it is loaded. A file that loads after all is recorded with
    // ADD_FAILURE, which does not leave the test, so the remaining rows still run.
    for (const Case& c : cases) {
        Write(c.file, c.text);
        try {
            engine::Assets().Load(c.file);
            ADD_FAILURE() << c.file << " loaded";
        } catch (const engine::ContentError& error) {
            // The error has to name the file as well as the field, since a graph pulls in handles
            // from other files.
            EXPECT_THAT(error.what(), HasSubstr(c.file));
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
}

TEST_F(WorldGraphTest, TheNodeMapKeepsTheFirstNodeOfAHandle) {
    // Must exist before the graph is fetched, because the warning is logged during that call. The
    // matcher also demands that it is the only line.
    engine::LogCapture log;
    WorldGraph& graph = Graph("Duplicates");
    EXPECT_THAT(
        log.Texts(),
        ElementsAre("There is duplicate entries of SceneHandle's in nodes list, they will be ignored"));
    EXPECT_THAT(Names(graph.GetAllSceneHandles()), ElementsAre("L1", "L2"));
    // L1 is listed more than once, and the connection found here is that of its first node. The
    // size is asserted before the element is read.
    ASSERT_EQ(graph.GetConnections(&Handle("L1")).size(), 1u);
    EXPECT_EQ(graph.GetConnections(&Handle("L1"))[0].To()->Handle(), &Handle("L2"));
    // A handle outside the graph gives an empty connection list, not an error, so callers can loop
    // over the result without asking ContainsNode first.
    EXPECT_TRUE(graph.GetConnections(&Handle("L3")).empty());
    EXPECT_FALSE(graph.ContainsNode(&Handle("L3")));
    // L2Twin stands for the same scene as L2 but is another object, so the map does not know it.
    // The resolver is more lenient and accepts it as a starting point for next and previous.
    EXPECT_FALSE(graph.ContainsNode(&Handle("L2Twin"))) << "the map holds handle objects";
}

TEST_F(WorldGraphTest, ChainsEndAndLoopsRepeat) {
    LinearResolver chain(Graph("Chain"));
    EXPECT_THAT(Names(chain.CollectScenes(false).ToVector()), ElementsAre("L1", "L2", "L3"));
    // Repetition changes nothing on a chain: the last scene has no connection to follow, so the
    // walk ends there either way.
    EXPECT_THAT(Names(chain.CollectScenes(true).ToVector()), ElementsAre("L1", "L2", "L3"));

    LinearResolver loop(Graph("Loop"));
    // Without repetition the walk stops before it would return to L1, so each scene of the loop
    // comes once.
    EXPECT_THAT(Names(loop.CollectScenes(false).ToVector()), ElementsAre("L1", "L2", "L3"));
    // Seven names are two full rounds of three and one more, so the step from L3 back to L1 is
    // seen twice. The walk goes through First because collecting it into a vector would not end.
    EXPECT_THAT(First(loop.CollectScenes(true), 7), ElementsAre("L1", "L2", "L3", "L1", "L2", "L3", "L1"));
    // The static form takes the graph directly and gives the same walk without a resolver object.
    EXPECT_THAT(Names(LinearResolver::CollectScenes(Graph("Loop"), false).ToVector()),
                ElementsAre("L1", "L2", "L3"));
}

TEST_F(WorldGraphTest, NextAndPreviousFollowTheFirstConnections) {
    // One query per row, with passages written as "handle#passage". A connection L1#Exit to
    // L2#Entry reads forwards for next, where L1#Exit is the own passage, and backwards for
    // previous, where L2#Entry is the own passage and L1#Exit the connected one.
    struct Case {
        const char* graph;
        const char* start;
        bool next;         // else previous
        const char* found; // null: Fail
        const char* ownPassage;
        const char* connectedPassage;
    } cases[] = {
        {"Chain", "L1", true, "L2", "L1#Exit", "L2#Entry"},
        {"Chain", "L3", true, nullptr, nullptr, nullptr},
        {"Chain", "L2", false, "L1", "L2#Entry", "L1#Exit"},
        {"Chain", "L1", false, nullptr, nullptr, nullptr},
        {"Loop", "L3", true, "L1", "L3#Exit", "L1#Entry"},
        {"Loop", "L1", false, "L3", "L1#Entry", "L3#Exit"},
        // L1 leads to L2 first and to L3 second: only the first connection counts.
        {"Branch", "L1", true, "L2", "L1#Exit", "L2#Entry"},
        {"Branch", "L3", false, "L2", "L3#Entry", "L2#Exit"},
        // Another asset of the scene of L2 resolves as the graph's L2.
        {"Chain", "L2Twin", true, "L3", "L2#Exit", "L3#Entry"},
        // L3 is in the graph but off the loop L1 -> L2 -> L1: the walk is bounded and fails.
        {"OffChainLoop", "L3", false, nullptr, nullptr, nullptr},
    };
    const auto passageName = [](const SceneHandlePassage* passage) {
        return passage != nullptr ? passage->Handle()->Name() + "#" + passage->Name() : std::string("(none)");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.graph) + (c.next ? " next of " : " previous of ") + c.start);
        LinearResolver resolver(Graph(c.graph));
        const auto result =
            c.next ? resolver.ResolveNext(&Handle(c.start)) : resolver.ResolvePrevious(&Handle(c.start));
        // A dead end is an ordinary result that tests false, not an exception. Leaving the row
        // here also keeps its null passage texts away from the string comparisons below, which
        // cannot take a null pointer.
        if (c.found == nullptr) {
            EXPECT_FALSE(result);
            EXPECT_EQ(result.ConnectedHandle(), nullptr);
            continue;
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(result.ConnectedHandle(), &Handle(c.found));
        EXPECT_EQ(passageName(result.OwnPassage()), c.ownPassage);
        EXPECT_EQ(passageName(result.ConnectedPassage()), c.connectedPassage);
    }
}

TEST_F(WorldGraphTest, IdentifiersAndPathsLeadToScenesOfTheGraph) {
    LinearResolver resolver(Graph("Chain"));
    const auto byGuid = resolver.ResolveGUID(Handle("L2").GUID());
    ASSERT_TRUE(byGuid);
    EXPECT_EQ(byGuid.ConnectedHandle(), &Handle("L2"));
    // No connection was followed to get here, so there is no passage to arrive through.
    EXPECT_EQ(byGuid.ConnectedPassage(), nullptr);
    // An empty string, the GUID of a scene outside the graph and a text that is no GUID all fall
    // back to the entry point, L1 with its "Entry" passage. An outdated saved level thus starts
    // the graph from its beginning.
    for (const std::string& guid : {std::string(), Handle("Menu").GUID(), std::string("not-a-level")}) {
        const auto entry = resolver.ResolveGUID(guid);
        ASSERT_TRUE(entry) << guid;
        EXPECT_EQ(entry.ConnectedHandle(), &Handle("L1")) << guid;
        EXPECT_EQ(entry.ConnectedPassage(), Passage("L1", "Entry"));
    }

    SceneHandle* found = nullptr;
    // Folder and file name both differ in case from "scenes/L3.scene.json", so the match has to
    // ignore case.
    EXPECT_TRUE(resolver.TryGetHandleFromScenePath("SCENES/l3.scene.json", found));
    EXPECT_EQ(found, &Handle("L3"));
    EXPECT_FALSE(resolver.TryGetHandleFromScenePath("scenes/Menu.scene.json", found));
    // `found` still held L3 from the call before, so null here proves that a failed lookup clears
    // its output.
    EXPECT_EQ(found, nullptr);
    EXPECT_THAT(Names(resolver.AllSceneHandles()), ElementsAre("L1", "L2", "L3"));
}

TEST_F(WorldGraphTest, BadQueriesAndGraphsAreErrors) {
    LinearResolver chain(Graph("Chain"));
    EXPECT_THROW(chain.ResolveNext(nullptr), engine::ArgumentNullException);
    try {
        // A handle that is not in the graph is an error, unlike the first scene of a chain, which
        // merely has no previous one and gives a false result.
        chain.ResolvePrevious(&Handle("Menu"));
        FAIL() << "expected an error";
    } catch (const engine::KeyNotFoundException& error) {
        EXPECT_THAT(error.what(), HasSubstr("'Menu'"));
        EXPECT_THAT(error.what(), HasSubstr("is not a scene of the world graph 'Chain'"));
    }

    try {
        // The constructor itself throws, so no resolver with an ambiguous GUID comes into being.
        LinearResolver twins(Graph("DuplicateGuids"));
        FAIL() << "expected an error";
    } catch (const engine::DuplicateKeyException& error) {
        EXPECT_THAT(error.what(), HasSubstr("An item with the same key has already been added."));
        EXPECT_THAT(error.what(), HasSubstr(Handle("L2").GUID()));
    }

    // A graph without an entry can still be built into a resolver. The GUID fallback then has
    // nothing to offer and fails, and a walk has no starting point and throws, while ResolveNext
    // works because it starts from the handle it is given.
    LinearResolver noEntry(Graph("NoEntry"));
    EXPECT_FALSE(noEntry.ResolveEntryPoint());
    EXPECT_FALSE(noEntry.ResolveGUID("unknown"));
    EXPECT_TRUE(noEntry.ResolveNext(&Handle("L1")));
    EXPECT_THROW(noEntry.CollectScenes(false).ToVector(), engine::ArgumentNullException);
}

TEST_F(WorldGraphTest, TheDefaultSelectorServesTheManagersGraph) {
    WorldGraphManager& manager = Manager("ChainManager");
    quorvel::SceneManagement::Runtime::DefaultWorldGraphSelector selector;
    // Before Init the selector has no manager, so asking for the context is an error rather than
    // an empty result.
    EXPECT_THROW(selector.CurrentContext(), engine::InvalidOperationException);
    static_cast<quorvel::SceneManagement::Runtime::WorldGraphSelector&>(selector).Init(manager);
    EXPECT_EQ(selector.GraphManager(), &manager);
    // The context pairs the manager's graph with a resolver for it, ready for queries without
    // further set-up.
    EXPECT_EQ(selector.CurrentContext().Graph(), &Graph("Chain"));
    EXPECT_TRUE(selector.CurrentContext().Resolver().ResolveNext(&Handle("L1")));
    EXPECT_TRUE(selector.GetAdditionalGraphs().empty());
    // With no additional graphs from the selector, the manager's own graph is the only one in use.
    EXPECT_THAT(manager.GetUsedGraphs(), ElementsAre(&Graph("Chain")));
}

} // namespace
} // namespace levels_test
