// Style properties: the property table, reading declarations from JSON and applying them.
#include "engine/uitk/Style.h"

#include "engine/assets/ContentJson.h"
#include "engine/core/ContentError.h"
#include "engine/core/Format.h"
#include "engine/ui/RichText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace engine::uitk {

namespace {

// Reads style declarations from JSON and writes them into resolved styles. Read matches each key
// against the special keys, the edge shorthands and then the property table, whose kind picks the
// reader and with it the type stored in the declaration. Apply later asks for that same type per
// property, so the table and Apply's switch must agree. Resolving starts with InheritFrom, and
// declarations are then applied from weakest to strongest, because each Apply overwrites the
// field. Scaling happens in Apply, so declarations keep unscaled values.
enum class Kind : std::uint8_t { Color, Length, Pixels, Number, Keyword };

struct PropertyInfo {
    StyleProperty id;
    std::string_view name;
    Kind kind;
    std::vector<std::string_view> keywords; // for Kind::Keyword: the enumerators in order
};

// The order must follow enum Align, since a word's index is cast to the enumerator: "center" is at
// 3, as is Align::Center.
const std::vector<std::string_view> kAlignWords{"auto", "stretch", "flex-start", "center", "flex-end"};

// Rows must stand in the order of enum StyleProperty, one per enumerator, because Info indexes the
// table by the enum's value. A new property needs its row at the same place here and a case in
// Apply. The table is built at the first call and lives to the end of the program, so pointers and
// views into it stay valid.
const std::vector<PropertyInfo>& Properties() {
    static const std::vector<PropertyInfo> table{
        {StyleProperty::BackgroundColor, "background-color", Kind::Color, {}},
        {StyleProperty::Color, "color", Kind::Color, {}},
        {StyleProperty::BorderColor, "border-color", Kind::Color, {}},
        {StyleProperty::ScrollbarColor, "scrollbar-color", Kind::Color, {}},
        {StyleProperty::BorderTopWidth, "border-top-width", Kind::Pixels, {}},
        {StyleProperty::BorderRightWidth, "border-right-width", Kind::Pixels, {}},
        {StyleProperty::BorderBottomWidth, "border-bottom-width", Kind::Pixels, {}},
        {StyleProperty::BorderLeftWidth, "border-left-width", Kind::Pixels, {}},
        {StyleProperty::BorderRadius, "border-radius", Kind::Pixels, {}},
        {StyleProperty::FontSize, "font-size", Kind::Pixels, {}},
        {StyleProperty::FontStyle,
         "font-style",
         Kind::Keyword,
         {"normal", "bold", "italic", "bold-and-italic"}},
        {StyleProperty::TextAlign, "text-align", Kind::Keyword, {"left", "center", "right"}},
        {StyleProperty::WhiteSpace, "white-space", Kind::Keyword, {"normal", "nowrap"}},
        {StyleProperty::Width, "width", Kind::Length, {}},
        {StyleProperty::Height, "height", Kind::Length, {}},
        {StyleProperty::MinWidth, "min-width", Kind::Length, {}},
        {StyleProperty::MinHeight, "min-height", Kind::Length, {}},
        {StyleProperty::MaxWidth, "max-width", Kind::Length, {}},
        {StyleProperty::MaxHeight, "max-height", Kind::Length, {}},
        {StyleProperty::MarginTop, "margin-top", Kind::Pixels, {}},
        {StyleProperty::MarginRight, "margin-right", Kind::Pixels, {}},
        {StyleProperty::MarginBottom, "margin-bottom", Kind::Pixels, {}},
        {StyleProperty::MarginLeft, "margin-left", Kind::Pixels, {}},
        {StyleProperty::PaddingTop, "padding-top", Kind::Pixels, {}},
        {StyleProperty::PaddingRight, "padding-right", Kind::Pixels, {}},
        {StyleProperty::PaddingBottom, "padding-bottom", Kind::Pixels, {}},
        {StyleProperty::PaddingLeft, "padding-left", Kind::Pixels, {}},
        {StyleProperty::FlexDirection, "flex-direction", Kind::Keyword, {"column", "row"}},
        {StyleProperty::FlexWrap, "flex-wrap", Kind::Keyword, {"nowrap", "wrap"}},
        {StyleProperty::FlexGrow, "flex-grow", Kind::Number, {}},
        {StyleProperty::FlexShrink, "flex-shrink", Kind::Number, {}},
        {StyleProperty::AlignItems, "align-items", Kind::Keyword, kAlignWords},
        {StyleProperty::AlignSelf, "align-self", Kind::Keyword, kAlignWords},
        {StyleProperty::JustifyContent,
         "justify-content",
         Kind::Keyword,
         {"flex-start", "center", "flex-end", "space-between"}},
        {StyleProperty::Display, "display", Kind::Keyword, {"flex", "none"}},
        {StyleProperty::Overflow, "overflow", Kind::Keyword, {"visible", "hidden", "scroll"}},
        {StyleProperty::Position, "position", Kind::Keyword, {"relative", "absolute"}},
        {StyleProperty::Left, "left", Kind::Length, {}},
        {StyleProperty::Top, "top", Kind::Length, {}},
        {StyleProperty::Right, "right", Kind::Length, {}},
        {StyleProperty::Bottom, "bottom", Kind::Length, {}},
        {StyleProperty::Opacity, "opacity", Kind::Number, {}},
        {StyleProperty::Picking, "picking", Kind::Keyword, {"position", "ignore"}},
    };
    return table;
}

const PropertyInfo& Info(StyleProperty property) {
    return Properties()[static_cast<std::size_t>(property)];
}

// Compares exactly, case included, and returns null for a name without a row, which Read reports.
// Shorthands such as "margin" have no row and have to be handled before this lookup.
const PropertyInfo* FindProperty(std::string_view name) {
    for (const PropertyInfo& info : Properties()) {
        if (info.name == name) {
            return &info;
        }
    }
    return nullptr;
}

// Edge shorthands: the four longhands in CSS order (top, right, bottom, left).
struct Shorthand {
    std::string_view name;
    std::array<StyleProperty, 4> sides;
};
const std::array<Shorthand, 3> kShorthands{{
    {"margin",
     {StyleProperty::MarginTop, StyleProperty::MarginRight, StyleProperty::MarginBottom,
      StyleProperty::MarginLeft}},
    {"padding",
     {StyleProperty::PaddingTop, StyleProperty::PaddingRight, StyleProperty::PaddingBottom,
      StyleProperty::PaddingLeft}},
    {"border-width",
     {StyleProperty::BorderTopWidth, StyleProperty::BorderRightWidth, StyleProperty::BorderBottomWidth,
      StyleProperty::BorderLeftWidth}},
}};

// Accepts 12, "12" and "12px" alike. Fail has to leave by an exception, since no value is returned
// after it; the other readers rely on this too.
float ReadNumber(const Json& json, ReadContext& ctx) {
    if (json.is_number()) {
        return json.get<float>();
    }
    if (json.is_string()) {
        std::string text = json.get<std::string>();
        if (text.size() > 2 && text.ends_with("px")) {
            text.resize(text.size() - 2);
        }
        float value = 0.0f;
        // A text that parses to infinity or NaN ends in the error below.
        if (TryParse(text, value) && std::isfinite(value)) {
            return value;
        }
    }
    ctx.Fail("expected a number, got " + JsonKindName(json));
}

engine::Color ReadColor(const Json& json, ReadContext& ctx) {
    if (json.is_string()) {
        const std::string text = json.get<std::string>();
        if (text == "transparent" || text == "clear") {
            return engine::Color::Clear();
        }
        engine::Color color;
        if (TryParseRichTextColor(text, color)) {
            return color;
        }
        ctx.Fail("'" + text +
                 "' is not a colour (\"#RRGGBB\", \"#RRGGBBAA\", a colour name or [r, g, b, a])");
    }
    if (json.is_array() && (json.size() == 3 || json.size() == 4)) {
        // Alpha starts at 1, so [1, 0, 0] gives an opaque red; a fourth number replaces it.
        std::array<float, 4> channels{0.0f, 0.0f, 0.0f, 1.0f};
        for (std::size_t i = 0; i < json.size(); ++i) {
            // Adds the index to the error path, so a bad channel is reported by its place.
            const ContentContext::FieldScope item(ctx, i);
            channels[i] = ReadNumber(json[i], ctx);
        }
        return {channels[0], channels[1], channels[2], channels[3]};
    }
    ctx.Fail("expected a colour (\"#RRGGBB\", \"#RRGGBBAA\", a colour name or [r, g, b, a]), got " +
             JsonKindName(json));
}

// A plain number means pixels, and so does a string without '%', which goes on to ReadNumber:
// "120px" gives Pixels(120). A percentage keeps its written number, so "50%" becomes Percent(50),
// not 0.5.
Length ReadLength(const Json& json, ReadContext& ctx) {
    if (json.is_number()) {
        return Length::Pixels(json.get<float>());
    }
    if (json.is_string()) {
        const std::string text = json.get<std::string>();
        if (text == "auto") {
            return Length::Auto();
        }
        if (text.ends_with('%')) {
            float value = 0.0f;
            if (TryParse(std::string_view(text).substr(0, text.size() - 1), value) && std::isfinite(value)) {
                return Length::Percent(value);
            }
            ctx.Fail("'" + text + "' is not a percentage");
        }
        return Length::Pixels(ReadNumber(json, ctx));
    }
    ctx.Fail("expected a length (a number of pixels, \"50%\" or \"auto\"), got " + JsonKindName(json));
}

// Returns the word's index in the table row, which Apply casts to the enum: "row" is at 1 for
// flex-direction, and FlexDirection::Row is 1. A non-string value and an unknown word share the
// error at the end.
std::int32_t ReadKeyword(const PropertyInfo& info, const Json& json, ReadContext& ctx) {
    if (json.is_string()) {
        const std::string text = json.get<std::string>();
        for (std::size_t i = 0; i < info.keywords.size(); ++i) {
            if (info.keywords[i] == text) {
                return static_cast<std::int32_t>(i);
            }
        }
    }
    std::string allowed;
    for (std::string_view word : info.keywords) {
        allowed += (allowed.empty() ? "\"" : ", \"") + std::string(word) + "\"";
    }
    ctx.Fail("expected one of " + allowed + ", got " +
             (json.is_string() ? "\"" + json.get<std::string>() + "\"" : JsonKindName(json)));
}

} // namespace

