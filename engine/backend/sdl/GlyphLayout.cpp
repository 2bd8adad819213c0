// GlyphLayout: line breaking, line metrics and glyph placement.
#include "engine/backend/sdl/GlyphLayout.h"

#include "engine/ui/Text.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Turns text into positioned glyph quads in stages that share `chars_` and `lines_`. Each `Layout`
// overload clears them with `Begin`, decodes text into measured characters with `Append`, then has
// `Finish` break lines, measure them and place the glyphs. `Append` may run several times before
// the one `Finish`, which is how runs of different styles flow into the same lines. Because the
// scratch vectors are members, one object can work on only one layout at a time. `Width` measures
// directly and leaves them untouched.
constexpr unsigned kTabSpaces = 4;
// A line may run over the box by this much before it wraps (rounding of advances).
constexpr float kWrapSlack = 0.01f;

bool IsSpace(unsigned codepoint) {
    return codepoint == ' ' || codepoint == '\t';
}

// ImGui bakes glyph offsets from the line top with the ascent rounded to whole pixels.
float BakedAscent(const ImFont& font) {
    return std::floor(font.Ascent + 0.5f);
}

} // namespace

void GlyphLayout::Layout(std::string_view text, const TextRunStyle& style, Color color, const TextBox& box,
                         GlyphBlock& out) {
    Layout(text, static_cast<float>(style.size), style.bold, style.italic, color, box, out);
}

void GlyphLayout::Layout(std::string_view text, float size, bool bold, bool italic, Color color,
                         const TextBox& box, GlyphBlock& out) {
    Begin(out);
    if (text.empty()) {
        return;
    }
    // `MeasureLine` takes a largest size of zero to mean an empty line, so characters must enter
    // with a positive size.
    const float clamped = std::max(size, 1.0f);
    Append(text, clamped, bold, italic, color);
    Finish(box, clamped, out);
}

void GlyphLayout::Layout(const std::vector<TextRun>& runs, Color color, const TextBox& box, GlyphBlock& out) {
    Begin(out);
    if (runs.empty()) {
        return;
    }
    for (const TextRun& run : runs) {
        Color runColor = color;
        if (run.style.color) {
            runColor = *run.style.color;
            runColor.a *= color.a;
        }
        Append(run.text, static_cast<float>(std::max(run.style.size, 1)), run.style.bold, run.style.italic,
               runColor);
    }
    Finish(box, static_cast<float>(std::max(runs.front().style.size, 1)), out);
}

void GlyphLayout::Begin(GlyphBlock& out) {
    out.glyphs.clear();
    out.size = Vector2();
    out.lines = 0;
    chars_.clear();
    lines_.clear();
}

void GlyphLayout::Append(std::string_view text, float size, bool bold, bool italic, Color color) {
    const ImFont* font = fonts_->Face(bold, italic);
    // Glyph metrics are stored at the face's baked size: text of size 24 from a face baked at 48
    // scales them by 0.5.
    const float scale = size / font->FontSize;
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end) {
        unsigned codepoint = 0;
        const int used = ImTextCharFromUtf8(&codepoint, at, end);
        // Stepping at least one byte keeps the loop moving even if the decoder reports none
        // consumed.
        at += std::max(used, 1);
        // Dropping '\r' makes "\r\n" a single line break.
        if (codepoint == '\r' || codepoint == 0) {
            continue;
        }
        // A newline is kept with zero advance; `Finish` turns it into a line end and never draws
        // it.
        float advance = 0.0f;
        if (codepoint == '\t') {
            advance = font->FindGlyph(' ')->AdvanceX * scale * kTabSpaces;
        } else if (codepoint != '\n') {
            advance = font->FindGlyph(static_cast<ImWchar>(codepoint))->AdvanceX * scale;
        }
        chars_.push_back({codepoint, font, size, advance, color});
    }
}

