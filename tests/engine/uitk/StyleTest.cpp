// Style sheets applied by class, name, type and state: which rule wins, inline styles, inheritance,
// scale, and the errors bad rules give (and text that is not JSON, given to any reader of uitk text).
#include "engine/uitk/Style.h"
#include "engine/core/ContentError.h"
#include "engine/uitk/Button.h"
#include "engine/uitk/ElementTemplate.h"
#include "engine/uitk/Label.h"
#include "engine/uitk/StyleSheet.h"

#include "UitkTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace engine::uitk {
namespace {

using test::PanelFixture;
using ::testing::HasSubstr;

// Checks how styles are worked out, from rule text to the resolved style of an element. The panel
// tests attach sheets to the root or to an element, change classes, states or scale, and call
// f.panel.Update() before reading Style(), since the change shows only after that. The parse and
// selector tests need no panel: they call the readers directly and look at the values, the
// specificity or the ContentError that comes back.
class StyleTest : public ::testing::Test {
protected:
    PanelFixture f;
};

// Each property is decided separately, so one element can take values from several rules. Title
// gets its font size from "#Title", its colour from ".big", its margin from "Label", its padding
// from ".box .big" and its background from ".box > Label".
TEST_F(StyleTest, RulesApplyByClassNameTypeAndNesting) {
    f.Sheet(R"([
        {"selector": ".big", "font-size": 30, "color": "#FF0000"},
        {"selector": "#Title", "font-size": 40},
        {"selector": "Label", "color": "#00FF00", "margin": [1, 2, 3, 4]},
        {"selector": ".box .big", "padding": 5},
        {"selector": ".box > Label", "background-color": "#0000FF"},
        {"selector": ".a.b", "opacity": 0.5}
    ])");
    auto* box = f.Add<Element>("Box");
    box->AddClass("box");
    auto* title = box->AddNew<Label>("t", "Title");
    title->AddClass("big");
    // This extra level makes Deep a grandchild of the box, which is what separates the descendant
    // rule from the child rule.
    auto* inner = box->AddNew<Element>("Inner");
    auto* deep = inner->AddNew<Label>("d", "Deep");
    deep->AddClass("big");
    deep->AddClass("a");
    f.panel.Update();

    // The name rule outweighs the class rule; the class rule outweighs the type rule for colour.
    EXPECT_FLOAT_EQ(title->Style().fontSize, 40.0f);
    EXPECT_EQ(title->Style().color, Color(1, 0, 0));
    EXPECT_EQ(title->Style().margin, (Edges{1, 2, 3, 4}));
    EXPECT_EQ(title->Style().padding, (Edges{5, 5, 5, 5}));
    EXPECT_EQ(title->Style().backgroundColor, Color(0, 0, 1));
    // Descendant, not child: padding yes, background no.
    EXPECT_EQ(deep->Style().padding, (Edges{5, 5, 5, 5}));
    EXPECT_EQ(deep->Style().backgroundColor, Color::Clear());
    // Deep has class "a" but not yet "b", and ".a.b" needs both on the same element, so opacity
    // keeps its default.
    EXPECT_FLOAT_EQ(deep->Style().opacity, 1.0f);
    deep->AddClass("b");
    f.panel.Update();
    EXPECT_FLOAT_EQ(deep->Style().opacity, 0.5f);
}

// Three steps, each beating the one before: of two equal selectors in a sheet the second wins
// (20), then a sheet attached to the element itself beats the root's (30), then the inline value
// beats both sheets (50%).
TEST_F(StyleTest, LaterRuleWinsTiesAndInlineWinsAll) {
    f.Sheet(R"([{"selector": ".x", "width": 10}, {"selector": ".x", "width": 20}])");
    auto* e = f.Add<Element>("E");
    e->AddClass("x");
    f.panel.Update();
    EXPECT_EQ(e->Style().width, Length::Pixels(20));
    // A sheet further down the tree comes later than the one above it.
    f.Sheet(R"([{"selector": ".x", "width": 30}])", e);
    f.panel.Update();
    EXPECT_EQ(e->Style().width, Length::Pixels(30));
    e->EditInlineStyle().Set(StyleProperty::Width, Length::Percent(50));
    f.panel.Update();
    EXPECT_EQ(e->Style().width, Length::Percent(50));
}

TEST_F(StyleTest, ClassChangesRestyleAndHiddenRemovesFromLayout) {
    auto* a = f.Add<Label>("first");
    auto* b = f.Add<Label>("second");
    f.panel.Update();
    const float bTop = b->LayoutRect().Y();
    // Guards the checks below: if the first label took no height, the second would sit at 0
    // whether or not the first was hidden.
    EXPECT_GT(bTop, 0.0f);
    a->AddClass("hidden"); // the built-in sheet hides it
    f.panel.Update();
    EXPECT_EQ(a->Style().display, Display::None);
    EXPECT_FLOAT_EQ(b->LayoutRect().Y(), 0.0f);
    a->RemoveClass("hidden");
    f.panel.Update();
    // Taking the class away must bring back the old layout as well as the old style.
    EXPECT_FLOAT_EQ(b->LayoutRect().Y(), bTop);
}

