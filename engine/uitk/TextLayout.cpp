// Text layout: measuring runs and breaking them into lines.
#include "engine/uitk/TextLayout.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace engine::uitk {

namespace {

// Measures text and breaks it into positioned lines. LayoutText feeds styled runs to a
// LineBuilder, which cuts them into spaces, words and line ends, fills the current line and moves
// finished lines into a block. Widths and line heights come from one process-wide measurer, so
// replacing it affects later layouts but not blocks already built.
bool IsContinuationByte(char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so the top two bits decide.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Counts characters by skipping continuation bytes, so a two-byte letter counts once. Ten
// characters at size 20 give 110, or 120 in bold.
float EstimateWidth(std::string_view text, float fontSize, bool bold) {
    std::size_t glyphs = 0;
    for (const char c : text) {
        glyphs += IsContinuationByte(c) ? 0 : 1;
    }
    return static_cast<float>(glyphs) * fontSize * (bold ? 0.6f : 0.55f);
}

TextMeasurer& Measurer() {
    static TextMeasurer measurer{&EstimateWidth, 1.15f};
    return measurer;
}

// The byte length of the UTF-8 sequence starting at text[i].
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    // Starting at 1 guarantees progress for callers that step by the result, even on a stray
    // continuation byte.
    std::size_t n = 1;
    while (i + n < text.size() && IsContinuationByte(text[i + n])) {
        ++n;
    }
    return n;
}

// Builds one block and is then spent, since Finish moves the block out. Lines stay open across
// AddRun calls, so runs of different styles can share a line. The options are held by reference
// and must outlive the builder.
class LineBuilder {
public:
    explicit LineBuilder(const TextLayoutOptions& options) : options_(options) {}

    void AddRun(const TextRun& run) {
        const std::string_view text = run.text;
        std::size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '\n') {
                EndLine();
                ++i;
                continue;
            }
            std::size_t j = i;
            if (text[i] == ' ' || text[i] == '\t') {
                while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) {
                    ++j;
                }
                AddSpace(text.substr(i, j - i), run.style);
            } else {
                while (j < text.size() && text[j] != ' ' && text[j] != '\t' && text[j] != '\n') {
                    ++j;
                }
                // A word ends with its run. Where the style changes inside a word, the two parts
                // are measured separately and a wrap can fall between them.
                AddWord(text.substr(i, j - i), run.style);
            }
            i = j;
        }
    }

    TextBlock Finish() {
        // Closes the open line even when it is empty. "a\n" thus has two lines at this point and
        // loses the second below, while "\n" keeps one blank line.
        EndLine();
        // A trailing line end leaves an empty last line that a painter need not see.
        while (!block_.lines.empty() && block_.lines.back().runs.empty() && block_.lines.size() > 1 &&
               trailingBreak_) {
            block_.height -= block_.lines.back().height;
            block_.lines.pop_back();
            trailingBreak_ = false;
        }
        return std::move(block_);
    }

