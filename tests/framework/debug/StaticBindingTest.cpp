// Statically bound debug buttons: the attribute's forms, resolving the stored list (per-panel lists,
// the fallback to the empty name, errors that stop start-up), placing the buttons in a panel's groups,
// and writing the list from the registrations.
#include "DebugTestSupport.h"

#include "engine/app/Startup.h"
#include "engine/core/ContentError.h"
#include "engine/core/Errors.h"
#include "framework/debug/DebugPanelButtonAttribute.h"
#include "framework/debug/DebugPanelProjectSettings.h"
#include "framework/debug/StyleClasses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace debug_test {
namespace {

using namespace quorvel::Core::Runtime::Debugging;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

using Strings = std::vector<std::string>;

// Follows a debug button from a list of method entries, through the binder's static cache, to a
// panel, and then from the registrations back to a settings file. Bind resolves each entry against
// the registered types and sorts the results by panel name; a panel picks up its list as it is
// built, so Bind has to come before MakePanel. Because the cache outlives a test, the tests that
// fill it also reset it, in TearDown or inline. The entries made here all point at the Cheats
// type, so a test needs to give only the method name.
SerializableMethodInfo Entry(const char* method) {
    return {"Tests.Debug", "Tests.Debug.Cheats", method};
}

TEST(DebugPanelButtonAttributeTest, EveryConstructorForm) {
    struct Case {
        DebugPanelButtonAttribute attribute;
        const char* panel;
        const char* tab;
        Strings path;
    };
    // With strings alone, one argument is the path, two are tab and path, and three are panel, tab
    // and path. A path is split at slashes and empty parts are dropped, so "//a//b/" gives a and
    // b, and "/" gives an empty path. The list forms append the button name to the groups: G1, G2
    // and "N" become G1, G2, N.
    const Case cases[] = {
        {DebugPanelButtonAttribute(), "", "", {}},
        {DebugPanelButtonAttribute("G/Button"), "", "", {"G", "Button"}},
        {DebugPanelButtonAttribute("TAB", "G/Button"), "", "TAB", {"G", "Button"}},
        {DebugPanelButtonAttribute("Panel", "TAB", "G/Button"), "Panel", "TAB", {"G", "Button"}},
        {DebugPanelButtonAttribute(Strings{"G1", "G2"}, "N"), "", "", {"G1", "G2", "N"}},
        {DebugPanelButtonAttribute("TAB", Strings{"G1"}, "N"), "", "TAB", {"G1", "N"}},
        {DebugPanelButtonAttribute("Panel", "TAB", Strings{}, "N"), "Panel", "TAB", {"N"}},
        {DebugPanelButtonAttribute("//a//b/"), "", "", {"a", "b"}},
        {DebugPanelButtonAttribute("/"), "", "", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.attribute.debugPanelName, c.panel);
        EXPECT_EQ(c.attribute.tab, c.tab);
        EXPECT_EQ(c.attribute.path, c.path);
        // These two settings are not constructor arguments, so each form has to leave them at the
        // same defaults.
        EXPECT_TRUE(c.attribute.AllowToCreateGroups());
        EXPECT_FALSE(c.attribute.PreferHorizontalGroups());
    }
}

class StaticBinderTest : public ::testing::Test {
protected:
    void TearDown() override { DebugPanelStaticBinder::Reset(); }