std::string_view StylePropertyName(StyleProperty property) {
    return Info(property).name;
}

// Removing first keeps at most one entry per property and puts a redeclared one at the end, so its
// place in the list is that of the latest declaration.
void StyleDeclarations::Put(StyleDeclaration declaration) {
    Remove(declaration.property);
    items_.push_back(std::move(declaration));
}

void StyleDeclarations::Remove(StyleProperty property) {
    std::erase_if(items_, [&](const StyleDeclaration& d) { return d.property == property; });
}

bool StyleDeclarations::Has(StyleProperty property) const {
    return std::any_of(items_.begin(), items_.end(),
                       [&](const StyleDeclaration& d) { return d.property == property; });
}

// Keys are taken in the order in which Json iterates. If "margin" comes before "margin-top", the
// longhand replaces just the top side; the other way round the shorthand overwrites it. The first
// bad value ends the whole read.
StyleDeclarations StyleDeclarations::Read(const Json& json, ReadContext& ctx) {
    if (!json.is_object()) {
        ctx.Fail("expected an object of style properties, got " + JsonKindName(json));
    }
    StyleDeclarations out;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = it.value();
        const ContentContext::FieldScope scope(ctx, key);
        if (key == "hidden") {
            if (!value.is_boolean()) {
                ctx.Fail("expected true or false, got " + JsonKindName(value));
            }
            // Stored as display, so "hidden" and "display" in one object replace each other and
            // the later one counts. False is a real declaration too: it sets flex, which can
            // override a display none from a weaker rule.
            out.Set(StyleProperty::Display, value.get<bool>() ? Display::None : Display::Flex);
            continue;
        }
        if (key == "flex") {
            // Sets the growth factor alone; flex-shrink keeps its value, unlike with the CSS
            // shorthand.
            out.Set(StyleProperty::FlexGrow, ReadNumber(value, ctx));
            continue;
        }
        const auto shorthand = std::find_if(kShorthands.begin(), kShorthands.end(),
                                            [&](const Shorthand& s) { return s.name == key; });
        if (shorthand != kShorthands.end()) {
            std::vector<float> values;
            if (value.is_array()) {
                // An empty array has to be refused here, because values[0] is read below without a
                // test.
                if (value.empty() || value.size() > 4) {
                    ctx.Fail("expected 1 to 4 numbers (top, right, bottom, left), got " +
                             std::to_string(value.size()));
                }
                for (std::size_t i = 0; i < value.size(); ++i) {
                    const ContentContext::FieldScope item(ctx, i);
                    values.push_back(ReadNumber(value[i], ctx));
                }
            } else {
                values.push_back(ReadNumber(value, ctx));
            }
            // CSS expansion: 1 all, 2 vertical/horizontal, 3 top/horizontal/bottom, 4 each.
            const std::size_t n = values.size();
            // `left` falls back to `right`, not to `top`: [4, 8] gives top 4, right 8, bottom 4,
            // left 8, and [1, 2, 3] gives 1, 2, 3, 2. A single number fills all four.
            const float top = values[0];
            const float right = n > 1 ? values[1] : top;
            const float bottom = n > 2 ? values[2] : top;
            const float left = n > 3 ? values[3] : right;
            const std::array<float, 4> sides{top, right, bottom, left};
            for (std::size_t i = 0; i < 4; ++i) {
                // Stored as four longhands, so Apply needs no case for shorthands and a later
                // longhand can replace one side.
                out.Set(shorthand->sides[i], sides[i]);
            }
            continue;
        }
        const PropertyInfo* info = FindProperty(key);
        if (info == nullptr) {
            ctx.Fail("unknown style property '" + key + "'");
        }
        // The reader's result type selects the Set overload and so the variant alternative, which
        // has to be the one Apply gets for this property; std::get throws on a mismatch.
        switch (info->kind) {
        case Kind::Color:
            out.Set(info->id, ReadColor(value, ctx));
            break;
        case Kind::Length:
            out.Set(info->id, ReadLength(value, ctx));
            break;
        // Both are stored as float; they differ in Apply, which scales pixels but not plain
        // numbers.
        case Kind::Pixels:
        case Kind::Number:
            out.Set(info->id, ReadNumber(value, ctx));
            break;
        case Kind::Keyword:
            // Goes to Put directly, because Set has no integer overload: the index would convert
            // to float, and Apply's std::get<std::int32_t> would throw.
            out.Put({info->id, ReadKeyword(*info, value, ctx)});
            break;
        }
    }
    return out;
}