// Colour, font size and text alignment pass from parent to child, while padding stays with the
// element it was set on. The rule matches the parent by name, so the child can get the values only
// by inheritance.
TEST_F(StyleTest, InheritedPropertiesFlowDownOthersDoNot) {
    f.Sheet(
        R"([{"selector": "#Parent", "color": "yellow", "font-size": 22, "padding": 9,
             "text-align": "right"}])");
    auto* parent = f.Add<Element>("Parent");
    auto* child = parent->AddNew<Label>("x");
    f.panel.Update();
    EXPECT_FLOAT_EQ(child->Style().fontSize, 22.0f);
    EXPECT_EQ(child->Style().textAlign, TextAlign::Right);
    EXPECT_EQ(child->Style().color, parent->Style().color);
    EXPECT_EQ(child->Style().padding, Edges{});
}

TEST_F(StyleTest, StatesMatchHoverActiveDisabled) {
    // All three rules can match a pressed button, as the pointer is still over it. The two state
    // rules have equal specificity, so the later one wins; with ":active" placed before ":hover",
    // the pressed colour would not show.
    f.Sheet(R"([
        {"selector": ".button", "background-color": "#101010"},
        {"selector": ".button:hover", "background-color": "#202020"},
        {"selector": ".button:active", "background-color": "#303030"}
    ])");
    auto* button = f.Add<Button>("B");
    f.panel.Update();
    // The button has a rectangle to aim at only after the first Update has laid it out.
    const Vector2 at = button->LayoutRect().Center();
    const Color plain = button->Style().backgroundColor;
    f.panel.PointerMove(at);
    f.panel.Update();
    const Color hover = button->Style().backgroundColor;
    f.panel.PointerDown(at, 0.0);
    f.panel.Update();
    const Color active = button->Style().backgroundColor;
    EXPECT_NE(plain, hover);
    EXPECT_NE(hover, active);
    // The press is ended before disabling, so the last part starts from a released button.
    f.panel.PointerUp(at);
    // The root is disabled, not the button: the state has to reach elements further down the tree.
    f.root.SetEnabled(false);
    f.panel.Update();
    EXPECT_TRUE(HasAll(button->PseudoStates(), PseudoState::Disabled));
    EXPECT_FLOAT_EQ(button->Style().opacity, 0.5f); // the built-in ":disabled" rule
}

// At scale 0.5 pixel values are halved when the style is resolved: width 100 becomes 50, font size
// 20 becomes 10 and margin 4 becomes 2. Percentages are relative already and stay as written.
TEST_F(StyleTest, PixelLengthsFollowThePanelScale) {
    f.Sheet(R"([{"selector": "#E", "width": 100, "font-size": 20, "margin": 4, "height": "50%"}])");
    auto* e = f.Add<Element>("E");
    f.panel.SetScale(0.5f);
    f.panel.Update();
    EXPECT_EQ(e->Style().width, Length::Pixels(50));
    EXPECT_FLOAT_EQ(e->Style().fontSize, 10.0f);
    EXPECT_EQ(e->Style().margin, (Edges{2, 2, 2, 2}));
    EXPECT_EQ(e->Style().height, Length::Percent(50));
}

TEST(StyleParseTest, ValuesInEveryForm) {
    const StyleDeclarations d = StyleDeclarations::Parse(R"({
        "background-color": [0, 0.5, 1], "border-color": "#11223344", "color": "magenta",
        "width": "25%", "height": "auto", "min-width": "12px", "padding": [1, 2], "hidden": true,
        "flex-direction": "row"
    })");
    ResolvedStyle s;
    // The declarations are applied to a default style by hand, with no panel or sheet, at scale 1
    // so that pixel values stay as written.
    for (const StyleDeclaration& item : d.Items()) {
        s.Apply(item, 1.0f);
    }
    // Three numbers leave out alpha, which becomes 1.
    EXPECT_EQ(s.backgroundColor, Color(0, 0.5f, 1, 1));
    // The last pair of an eight-digit colour is alpha: 0x44 is 68, and 68 / 255 is about 0.267.
    EXPECT_NEAR(s.borderColor.a, 0x44 / 255.0f, 1e-6);
    EXPECT_EQ(s.color, Color::Magenta());
    EXPECT_EQ(s.width, Length::Percent(25));
    EXPECT_TRUE(s.height.IsAuto());
    EXPECT_EQ(s.minWidth, Length::Pixels(12));
    // Two numbers are repeated in order, so the first serves top and bottom and the second left
    // and right.
    EXPECT_EQ(s.padding, (Edges{1, 2, 1, 2}));
    // "hidden" has no field of its own in the resolved style; true turns into a display of none.
    EXPECT_EQ(s.display, Display::None);
    EXPECT_EQ(s.flexDirection, FlexDirection::Row);
}

