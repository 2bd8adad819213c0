// Style sheets: reading rules, the asset declaration and the built-in default sheet.
#include "engine/uitk/StyleSheet.h"

#include "engine/assets/ContentJson.h"
#include "engine/core/ContentError.h"

namespace engine::uitk {

// Turns JSON into style rules, each pairing a list of selectors with style declarations.
// ParseRules walks a JSON list and hands each element to StyleRule::Read, which takes out the
// selector and passes the remaining keys on as properties. DefaultRules sends its embedded text
// down the same path. Problems are reported through the ReadContext, whose nested scopes record
// which rule and field was being read.
StyleRule StyleRule::Read(const Json& json, ReadContext& ctx) {
    if (!json.is_object()) {
        ctx.Fail("expected a style rule ({\"selector\": ..., properties}), got " + JsonKindName(json));
    }
    StyleRule rule;
    // Copies the whole object, selector included, because FieldAdapter::Write returns this copy as
    // it is. Changing selectors or declarations afterwards does not change what is written.
    rule.source = json;
    const auto selector = json.find("selector");
    if (selector == json.end()) {
        // The code below relies on Fail not returning: selector is dereferenced next and would be
        // the end iterator here.
        ctx.Fail("a style rule needs a \"selector\"");
    }
    {
        // The braces end this scope before the declarations are read, so their errors are not
        // reported under "selector".
        const ContentContext::FieldScope scope(ctx, "selector");
        if (!selector->is_string()) {
            ctx.Fail("expected a selector text, got " + JsonKindName(*selector));
        }
        try {
            rule.selectors = Selector::ParseList(selector->get<std::string>());
        } catch (const ContentError& error) {
            // Reports the parser's error again through ctx, which adds the place in the content
            // that the parser does not know.
            ctx.Fail(error.what());
        }
    }
    Json properties = json;
    // Works on a copy, since json is const, so that StyleDeclarations::Read gets style properties
    // alone.
    properties.erase("selector");
    rule.declarations = StyleDeclarations::Read(properties, ctx);
    return rule;
}

std::vector<StyleRule> StyleSheet::ParseRules(std::string_view jsonText, std::string_view origin) {
    const Json json = ParseContentJson(jsonText, origin);
    ReadContext ctx{std::string(origin)};
    if (!json.is_array()) {
        ctx.Fail("expected a list of style rules, got " + JsonKindName(json));
    }
    std::vector<StyleRule> rules;
    for (std::size_t i = 0; i < json.size(); ++i) {
        // Names the list index in errors from this rule; the scope ends with each pass, so indexes
        // do not pile up.
        const ContentContext::FieldScope scope(ctx, i);
        rules.push_back(StyleRule::Read(json[i], ctx));
    }
    return rules;
}

const std::vector<StyleRule>& StyleSheet::DefaultRules() {
    // Parsed on the first call and kept for the life of the process, so the returned reference
    // stays valid. If parsing throws, the static stays uninitialised and the next call tries
    // again.
    static const std::vector<StyleRule> rules = ParseRules(R"([
        {"selector": ".hidden", "display": "none"},
        {"selector": ":disabled", "opacity": 0.5},
        {"selector": "ScrollView, ListView", "overflow": "scroll"},
        {"selector": ".button", "background-color": "#3A3F4B", "padding": [6, 12], "margin": 2,
         "border-radius": 4, "text-align": "center"},
        {"selector": ".button:hover", "background-color": "#4A5060"},
        {"selector": ".button:active", "background-color": "#5A6275"},
        {"selector": ":focus", "border-color": "#8AB4F8"},
        {"selector": ".toggle", "flex-direction": "row", "align-items": "center", "margin": 2},
        {"selector": ".toggle-checkmark", "width": 18, "height": 18, "border-width": 2,
         "border-color": "#C0C4CC", "border-radius": 3, "margin-right": 8},
        {"selector": ".toggle:checked > .toggle-checkmark", "background-color": "#4C8BF5",
         "border-color": "#4C8BF5"},
        {"selector": ".dropdown", "flex-direction": "row", "align-items": "center", "margin": 2},
        {"selector": ".dropdown-label", "margin-right": 8},
        {"selector": ".dropdown-input", "flex-direction": "row", "flex-grow": 1,
         "background-color": "#2A2E37",
         "border-width": 1, "border-color": "#555B66", "border-radius": 3, "padding": [4, 8]},
        {"selector": ".dropdown-value", "flex-grow": 1},
        {"selector": ".dropdown-popup", "position": "absolute", "background-color": "#23262D",
         "border-width": 1, "border-color": "#555B66", "max-height": 480, "overflow": "scroll"},
        {"selector": ".dropdown-item", "padding": [6, 10]},
        {"selector": ".dropdown-item:hover", "background-color": "#3A3F4B"},
        {"selector": ".dropdown-item-selected", "background-color": "#34496E"},
        {"selector": ".section-header", "flex-direction": "row", "padding": 4},
        {"selector": ".section-indicator", "width": 20},
        {"selector": ".section-content", "padding-left": 12}
    ])",
                                                           "built-in style sheet");
    return rules;
}

} // namespace engine::uitk

QV_TYPE(engine::uitk::StyleSheet, "engine.uitk.StyleSheet")
    .Base<engine::DataAsset>()
    .Field("_rules", &Self::_rules);
