// Element templates: asset files that declare a tree of elements, and the style sheets that style it.
//
//     {
//         "$type": "engine.uitk.ElementTemplate",
//         "$guid": "…",
//         "_styleSheets": ["ui/Menu.asset.json"],
//         "_root": {
//             "name": "Menu", "classes": ["menu"],
//             "children": [
//                 {"type": "Label", "name": "Title", "text": "Settings"},
//                 {"type": "Toggle", "name": "Sound", "text": "Sound", "value": true},
//                 {"type": "Button", "name": "Close", "text": "Close", "style": {"margin-top": 20}}
//             ]
//         }
//     }
//
// A node: "type" (a kind of ElementTypes.h, default "Element"), "name", "classes" (a list, or one text of
// names separated by spaces), "text", "enabled", "visible", "style" (inline declarations, Style.h),
// "children", and the extra keys of its kind. Any other key is an error naming the node.
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"
#include "engine/core/RefField.h"
#include "engine/core/TypeRegistry.h"
#include "engine/uitk/Element.h"
#include "engine/uitk/StyleSheet.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine::uitk {

struct ElementDecl {
    std::string type = "Element";
    std::string name;
    std::vector<std::string> classes;
    std::string text;
    bool enabled = true;
    bool visible = true;
    StyleDeclarations style;
    // The kind's extra keys, checked when read.
    std::vector<std::pair<std::string, Json>> attributes;
    std::vector<ElementDecl> children;
    // The file form, kept for writing the node back.
    Json source;

    static ElementDecl Read(const Json& json, ReadContext& ctx);
    // A fresh element tree as declared.
    std::unique_ptr<Element> Instantiate() const;
};

class ElementTemplate : public DataAsset {
    QV_REFLECT();

public:
    const ElementDecl& RootDecl() const { return _root; }
    void SetRootDecl(ElementDecl root) { _root = std::move(root); }
    const std::vector<Ref<StyleSheet>>& StyleSheets() const { return _styleSheets; }
    void SetStyleSheets(std::vector<Ref<StyleSheet>> sheets) { _styleSheets = std::move(sheets); }

    // A fresh tree: the root node's element with the template's sheets attached.
    std::unique_ptr<Element> Instantiate() const;

    // A node tree from JSON text (templates written in code); throws ContentError naming `origin`.
    static ElementDecl ParseDecl(std::string_view jsonText, std::string_view origin);

private:
    std::vector<Ref<StyleSheet>> _styleSheets;
    ElementDecl _root;
};

} // namespace engine::uitk

namespace engine {

template <> struct FieldAdapter<uitk::ElementDecl> {
    static std::string Describe() { return "an element node"; }
    static void Read(uitk::ElementDecl& value, const Json& json, ReadContext& ctx) {
        value = uitk::ElementDecl::Read(json, ctx);
    }
    static Json Write(const uitk::ElementDecl& value, WriteContext&) { return value.source; }
};

} // namespace engine
