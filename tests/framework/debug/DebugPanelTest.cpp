// The debug panel on the game's own template and style sheet: initialisation, tabs, groups and every Add
// operation, show and hide by key and by several fingers, misuse reported in the log, and the console.
#include "DebugTestSupport.h"

#include "engine/app/Screen.h"
#include "engine/core/Instantiate.h"
#include "engine/input/Input.h"
#include "engine/scene/Template.h"
#include "engine/uitk/ElementDrawList.h"
#include "engine/uitk/ListView.h"
#include "engine/uitk/Panel.h"
#include "framework/debug/ConsoleElement.h"
#include "framework/debug/DebugPanelProjectSettings.h"
#include "framework/debug/StyleClasses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace debug_test {
namespace {

using namespace quorvel::Core::Runtime::Debugging;
using engine::uitk::Element;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Builds a panel in a test engine and examines it from outside, through element names and classes,
// the draw list, the log and the callbacks of its controls. MakePanel takes one function that
// changes the settings before the panel starts and one that supplies its content, and tests keep
// pointers to the elements made there for later checks. Keys, touches and taps drive it, with
// frames run in between so that input and layout take effect.
class DebugPanelTest : public DebugPanelFixture {};

TEST_F(DebugPanelTest, DefaultsStartHiddenAndEscapeShowsCommandsThenConsole) {
    MakePanel();
    RunFrame();
    EXPECT_FALSE(panel->IsDrawing());
    EXPECT_FALSE(Root()->Visible());
    // Being hidden must reach the drawing too: the panel leaves nothing in the draw list.
    EXPECT_TRUE(engine::uitk::ElementDrawList::Build().empty());

    PressKey(engine::KeyCode::Escape);
    EXPECT_TRUE(panel->IsDrawing());
    // The star marks the selected tab.
    EXPECT_THAT(TabNames(), ElementsAre("TabCOMMANDS*", "TabCONSOLE"));
    // The selected tab's group shows; the console's is hidden and disabled.
    EXPECT_FALSE(panel->MainTabGroup()->HasClass(StyleClasses::hidden));
    EXPECT_TRUE(panel->ConsoleGroup()->HasClass(StyleClasses::hidden));
    EXPECT_FALSE(panel->ConsoleGroup()->EnabledSelf());
    EXPECT_EQ(panel->MainTabGroup()->Parent(), panel->ContentRoot());
    EXPECT_EQ(panel->ConsoleGroup()->Name(), "GroupCONSOLE");
    EXPECT_FALSE(engine::uitk::ElementDrawList::Build().empty());

    PressKey(engine::KeyCode::Escape);
    EXPECT_FALSE(panel->IsDrawing());
    // A normal start with a show and a hide must not log an error.
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

TEST_F(DebugPanelTest, SeveralFingersToggleEveryTwentyFirstFrame) {
    MakePanel();
    for (int finger = 0; finger < 3; ++finger) {
        // The touches are fed once and stay down until an Ended event, so the fingers count as
        // held in every frame of the loop.
        engine::Input::Feed(
            engine::TouchEvent{finger, engine::TouchPhase::Began, engine::Vector2(100.0f + finger, 100.0f)});
    }
    std::vector<int> toggles;
    bool drawing = panel->IsDrawing();
    for (int frame = 1; frame <= 64; ++frame) {
        RunFrame();
        // Changes are noted by frame number, so the test sees the rhythm of the toggling and not
        // just the final state.
        if (panel->IsDrawing() != drawing) {
            drawing = panel->IsDrawing();
            toggles.push_back(frame);
        }
    }
    // The first frame toggles, then 20 frames pass without effect and the 21st toggles again: 1,
    // 22, 43, 64. The loop ends on the fourth toggle.
    EXPECT_THAT(toggles, ElementsAre(1, 22, 43, 64));

    // Two fingers are not enough.
    for (int finger = 0; finger < 3; ++finger) {
        // Every finger is lifted by its own id, so the two touches fed later are the only ones
        // down.
        engine::Input::Feed(engine::TouchEvent{finger, engine::TouchPhase::Ended});
    }
    // Thirty frames outlast the pause of 20 after a toggle, so it cannot be that pause which keeps
    // the panel still below.
    RunFrames(30);
    engine::Input::Feed(engine::TouchEvent{7, engine::TouchPhase::Began, engine::Vector2(5.0f, 5.0f)});
    engine::Input::Feed(engine::TouchEvent{8, engine::TouchPhase::Began, engine::Vector2(9.0f, 5.0f)});
    // Whether the panel is shown at this point does not matter; the test asks only that it stays
    // the same.
    const bool before = panel->IsDrawing();
    RunFrames(30);
    EXPECT_EQ(panel->IsDrawing(), before);
}

TEST_F(DebugPanelTest, SwitchedOffInputsDoNothing) {
    MakePanel([](DebugPanel& p) {
        // Starts from default settings, so what is not set here keeps its default value.
        DebugPanel::BaseSettings settings;
        settings.hideButton.enabled = false;
        settings.activateWithMultitouch.enabled = false;
        // Shown from the start, so that a key press or touch that still worked would visibly hide
        // the panel.
        settings.hideAtStart = false;
        p.SetBaseSettings(settings);
    });
    RunFrame();
    EXPECT_TRUE(panel->IsDrawing());
    PressKey(engine::KeyCode::Escape);
    for (int finger = 0; finger < 4; ++finger) {
        engine::Input::Feed(
            engine::TouchEvent{finger, engine::TouchPhase::Began, engine::Vector2(1.0f, 1.0f)});
    }
    // Three frames are enough, because held fingers toggle in the first frame when the input is
    // on. They are also too few for a second toggle that would undo the first.
    RunFrames(3);
    EXPECT_TRUE(panel->IsDrawing());
}

TEST_F(DebugPanelTest, ProviderContentGoesIntoNestedGroupsAndTabs) {
    // Filled in while the panel asks for its content and read after MakePanel returns, when the
    // elements are part of the panel.
    engine::uitk::Button* inner = nullptr;
    engine::uitk::Label* label = nullptr;
    GroupElement* expandable = nullptr;
    GroupElement* cheats = nullptr;
    MakePanel({}, [&](DebugPanel& p) {
        label = p.AddLabel("top");
        {
            // The group is open for as long as this object lives, so the braces set the nesting:
            // what is added inside them lands in the group, and the closing brace ends it.
            ContentProvider::Group row(p, GroupOptions::Horizontal | GroupOptions::Borderless, "Row");
            EXPECT_EQ(p.GetCurrentGroup(), row.Element());
            {
                ContentProvider::Group more(p, GroupOptions::Vertical | GroupOptions::Expandable, "More");
                expandable = more.Element();
                inner = p.AddButton("Inner", [] {});
            }
        }
        // Opened after the row's scope has ended, because a tab can start only when no child group
        // is open. It closes at the end of the function.
        ContentProvider::TabGroup tab(p, "CHEATS");
        cheats = tab.Element();
        p.AddButton("Cheat", [] {});
    });
    GroupElement* main = panel->MainTabGroup();
    // The main tab lays out vertically without being asked. Added elements become children of a
    // group's content container, not of the group itself.
    EXPECT_TRUE(main->ContentContainer()->HasClass(StyleClasses::verticalGroup));
    EXPECT_EQ(label->Parent(), main->ContentContainer());
    // A label gets no style class, unlike the button below.
    EXPECT_TRUE(label->Classes().empty());

    // The element is named "Group" plus the name given to the group, here "Row".
    auto* row = main->Q<GroupElement>("GroupRow");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->HasClass(StyleClasses::group));
    EXPECT_TRUE(row->HasClass(StyleClasses::borderless));
    // The direction class sits on the content container, while the group and borderless classes
    // sit on the group element.
    EXPECT_TRUE(row->ContentContainer()->HasClass(StyleClasses::horizontalGroup));
    EXPECT_FALSE(row->ContentContainer()->HasClass(StyleClasses::verticalGroup));
    EXPECT_EQ(row->ChildAt(0)->Name(), "Label"); // a named group shows its name first
    EXPECT_EQ(row->ChildAt(0)->Text(), "Row");

    ASSERT_NE(expandable, nullptr);
    EXPECT_EQ(expandable->Name(), "GroupMore");
    ASSERT_NE(expandable->Expander(), nullptr);
    EXPECT_EQ(expandable->Expander()->Name(), "Expander");
    EXPECT_TRUE(expandable->Expander()->HasClass(StyleClasses::expander));
    // An expandable group starts open, so its content shows without a click.
    EXPECT_TRUE(expandable->Expander()->Open());
    EXPECT_EQ(expandable->Expander()->Title(), "More");
    EXPECT_EQ(expandable->Q("Label"), expandable->Expander()->Q("Label")); // no label of the group's own
    // The content container of an expandable group lies inside the expander, so the button is both
    // a child of that container and a descendant of the expander.
    EXPECT_TRUE(expandable->Expander()->IsAncestorOf(*inner));
    EXPECT_EQ(inner->Parent(), expandable->ContentContainer());
    EXPECT_TRUE(inner->HasClass(StyleClasses::button));

    // Tabs from the content stand between the main tab and the console, and adding one does not
    // change the selection.
    EXPECT_THAT(TabNames(), ElementsAre("TabCOMMANDS*", "TabCHEATS", "TabCONSOLE"));
    EXPECT_EQ(cheats->Parent(), panel->ContentRoot());
    EXPECT_EQ(cheats->Tab()->Name(), "TabCHEATS");
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

TEST_F(DebugPanelTest, UnclosedTabGroupKeepsItsButtonsAndIsLogged) {
    MakePanel({}, [](DebugPanel& p) {
        // The tab is begun by a plain call without a scope object, so nothing ends it when the
        // function returns.
        p.BeginTabGroup("EXTRA");
        p.AddButton("One", [] {});
        p.AddButton("Two", [] {});
    });
    auto* tab = TabElement::FirstOrDefault(Tabs(), "EXTRA");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->Content()->ContentContainer()->ChildCount(), 2u);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Tab group were not closed with EndTabGroup"));
    // The open tab is reported by its own message and is not counted as an unclosed group as well.
    EXPECT_FALSE(log.Contains("EndGroup called less times than BeginGroup"));
}

TEST_F(DebugPanelTest, NestingMistakesAreLoggedAndRefused) {
    // Both results start as a non-null value that is never dereferenced, so finding nullptr later
    // proves that the call ran and returned it.
    GroupElement* endResult = reinterpret_cast<GroupElement*>(1);
    GroupElement* tabResult = reinterpret_cast<GroupElement*>(1);
    MakePanel({}, [&](DebugPanel& p) {
        endResult = p.EndGroup(); // nothing open in the main tab
        // Left open on purpose. It makes the next call fail and also causes the "less times"
        // message once the content is done.
        p.BeginGroup(GroupOptions::None, "Open");
        tabResult = p.BeginTabGroup("NEVER");
    });
    EXPECT_EQ(endResult, nullptr);
    EXPECT_EQ(tabResult, nullptr);
    // The refused call must not leave a tab behind either.
    EXPECT_EQ(TabElement::FirstOrDefault(Tabs(), "NEVER"), nullptr);
    // Compares as a set, so the order of the messages and any further log lines do not matter.
    EXPECT_THAT(log.Texts(),
                ::testing::IsSupersetOf({
                    "EndGroup called more times than BeginGroup",
                    "BeginTabGroup can only be called inside of root group (When all child groups "
                    "are closed)",
                    "EndGroup called less times than BeginGroup",
                }));
}

TEST_F(DebugPanelTest, EndGroupInAnotherTabNeedsAnOpenGroup) {
    GroupElement* result = reinterpret_cast<GroupElement*>(1);
    MakePanel({}, [&](DebugPanel& p) {
        ContentProvider::TabGroup tab(p, "SECOND");
        // A tab's own group does not count as open for EndGroup, so the call is refused and the
        // tab stays the current group.
        result = p.EndGroup();
        EXPECT_EQ(p.GetCurrentGroup(), tab.Element());
    });
    EXPECT_EQ(result, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "EndGroup called more times than BeginGroup"));
}

