// Texts: rich-text parsing into runs (a table of markup and what it becomes), colour values, stripping,
// the runs of a Text with and without rich text, the preferred-size estimate and bad font sizes.
#include "engine/ui/Text.h"

#include "UiTestSupport.h"
#include "engine/core/Errors.h"
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

// Readable failure messages for run tables.
void PrintTo(const TextRun& run, std::ostream* os) {
    *os << '"' << run.text << "\" size " << run.style.size << (run.style.bold ? " bold" : "")
        << (run.style.italic ? " italic" : "") << (run.style.color ? " " + run.style.color->ToString() : "");
}

namespace {

using Runs = std::vector<TextRun>;

// The defaults equal the base style that ParsesTagsIntoRuns passes to the parser (size 20,
// upright, no colour), so a table row spells out just what its tags change. If one side changes,
// the other has to follow.
TextRun MakeRun(std::string text, int size = 20, bool bold = false, bool italic = false,
                std::optional<Color> color = std::nullopt) {
    // The inner braces fill the style in the order size, bold, italic, colour. An empty colour
    // means the run sets none of its own.
    return {std::move(text), {size, bold, italic, color}};
}

TEST(RichTextTest, ParsesTagsIntoRuns) {
    const Color yellow(1, 1, 0, 1);
    const Color red(1, 0, 0, 1);
    // Each row pairs markup with the complete list of runs, so a missing, extra or wrongly split
    // run fails. Empty text gives no runs at all, not one empty run. Neighbours whose styles come
    // out equal are joined: "#FF0000" and "#f00" are the same red, so x and y become "xy".
    struct Case {
        const char* text;
        Runs runs;
    } cases[] = {
        {"plain", {MakeRun("plain")}},
        {"", {}},
        {"a <b>bold</b> word", {MakeRun("a "), MakeRun("bold", 20, true), MakeRun(" word")}},
        {"<i>lean</i>", {MakeRun("lean", 20, false, true)}},
        {"<b><color=yellow>Manager</color></b>: loaded",
         {MakeRun("Manager", 20, true, false, yellow), MakeRun(": loaded")}},
        {"<color=#FF0000>x</color><color=\"#f00\">y</color>", {MakeRun("xy", 20, false, false, red)}},
        {"<size=36>big</size> <SIZE=8>small</SIZE>", {MakeRun("big", 36), MakeRun(" "), MakeRun("small", 8)}},
        {"<b>x<i>y</i></b>", {MakeRun("x", 20, true), MakeRun("y", 20, true, true)}},
        // Shown as written: unknown, malformed, unclosed, stray and crossed tags, lone brackets.
        {"<u>x</u>", {MakeRun("<u>x</u>")}},
        {"<size=big>x</size>", {MakeRun("<size=big>x</size>")}},
        {"<color=#12>x</color>", {MakeRun("<color=#12>x</color>")}},
        {"<b>open", {MakeRun("<b>open")}},
        {"stray</i>", {MakeRun("stray</i>")}},
        {"<b><i>x</b></i>", {MakeRun("<b>"), MakeRun("x</b>", 20, false, true)}},
        {"1 < 2 > 0", {MakeRun("1 < 2 > 0")}},
    };
    for (const Case& c : cases) {
        // Adds the row's markup to a failure message, since all the rows share one assertion.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseRichText(c.text, {20, false, false, std::nullopt}), c.runs);
    }
}

TEST(RichTextTest, ReadsColourValuesAndStripsTags) {
    Color color;
    ASSERT_TRUE(TryParseRichTextColor("#80FF0040", color));
    // The eight digits are red, green, blue, then alpha: 0x80 is 128 and 0x40 is 64, each divided
    // by 255.
    EXPECT_EQ(color, Color(128 / 255.0f, 1, 0, 64 / 255.0f));
    ASSERT_TRUE(TryParseRichTextColor("#fff8", color));
    // In the short form each digit is doubled, so the alpha digit 8 becomes 0x88 and not 0x80.
    EXPECT_EQ(color, Color(1, 1, 1, 0x88 / 255.0f));
    ASSERT_TRUE(TryParseRichTextColor("Orange", color));
    EXPECT_EQ(color, Color(1, 0xA5 / 255.0f, 0, 1));
    EXPECT_FALSE(TryParseRichTextColor("#GG0000", color));
    EXPECT_FALSE(TryParseRichTextColor("beige", color));

    // Stripping follows the parser's rule: recognised tags go, while an unknown one such as <u>
    // stays as text.
    EXPECT_EQ(StripRichText("<b><color=yellow>Manager</color></b>: <u>x</u>"), "Manager: <u>x</u>");
}

using TextTest = test::UiTest;

TEST_F(TextTest, RunsFollowTheTextAndItsStyle) {
    Text* text = MakeGraphic<Text>("Text", &MakeCanvas()->GetRectTransform(), {0, 0}, {400, 100});
    text->SetFontSize(30);
    text->SetText("Level <b>07</b>");
    EXPECT_EQ(text->Runs(), (Runs{MakeRun("Level ", 30), MakeRun("07", 30, true)}));

    text->SetBold(true);
    // With a bold base the <b> tag changes nothing, so the two runs from before merge into one.
    EXPECT_EQ(text->Runs(), (Runs{MakeRun("Level 07", 30, true)}));

    text->SetRichText(false);
    EXPECT_EQ(text->Runs(), (Runs{MakeRun("Level <b>07</b>", 30, true)}));
}

TEST_F(TextTest, EstimatesItsPreferredSize) {
    Text* text = MakeGraphic<Text>("Text", &MakeCanvas()->GetRectTransform(), {0, 0}, {400, 100});
    text->SetFontSize(20);
    // Empty text measures zero in both directions; it does not count as one blank line.
    EXPECT_EQ(text->PreferredSize(), Vector2(0, 0));

    text->SetText("1.5k");
    EXPECT_FLOAT_EQ(text->PreferredWidth(), 4 * 20 * Text::kAdvance);
    EXPECT_FLOAT_EQ(text->PreferredHeight(), 20 * Text::kLineHeight);

    // Code points, not bytes; the widest line; each line as tall as its largest size.
    text->SetText("\xC3\xA9t\xC3\xA9\n<size=40>ab</size>");
    // The first line is 3 code points in 5 bytes, so 3 * 20 = 60, and the second is 2 * 40 = 80
    // and wins. Counting bytes would give 5 * 20 = 100 and fail here.
    EXPECT_FLOAT_EQ(text->PreferredWidth(), 2 * 40 * Text::kAdvance);
    EXPECT_FLOAT_EQ(text->PreferredHeight(), (20 + 40) * Text::kLineHeight);
}

TEST_F(TextTest, RefusesAFontSizeBelowOne) {
    Text* text = MakeGraphic<Text>("Text", &MakeCanvas()->GetRectTransform(), {0, 0}, {400, 100});
    EXPECT_THROW(text->SetFontSize(0), ArgumentOutOfRangeException);
    // The refused call leaves the size as it was, here the default of 14.
    EXPECT_EQ(text->FontSize(), 14);
}

} // namespace
} // namespace engine