void GlyphLayout::Finish(const TextBox& box, float firstSize, GlyphBlock& out) {
    // Greedy breaking: at the last space that keeps the line inside the box, else between characters.
    const bool wrap = box.wrap && box.width > 0.0f;
    std::size_t lineStart = 0;
    // `chars_.size()` stands for "no space on this line yet", and is restored whenever a new line
    // starts.
    std::size_t lastSpace = chars_.size();
    float width = 0.0f;
    for (std::size_t i = 0; i < chars_.size(); ++i) {
        const Char& c = chars_[i];
        if (c.codepoint == '\n') {
            lines_.push_back({lineStart, i, 0, 0, 0, 0});
            lineStart = i + 1;
            lastSpace = chars_.size();
            width = 0.0f;
            continue;
        }
        // Spaces never trigger a wrap, so they may hang over the edge. Requiring `i > lineStart`
        // puts at least one character on a line, even in a box narrower than that character. With
        // advances of 10 and a width of 50, "aaa bbb" overflows at the second 'b' (50 + 10): the
        // first line becomes "aaa", and the next starts at the first 'b' with width 10 before the
        // current character is added.
        if (wrap && !IsSpace(c.codepoint) && i > lineStart && width + c.advance > box.width + kWrapSlack) {
            if (lastSpace < chars_.size()) {
                lines_.push_back({lineStart, lastSpace, 0, 0, 0, 0});
                // The space at the break belongs to neither line.
                lineStart = lastSpace + 1;
                width = 0.0f;
                for (std::size_t j = lineStart; j < i; ++j) {
                    width += chars_[j].advance;
                }
            } else {
                lines_.push_back({lineStart, i, 0, 0, 0, 0});
                lineStart = i;
                width = 0.0f;
            }
            lastSpace = chars_.size();
        }
        if (IsSpace(c.codepoint)) {
            lastSpace = i;
        }
        width += c.advance;
    }
    // The last line is added even when it is empty, so "a\n" counts as two lines.
    lines_.push_back({lineStart, chars_.size(), 0, 0, 0, 0});

    float fallbackSize = firstSize;
    float totalHeight = 0.0f;
    float maxWidth = 0.0f;
    for (Line& line : lines_) {
        MeasureLine(line, fallbackSize);
        // Recovers the line's font size for a following empty line. This has to happen before the
        // spacing is applied, or the spacing would compound over consecutive empty lines.
        fallbackSize = line.height / Text::kLineHeight;
        line.height *= box.lineSpacing;
        totalHeight += line.height;
        maxWidth = std::max(maxWidth, line.width);
    }

    const float across = HorizontalFraction(box.alignment);
    // Layout space has y pointing down, so the vertical fraction is flipped into the share of
    // spare height that goes above the text. Spare height may be negative: with a share of 0.5, 30
    // units of text in a box 20 high start at -5, overflowing equally at both ends.
    const float down = 1.0f - VerticalFraction(box.alignment);
    float top = (box.height - totalHeight) * down;
    for (const Line& line : lines_) {
        // Centres the ascent-to-descent span in the line. For height 30, ascent 16 and descent 4
        // the baseline lies 21 below the top, leaving 5 free on either side.
        const float baseline = top + (line.height + line.ascent - line.descent) * 0.5f;
        float x = (box.width - line.width) * across;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Char& c = chars_[i];
            const ImFontGlyph* glyph = c.font->FindGlyph(static_cast<ImWchar>(c.codepoint));
            if (glyph != nullptr && glyph->Visible && !IsSpace(c.codepoint)) {
                const float scale = c.size / c.font->FontSize;
                // Glyph offsets count from the baked line top, so each character steps up from the
                // shared baseline by its own face's rounded ascent. That keeps mixed sizes
                // aligned.
                const float lineTop = baseline - BakedAscent(*c.font) * scale;
                out.glyphs.push_back({{x + glyph->X0 * scale, lineTop + glyph->Y0 * scale},
                                      {x + glyph->X1 * scale, lineTop + glyph->Y1 * scale},
                                      {glyph->U0, glyph->V0},
                                      {glyph->U1, glyph->V1},
                                      c.color});
            }
            x += c.advance;
        }
        top += line.height;
    }
    out.size = Vector2(maxWidth, totalHeight);
    out.lines = static_cast<int>(lines_.size());
}

// Scales advances as `Append` does, but skips control characters other than tab and, unlike the
// line widths from `Finish`, includes trailing spaces.
float GlyphLayout::Width(std::string_view text, float size, bool bold, bool italic) const {
    const ImFont* font = fonts_->Face(bold, italic);
    const float scale = size / font->FontSize;
    float width = 0.0f;
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end) {
        unsigned codepoint = 0;
        at += std::max(ImTextCharFromUtf8(&codepoint, at, end), 1);
        if (codepoint == '\t') {
            width += font->FindGlyph(' ')->AdvanceX * scale * kTabSpaces;
        } else if (codepoint >= ' ') {
            width += font->FindGlyph(static_cast<ImWchar>(codepoint))->AdvanceX * scale;
        }
    }
    return width;
}

void GlyphLayout::MeasureLine(Line& line, float fallbackSize) const {
    std::size_t end = line.end;
    while (end > line.begin && IsSpace(chars_[end - 1].codepoint)) {
        --end;
    }
    float size = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
    float width = 0.0f;
    // Runs to the untrimmed end: trailing spaces add no width, which keeps centred and
    // right-aligned lines true, yet a large one still raises the line's height.
    for (std::size_t i = line.begin; i < line.end; ++i) {
        const Char& c = chars_[i];
        const float scale = c.size / c.font->FontSize;
        size = std::max(size, c.size);
        ascent = std::max(ascent, c.font->Ascent * scale);
        // ImGui stores the descent as a negative number below the baseline, hence the sign change.
        descent = std::max(descent, -c.font->Descent * scale);
        if (i < end) {
            width += c.advance;
        }
    }
    if (size <= 0.0f) {
        // An empty line is as tall as the line before it.
        const ImFont* font = fonts_->Face(false, false);
        const float scale = fallbackSize / font->FontSize;
        size = fallbackSize;
        ascent = font->Ascent * scale;
        descent = -font->Descent * scale;
    }
    line.end = end;
    line.width = width;
    line.height = size * Text::kLineHeight;
    line.ascent = ascent;
    line.descent = descent;
}

} // namespace engine