TEST_F(DebugPanelTest, MissingContainersStopInitialisation) {
    struct Case {
        const char* templatePath;
        const char* message;
    };
    const Case cases[] = {
        {"NoContent.asset.json", "Query element with name ContentContainer not found"},
        {"NoTabs.asset.json", "Query element with name TabsContainer not found"},
    };
    // Sends the asset paths of the cases to the test fixtures, whose templates each lack one
    // container.
    engine::Assets().SetRoot(std::filesystem::path(QV_SOURCE_DIR) / "tests/fixtures/debug");
    for (const Case& c : cases) {
        // Cleared for each case, so that a message from the previous one cannot satisfy the check.
        log.Clear();
        MakePanel({}, {}, c.templatePath);
        EXPECT_TRUE(log.Contains(engine::LogType::Error, c.message)) << c.templatePath;
        // The containers are looked up before the content is asked for, so the provider is never
        // called.
        EXPECT_EQ(provider->calls, 0) << c.templatePath;
        EXPECT_TRUE(panel->IsDrawing()) << c.templatePath; // not hidden either: initialisation stopped
    }
}

TEST_F(DebugPanelTest, AddOperationsMakeWorkingControls) {
    int clicks = 0;
    std::vector<bool> toggled;
    std::vector<int> picked;
    // The getter below captures this list by reference and returns a copy, so an item added later
    // is seen the next time the getter runs.
    std::vector<std::string> choices{"A", "B"};
    engine::uitk::RepeatButton* repeat = nullptr;
    engine::uitk::Dropdown* dropdown = nullptr;
    engine::uitk::Toggle* toggle = nullptr;
    engine::uitk::Button* button = nullptr;
    MakePanel(
        [](DebugPanel& p) {
            auto settings = p.GetBaseSettings();
            // The controls are tapped below, so the panel has to be on screen without a key press.
            settings.hideAtStart = false;
            p.SetBaseSettings(settings);
        },
        [&](DebugPanel& p) {
            button = p.AddButton("Click", [&] { ++clicks; });
            repeat = p.AddRepeatButton(
                "Hold", [] {}, 0.25f, 0.1f);
            toggle = p.AddToggle("Switch", true, [&](bool v) { toggled.push_back(v); });
            dropdown = p.AddDropdown(
                "Pick", [&] { return choices; }, [&](int i) { picked.push_back(i); }, 1);
        });
    // The delay and interval are given in seconds and held by the element in milliseconds: 0.25
    // becomes 250 and 0.1 becomes 100.
    EXPECT_EQ(repeat->Delay(), 250);
    EXPECT_EQ(repeat->Interval(), 100);
    EXPECT_TRUE(repeat->HasClass(StyleClasses::button));
    EXPECT_TRUE(toggle->HasClass(StyleClasses::toggle));
    EXPECT_TRUE(toggle->Value());
    EXPECT_EQ(toggle->LabelText(), "Switch");
    EXPECT_TRUE(dropdown->HasClass(StyleClasses::dropdown));
    EXPECT_EQ(dropdown->Value(), "B");
    EXPECT_TRUE(picked.empty()); // the initial index is no change

    // A frame runs first so that the controls are laid out before they are tapped.
    RunFrame();
    Tap(*button);
    EXPECT_EQ(clicks, 1);
    Tap(*toggle);
    // The toggle began as true, so one tap reports false. A single entry also shows that setting
    // the initial value did not call back.
    EXPECT_EQ(toggled, std::vector<bool>{false});

    // A longer list from the getter appears the next time the field is pressed.
    choices.push_back("C");
    // Adding to the source list changes nothing by itself; the dropdown keeps its own copy until
    // it is pressed.
    EXPECT_EQ(dropdown->Choices().size(), 2u);
    Tap(*dropdown);
    ASSERT_TRUE(dropdown->IsOpen());
    EXPECT_EQ(dropdown->Choices().size(), 3u);
    // The popup opened just now, so it gets a frame of its own before one of its rows is tapped.
    RunFrame();
    // Row 2 is "C", the item added after the dropdown was built, so the callback's index refers to
    // the refreshed list.
    Tap(*dropdown->Popup()->ChildAt(2));
    EXPECT_EQ(picked, std::vector<int>{2});
    EXPECT_FALSE(dropdown->IsOpen());
}