StyleDeclarations StyleDeclarations::Parse(std::string_view jsonText, std::string_view origin) {
    const Json json = ParseContentJson(jsonText, origin);
    ReadContext ctx{std::string(origin)};
    return Read(json, ctx);
}

// Copies the parent's font size as it stands, with any scale already in it; scaling it again would
// make text grow with each level. This has to come before the element's own declarations, which
// then replace the inherited values. Everything not copied starts at its default, so a parent's
// opacity or margin isn't taken over.
ResolvedStyle ResolvedStyle::InheritFrom(const ResolvedStyle& parent) {
    ResolvedStyle style;
    style.color = parent.color;
    style.fontSize = parent.fontSize;
    style.fontStyle = parent.fontStyle;
    style.textAlign = parent.textAlign;
    style.whiteSpace = parent.whiteSpace;
    return style;
}

void ResolvedStyle::Apply(const StyleDeclaration& declaration, float scale) {
    // The readers are lambdas so that std::get runs just in the matching case: the variant holds
    // one type, and fetching another would throw std::bad_variant_access.
    const auto color = [&] { return std::get<engine::Color>(declaration.value); };
    const auto pixels = [&] { return std::get<float>(declaration.value) * scale; };
    const auto number = [&] { return std::get<float>(declaration.value); };
    const auto length = [&] {
        Length l = std::get<Length>(declaration.value);
        // At scale 2, 10 pixels become 20 while 50 percent stays 50, as a share needs no scale.
        // The change is made to a copy, so the declaration can be applied again at another scale.
        if (l.unit == Length::Unit::Pixels) {
            l.value *= scale;
        }
        return l;
    };
    const auto keyword = [&] { return std::get<std::int32_t>(declaration.value); };
    switch (declaration.property) {
    case StyleProperty::BackgroundColor:
        backgroundColor = color();
        break;
    case StyleProperty::Color:
        // `this->` is needed because the local lambda `color` hides the field.
        this->color = color();
        break;
    case StyleProperty::BorderColor:
        borderColor = color();
        break;
    case StyleProperty::ScrollbarColor:
        scrollbarColor = color();
        break;
    case StyleProperty::BorderTopWidth:
        borderWidth.top = pixels();
        break;
    case StyleProperty::BorderRightWidth:
        borderWidth.right = pixels();
        break;
    case StyleProperty::BorderBottomWidth:
        borderWidth.bottom = pixels();
        break;
    case StyleProperty::BorderLeftWidth:
        borderWidth.left = pixels();
        break;
    case StyleProperty::BorderRadius:
        borderRadius = pixels();
        break;
    case StyleProperty::FontSize:
        // The floor comes after scaling: 0.5 at scale 1.5 gives 0.75 and is raised to 1, so zero
        // and negative sizes end up as 1 too.
        fontSize = std::max(1.0f, pixels());
        break;
    case StyleProperty::FontStyle:
        // This cast, like those below, counts on the stored integer being the enumerator's number,
        // which is what both ReadKeyword and the enum overload of Set store.
        fontStyle = static_cast<FontStyle>(keyword());
        break;
    case StyleProperty::TextAlign:
        textAlign = static_cast<TextAlign>(keyword());
        break;
    case StyleProperty::WhiteSpace:
        whiteSpace = static_cast<WhiteSpace>(keyword());
        break;
    case StyleProperty::Width:
        width = length();
        break;
    case StyleProperty::Height:
        height = length();
        break;
    case StyleProperty::MinWidth:
        minWidth = length();
        break;
    case StyleProperty::MinHeight:
        minHeight = length();
        break;
    case StyleProperty::MaxWidth:
        maxWidth = length();
        break;
    case StyleProperty::MaxHeight:
        maxHeight = length();
        break;
    case StyleProperty::MarginTop:
        margin.top = pixels();
        break;
    case StyleProperty::MarginRight:
        margin.right = pixels();
        break;
    case StyleProperty::MarginBottom:
        margin.bottom = pixels();
        break;
    case StyleProperty::MarginLeft:
        margin.left = pixels();
        break;
    case StyleProperty::PaddingTop:
        padding.top = pixels();
        break;
    case StyleProperty::PaddingRight:
        padding.right = pixels();
        break;
    case StyleProperty::PaddingBottom:
        padding.bottom = pixels();
        break;
    case StyleProperty::PaddingLeft:
        padding.left = pixels();
        break;
    case StyleProperty::FlexDirection:
        flexDirection = static_cast<FlexDirection>(keyword());
        break;
    case StyleProperty::FlexWrap:
        flexWrap = static_cast<FlexWrap>(keyword());
        break;
    case StyleProperty::FlexGrow:
        // Negative factors count as 0, and no scale applies, since these are ratios.
        flexGrow = std::max(0.0f, number());
        break;
    case StyleProperty::FlexShrink:
        flexShrink = std::max(0.0f, number());
        break;
    case StyleProperty::AlignItems:
        alignItems = static_cast<Align>(keyword());
        break;
    case StyleProperty::AlignSelf:
        alignSelf = static_cast<Align>(keyword());
        break;
    case StyleProperty::JustifyContent:
        justifyContent = static_cast<Justify>(keyword());
        break;
    case StyleProperty::Display:
        display = static_cast<Display>(keyword());
        break;
    case StyleProperty::Overflow:
        overflow = static_cast<Overflow>(keyword());
        break;
    case StyleProperty::Position:
        position = static_cast<Position>(keyword());
        break;
    case StyleProperty::Left:
        left = length();
        break;
    case StyleProperty::Top:
        top = length();
        break;
    case StyleProperty::Right:
        right = length();
        break;
    case StyleProperty::Bottom:
        bottom = length();
        break;
    case StyleProperty::Opacity:
        // Out-of-range input is clamped, not refused: 1.5 becomes 1 and -0.2 becomes 0.
        opacity = std::clamp(number(), 0.0f, 1.0f);
        break;
    case StyleProperty::Picking:
        picking = static_cast<Picking>(keyword());
        break;
    }
}

} // namespace engine::uitk
