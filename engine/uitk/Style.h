// Style properties of interface elements: what a style sheet rule or an element's inline style
// declares (a list of property values, read from JSON with errors naming the property), and the resolved
// style every element ends up with after its rules, its inline style and inheritance are applied.
//
// Property names and values in files (lengths are reference pixels, scaled with the document; "50%" is
// a share of the parent's content box; "auto" lets the content decide):
//
//   background-color, color, border-color, scrollbar-color   "#RRGGBB(AA)", a colour name, [r, g, b, a]
//   width, height, min-width, min-height, max-width, max-height, left, top, right, bottom    lengths
//   margin, padding, border-width    1 to 4 numbers (top, right, bottom, left as in CSS); also -top ...
//   border-radius, font-size, flex-grow, flex-shrink, opacity                                numbers
//   flex-direction "row" | "column"         flex-wrap "nowrap" | "wrap"
//   align-items, align-self "stretch" | "flex-start" | "center" | "flex-end" (align-self also "auto")
//   justify-content "flex-start" | "center" | "flex-end" | "space-between"
//   display "flex" | "none"                 hidden true | false (the same as display none | flex)
//   overflow "visible" | "hidden" | "scroll"     position "relative" | "absolute"
//   text-align "left" | "center" | "right"  white-space "normal" | "nowrap"
//   font-style "normal" | "bold" | "italic" | "bold-and-italic"     picking "position" | "ignore"
//
// Inherited from the parent unless declared: color, font-size, font-style, text-align, white-space.
#pragma once

#include "engine/core/Field.h"
#include "engine/math/Color.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine::uitk {

struct Length {
    enum class Unit : std::uint8_t { Auto, Pixels, Percent };
    Unit unit = Unit::Auto;
    float value = 0.0f;

    static constexpr Length Auto() { return {}; }
    static constexpr Length Pixels(float v) { return {Unit::Pixels, v}; }
    static constexpr Length Percent(float v) { return {Unit::Percent, v}; }
    bool IsAuto() const { return unit == Unit::Auto; }

    friend bool operator==(const Length&, const Length&) = default;
};

// Box edges in pixels.
struct Edges {
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float left = 0.0f;

    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
    friend bool operator==(const Edges&, const Edges&) = default;
};

enum class FlexDirection : std::uint8_t { Column, Row };
enum class FlexWrap : std::uint8_t { NoWrap, Wrap };
enum class Align : std::uint8_t { Auto, Stretch, FlexStart, Center, FlexEnd };
enum class Justify : std::uint8_t { FlexStart, Center, FlexEnd, SpaceBetween };
enum class Display : std::uint8_t { Flex, None };
enum class Overflow : std::uint8_t { Visible, Hidden, Scroll };
enum class Position : std::uint8_t { Relative, Absolute };
enum class TextAlign : std::uint8_t { Left, Center, Right };
enum class WhiteSpace : std::uint8_t { Normal, NoWrap };
enum class FontStyle : std::uint8_t { Normal, Bold, Italic, BoldAndItalic };
enum class Picking : std::uint8_t { Position, Ignore };

enum class StyleProperty : std::uint8_t {
    BackgroundColor,
    Color,
    BorderColor,
    ScrollbarColor,
    BorderTopWidth,
    BorderRightWidth,
    BorderBottomWidth,
    BorderLeftWidth,
    BorderRadius,
    FontSize,
    FontStyle,
    TextAlign,
    WhiteSpace,
    Width,
    Height,
    MinWidth,
    MinHeight,
    MaxWidth,
    MaxHeight,
    MarginTop,
    MarginRight,
    MarginBottom,
    MarginLeft,
    PaddingTop,
    PaddingRight,
    PaddingBottom,
    PaddingLeft,
    FlexDirection,
    FlexWrap,
    FlexGrow,
    FlexShrink,
    AlignItems,
    AlignSelf,
    JustifyContent,
    Display,
    Overflow,
    Position,
    Left,
    Top,
    Right,
    Bottom,
    Opacity,
    Picking,
};

// "background-color" for BackgroundColor.
std::string_view StylePropertyName(StyleProperty property);

// One declared value: a colour, a length, a number or a keyword (the enumerator as an integer).
struct StyleDeclaration {
    StyleProperty property = StyleProperty::Color;
    std::variant<engine::Color, Length, float, std::int32_t> value;
};

// The declarations of one rule or inline style, in the order written (a later one wins).
class StyleDeclarations {
public:
    void Set(StyleProperty property, engine::Color value) { Put({property, value}); }
    void Set(StyleProperty property, Length value) { Put({property, value}); }
    void Set(StyleProperty property, float value) { Put({property, value}); }
    template <class E>
    requires std::is_enum_v<E>
    void Set(StyleProperty property, E value) { Put({property, static_cast<std::int32_t>(value)}); }
    void Remove(StyleProperty property);
    void Clear() { items_.clear(); }
    bool Has(StyleProperty property) const;
    bool Empty() const { return items_.empty(); }
    const std::vector<StyleDeclaration>& Items() const { return items_; }

    // An object of property names and values; problems fail through ctx naming the property.
    static StyleDeclarations Read(const Json& json, ReadContext& ctx);
    // The same from text, for styles written in code; throws ContentError naming `origin`.
    static StyleDeclarations Parse(std::string_view jsonText, std::string_view origin = "inline style");

private:
    void Put(StyleDeclaration declaration);
    std::vector<StyleDeclaration> items_;
};

// The style an element is drawn and laid out with. Lengths in pixels (scaled), colours with the
// element's own opacity not yet applied.
struct ResolvedStyle {
    engine::Color backgroundColor = engine::Color::Clear();
    engine::Color color = engine::Color::White();
    engine::Color borderColor = engine::Color::Clear();
    engine::Color scrollbarColor{1.0f, 1.0f, 1.0f, 0.35f};
    Edges borderWidth;
    float borderRadius = 0.0f;
    float fontSize = 14.0f;
    FontStyle fontStyle = FontStyle::Normal;
    TextAlign textAlign = TextAlign::Left;
    WhiteSpace whiteSpace = WhiteSpace::Normal;
    Length width;
    Length height;
    Length minWidth;
    Length minHeight;
    Length maxWidth;
    Length maxHeight;
    Edges margin;
    Edges padding;
    FlexDirection flexDirection = FlexDirection::Column;
    FlexWrap flexWrap = FlexWrap::NoWrap;
    float flexGrow = 0.0f;
    float flexShrink = 0.0f;
    Align alignItems = Align::Stretch;
    Align alignSelf = Align::Auto;
    Justify justifyContent = Justify::FlexStart;
    Display display = Display::Flex;
    Overflow overflow = Overflow::Visible;
    Position position = Position::Relative;
    Length left;
    Length top;
    Length right;
    Length bottom;
    float opacity = 1.0f;
    Picking picking = Picking::Position;

    // The defaults with the inherited properties taken from `parent`.
    static ResolvedStyle InheritFrom(const ResolvedStyle& parent);
    // Applies one declaration; pixel lengths are multiplied by `scale`.
    void Apply(const StyleDeclaration& declaration, float scale);
};

} // namespace engine::uitk
