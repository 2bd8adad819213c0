// The layout pass: columns and rows, stretching, growth, wrapping, margins and padding, absolute
// children, text wrapping and scrolling.
#include "engine/uitk/Label.h"
#include "engine/uitk/ScrollView.h"
#include "engine/uitk/TextLayout.h"

#include "UitkTestSupport.h"

#include <gtest/gtest.h>

namespace engine::uitk {
namespace {

using test::PanelFixture;

// Checks the layout pass by building small element trees under the content layer of a 400 by 800
// panel and comparing the results with figures worked out by hand. The tests add elements, call
// f.panel.Update() and then read rectangles or text lines, because a change to a style, text or
// scroll offset reaches the layout in that call. SetUp puts in a text measurer with fixed
// character widths, so the expected text sizes do not depend on a real font.
class LayoutTest : public ::testing::Test {
protected:
    // Every character 10 px wide, lines 20 px tall at font size 20 (factor 1): easy numbers.
    void SetUp() override {
        // Width comes from the byte count alone, whatever the font size: "ccc" is 30 px. Tests
        // that check text heights set the font size to 20 themselves.
        SetTextMeasurer(
            {[](std::string_view text, float, bool) { return 10.0f * static_cast<float>(text.size()); },
             1.0f});
    }
    // The measurer is set outside the fixture object, so without this reset it would stay in place
    // for later tests in the same process.
    void TearDown() override { ResetTextMeasurer(); }

    // The style is set inline, where it wins over sheet rules for the same property.
    Element* Box(Element& parent, const char* name, const char* style) {
        auto* e = parent.AddNew<Element>(name);
        e->SetInlineStyle(StyleDeclarations::Parse(style));
        return e;
    }

