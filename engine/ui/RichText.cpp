// Rich text: tokenising, pairing of tags and building styled runs.
#include "engine/ui/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <utility>

namespace engine {

namespace {

// Splits marked-up text into runs of one style, or strips the markup. Tokenize cuts the input into
// text and tag tokens and marks the tags that pair up; ParseRichText and StripRichText both use
// it, so they agree on which tags count. ParseRichText then keeps a stack of styles, pushing at a
// matched opening tag and popping at its closing tag, while unmatched tags come out as their
// source text. Tokens are views into the input, which must stay alive while they are used.
enum class TagKind { Bold, Italic, Color, Size };

// The colour and size carry meaning only for opening tags of those kinds. Tags start unmatched and
// count as text until Tokenize finds their partner.
struct Token {
    enum class Type { Text, Open, Close } type = Type::Text;
    TagKind kind = TagKind::Bold;
    std::string_view source; // the text, or the tag as written
    Color color;
    std::int32_t size = 0;
    bool matched = false;
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Comparing the sizes first keeps std::equal from reading past the end of b. The casts are
    // needed because std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Unquote(std::string_view value) {
    // Requiring two characters stops a lone quote from serving as both ends. One matching pair is
    // removed, so a quoted 36 becomes 36, while mismatched quotes stay and make the value fail
    // later.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

bool ParseSize(std::string_view value, std::int32_t& out) {
    // Six digits give at most 999999, so the sum below cannot overflow.
    if (value.empty() || value.size() > 6) {
        return false;
    }
    std::int32_t size = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') {
            return false;
        }
        size = size * 10 + (c - '0');
    }
    // Rejects zero in any spelling, such as 000; leading zeros are otherwise accepted, so 036 is
    // 36. The output is written only on success.
    if (size <= 0) {
        return false;
    }
    out = size;
    return true;
}

// The tag at the start of `text` (which begins with '<'), filled into `token`; false when it is none.
bool ParseTag(std::string_view text, Token& token) {
    // The first '>' ends the tag, even inside quotes. The token may be partly filled when this
    // returns false, so callers should discard it then.
    const std::size_t end = text.find('>');
    if (end == std::string_view::npos) {
        return false;
    }
    // For <size=36> the end is at index 8: the inner part is size=36, and the source spans all 9
    // characters.
    const std::string_view inner = text.substr(1, end - 1);
    token.source = text.substr(0, end + 1);
    if (!inner.empty() && inner.front() == '/') {
        const std::string_view name = inner.substr(1);
        token.type = Token::Type::Close;
        if (EqualsIgnoreCase(name, "b")) {
            token.kind = TagKind::Bold;
        } else if (EqualsIgnoreCase(name, "i")) {
            token.kind = TagKind::Italic;
        } else if (EqualsIgnoreCase(name, "color")) {
            token.kind = TagKind::Color;
        } else if (EqualsIgnoreCase(name, "size")) {
            token.kind = TagKind::Size;
        } else {
            return false;
        }
        return true;
    }
    token.type = Token::Type::Open;
    if (EqualsIgnoreCase(inner, "b")) {
        token.kind = TagKind::Bold;
        return true;
    }
    if (EqualsIgnoreCase(inner, "i")) {
        token.kind = TagKind::Italic;
        return true;
    }
    // Nothing is trimmed around the first equals sign, so a space before it becomes part of the
    // name and the tag is refused.
    const std::size_t equals = inner.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    const std::string_view name = inner.substr(0, equals);
    const std::string_view value = Unquote(inner.substr(equals + 1));
    if (EqualsIgnoreCase(name, "color")) {
        token.kind = TagKind::Color;
        return TryParseRichTextColor(value, token.color);
    }
    if (EqualsIgnoreCase(name, "size")) {
        token.kind = TagKind::Size;
        return ParseSize(value, token.size);
    }
    return false;
}

std::vector<Token> Tokenize(std::string_view text) {
    std::vector<Token> tokens;
    std::size_t textStart = 0;
    std::size_t at = 0;
    // Emits the text gathered since the last accepted tag, and nothing when two tags touch, so
    // text tokens are not empty.
    auto flushText = [&](std::size_t upTo) {
        if (upTo > textStart) {
            Token token;
            token.source = text.substr(textStart, upTo - textStart);
            tokens.push_back(token);
        }
    };
    while ((at = text.find('<', at)) != std::string_view::npos) {
        Token tag;
        if (ParseTag(text.substr(at), tag)) {
            // A refused '<' does not move textStart, so it stays in the pending text: in 1<2 <b>
            // the first '<' fails, and the text flushed here is 1<2 with its trailing space.
            flushText(at);
            tokens.push_back(tag);
            at += tag.source.size();
            textStart = at;
        } else {
            ++at; // a '<' that starts no tag is text
        }
    }
    flushText(text.size());
    // Pair closing tags with the innermost open tag; a closing tag of another kind stays text.
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        if (token.type == Token::Type::Open) {
            // Holds indices of opening tags still waiting, innermost last. In <b><i>x</b> the
            // closing tag meets the italic one, which differs, so none of the three tags is
            // matched and all are shown as text.
            open.push_back(i);
        } else if (token.type == Token::Type::Close && !open.empty() &&
                   tokens[open.back()].kind == token.kind) {
            tokens[open.back()].matched = true;
            token.matched = true;
            open.pop_back();
        }
    }
    return tokens;
}