TEST(StyleParseTest, ErrorsNameTheProblem) {
    struct Case {
        const char* rules;
        const char* message;
    };
    // Each message is only a part of the full error text, so wording around it may change. The
    // first case also pins the path to the fault: rule index 0, then the property name.
    const Case cases[] = {
        {R"([{"selector": ".a", "colour": "red"}])", "[0].colour': unknown style property 'colour'"},
        {R"([{"selector": ".a", "color": "reddish"}])", "'reddish' is not a colour"},
        {R"([{"selector": ".a", "display": "block"}])", "expected one of \"flex\", \"none\", got \"block\""},
        {R"([{"selector": ".a", "margin": [1, 2, 3, 4, 5]}])", "expected 1 to 4 numbers"},
        {R"([{"selector": ".a >", "color": "red"}])", "expected a selector after '>'"},
        {R"([{"selector": ".a:hovr", "color": "red"}])", "unknown state ':hovr'"},
        {R"([{"color": "red"}])", "a style rule needs a \"selector\""},
        {R"([{"selector": "#a#b", "color": "red"}])", "an element has only one name"},
    };
    for (const Case& c : cases) {
        try {
            StyleSheet::ParseRules(c.rules, "sheet.json");
            // Reports the case and lets the loop go on, so one run shows every input that was
            // wrongly accepted.
            ADD_FAILURE() << "no error for " << c.rules;
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.rules;
            EXPECT_THAT(error.what(), HasSubstr("sheet.json")) << c.rules;
        }
    }
}

TEST(StyleParseTest, TextThatIsNotJsonIsAContentErrorNamingItsOrigin) {
    using Reader = std::function<void(std::string_view text, std::string_view origin)>;
    // The wrappers give three readers with different results one common signature, so a single
    // loop can test them all. What they return is dropped, since only the error matters.
    const Reader rules = [](auto text, auto origin) { StyleSheet::ParseRules(text, origin); };
    const Reader declarations = [](auto text, auto origin) { StyleDeclarations::Parse(text, origin); };
    const Reader node = [](auto text, auto origin) { ElementTemplate::ParseDecl(text, origin); };
    struct Case {
        const char* reader;
        const Reader& read;
        const char* text;
        const char* message;
    };
    // Two kinds of bad text per reader: a number too large for a double, and broken syntax. The
    // first is well-formed JSON, as 2e308 only exceeds the largest double of about 1.8e308, yet it
    // must end in the same error type as the second.
    const Case cases[] = {
        {"rules", rules, R"([{"selector": ".a", "opacity": 1e999}])", "number overflow parsing '1e999'"},
        {"rules", rules, R"([{"selector": ".a",]])", "parse error"},
        {"declarations", declarations, R"({"width": -1e999})", "number overflow parsing '-1e999'"},
        {"declarations", declarations, R"({"width": 10)", "parse error"},
        {"node", node, R"({"type": "Slider", "value": 2e308})", "number overflow parsing '2e308'"},
        {"node", node, R"({"children": [})", "parse error"},
    };
    for (const Case& c : cases) {
        try {
            c.read(c.text, "ui/Inline.json");
            ADD_FAILURE() << c.reader << ": no error for " << c.text;
        } catch (const ContentError& error) {
            // Origin and prefix are matched as one string, which fixes their order in the message.
            EXPECT_THAT(error.what(), HasSubstr("ui/Inline.json: malformed JSON: ")) << c.reader << c.text;
            EXPECT_THAT(error.what(), HasSubstr(c.message)) << c.reader << c.text;
        }
    }
}

TEST(SelectorTest, SpecificityOrdersNamesThenClassesThenTypes) {
    const auto specificity = [](std::string_view text) {
        return Selector::ParseList(text).front().GetSpecificity();
    };
    // The levels are compared in turn and not added up: three classes and a type still lose to one
    // name, and two types lose to one class. A state weighs as much as a class.
    EXPECT_LT(specificity("Label.a.b.c"), specificity("#n"));
    EXPECT_LT(specificity("Label Label"), specificity(".a"));
    EXPECT_EQ(specificity(".a:hover"), specificity(".a.b"));
    EXPECT_EQ(Selector::ParseList(".a, #b , Label").size(), 3u);
}

} // namespace
} // namespace engine::uitk