    static Strings Methods(const std::vector<DebugPanelStaticBinder::StaticBindedButton>& buttons) {
        Strings out;
        for (const auto& button : buttons) {
            out.push_back(button.info->Name());
        }
        return out;
    }
};

TEST_F(StaticBinderTest, PanelsGetTheirOwnListOrTheSharedOneNeverBoth) {
    // AddMoney and ResetLevel name the panel "DebugPanel", Deep names "Other" and Shared names
    // none. Shared is placed between the first two to show that grouping does not depend on
    // neighbouring entries.
    DebugPanelStaticBinder::Bind({Entry("AddMoney"), Entry("Shared"), Entry("ResetLevel"), Entry("Deep")});
    EXPECT_THAT(Methods(DebugPanelStaticBinder::GetBindingsForPanel("DebugPanel")),
                ElementsAre("AddMoney", "ResetLevel"));
    EXPECT_THAT(Methods(DebugPanelStaticBinder::GetBindingsForPanel("Other")), ElementsAre("Deep"));
    // "Nobody" has no list of its own, so it falls back to the one under the empty name.
    EXPECT_THAT(Methods(DebugPanelStaticBinder::GetBindingsForPanel("Nobody")), ElementsAre("Shared"));
    // The methods come back grouped by panel, not in the order they were bound: Shared was second
    // in the input and is third here.
    EXPECT_THAT(DebugPanelStaticBinder::GetSerializableMethods(),
                ElementsAre(Entry("AddMoney"), Entry("ResetLevel"), Entry("Shared"), Entry("Deep")));

    // A new Bind replaces the previous result. With no shared entry left, the fallback is an empty
    // list and not an error.
    DebugPanelStaticBinder::Bind({Entry("AddMoney")});
    EXPECT_TRUE(DebugPanelStaticBinder::GetBindingsForPanel("Nobody").empty());

    // This fixture does not derive from DebugPanelFixture, so nothing else clears the tally before
    // the count below.
    Cheats::Calls().clear();
    DebugPanelStaticBinder::GetBindingsForPanel("DebugPanel").front().Invoke();
    EXPECT_EQ(Cheats::Calls()["AddMoney"], 1);
}

TEST_F(StaticBinderTest, AnEntryThatDoesNotResolveFailsAndCachesNothing) {
    struct Case {
        SerializableMethodInfo entry;
        const char* message;
    };
    const Case cases[] = {
        {{"Tests.Debug", "Tests.Debug.Gone", "AddMoney"},
         "no type 'Tests.Debug.Gone' in module 'Tests.Debug'"},
        {{"Elsewhere", "Tests.Debug.Cheats", "AddMoney"},
         "no type 'Tests.Debug.Cheats' in module 'Elsewhere'"},
        {Entry("Removed"), "the type has no static method 'Removed'"},
        {Entry("NotMarked"), "the method is not marked with DebugPanelButtonAttribute"},
    };
    for (const Case& c : cases) {
        // Fills the cache with a good entry first, so the emptiness check at the end of the loop
        // proves that a failed Bind also drops what was bound earlier.
        DebugPanelStaticBinder::Bind({Entry("AddMoney")});
        try {
            DebugPanelStaticBinder::Bind({Entry("Shared"), c.entry});
            ADD_FAILURE() << c.message;
        } catch (const engine::InvalidOperationException& error) {
            // The index counts from zero: the valid Shared entry is 0 and the broken one is 1.
            EXPECT_THAT(error.what(), HasSubstr("_staticBindedMethods[1]")) << c.message;
            EXPECT_THAT(error.what(), HasSubstr(c.message));
            EXPECT_THAT(error.what(), HasSubstr("wheelrace --write-debug-bindings"));
        }
        EXPECT_TRUE(DebugPanelStaticBinder::Cache().empty()) << c.message;
    }
}

TEST_F(StaticBinderTest, MarkedMethodsAreCollectedFromTheRegistrations) {
    const std::vector<SerializableMethodInfo> marked = DebugPanelStaticBinder::CollectMarkedMethods();
    // Takes the collected list from AddMoney onwards. If AddMoney had not been collected, find
    // would return the end, the range would be empty and the superset check would fail.
    const std::vector<SerializableMethodInfo> ours(std::find(marked.begin(), marked.end(), Entry("AddMoney")),
                                                   marked.end());
    EXPECT_THAT(ours, ::testing::IsSupersetOf({Entry("AddMoney"), Entry("ResetLevel"), Entry("Shared"),
                                               Entry("Unnamed"), Entry("Deep"), Entry("Strict")}));
    // Checked against the whole list, so NotMarked cannot hide in the part cut off above.
    EXPECT_THAT(marked, ::testing::Not(::testing::Contains(Entry("NotMarked"))));
}

// The start-up step reads the loaded settings; an entry that does not resolve stops start-up.
class StaticBinderStartupTest : public DebugPanelFixture {
protected:
    void UseSettings(const char* file) {
        // Replaces the content root chosen by SetUp, so the file name resolves among the fixtures.
        engine::Assets().SetRoot(std::filesystem::path(QV_SOURCE_DIR) / "tests/fixtures/debug");
        // The result is not needed: loading the asset is what makes it the settings that
        // Init_Build reads.
        engine::Assets().Load(file);
    }
};

TEST_F(StaticBinderStartupTest, StepBindsTheSettingsAndWarnsAboutMarksMissingFromThem) {
    UseSettings("DebugPanelSettings.asset.json");
    const auto steps = engine::StartupRegistry::Global().Steps(engine::StartupMoment::BeforeFirstScene);
    // Only looks for the step by name among those registered; the test then calls Init_Build
    // directly, so no other start-up step runs.
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [](const engine::StartupStepInfo& s) {
        return s.name == "Debugging.DebugPanelStaticBinder.Init_Build";
    }));
    DebugPanelStaticBinder::Init_Build();
    // The settings list just these two. ResetLevel is marked but absent from them, which gives a
    // warning, while an entry that does not resolve throws.
    EXPECT_EQ(DebugPanelStaticBinder::GetSerializableMethods(),
              (std::vector<SerializableMethodInfo>{Entry("AddMoney"), Entry("Shared")}));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Tests.Debug.Cheats.ResetLevel (Tests.Debug)"));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "wheelrace --write-debug-bindings"));
}