TEST_F(DebugPanelTest, ClickingTabsSwitchesGroups) {
    MakePanel([](DebugPanel& p) {
        auto settings = p.GetBaseSettings();
        settings.hideAtStart = false;
        p.SetBaseSettings(settings);
    });
    auto* console = TabElement::FirstOrDefault(Tabs(), "CONSOLE");
    int selects = 0;
    // Subscribed after the panel is built, so the count starts with the taps below.
    console->onSelect().Add([&] { ++selects; });
    RunFrame();
    Tap(*console);
    EXPECT_THAT(TabNames(), ElementsAre("TabCOMMANDS", "TabCONSOLE*"));
    // Selecting a tab swaps both marks: the old group becomes hidden and disabled, the new one
    // enabled.
    EXPECT_TRUE(panel->MainTabGroup()->HasClass(StyleClasses::hidden));
    EXPECT_FALSE(panel->MainTabGroup()->EnabledSelf());
    EXPECT_TRUE(panel->ConsoleGroup()->EnabledSelf());
    Tap(*console); // already selected: nothing happens
    EXPECT_EQ(selects, 1);
}

TEST_F(DebugPanelTest, TabNamedAtStartIsSelected) {
    MakePanel([](DebugPanel& p) {
        auto settings = p.GetBaseSettings();
        // Only the switch is turned on. The tab selected is the console, so the default settings
        // already hold its name.
        settings.selectTabWithNameAtStart.enabled = true;
        p.SetBaseSettings(settings);
    });
    EXPECT_THAT(TabNames(), ElementsAre("TabCOMMANDS", "TabCONSOLE*"));
}

