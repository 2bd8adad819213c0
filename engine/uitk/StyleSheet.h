// Style sheets: ordered rules of a selector and style declarations (Selector.h, Style.h). A sheet is an
// asset file; elements list the sheets that apply below them (Element::AddStyleSheet), and every panel
// applies the built-in default sheet first.
//
//     {
//         "$type": "engine.uitk.StyleSheet",
//         "$guid": "…",
//         "_rules": [
//             {"selector": ".debug-panel-button", "background-color": "#2B3A55", "padding": [8, 16]},
//             {"selector": ".debug-panel-button:active", "background-color": "#41587F"},
//             {"selector": "#TabsContainer", "flex-direction": "row", "flex-wrap": "wrap"}
//         ]
//     }
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/TypeRegistry.h"
#include "engine/uitk/Selector.h"
#include "engine/uitk/Style.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine::uitk {

struct StyleRule {
    std::vector<Selector> selectors;
    StyleDeclarations declarations;
    // The file form, kept for writing the rule back.
    Json source;

    // {"selector": "...", property: value, ...}; problems fail through ctx.
    static StyleRule Read(const Json& json, ReadContext& ctx);
};

class StyleSheet : public DataAsset {
    QV_REFLECT();

public:
    const std::vector<StyleRule>& Rules() const { return _rules; }
    void SetRules(std::vector<StyleRule> rules) { _rules = std::move(rules); }

    // Rules from the text of a "_rules" list (for sheets written in code); throws ContentError naming
    // `origin`.
    static std::vector<StyleRule> ParseRules(std::string_view jsonText, std::string_view origin);

    // The sheet every panel applies first: the look of the built-in kinds and the "hidden" class.
    static const std::vector<StyleRule>& DefaultRules();

private:
    std::vector<StyleRule> _rules;
};

} // namespace engine::uitk

namespace engine {

template <> struct FieldAdapter<uitk::StyleRule> {
    static std::string Describe() { return "a style rule"; }
    static void Read(uitk::StyleRule& value, const Json& json, ReadContext& ctx) {
        value = uitk::StyleRule::Read(json, ctx);
    }
    static Json Write(const uitk::StyleRule& value, WriteContext&) { return value.source; }
};

} // namespace engine