TEST_F(StaticBinderStartupTest, StaleSettingsStopTheStep) {
    UseSettings("StaleSettings.asset.json");
    // The expected text names the entry as type, method and module ahead of the reason, so a stale
    // line can be found in the settings.
    EXPECT_THAT([] { DebugPanelStaticBinder::Init_Build(); },
                ::testing::ThrowsMessage<engine::InvalidOperationException>(HasSubstr(
                    "Tests.Debug.Cheats.Removed (Tests.Debug)): the type has no static method 'Removed'")));
    EXPECT_TRUE(DebugPanelStaticBinder::Cache().empty());
}

// Bound buttons on a panel.
class BoundButtonsTest : public DebugPanelFixture {
protected:
    // Builds a panel that asks for the bindings of `bindingName`. `allowGroups` is the panel's own
    // permission to create groups, separate from the one on each attribute.
    DebugPanel& Make(const char* bindingName, bool allowGroups = true) {
        return MakePanel(
            [=](DebugPanel& p) {
                DebugPanel::BindingSettings binding;
                binding._bindingName = bindingName;
                binding._allowToCreateNewGroups = allowGroups;
                p.SetBindingSettings(binding);
            },
            [](DebugPanel& p) {
                // Opened and closed without content, only so that the tab named by ResetLevel's
                // attribute exists when its button is placed.
                p.BeginTabGroup("CHEATS");
                p.EndTabGroup();
            });
    }
};

TEST_F(BoundButtonsTest, ButtonsGoIntoTheirTabsAndCreatedGroups) {
    DebugPanelStaticBinder::Bind({Entry("AddMoney"), Entry("ResetLevel"), Entry("Shared")});
    Make("DebugPanel");
    // No tab: the first tab; a tab name: that tab, ignoring case.
    auto* money = panel->MainTabGroup()->Q<GroupElement>("GroupMoney");
    // The last part of a path is the button's text and the parts before it are groups: "Money/Add
    // Money" gives a group element named "GroupMoney" holding a button "Add Money".
    ASSERT_NE(money, nullptr);
    // Comparing the parent shows that the group sits directly in the tab's content; the query
    // alone would also find a nested one.
    EXPECT_EQ(money->Parent(), panel->MainTabGroup()->ContentContainer());
    auto* add = money->ContentContainer()->Q<engine::uitk::Button>();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->Text(), "Add Money");
    EXPECT_TRUE(add->HasClass(StyleClasses::button));
    EXPECT_FALSE(money->ContentContainer()->HasClass(StyleClasses::horizontalGroup));
    auto* cheats = TabElement::FirstOrDefault(Tabs(), "CHEATS")->Content();
    ASSERT_NE(cheats->Q<GroupElement>("GroupLevel"), nullptr);
    // The shared button is not on a panel that has buttons of its own.
    EXPECT_EQ(Root()->Q<GroupElement>("GroupTools"), nullptr);

    add->Click();
    // Exactly 1, since SetUp emptied the tally and the button was clicked once.
    EXPECT_EQ(Cheats::Calls()["AddMoney"], 1);
}

