// Text: a graphic that shows a string in its rectangle, with a font size, alignment, bold and italic,
// and (unless turned off) rich-text tags parsed into styled runs for the painter (RichText.h). The
// preferred size is an estimate from the font size alone — an average advance per character and a line
// height per line — for layout without font metrics; a painter measures exactly.
//
// The string is read with GetText (a member function cannot share the class's name).
#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextAnchor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Text : public Graphic {
    QV_REFLECT();

public:
    // Estimate factors, in units of the font size.
    static constexpr float kAdvance = 0.55f;
    static constexpr float kBoldAdvance = 0.6f;
    static constexpr float kLineHeight = 1.15f;

    Text();
    ~Text() override;

    const std::string& GetText() const { return text_; }
    void SetText(std::string text);

    // Pixels of canvas units, 1 or more (ArgumentOutOfRangeException otherwise).
    std::int32_t FontSize() const { return fontSize_; }
    void SetFontSize(std::int32_t size);
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor alignment) { alignment_ = alignment; }
    bool Bold() const { return bold_; }
    void SetBold(bool bold);
    bool Italic() const { return italic_; }
    void SetItalic(bool italic);
    bool RichText() const { return richText_; }
    void SetRichText(bool richText);
    // A factor on the line height.
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }

    // The text as runs of one style (the whole text as one run without rich text).
    const std::vector<TextRun>& Runs() const;
    // The text's own style, which runs start from.
    TextRunStyle BaseStyle() const;

    Vector2 PreferredSize() const;
    float PreferredWidth() const { return PreferredSize().x; }
    float PreferredHeight() const { return PreferredSize().y; }
    // The estimate for any runs.
    static Vector2 EstimateSize(const std::vector<TextRun>& runs, std::int32_t baseSize, float lineSpacing);

    void OnWake() override;

private:
    std::string text_;
    std::int32_t fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool bold_ = false;
    bool italic_ = false;
    bool richText_ = true;
    float lineSpacing_ = 1.0f;

    // Parsed on demand; keyed by what they were parsed from, so that values loaded or copied straight
    // into the fields are never shown stale.
    mutable std::vector<TextRun> runs_;
    mutable std::string runsText_;
    mutable TextRunStyle runsStyle_;
    mutable bool runsRich_ = false;
    mutable bool runsValid_ = false;
};

} // namespace engine
