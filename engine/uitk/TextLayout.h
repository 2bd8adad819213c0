// Text layout of interface elements: rich text split into runs, measured and broken into lines. A
// backend that draws with a real font installs its measurer (SetTextMeasurer) so that the lines laid
// out here are the lines it paints; without one, widths are estimated from the font size.
#pragma once

#include "engine/ui/RichText.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::uitk {

// Widths of single-line text (no line ends) at a font size in pixels.
struct TextMeasurer {
    std::function<float(std::string_view text, float fontSize, bool bold)> width;
    // Height of one line as a multiple of the font size.
    float lineHeightFactor = 1.15f;
};

// Process-wide; the default estimates 0.55 (bold 0.6) of the font size per character.
void SetTextMeasurer(TextMeasurer measurer);
void ResetTextMeasurer();
const TextMeasurer& GetTextMeasurer();
float MeasureTextWidth(std::string_view text, float fontSize, bool bold);
float LineHeight(float fontSize);

struct TextLineRun {
    std::string text;
    TextRunStyle style;
    // From the start of the line.
    float x = 0.0f;
    float width = 0.0f;
};

struct TextLine {
    std::vector<TextLineRun> runs;
    // From the top of the block.
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

struct TextBlock {
    std::vector<TextLine> lines;
    float width = 0.0f;
    float height = 0.0f;

    bool Empty() const { return lines.empty(); }
};

struct TextLayoutOptions {
    TextRunStyle base;
    bool richText = true;
    // Break lines at spaces (and inside words longer than a line) to fit this width.
    std::optional<float> wrapWidth;
};

// Lines at every line end, and where the width asks. Empty text gives an empty block.
TextBlock LayoutText(std::string_view text, const TextLayoutOptions& options);

} // namespace engine::uitk