TEST_F(BoundButtonsTest, PanelWithoutOwnButtonsGetsTheSharedOnes) {
    // AddMoney belongs to "DebugPanel", so it must not appear here; Shared and Unnamed name no
    // panel and make up the fallback list.
    DebugPanelStaticBinder::Bind({Entry("AddMoney"), Entry("Shared"), Entry("Unnamed")});
    Make("SomethingElse");
    auto* tools = panel->MainTabGroup()->Q<GroupElement>("GroupTools");
    // Buttons are placed in bound order: Shared's group comes first in the tab, which puts
    // Unnamed's button at index 1.
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->ContentContainer()->ChildAt(0)->Text(), "Shared Button");
    // An empty path names the button after the method.
    EXPECT_EQ(panel->MainTabGroup()->ContentContainer()->ChildAt(1)->Text(), "Unnamed");
    EXPECT_EQ(Root()->Q<GroupElement>("GroupMoney"), nullptr);
}

TEST_F(BoundButtonsTest, ExistingGroupsAreFoundAndHorizontalOnesMadeWhenPreferred) {
    DebugPanelStaticBinder::Bind({Entry("Deep")});
    MakePanel(
        [](DebugPanel& p) {
            DebugPanel::BindingSettings binding;
            binding._bindingName = "Other";
            p.SetBindingSettings(binding);
        },
        [](DebugPanel& p) {
            // The provider makes group A before the bound buttons are placed. Deep's path is A, B,
            // Deep, so A is found and only B has to be created.
            ContentProvider::Group a(p, GroupOptions::Vertical, "A");
            p.AddLabel("already here");
        });
    auto* a = panel->MainTabGroup()->Q<GroupElement>("GroupA");
    // Had A been created again instead of found, there would be three groups.
    ASSERT_EQ(panel->MainTabGroup()->QueryAll<GroupElement>().size(), 2u); // A and the B made inside it
    auto* b = a->Q<GroupElement>("GroupB");
    ASSERT_NE(b, nullptr);
    // Deep's attribute prefers horizontal groups, and this applies to the B created for it.
    EXPECT_TRUE(b->ContentContainer()->HasClass(StyleClasses::horizontalGroup));
    EXPECT_EQ(b->ContentContainer()->ChildAt(0)->Text(), "Deep");
}

TEST_F(BoundButtonsTest, MissingHierarchyWithoutCreationIsLoggedAndSkipped) {
    DebugPanelStaticBinder::Bind({Entry("Strict")});
    // The panel allows new groups here but Strict's attribute forbids them. The second half of the
    // test turns this round, and either refusal is enough to skip the button.
    Make("Strict");
    EXPECT_TRUE(log.Contains(engine::LogType::Error,
                             "Missing hierarchy for Tab/Missing/Strict. You might want to enable "
                             "_allowToCreateNewGroups"));
    EXPECT_EQ(Root()->Q<GroupElement>("GroupMissing"), nullptr);
    EXPECT_EQ(Root()->Q<engine::uitk::Button>("Strict"), nullptr);
    // The refused button has not added a tab or changed the selection either.
    EXPECT_THAT(TabNames(), ElementsAre("TabCOMMANDS*", "TabCHEATS", "TabCONSOLE"));

    // Emptied so that the check below sees only what the second panel logs.
    log.Clear();
    DebugPanelStaticBinder::Bind({Entry("AddMoney")});
    // Builds a second object and points `panel` at it. AddMoney's attribute keeps the default that
    // allows groups, so the refusal comes from the panel's setting.
    Make("DebugPanel", false);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Missing hierarchy for Tab/Money/Add Money."));
}

TEST_F(BoundButtonsTest, StaticBindingCanBeSwitchedOff) {
    DebugPanelStaticBinder::Bind({Entry("AddMoney")});
    MakePanel([](DebugPanel& p) { p.SetUseStaticBinding(false); });
    EXPECT_EQ(Root()->Q<GroupElement>("GroupMoney"), nullptr);
}

class WriteDebugBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The directory is named after the running test, so the two tests here do not touch each
        // other's file.
        file = std::filesystem::temp_directory_path() /
               ("debug-bindings-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "/DebugPanelSettings.asset.json");
        // Clears what an interrupted run may have left. The directory is then absent, so the first
        // test also shows that WriteDebugBindings can start without it.
        std::filesystem::remove_all(file.parent_path());
    }
    void TearDown() override { std::filesystem::remove_all(file.parent_path()); }

    engine::Json Read() const {
        std::ifstream in(file);
        return engine::Json::parse(in);
    }

    std::filesystem::path file;
};

TEST_F(WriteDebugBindingsTest, WritesEveryMarkedMethodAndKeepsTheFilesIdentity) {
    const std::size_t count = WriteDebugBindings(file);
    // Kept from before the second write, as the reference for the identity check at the end.
    const engine::Json first = Read();
    EXPECT_EQ(first["$type"], "quorvel.Core.Runtime.Debugging.DebugPanelProjectSettings");
    EXPECT_EQ(first["_staticBindedMethods"].size(), count);
    // The number returned, the list in the file and the marks in the registrations must all agree.
    EXPECT_EQ(count, DebugPanelStaticBinder::CollectMarkedMethods().size());

    // The file loads as a settings asset whose list binds cleanly and gives the same methods back.
    {
        // A separate database rooted at the temporary directory. `settings` is a reference to an
        // asset loaded through it, so it is used only inside this block.
        engine::AssetDatabase assets(file.parent_path());
        const auto& settings = assets.Load<DebugPanelProjectSettings>("DebugPanelSettings.asset.json");
        // Loading the asset is enough to make it the one that Get returns.
        EXPECT_EQ(DebugPanelProjectSettings::Get(), &settings);
        EXPECT_EQ(settings.StaticBindedMethods(), DebugPanelStaticBinder::CollectMarkedMethods());
        DebugPanelStaticBinder::Bind(settings.StaticBindedMethods());
        // Only the sizes are compared, because the binder hands methods back grouped by panel and
        // the order may differ from the file's.
        EXPECT_EQ(DebugPanelStaticBinder::GetSerializableMethods().size(), count);
        // This fixture's TearDown removes files but leaves the binder alone, so the bindings are
        // dropped here before they can reach another test.
        DebugPanelStaticBinder::Reset();
    }

    // Writes over the existing file. The identifier has to survive, since a new one would make the
    // same settings look like a different asset.
    WriteDebugBindings(file);
    EXPECT_EQ(Read()["$guid"], first["$guid"]);
}

TEST_F(WriteDebugBindingsTest, RefusesAFileThatIsNotASettingsAssetAndLeavesIt) {
    struct Case {
        const char* text;
        bool notJson; // a ContentError; otherwise an engine::Exception
        const char* message;
    };
    // The first text is sound JSON of another asset type. The second has the right type but a
    // number beyond the range of a double, which ends near 1.8e308, and the third breaks off
    // inside the object.
    const Case cases[] = {
        {R"({"$type": "engine.uitk.StyleSheet", "$guid": "x"})", false, "is not a"},
        {R"({"$type": "quorvel.Core.Runtime.Debugging.DebugPanelProjectSettings", "_scale": 1e999})", true,
         "malformed JSON: number overflow parsing '1e999'"},
        {R"({"$type": "quorvel.Core.Runtime.Debugging.DebugPanelProjectSettings",)", true,
         "malformed JSON: parse error"},
    };
    // SetUp removed this directory, and an ofstream does not create missing directories.
    std::filesystem::create_directories(file.parent_path());
    for (const Case& c : cases) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before WriteDebugBindings opens the file.
        std::ofstream(file, std::ios::trunc) << c.text;
        try {
            WriteDebugBindings(file);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const engine::ContentError& error) {
            // Both handlers check `notJson`, so a case that throws the wrong kind of error fails
            // even if its message matches.
            EXPECT_TRUE(c.notJson) << error.what();
            // Path and reason are matched as one string here, which fixes their order; the handler
            // below looks for them separately.
            EXPECT_THAT(error.what(), HasSubstr(file.string() + ": " + c.message));
        } catch (const engine::Exception& error) {
            EXPECT_FALSE(c.notJson) << error.what();
            EXPECT_THAT(error.what(), HasSubstr(file.string()));
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
        std::ifstream in(file);
        // Compares the full text, so even a rewrite that changed only the formatting would fail.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.text)
            << "the file is left as it was";
    }
}

} // namespace
} // namespace debug_test