private:
    float Width(std::string_view text, const TextRunStyle& style) const {
        return MeasureTextWidth(text, static_cast<float>(style.size), style.bold);
    }

    void AddSpace(std::string_view spaces, const TextRunStyle& style) {
        // Spaces at the start of a line made by wrapping are dropped.
        if (wrappedLine_ && line_.runs.empty()) {
            return;
        }
        // Spaces are added without checking the limit, so they may run past it. Wrap trims them if
        // the next word moves down; before a line end or the end of the text they stay and count.
        Append(spaces, style, Width(spaces, style));
        pendingSpace_ = true;
    }

    void AddWord(std::string_view word, const TextRunStyle& style) {
        float width = Width(word, style);
        if (options_.wrapWidth) {
            const float limit = std::max(*options_.wrapWidth, 0.0f);
            // At the start of a line there is nothing to gain by wrapping; it would only leave an
            // empty line above.
            if (x_ > 0.0f && x_ + width > limit) {
                Wrap();
            }
            // A word longer than a whole line is broken between characters.
            while (width > limit && word.size() > 1) {
                std::size_t cut = 0;
                float cutWidth = 0.0f;
                for (std::size_t i = 0; i < word.size();) {
                    const std::size_t n = SequenceLength(word, i);
                    const float w = Width(word.substr(0, i + n), style);
                    // The test on cut lets the first character through even if it is too wide, so
                    // each pass uses up some text. With limit 50 and size 10, twelve plain
                    // characters (66 wide) are cut after nine (49.5), and the remaining three
                    // (16.5) go on the next line.
                    if (x_ + w > limit && cut > 0) {
                        break;
                    }
                    cut = i + n;
                    cutWidth = w;
                    i += n;
                }
                // Reached when the rest is a single multi-byte character wider than the limit: it
                // cannot be split, so it is added whole below.
                if (cut >= word.size()) {
                    break;
                }
                Append(word.substr(0, cut), style, cutWidth);
                Wrap();
                word = word.substr(cut);
                width = Width(word, style);
            }
        }
        Append(word, style, width);
        pendingSpace_ = false;
    }

    void Append(std::string_view text, const TextRunStyle& style, float width) {
        trailingBreak_ = false;
        if (!line_.runs.empty() && line_.runs.back().style == style) {
            TextLineRun& last = line_.runs.back();
            last.text.append(text);
            // Measures the joined text again instead of adding widths, because a measurer may give
            // a different width for the whole than for its parts.
            last.width = Width(last.text, style);
            x_ = last.x + last.width;
        } else {
            line_.runs.push_back({std::string(text), style, x_, width});
            x_ += width;
        }
        lineSize_ = std::max(lineSize_, static_cast<float>(style.size));
    }

    void Wrap() {
        // Trailing spaces do not count towards a wrapped line's width.
        if (pendingSpace_ && !line_.runs.empty()) {
            TextLineRun& last = line_.runs.back();
            while (!last.text.empty() && (last.text.back() == ' ' || last.text.back() == '\t')) {
                last.text.pop_back();
            }
            last.width = Width(last.text, last.style);
            if (last.text.empty()) {
                line_.runs.pop_back();
            }
            // EndLine takes the line width from x_, so it must be recomputed after trimming and
            // before that call.
            x_ = line_.runs.empty() ? 0.0f : line_.runs.back().x + line_.runs.back().width;
        }
        EndLine();
        // These flags must be set after EndLine, which resets them to the values for a line ended
        // by a line end.
        wrappedLine_ = true;
        trailingBreak_ = false;
    }

    void EndLine() {
        line_.width = x_;
        // A line without text has no size of its own and takes the base size: at size 20 and
        // factor 1.15 it is 23 high.
        line_.height = LineHeight(lineSize_ > 0.0f ? lineSize_ : static_cast<float>(options_.base.size));
        line_.y = block_.height;
        block_.height += line_.height;
        block_.width = std::max(block_.width, line_.width);
        block_.lines.push_back(std::move(line_));
        line_ = TextLine{};
        x_ = 0.0f;
        lineSize_ = 0.0f;
        wrappedLine_ = false;
        pendingSpace_ = false;
        trailingBreak_ = true;
    }

    const TextLayoutOptions& options_;
    TextBlock block_;
    TextLine line_;
    float x_ = 0.0f;
    float lineSize_ = 0.0f;
    bool wrappedLine_ = false;
    bool pendingSpace_ = false;
    bool trailingBreak_ = false;
};

} // namespace

void SetTextMeasurer(TextMeasurer measurer) {
    // Keeps the stored function non-empty, since MeasureTextWidth calls it without a check.
    if (!measurer.width) {
        measurer.width = &EstimateWidth;
    }
    if (measurer.lineHeightFactor <= 0.0f) {
        measurer.lineHeightFactor = 1.15f;
    }
    Measurer() = std::move(measurer);
}

void ResetTextMeasurer() {
    Measurer() = TextMeasurer{&EstimateWidth, 1.15f};
}

const TextMeasurer& GetTextMeasurer() {
    return Measurer();
}

float MeasureTextWidth(std::string_view text, float fontSize, bool bold) {
    return text.empty() ? 0.0f : Measurer().width(text, fontSize, bold);
}

float LineHeight(float fontSize) {
    return fontSize * Measurer().lineHeightFactor;
}

TextBlock LayoutText(std::string_view text, const TextLayoutOptions& options) {
    // No text gives no lines at all. Once a builder is used there is at least one line, even if
    // the rich text parser returns no runs.
    if (text.empty()) {
        return {};
    }
    LineBuilder builder(options);
    if (options.richText) {
        for (const TextRun& run : ParseRichText(text, options.base)) {
            builder.AddRun(run);
        }
    } else {
        builder.AddRun(TextRun{std::string(text), options.base});
    }
    return builder.Finish();
}

} // namespace engine::uitk
