// The element kinds' behaviour: buttons, repeat buttons and their timing, toggles, collapsible sections,
// dropdowns (choices refreshed on press, the pop-up list) and list views that make rows only for what is
// in view.
#include "engine/uitk/Button.h"
#include "engine/uitk/CollapsibleSection.h"
#include "engine/uitk/Dropdown.h"
#include "engine/uitk/Label.h"
#include "engine/uitk/ListView.h"
#include "engine/uitk/RepeatButton.h"
#include "engine/uitk/Toggle.h"

#include "UitkTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::uitk {
namespace {

using test::PanelFixture;

// Controls are added to a panel fixture, laid out by Update, and driven by pointer calls and Tick.
// Time is passed in by the tests as seconds, so the repeat timing is exact and needs no real
// waiting, while RepeatButton takes its delay and interval in milliseconds. A layout rectangle is
// current only after an Update, which is why that call comes before positions are read or a new
// pop-up is clicked. The list tests share a fixture that counts how many rows are made and how
// often they are bound.
constexpr double kFrame = 1.0 / 60.0;

TEST(ButtonTest, ClickNeedsPressAndReleaseOverIt) {
    PanelFixture f;
    auto* button = f.Add<Button>("Go");
    int clicks = 0;
    button->Clicked().Add([&] { ++clicks; });
    f.Click(*button);
    EXPECT_EQ(clicks, 1);
    // Released elsewhere: no click.
    const Vector2 at = button->LayoutRect().Center();
    f.panel.PointerDown(at, 0.0);
    f.panel.PointerUp({at.x, 700.0f});
    EXPECT_EQ(clicks, 1);
    // A disabled button ignores a full click, so the count stays at 1.
    button->SetEnabled(false);
    f.Click(*button);
    EXPECT_EQ(clicks, 1);
}

TEST(ButtonTest, PressOnLabelInsideReachesTheButton) {
    PanelFixture f;
    auto* button = f.Add<Button>();
    auto* label = button->AddNew<Label>("inner");
    int clicks = 0;
    std::vector<std::string> heard;
    button->Clicked().Add([&] { ++clicks; });
    label->PointerDown().Add(
        [&](const PointerEventArgs& args) { heard.push_back("label:" + args.target->Name()); });
    button->PointerDown().Add([&](const PointerEventArgs&) { heard.push_back("button"); });
    f.panel.Update();
    const Vector2 at = label->LayoutRect().Center();
    // Picking returns the innermost element under the point, so the press starts at the label and
    // has to travel up to reach the button.
    EXPECT_EQ(f.panel.Pick(at), label);
    f.panel.PointerDown(at, 0.0);
    f.panel.PointerUp(at);
    EXPECT_EQ(clicks, 1);
    // The label hears the press before its parent does. Its entry ends at the colon because
    // "inner" is the label's text, and its name is empty.
    EXPECT_EQ(heard, (std::vector<std::string>{"label:", "button"}));
    // Focus goes to the button, although the label was the element hit.
    EXPECT_EQ(f.panel.Focused(), button);
}

// The repeat button acts first after the delay, then on every interval, only while held.
TEST(RepeatButtonTest, ActsAfterDelayThenEveryInterval) {
    PanelFixture f;
    int calls = 0;
    auto* button = f.Add<RepeatButton>(
        "Hold", [&] { ++calls; }, 250, 100);
    f.panel.Update();
    const Vector2 at = button->LayoutRect().Center();
    double now = 0.0;
    f.panel.PointerDown(at, now);
    std::vector<int> callsAt; // after each 50 ms
    for (int frame = 1; frame <= 42; ++frame) {
        now = frame * kFrame;
        f.panel.Tick(now);
        // Three frames of 1/60 s make 50 ms, so 42 frames give 14 samples. The first call falls on
        // frame 15 (0.25 s), which is the fifth sample.
        if (frame % 3 == 0) {
            callsAt.push_back(calls);
        }
    }
    // 0.05 … 0.70 s: first call at 0.25, then 0.35, 0.45, 0.55, 0.65.
    EXPECT_EQ(callsAt, (std::vector<int>{0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}));
    f.panel.PointerUp(at);
    // Frames 43 to 99 run on to 1.65 s. Had the release not ended the repeating, about ten more
    // calls would have come.
    for (int frame = 43; frame < 100; ++frame) {
        f.panel.Tick(frame * kFrame);
    }
    EXPECT_EQ(calls, 5);
}

TEST(RepeatButtonTest, TapShorterThanDelayDoesNothingAndLeavingPauses) {
    PanelFixture f;
    int calls = 0;
    auto* button = f.Add<RepeatButton>(
        "Hold", [&] { ++calls; }, 250, 100);
    f.panel.Update();
    const Vector2 at = button->LayoutRect().Center();
    f.panel.PointerDown(at, 0.0);
    f.panel.Tick(0.1);
    f.panel.PointerUp(at);
    // This is past the 0.25 s delay, but the button was let go at 0.1 s, so the pending first call
    // must be gone.
    f.panel.Tick(0.3);
    EXPECT_EQ(calls, 0);
    // Held, but the pointer is off the button (over an empty part of the panel) when the time comes.
    f.panel.PointerDown(at, 1.0);
    f.panel.PointerMove({at.x, 700.0f});
    // The first call was due at 1.25 s and is held back while the pointer is elsewhere.
    f.panel.Tick(1.3);
    EXPECT_EQ(calls, 0);
    f.panel.PointerMove(at);
    f.panel.Tick(1.36);
    // Both 1.25 s and 1.35 s have passed by now, yet there is a single call: those missed while
    // the pointer was away are not made up.
    EXPECT_EQ(calls, 1);
}

TEST(ToggleTest, ClickFlipsAndNotifies) {
    PanelFixture f;
    auto* toggle = f.Add<Toggle>("Sound", true);
    std::vector<bool> heard;
    toggle->ValueChanged().Add([&](bool v) { heard.push_back(v); });
    // The initial value sets the checked state at once, without a click or a notification.
    EXPECT_TRUE(HasAll(toggle->PseudoStates(), PseudoState::Checked));
    // A click on the inner checkmark counts as one on the toggle. It turns true to false, and the
    // next click turns it back.
    f.Click(toggle->Checkmark());
    f.Click(*toggle);
    toggle->SetValueWithoutNotify(false);
    // Two entries for three changes: the silent setter changed the value but told no listener.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    EXPECT_FALSE(toggle->Value());
    EXPECT_EQ(toggle->LabelText(), "Sound");
}

TEST(CollapsibleSectionTest, HeaderClosesAndOpensTheContent) {
    PanelFixture f;
    auto* section = f.Add<CollapsibleSection>("Group");
    auto* inside = section->AddNew<Label>("inside");
    auto* after = f.Add<Label>("after");
    // A child added to the section is placed in its inner "Content" element, which is what lets
    // the header hide it without hiding itself.
    EXPECT_EQ(inside->Parent()->Name(), "Content");
    f.panel.Update();
    const float openTop = after->LayoutRect().Y();
    f.Click(section->Header());
    EXPECT_FALSE(section->Open());
    // Open() changes with the click, but positions change at the next layout pass.
    f.panel.Update();
    EXPECT_FALSE(inside->DisplayedInHierarchy());
    // Closed content takes up no room, so whatever follows the section moves up.
    EXPECT_LT(after->LayoutRect().Y(), openTop);
    f.Click(section->Header());
    EXPECT_TRUE(section->Open());
}

TEST(DropdownTest, PressFetchesChoicesBeforeTheListOpens) {
    PanelFixture f;
    std::vector<std::string> source{"Low", "High"};
    auto* dropdown = f.Add<Dropdown>("Quality", std::vector<std::string>{}, 0);
    dropdown->SetChoicesSource([&] { return source; });
    std::vector<int> picked;
    dropdown->ValueChanged().Add([&](std::int32_t i) { picked.push_back(i); });
    // The choices started out empty, so "Low" shows that setting the source fetches from it
    // straight away.
    EXPECT_EQ(dropdown->Value(), "Low");

    source.push_back("Ultra"); // the getter now returns a longer list
    // The dropdown keeps its own copy of the choices until it is pressed, so the longer source is
    // not seen yet.
    EXPECT_EQ(dropdown->Choices().size(), 2u);
    f.Click(*dropdown);
    ASSERT_TRUE(dropdown->IsOpen());
    EXPECT_EQ(dropdown->Choices().size(), 3u);
    Element* popup = dropdown->Popup();
    ASSERT_EQ(popup->ChildCount(), 3u);
    EXPECT_EQ(popup->ChildAt(2)->Text(), "Ultra");
    EXPECT_TRUE(popup->ChildAt(0)->HasClass("dropdown-item-selected"));

    // The pop-up's rows were made by the press and need a layout pass before one of them can be
    // clicked.
    f.panel.Update();
    f.Click(*popup->ChildAt(2));
    EXPECT_FALSE(dropdown->IsOpen());
    // One notification with the new index; opening the list and refreshing its choices sent none.
    EXPECT_EQ(picked, std::vector<int>{2});
    EXPECT_EQ(dropdown->Value(), "Ultra");
}

TEST(DropdownTest, PressOutsideClosesWithoutPressingBeneath) {
    PanelFixture f;
    auto* dropdown = f.Add<Dropdown>("", std::vector<std::string>{"A", "B"}, 1);
    auto* below = f.Add<Button>("Below");
    int clicks = 0;
    below->Clicked().Add([&] { ++clicks; });
    f.Click(*dropdown);
    ASSERT_TRUE(dropdown->IsOpen());
    f.panel.Update();
    // The list covers the button; press far away instead.
    f.panel.PointerDown({390.0f, 790.0f}, 0.0);
    f.panel.PointerUp({390.0f, 790.0f});
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(clicks, 0);
    // Closing this way keeps the earlier selection.
    EXPECT_EQ(dropdown->Index(), 1);
}

// Holds a list 300 high over items of mixed height: 90 for indices divisible by ten, 30 for the
// rest. The list's callbacks capture the fixture and read its items by index at binding time, so
// the item count given to the list must not exceed the size of items.
class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        list = f.Add<ListView>();
        list->SetInlineStyle(StyleDeclarations::Parse(R"({"height": 300})"));
        list->SetMakeItem([this] {
            ++made;
            return std::make_unique<Label>();
        });
        list->SetBindItem([this](Element& row, std::size_t index) {
            ++binds;
            row.SetText(items[index]);
            // Every tenth item is three lines tall.
            row.SetInlineStyle(
                StyleDeclarations::Parse(index % 10 == 0 ? R"({"height": 90})" : R"({"height": 30})"));
        });
    }

    // The items are replaced before the count is announced, so a bind never reads past the end.
    // The refresh tells the list that the texts changed, which it does not notice by itself.
    void Fill(std::size_t count) {
        items.clear();
        for (std::size_t i = 0; i < count; ++i) {
            items.push_back("item " + std::to_string(i));
        }
        list->SetItemCount(count);
        list->RefreshItems();
    }

    std::vector<std::size_t> ShownIndices() const {
        std::vector<std::size_t> out;
        for (const auto& row : list->Children()) {
            out.push_back(static_cast<std::size_t>(list->IndexOfRow(*row)));
        }
        // Rows are reused, so the order of the children need not follow the order of the items;
        // sorting makes the result comparable.
        std::sort(out.begin(), out.end());
        return out;
    }

    PanelFixture f;
    ListView* list = nullptr;
    std::vector<std::string> items;
    int made = 0;
    int binds = 0;
};