    PanelFixture f;
};

// Down the column: padding 10 plus A's top margin 5 gives y 15; A ends at 65 and its bottom margin
// puts B at 70; B ends at 100, where the label starts. Across, 400 less the padding leaves 380,
// and B is centred at 10 + (380 - 100) / 2 = 150.
TEST_F(LayoutTest, ColumnStretchesAcrossAndStacksAlong) {
    f.root.SetInlineStyle(StyleDeclarations::Parse(R"({"padding": 10, "font-size": 20})"));
    auto* a = Box(f.root, "A", R"({"height": 50, "margin": [5, 0, 5, 0]})");
    auto* b = Box(f.root, "B", R"({"height": 30, "width": 100, "align-self": "center"})");
    auto* c = f.root.AddNew<Label>("hello");
    f.panel.Update();
    EXPECT_EQ(f.root.LayoutRect(), Rect(0, 0, 400, 800)); // a layer fills the panel
    EXPECT_EQ(a->LayoutRect(), Rect(10, 15, 380, 50));
    EXPECT_EQ(b->LayoutRect(), Rect(150, 70, 100, 30));
    EXPECT_EQ(c->LayoutRect(), Rect(10, 100, 380, 20));
}

// Growth shares out what fixed sizes leave. Fill gets 800 - 100 = 700 px of height. In its row,
// One takes 100 of 400 and the remaining 300 is split 3 to 1, giving 225 and 75.
TEST_F(LayoutTest, GrowShareSpaceInColumnsAndRows) {
    auto* top = Box(f.root, "Top", R"({"height": 100})");
    auto* fill = Box(f.root, "Fill", R"({"flex-grow": 1, "flex-direction": "row"})");
    auto* one = Box(*fill, "One", R"({"width": 100})");
    auto* two = Box(*fill, "Two", R"({"flex-grow": 3})");
    auto* three = Box(*fill, "Three", R"({"flex-grow": 1})");
    f.panel.Update();
    EXPECT_EQ(top->LayoutRect(), Rect(0, 0, 400, 100));
    EXPECT_EQ(fill->LayoutRect(), Rect(0, 100, 400, 700));
    EXPECT_EQ(one->LayoutRect(), Rect(0, 100, 100, 700)); // rows stretch children across
    EXPECT_EQ(two->LayoutRect(), Rect(100, 100, 225, 700));
    EXPECT_EQ(three->LayoutRect(), Rect(325, 100, 75, 700));
}

TEST_F(LayoutTest, RowsWrapOntoNewLines) {
    auto* row =
        Box(f.root, "Row", R"({"flex-direction": "row", "flex-wrap": "wrap", "align-items": "flex-start"})");
    std::vector<Element*> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(Box(*row, "I", R"({"width": 150, "height": 40, "margin": [0, 5, 0, 5]})"));
    }
    f.panel.Update();
    // 160 px per item in 400 px: two per line.
    EXPECT_EQ(items[0]->LayoutRect(), Rect(5, 0, 150, 40));
    EXPECT_EQ(items[1]->LayoutRect(), Rect(165, 0, 150, 40));
    EXPECT_EQ(items[2]->LayoutRect(), Rect(5, 40, 150, 40));
    EXPECT_EQ(items[4]->LayoutRect(), Rect(5, 80, 150, 40));
    // Row has no height of its own, so it takes that of its lines: five items make three lines of
    // 40.
    EXPECT_FLOAT_EQ(row->LayoutRect().Height(), 120.0f);
}

// The long word does not fill up the line of "ccc", though four of its characters would fit there.
// It starts a new line and is cut after 8 characters, 80 px. Four lines of 20 px give the label's
// height.
TEST_F(LayoutTest, TextWrapsToTheContentWidth) {
    auto* column = Box(f.root, "Column", R"({"font-size": 20, "width": 100, "padding": [0, 10]})");
    auto* label = column->AddNew<Label>("aaa bbb ccc dddddddddddd");
    f.panel.Update();
    // 80 px of content: "aaa bbb" fits (70), "ccc" goes on, the long word breaks between characters.
    const TextBlock& text = label->TextLines();
    ASSERT_EQ(text.lines.size(), 4u);
    EXPECT_EQ(text.lines[0].runs[0].text, "aaa bbb");
    EXPECT_EQ(text.lines[1].runs[0].text, "ccc");
    EXPECT_EQ(text.lines[2].runs[0].text, "dddddddd");
    EXPECT_EQ(text.lines[3].runs[0].text, "dddd");
    EXPECT_FLOAT_EQ(label->LayoutRect().Height(), 80.0f);
    label->EditInlineStyle().Set(StyleProperty::WhiteSpace, WhiteSpace::NoWrap);
    f.panel.Update();
    EXPECT_EQ(label->TextLines().lines.size(), 1u);
}

// The line break falls inside the coloured span, so the red carries over to "stack" on the second
// line. The square brackets and quotes are plain text and must come through unchanged.
TEST_F(LayoutTest, RichTextRunsKeepTheirColours) {
    f.root.SetInlineStyle(StyleDeclarations::Parse(R"({"font-size": 20})"));
    auto* label = f.root.AddNew<Label>("<color=red>[E] \"x\"\nstack</color> done");
    f.panel.Update();
    const TextBlock& text = label->TextLines();
    ASSERT_EQ(text.lines.size(), 2u);
    EXPECT_EQ(text.lines[0].runs[0].text, "[E] \"x\"");
    EXPECT_EQ(text.lines[0].runs[0].style.color, Color::Red());
    ASSERT_EQ(text.lines[1].runs.size(), 2u);
    EXPECT_EQ(text.lines[1].runs[1].text, " done");
    EXPECT_FALSE(text.lines[1].runs[1].style.color.has_value());
    // "stack" is 5 characters, so the next run starts at 50.
    EXPECT_FLOAT_EQ(text.lines[1].runs[1].x, 50.0f);
}

// Offsets count from the inside of the border and ignore the padding of 10. That area runs from 2
// to 398 across and 2 to 198 down, so Corner is at 398 - 5 - 20 = 373 and 198 - 5 - 10 = 183. Span
// has no width; its left and right offsets stretch it to 396.
TEST_F(LayoutTest, AbsoluteChildrenSitAtTheirOffsets) {
    auto* holder = Box(f.root, "Holder", R"({"height": 200, "padding": 10, "border-width": 2})");
    auto* corner = Box(*holder, "Corner",
                       R"({"position": "absolute", "right": 5, "bottom": 5, "width": 20, "height": 10})");
    auto* span =
        Box(*holder, "Span", R"({"position": "absolute", "left": 0, "right": 0, "top": 0, "height": 4})");
    f.panel.Update();
    EXPECT_EQ(corner->LayoutRect(), Rect(373, 183, 20, 10));
    EXPECT_EQ(span->LayoutRect(), Rect(2, 2, 396, 4));
}

TEST_F(LayoutTest, ScrollOffsetMovesChildrenAndIsClamped) {
    auto* view = f.root.AddNew<ScrollView>();
    view->SetInlineStyle(StyleDeclarations::Parse(R"({"height": 100})"));
    std::vector<Element*> rows;
    for (int i = 0; i < 10; ++i) {
        rows.push_back(Box(*view, "R", R"({"height": 50})"));
    }
    f.panel.Update();
    // Ten rows of 50 make 500 px of content, and the view shows 100 of it.
    EXPECT_FLOAT_EQ(view->MaxScrollOffset().y, 400.0f);
    view->SetScrollOffset({0, 120});
    f.panel.Update();
    // Row 3 starts at 150 in the content, less the offset of 120.
    EXPECT_FLOAT_EQ(rows[3]->LayoutRect().Y(), 30.0f);
    view->ScrollToEnd();
    f.panel.Update();
    EXPECT_FLOAT_EQ(view->ScrollOffset().y, 400.0f);
    EXPECT_FLOAT_EQ(rows[9]->LayoutRect().YMax(), 100.0f);
    // Row 1 lies above the visible part, so the view moves back until the row's top edge, at 50,
    // meets its own. The offset changes at once, without an Update.
    view->ScrollTo(*rows[1]);
    EXPECT_FLOAT_EQ(view->ScrollOffset().y, 50.0f);
}

TEST_F(LayoutTest, OnlyChangesRunAnotherPass) {
    auto* label = f.root.AddNew<Label>("x");
    f.panel.Update();
    // The count is compared with this starting value, so the test does not depend on how many
    // passes the first Update needs.
    const std::uint64_t passes = f.panel.LayoutPasses();
    f.panel.Update();
    EXPECT_EQ(f.panel.LayoutPasses(), passes);
    label->SetText("y");
    f.panel.Update();
    EXPECT_EQ(f.panel.LayoutPasses(), passes + 1);
}

} // namespace
} // namespace engine::uitk