TEST_F(DebugPanelTest, WithoutConsoleTheLoggerIsOffAndThereIsNoConsoleTab) {
    MakePanel([](DebugPanel& p) {
        auto settings = p.GetBaseSettings();
        settings.useConsoleTab = false;
        p.SetBaseSettings(settings);
    });
    EXPECT_THAT(TabNames(), ElementsAre("TabCOMMANDS*"));
    // The logger is still there and can be asked for, but it is switched off.
    EXPECT_FALSE(panel->GetLogger()->Enabled());
    // Callers have to expect null here when the console tab is not in use.
    EXPECT_EQ(panel->ConsoleGroup(), nullptr);
}

TEST_F(DebugPanelTest, ConsoleListsTheLogAndScrollsToTheNewestWhenSelected) {
    MakePanel([](DebugPanel& p) {
        auto settings = p.GetBaseSettings();
        settings.hideAtStart = false;
        p.SetBaseSettings(settings);
    });
    // Sixty lines are more than the view holds, so there is something to scroll.
    for (int i = 0; i < 60; ++i) {
        engine::Log::Info("line " + std::to_string(i));
    }
    auto* console = panel->ConsoleGroup()->Q<ConsoleElement>();
    ASSERT_NE(console, nullptr);
    EXPECT_TRUE(console->HasClass(StyleClasses::console));
    EXPECT_EQ(console->ClearButton().Name(), "ClearButton");
    EXPECT_EQ(console->ClearButton().Text(), "Clear");
    engine::uitk::ListView& list = console->List();
    // The items are counted while the console tab is not selected, so logging does not depend on
    // the console being in view.
    EXPECT_EQ(list.ItemCount(), 60u);

    TabElement::FirstOrDefault(Tabs(), "CONSOLE")->Select();
    RunFrame(); // the list is laid out at its size; the scroll asked for runs at the next frame
    RunFrame();
    // The list keeps rows just for what is in view, so a draw list is built before rows are looked
    // up, here and again after the clearing.
    engine::uitk::ElementDrawList::Build();
    ASSERT_NE(list.RowOf(59), nullptr);
    EXPECT_THAT(list.RowOf(59)->Text(), HasSubstr("\"line 59\""));
    EXPECT_LT(list.RowCount(), 60u); // only what is in view
    // At the maximum offset the list stands at its end, where the newest line is.
    EXPECT_FLOAT_EQ(list.ScrollOffset().y, list.MaxScrollOffset().y);

    Tap(console->ClearButton());
    // The button empties the logger itself and not just the rows on display.
    EXPECT_EQ(panel->GetLogger()->CurrentLogsCount(), 0);
    engine::uitk::ElementDrawList::Build();
    EXPECT_EQ(list.RowCount(), 0u);
}