TEST_F(ListViewTest, MakesRowsOnlyForWhatIsInView) {
    Fill(1000);
    f.panel.Update();
    // 300 px: item 0 (90) and items 1-7 (30 each) fill it exactly.
    EXPECT_EQ(ShownIndices(), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    // 90 + 7 * 30 = 300, so item 8 would start exactly at the lower edge and gets no row.
    EXPECT_EQ(made, 8);
    EXPECT_EQ(list->RowOf(3)->Text(), "item 3");
    EXPECT_FLOAT_EQ(list->RowOf(1)->LayoutRect().Y(), 90.0f);
}

TEST_F(ListViewTest, ScrollingRecyclesRows) {
    Fill(1000);
    f.panel.Update();
    // The counters run on through a test, so the later check compares against this value.
    const int madeBefore = made;
    list->SetScrollOffset({0, 3000});
    f.panel.Update();
    // With 30 high rows, a view of 300 that cuts a row at both ends touches 11 of them at most.
    EXPECT_LE(list->RowCount(), 11u);
    // Going from 8 rows to 11 allows three new ones; the others have to be reused.
    EXPECT_LE(made, madeBefore + 3);
    EXPECT_LT(binds, 40);
    for (const auto& row : list->Children()) {
        const Rect& r = row->LayoutRect();
        EXPECT_TRUE(r.YMax() > 0.0f && r.Y() < 300.0f) << row->Text();
    }
}

TEST_F(ListViewTest, ScrollToLastItemShowsItsBottomWithRealHeights) {
    Fill(101); // item 100 is a tall one
    // An index of -1 stands for the last item. The request comes before the first layout, so it
    // has to be kept until heights are known.
    list->ScrollToItem(-1);
    f.panel.Update();
    Element* last = list->RowOf(100);
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(last->LayoutRect().YMax(), 300.0f);
    EXPECT_FLOAT_EQ(last->LayoutRect().Height(), 90.0f);
    // Aligning the item's bottom must agree with the end of the scroll range, which holds only if
    // the tall last row is counted with its real 90.
    EXPECT_FLOAT_EQ(list->ScrollOffset().y, list->MaxScrollOffset().y);
}

// A list that grows into its parent is first measured without a height: the scroll target must wait for
// the pass that gives it one.
TEST_F(ListViewTest, ScrollTargetSurvivesTheMeasuringPassOfAGrowingParent) {
    list->SetInlineStyle(StyleDeclarations::Parse(R"({"flex-grow": 1})"));
    // The padding leaves the list 300 to grow into, the same height as in the other tests.
    f.root.SetInlineStyle(StyleDeclarations::Parse(R"({"padding-bottom": 500})"));
    Fill(200);
    list->ScrollToItem(-1);
    f.panel.Update();
    EXPECT_FLOAT_EQ(list->LayoutRect().Height(), 300.0f);
    ASSERT_NE(list->RowOf(199), nullptr);
    EXPECT_FLOAT_EQ(list->RowOf(199)->LayoutRect().YMax(), 300.0f);
}

TEST_F(ListViewTest, RefreshRebindsRowsInView) {
    Fill(20);
    f.panel.Update();
    items[2] = "changed";
    f.panel.Update();
    EXPECT_EQ(list->RowOf(2)->Text(), "item 2"); // nothing said the items changed
    list->RefreshItems();
    f.panel.Update();
    EXPECT_EQ(list->RowOf(2)->Text(), "changed");
    // A smaller count drops the rows past it without a refresh, even though items still holds 20
    // strings.
    list->SetItemCount(3);
    f.panel.Update();
    EXPECT_EQ(ShownIndices(), (std::vector<std::size_t>{0, 1, 2}));
}

} // namespace
} // namespace engine::uitk