void Append(std::vector<TextRun>& out, std::string_view text, const TextRunStyle& style) {
    if (text.empty()) {
        return;
    }
    // Merging rejoins text that tokenising split: a</b>c yields three tokens but, with the closing
    // tag unmatched, one run.
    if (!out.empty() && out.back().style == style) {
        out.back().text.append(text);
        return;
    }
    out.push_back({std::string(text), style});
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower >= 'a' && lower <= 'f') {
        return lower - 'a' + 10;
    }
    // The marker for a character that is no hex digit; TryParseRichTextColor tests for it before
    // computing with digits.
    return -1;
}

} // namespace

bool TryParseRichTextColor(std::string_view value, Color& out) {
    if (!value.empty() && value.front() == '#') {
        const std::string_view digits = value.substr(1);
        if (std::any_of(digits.begin(), digits.end(), [](char c) { return HexDigit(c) < 0; })) {
            return false;
        }
        if (digits.size() == 3 || digits.size() == 4) {
            // Short forms: each digit doubled.
            std::array<float, 4> channels{1.0f, 1.0f, 1.0f, 1.0f};
            for (std::size_t i = 0; i < digits.size(); ++i) {
                // Multiplying by 17 doubles a hex digit: 8 becomes 136, which is 0x88, and F
                // becomes 255. With three digits the alpha keeps its initial 1.
                channels[i] = static_cast<float>(HexDigit(digits[i]) * 17) / 255.0f;
            }
            out = Color(channels[0], channels[1], channels[2], channels[3]);
            return true;
        }
        // Any other digit count fails, including a '#' on its own, which passes the digit check
        // because there is nothing to test.
        return (digits.size() == 6 || digits.size() == 8) && Color::TryParseHex(value, out);
    }
    struct Named {
        std::string_view name;
        std::string_view hex;
    };
    static constexpr std::array<Named, 23> kNames{{
        {"aqua", "#00FFFF"},    {"black", "#000000"},    {"blue", "#0000FF"},      {"brown", "#A52A2A"},
        {"cyan", "#00FFFF"},    {"darkblue", "#0000A0"}, {"fuchsia", "#FF00FF"},   {"green", "#008000"},
        {"grey", "#808080"},    {"gray", "#808080"},     {"lightblue", "#ADD8E6"}, {"lime", "#00FF00"},
        {"magenta", "#FF00FF"}, {"maroon", "#800000"},   {"navy", "#000080"},      {"olive", "#808000"},
        {"orange", "#FFA500"},  {"purple", "#800080"},   {"red", "#FF0000"},       {"silver", "#C0C0C0"},
        {"teal", "#008080"},    {"white", "#FFFFFF"},    {"yellow", "#FFFF00"},
    }};
    for (const Named& named : kNames) {
        if (EqualsIgnoreCase(value, named.name)) {
            return Color::TryParseHex(named.hex, out);
        }
    }
    return false;
}

void ParseRichText(std::string_view text, const TextRunStyle& base, std::vector<TextRun>& out) {
    // The base style and the text are read after this clear, so neither may refer to anything
    // stored in the output vector.
    out.clear();
    std::vector<TextRunStyle> styles{base};
    for (const Token& token : Tokenize(text)) {
        if (token.type == Token::Type::Text || !token.matched) {
            Append(out, token.source, styles.back());
        } else if (token.type == Token::Type::Close) {
            // Each matched closing tag follows its matched opening tag, so the pop removes that
            // tag's style and the base style at the bottom stays.
            styles.pop_back();
        } else {
            // Starting from a copy of the enclosing style lets nested tags add up: bold inside a
            // colour tag keeps the colour, and the pop restores what was there before.
            TextRunStyle style = styles.back();
            switch (token.kind) {
            case TagKind::Bold:
                style.bold = true;
                break;
            case TagKind::Italic:
                style.italic = true;
                break;
            case TagKind::Color:
                style.color = token.color;
                break;
            case TagKind::Size:
                style.size = token.size;
                break;
            }
            styles.push_back(style);
        }
    }
}

std::vector<TextRun> ParseRichText(std::string_view text, const TextRunStyle& base) {
    std::vector<TextRun> runs;
    ParseRichText(text, base, runs);
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string plain;
    // Output consists of pieces of the input, so it is never longer and this reservation is
    // enough.
    plain.reserve(text.size());
    for (const Token& token : Tokenize(text)) {
        if (token.type == Token::Type::Text || !token.matched) {
            plain.append(token.source);
        }
    }
    return plain;
}

} // namespace engine
