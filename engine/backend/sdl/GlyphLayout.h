// GlyphLayout: rich-text runs laid out in a box with the FontSet's faces — word wrapping at the box's width
// (a word longer than a line is broken between characters), hard breaks at '\n', lines as tall as their
// largest run times the engine's line-height factor and the line spacing, runs of different sizes sharing
// one baseline, each line placed by the alignment. The result is glyph quads in layout space: units of
// the box (canvas units, gui pixels or world-text units), origin at the box's top-left, y pointing down.
// Painters map that space onto the screen or into the world.
#pragma once

#include "engine/backend/sdl/FontSet.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextAnchor.h"

#include <string_view>
#include <vector>

namespace engine {

struct GlyphQuad {
    Vector2 min; // top-left corner in layout space
    Vector2 max; // bottom-right corner
    Vector2 uvMin;
    Vector2 uvMax;
    Color color;
};

struct TextBox {
    float width = 0.0f; // 0 or less: no wrapping, alignment around x = 0
    float height = 0.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;
};

struct GlyphBlock {
    std::vector<GlyphQuad> glyphs;
    // The laid-out text's extent: the widest line and the lines' total height.
    Vector2 size;
    int lines = 0;
};

class GlyphLayout {
public:
    explicit GlyphLayout(const FontSet& fonts) : fonts_(&fonts) {}

    // Replaces `out`. A run without a colour of its own takes `color`; a run's colour keeps the alpha of
    // `color` on top of its own (canvas groups fade coloured runs too).
    void Layout(const std::vector<TextRun>& runs, Color color, const TextBox& box, GlyphBlock& out);
    // Plain text of one style.
    void Layout(std::string_view text, const TextRunStyle& style, Color color, const TextBox& box,
                GlyphBlock& out);
    // Plain text at a fractional size (element trees scale their fonts).
    void Layout(std::string_view text, float size, bool bold, bool italic, Color color, const TextBox& box,
                GlyphBlock& out);
    // The advance width of one line of plain text (line ends count as nothing).
    float Width(std::string_view text, float size, bool bold, bool italic = false) const;

private:
    struct Char {
        unsigned codepoint;
        const ImFont* font;
        float size;
        float advance;
        Color color;
    };
    struct Line {
        std::size_t begin;
        std::size_t end; // past the last character drawn (trailing spaces excluded)
        float width;
        float height;
        float ascent;
        float descent;
    };

    void Begin(GlyphBlock& out);
    void Append(std::string_view text, float size, bool bold, bool italic, Color color);
    void Finish(const TextBox& box, float firstSize, GlyphBlock& out);
    void MeasureLine(Line& line, float fallbackSize) const;

    const FontSet* fonts_;
    std::vector<Char> chars_;
    std::vector<Line> lines_;
};

} // namespace engine