TEST_F(DebugPanelTest, ReEnablingBuildsAgainOnTheSameDocument) {
    MakePanel({}, [](DebugPanel& p) { p.AddButton("Once", [] {}); });
    // Kept from before the switch, because the second build must happen on this same document.
    engine::uitk::Document* document = panel->GetDocument();
    panel->SetEnabled(false);
    // Disabling takes the tabs out of the document, so the next build starts from an empty tab
    // row.
    EXPECT_EQ(TabElement::GetTabs(*document->Root()).size(), 0u);
    panel->SetEnabled(true);
    EXPECT_THAT(TabNames(), ElementsAre("TabCOMMANDS*", "TabCONSOLE"));
    // The main and console groups. Groups left over from the first build would raise the number.
    EXPECT_EQ(document->Root()->QueryAll<GroupElement>().size(), 2u);
    // The content is not kept across the switch; the provider is asked for it again, so its
    // function must be able to run more than once.
    EXPECT_EQ(provider->calls, 2);
    EXPECT_FALSE(panel->IsDrawing()); // hidden at start again, not toggled back on
}

TEST_F(DebugPanelTest, PanelSheetReachesThePanelLevel) {
    auto& sheet = engine::Assets().Load<engine::uitk::StyleSheet>("debug/DebugPanelStyle.asset.json");
    // The sheet is given to the panel before it starts.
    MakePanel([&](DebugPanel& p) { p.SetCurrentStyleSheet(&sheet); });
    // The sheet is attached one level above the document's root, so that is where it must be
    // looked for.
    Element* top = Root()->Parent();
    ASSERT_EQ(top->StyleSheets().size(), 1u);
    EXPECT_EQ(top->StyleSheets()[0].Get(), &sheet);
    panel->SetEnabled(false);
    // Disabling removes the sheet again, so it does not stay behind on an element that the panel
    // does not own.
    EXPECT_TRUE(top->StyleSheets().empty());
}

