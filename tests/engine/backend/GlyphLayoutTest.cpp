// Text layout with the window's fonts (CPU only: an ImGui context and its atlas, no GL): wrapping at
// spaces and inside long words, hard breaks and empty lines, alignment in the box, rich-text runs with
// their own colours and sizes on a shared baseline, and widths that match what is drawn.
#include "engine/backend/sdl/GlyphLayout.h"

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace engine {
namespace {

class GlyphLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        context_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(context_);
        fonts = std::make_unique<FontSet>();
        ImGui::GetIO().Fonts->Build();
        layout = std::make_unique<GlyphLayout>(*fonts);
    }
    void TearDown() override {
        layout.reset();
        fonts.reset();
        ImGui::DestroyContext(context_);
    }

    GlyphBlock Lay(std::string_view text, TextBox box, int size = 40) {
        GlyphBlock block;
        TextRunStyle style;
        style.size = size;
        layout->Layout(text, style, Color::White(), box, block);
        return block;
    }

    static float Left(const GlyphBlock& block) {
        float left = 1e9f;
        for (const GlyphQuad& glyph : block.glyphs) {
            left = std::min(left, glyph.min.x);
        }
        return left;
    }
    static float Right(const GlyphBlock& block) {
        float right = -1e9f;
        for (const GlyphQuad& glyph : block.glyphs) {
            right = std::max(right, glyph.max.x);
        }
        return right;
    }

    std::unique_ptr<FontSet> fonts;
    std::unique_ptr<GlyphLayout> layout;

private:
    ImGuiContext* context_ = nullptr;
};

// The box is as wide as `fits` (measured with the same faces), so the breaks do not hang on font metrics.
struct LineCase {
    const char* name;
    const char* text;
    const char* fits; // null: no box width
    bool wrap;
    int lines;
};

class GlyphLayoutLines : public GlyphLayoutTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(GlyphLayoutLines, BreaksWhereTheBoxAndTheTextSay) {
    const LineCase& c = GetParam();
    TextBox box;
    box.width = c.fits != nullptr ? layout->Width(c.fits, 40.0f, false) + 0.5f : 0.0f;
    box.wrap = c.wrap;
    const GlyphBlock block = Lay(c.text, box);
    EXPECT_EQ(block.lines, c.lines);
    EXPECT_NEAR(block.size.y, static_cast<float>(c.lines) * 40.0f * Text::kLineHeight, 1e-3f);
    if (c.wrap && box.width > 0.0f) {
        EXPECT_LE(block.size.x, box.width);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, GlyphLayoutLines,
    ::testing::Values(LineCase{"OneLineFits", "Merge", "Merge", true, 1},
                      LineCase{"WrapsAtTheLastSpaceThatFits", "buy a wheel and merge two", "buy a wheel",
                               true, 3},
                      LineCase{"LongWordBreaksBetweenLetters", "mmmmmmmmmmmm", "mmmm", true, 3},
                      LineCase{"NoWrapKeepsOneLine", "buy a wheel and merge two", "buy a wheel", false, 1},
                      LineCase{"HardBreaks", "one\ntwo\nthree", "one two three", true, 3},
                      LineCase{"EmptyLinesCount", "one\n\nthree\n", "one two three", true, 4},
                      LineCase{"ZeroWidthNeverWraps", "buy a wheel and merge", nullptr, true, 1}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST_F(GlyphLayoutTest, AlignsLinesInTheBox) {
    TextBox box;
    box.width = 600.0f;
    box.height = 300.0f;
    box.alignment = TextAnchor::UpperLeft;
    const GlyphBlock left = Lay("Race", box);
    box.alignment = TextAnchor::MiddleCenter;
    const GlyphBlock centre = Lay("Race", box);
    box.alignment = TextAnchor::LowerRight;
    const GlyphBlock right = Lay("Race", box);

    EXPECT_LT(Left(left), 5.0f);
    EXPECT_NEAR((Left(centre) + Right(centre)) * 0.5f, 300.0f, 3.0f);
    EXPECT_GT(Right(right), 595.0f);
    EXPECT_LE(Right(right), 601.0f);
    // Vertically: top, middle and bottom line boxes.
    const float lineHeight = 40.0f * Text::kLineHeight;
    const auto top = [](const GlyphBlock& block) {
        float y = 1e9f;
        for (const GlyphQuad& glyph : block.glyphs) {
            y = std::min(y, glyph.min.y);
        }
        return y;
    };
    EXPECT_GT(top(left), 0.0f);
    EXPECT_LT(top(left), lineHeight * 0.5f);
    EXPECT_NEAR(top(centre) - top(left), (300.0f - lineHeight) * 0.5f, 0.01f);
    EXPECT_NEAR(top(right) - top(left), 300.0f - lineHeight, 0.01f);
}

TEST_F(GlyphLayoutTest, RichRunsKeepTheirColoursAndShareABaseline) {
    TextRunStyle base;
    base.size = 40;
    const std::vector<TextRun> runs = ParseRichText("ab<color=red><size=80>cd</size></color>", base);
    GlyphBlock block;
    TextBox box;
    box.width = 1000.0f;
    layout->Layout(runs, Color(1.0f, 1.0f, 1.0f, 0.5f), box, block);
    ASSERT_EQ(block.glyphs.size(), 4u);
    EXPECT_EQ(block.glyphs[0].color, Color(1.0f, 1.0f, 1.0f, 0.5f));
    // The tag's colour, faded like the text.
    EXPECT_EQ(block.glyphs[2].color, Color(1.0f, 0.0f, 0.0f, 0.5f));
    // The line is as tall as its largest run; 'b' and 'd' stand on the same baseline.
    EXPECT_NEAR(block.size.y, 80.0f * Text::kLineHeight, 1e-3f);
    EXPECT_NEAR(block.glyphs[1].max.y, block.glyphs[3].max.y, 1.5f);
    EXPECT_GT(block.glyphs[3].max.y - block.glyphs[3].min.y,
              1.8f * (block.glyphs[1].max.y - block.glyphs[1].min.y));
}

TEST_F(GlyphLayoutTest, WidthsAgreeWithTheLaidOutText) {
    TextBox box;
    const GlyphBlock block = Lay("Wheel Race 123", box, 30);
    EXPECT_NEAR(block.size.x, layout->Width("Wheel Race 123", 30.0f, false), 1e-3f);
    EXPECT_GT(layout->Width("Race", 30.0f, true), layout->Width("Race", 30.0f, false));
    EXPECT_NEAR(layout->Width("Race", 60.0f, false), 2.0f * layout->Width("Race", 30.0f, false), 1e-3f);
    EXPECT_EQ(layout->Width("", 30.0f, false), 0.0f);
}

} // namespace
} // namespace engine
