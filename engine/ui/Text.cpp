// Text: string, style, rich-text runs and the preferred-size estimate.
#include "engine/ui/Text.h"

#include "engine/app/Log.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <string_view>
#include <utility>

// Holds a string with its style, splits it into styled runs on demand and estimates the space it
// takes. Setters only store their value; Runs notices a change by comparing the current fields
// with those it last parsed, and PreferredSize feeds its result to EstimateSize.
QV_TYPE(engine::Text, "engine.Text")
    .Base<engine::Graphic>()
    .Module("engine")
    .Field("text", &Self::text_)
    .Field("fontSize", &Self::fontSize_)
    .Field("alignment", &Self::alignment_)
    .Field("bold", &Self::bold_)
    .Field("italic", &Self::italic_)
    .Field("richText", &Self::richText_)
    .Field("lineSpacing", &Self::lineSpacing_)
    .Method("SetText", &Self::SetText)
    .Method("SetFontSize", &Self::SetFontSize);

namespace engine {

namespace {

// In UTF-8, bytes of the form 10xxxxxx continue a character, so a two-byte letter is counted once.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

Text::Text() = default;
Text::~Text() = default;

void Text::SetText(std::string text) {
    text_ = std::move(text);
}

void Text::SetFontSize(std::int32_t size) {
    if (size < 1) {
        throw ArgumentOutOfRangeException("A font size must be 1 or more, not " + std::to_string(size) + ".",
                                          "size");
    }
    fontSize_ = size;
}

void Text::SetBold(bool bold) {
    bold_ = bold;
}
void Text::SetItalic(bool italic) {
    italic_ = italic;
}
void Text::SetRichText(bool richText) {
    richText_ = richText;
}

TextRunStyle Text::BaseStyle() const {
    // Loaded sizes skip SetFontSize, so the size is held to at least 1 here even before OnWake
    // corrects the field.
    return {std::max<std::int32_t>(fontSize_, 1), bold_, italic_, {}};
}

const std::vector<TextRun>& Text::Runs() const {
    const TextRunStyle style = BaseStyle();
    // A rebuild overwrites the same vector, so a reference returned earlier shows the new runs,
    // and references to single runs may dangle.
    if (!runsValid_ || runsText_ != text_ || !(runsStyle_ == style) || runsRich_ != richText_) {
        if (richText_) {
            ParseRichText(text_, style, runs_);
        } else {
            runs_.clear();
            // Empty text yields no runs, which EstimateSize reports as zero size.
            if (!text_.empty()) {
                runs_.push_back({text_, style});
            }
        }
        runsText_ = text_;
        runsStyle_ = style;
        runsRich_ = richText_;
        runsValid_ = true;
    }
    return runs_;
}

Vector2 Text::EstimateSize(const std::vector<TextRun>& runs, std::int32_t baseSize, float lineSpacing) {
    if (runs.empty()) {
        return Vector2::Zero();
    }
    float width = 0.0f;
    float height = 0.0f;
    float lineWidth = 0.0f;
    std::int32_t lineSize = 0; // the largest size on the line so far
    auto endLine = [&] {
        width = std::max(width, lineWidth);
        // A blank line has no character to set its size, so it takes the base size.
        height += static_cast<float>(lineSize > 0 ? lineSize : baseSize) * kLineHeight * lineSpacing;
        lineWidth = 0.0f;
        lineSize = 0;
    };
    for (const TextRun& run : runs) {
        const float advance = static_cast<float>(run.style.size) * (run.style.bold ? kBoldAdvance : kAdvance);
        for (const char c : run.text) {
            if (c == '\n') {
                endLine();
                continue;
            }
            lineSize = std::max(lineSize, run.style.size);
            if (!IsContinuationByte(c)) {
                // Bold "Hi" at size 20 is 2 x 20 x 0.6 = 24 wide and, at spacing 1, 20 x 1.15 = 23
                // high.
                lineWidth += advance;
            }
        }
    }
    // Closes the last line, which has no newline of its own; text ending in a newline therefore
    // counts one more blank line.
    endLine();
    return {width, height};
}

Vector2 Text::PreferredSize() const {
    return EstimateSize(Runs(), BaseStyle().size, lineSpacing_);
}

void Text::OnWake() {
    Graphic::OnWake();
    if (fontSize_ < 1) {
        Log::Warning("Text \"" + Name() + "\": field 'fontSize' is " + std::to_string(fontSize_) +
                     "; a font size must be 1 or more, so 1 is used.");
        fontSize_ = 1;
    }
}

} // namespace engine