// The game's content: the object template wires a document, a logger and the panel, and the style sheet
// lays the panel out legibly on a phone-sized window.
TEST_F(DebugPanelTest, ContentTemplateMakesAUsablePanelOnAPhoneSizedWindow) {
    // Set before the template is instantiated, so the first layout is already made for the small
    // window.
    engine::Screen::SetSize(540, 960);
    engine::GameObject* object =
        engine::Instantiate(engine::Templates::Load("debug/DebugPanel.template.json"));
    // Stored in the fixture's member because helpers such as Root() and Tabs() are used below
    // without a call to MakePanel.
    panel = object->GetComponent<DebugPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->IsDrawing());
    PressKey(engine::KeyCode::Escape);
    const std::vector<engine::uitk::ElementDrawItem> items = engine::uitk::ElementDrawList::Build();
    EXPECT_FALSE(items.empty());
    EXPECT_FLOAT_EQ(panel->GetDocument()->GetPanel().Scale(), 0.5f);

    // The panel covers the window; tabs sit in a row at the top; text is at least 14 px at this size.
    EXPECT_EQ(Root()->LayoutRect(), engine::Rect(0, 0, 540, 960));
    auto tabs = TabElement::GetTabs(Tabs());
    ASSERT_EQ(tabs.size(), 2u);
    // Equal tops and a right edge that ends before the next left edge mean the tabs share a row
    // without overlapping.
    EXPECT_FLOAT_EQ(tabs[0]->LayoutRect().Y(), tabs[1]->LayoutRect().Y());
    EXPECT_LT(tabs[0]->LayoutRect().XMax(), tabs[1]->LayoutRect().X());
    EXPECT_GE(tabs[0]->Style().fontSize, 14.0f);
    EXPECT_GE(tabs[0]->LayoutRect().Height(), 30.0f);
    // An almost opaque background keeps the text readable over the game's picture.
    EXPECT_GT(Root()->Style().backgroundColor.a, 0.85f);
    // The content area fills the rest of the window.
    EXPECT_NEAR(panel->ContentRoot()->LayoutRect().YMax(), 960.0f - 12.0f, 1.0f);
    // The size was changed through a static call, so it is put back to the default.
    engine::Screen::Reset();

    // The settings asset of the content binds.
    const auto& settings =
        engine::Assets().Load<DebugPanelProjectSettings>("debug/DebugPanelSettings.asset.json");
    // The list of methods comes from the asset, so a change in the content alone can make this
    // check fail.
    EXPECT_NO_THROW(DebugPanelStaticBinder::Bind(settings.StaticBindedMethods()));
}

} // namespace
} // namespace debug_test
