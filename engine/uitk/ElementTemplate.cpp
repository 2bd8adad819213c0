// Element templates: reading nodes, checking them against their kinds and making trees.
#include "engine/uitk/ElementTemplate.h"

#include "engine/assets/ContentJson.h"
#include "engine/core/ContentError.h"
#include "engine/uitk/ElementTypes.h"

#include <sstream>

namespace engine::uitk {

namespace {

// A null counts as an empty text; other kinds that are not strings fail. The code here relies on
// Fail not returning, since the conversion after it needs a string.
std::string ReadText(const Json& json, ReadContext& ctx) {
    if (json.is_null()) {
        return {};
    }
    if (!json.is_string()) {
        ctx.Fail("expected a text, got " + JsonKindName(json));
    }
    return json.get<std::string>();
}

bool ReadFlag(const Json& json, ReadContext& ctx) {
    if (!json.is_boolean()) {
        ctx.Fail("expected true or false, got " + JsonKindName(json));
    }
    return json.get<bool>();
}

// One text is split at whitespace, so "menu wide" gives two classes and an empty text gives none.
// In a list each entry must be a single word: "menu wide" fails there, and so does a null, which
// ReadText turns into an empty text.
std::vector<std::string> ReadClasses(const Json& json, ReadContext& ctx) {
    std::vector<std::string> out;
    if (json.is_string()) {
        std::istringstream words(json.get<std::string>());
        for (std::string word; words >> word;) {
            out.push_back(word);
        }
        return out;
    }
    if (!json.is_array()) {
        ctx.Fail("expected a list of class names, got " + JsonKindName(json));
    }
    for (std::size_t i = 0; i < json.size(); ++i) {
        const ContentContext::FieldScope item(ctx, i);
        out.push_back(ReadText(json[i], ctx));
        if (out.back().empty() || out.back().find(' ') != std::string::npos) {
            ctx.Fail("a class name is one word, got \"" + out.back() + "\"");
        }
    }
    return out;
}

} // namespace

// Works in two steps: the type is settled first, because it decides which extra keys are allowed,
// then the keys are read in one pass. Children recurse through this same function, so a bad node
// deep in the tree fails the whole read.
ElementDecl ElementDecl::Read(const Json& json, ReadContext& ctx) {
    if (!json.is_object()) {
        ctx.Fail("expected an element node (an object), got " + JsonKindName(json));
    }
    ElementDecl decl;
    // The copy holds the child nodes too. FieldAdapter's Write returns it as it is, so changes
    // made later to the parsed fields do not show in what is written.
    decl.source = json;
    if (const auto it = json.find("type"); it != json.end()) {
        const ContentContext::FieldScope scope(ctx, "type");
        decl.type = ReadText(*it, ctx);
    }
    // Without a "type" key this looks up the default, "Element".
    const ElementKind* kind = ElementTypes::Find(decl.type);
    if (kind == nullptr) {
        const ContentContext::FieldScope scope(ctx, "type");
        std::string known;
        for (const std::string& name : ElementTypes::Names()) {
            known += (known.empty() ? "" : ", ") + name;
        }
        ctx.Fail("unknown element type '" + decl.type + "' (known: " + known + ")");
    }
    // A throwaway element checks the kind's extra keys as they are read.
    std::unique_ptr<Element> probe = kind->make();
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const ContentContext::FieldScope scope(ctx, key);
        // Already read above, and skipped here so that it is not offered to the kind as an extra
        // key.
        if (key == "type") {
            continue;
        }
        if (key == "name") {
            decl.name = ReadText(it.value(), ctx);
        } else if (key == "classes") {
            decl.classes = ReadClasses(it.value(), ctx);
        } else if (key == "text") {
            decl.text = ReadText(it.value(), ctx);
        } else if (key == "enabled") {
            decl.enabled = ReadFlag(it.value(), ctx);
        } else if (key == "visible") {
            decl.visible = ReadFlag(it.value(), ctx);
        } else if (key == "style") {
            decl.style = StyleDeclarations::Read(it.value(), ctx);
        } else if (key == "children") {
            if (!it.value().is_array()) {
                ctx.Fail("expected a list of element nodes, got " + JsonKindName(it.value()));
            }
            for (std::size_t i = 0; i < it.value().size(); ++i) {
                const ContentContext::FieldScope item(ctx, i);
                decl.children.push_back(Read(it.value()[i], ctx));
            }
        } else if (!key.starts_with('$')) {
            // A false result means the kind does not know the key; a known key with a bad value
            // fails inside the call. Keys starting with '$' never get here and are ignored.
            if (!kind->attribute(*probe, key, it.value(), ctx)) {
                ctx.Fail("unknown key '" + key + "' for an element of type '" + decl.type + "'");
            }
            // Stored raw, in reading order; Instantiate applies them again to each real element in
            // that order.
            decl.attributes.emplace_back(key, it.value());
        }
    }
    return decl;
}

// Builds a new tree on each call and leaves the declaration untouched. The type is looked up again
// because a declaration can also be filled in by code, without passing through Read.
std::unique_ptr<Element> ElementDecl::Instantiate() const {
    const ElementKind* kind = ElementTypes::Find(type);
    if (kind == nullptr) {
        throw ContentError("unknown element type '" + type + "'");
    }
    std::unique_ptr<Element> element = kind->make();
    element->SetName(name);
    for (const std::string& c : classes) {
        element->AddClass(c);
    }
    // Empty text and an empty style are not applied, so the element keeps what its kind set up.
    if (!text.empty()) {
        element->SetText(text);
    }
    element->SetEnabled(enabled);
    element->SetVisible(visible);
    if (!style.Empty()) {
        element->SetInlineStyle(style);
    }
    ReadContext ctx{"element template"};
    for (const auto& [key, value] : attributes) {
        // Goes through the same function that checked the value in Read, so the result is not
        // looked at again.
        kind->attribute(*element, key, value, ctx);
    }
    for (const ElementDecl& child : children) {
        // The parent takes ownership of each child; the order in the declaration becomes the order
        // among siblings.
        element->Add(child.Instantiate());
    }
    return element;
}

std::unique_ptr<Element> ElementTemplate::Instantiate() const {
    std::unique_ptr<Element> root = _root.Instantiate();
    for (const Ref<StyleSheet>& sheet : _styleSheets) {
        // Sheets are attached to the root only, in the order the template lists them.
        root->AddStyleSheet(sheet.Get());
    }
    return root;
}

// The origin goes to both the JSON parser and the read context, so syntax errors and node errors
// name the same source. The text is a bare node, without the asset's "_root" wrapper.
ElementDecl ElementTemplate::ParseDecl(std::string_view jsonText, std::string_view origin) {
    const Json json = ParseContentJson(jsonText, origin);
    ReadContext ctx{std::string(origin)};
    return ElementDecl::Read(json, ctx);
}

} // namespace engine::uitk

// The quoted names are the keys in asset files, so changing one breaks existing templates. "_root"
// is read through the FieldAdapter for ElementDecl, which calls ElementDecl::Read.
QV_TYPE(engine::uitk::ElementTemplate, "engine.uitk.ElementTemplate")
    .Base<engine::DataAsset>()
    .Field("_styleSheets", &Self::_styleSheets)
    .Field("_root", &Self::_root);
