// The element kinds templates can name ("type": "Button"), each with how to make one and which extra
// keys of a template node it reads ("value" of a toggle, "choices" of a dropdown). The built-in kinds
// are registered here; other libraries may register their own from a static initialiser.
//
// Extra keys of the built-in kinds:
//   RepeatButton         "delay", "interval"  (whole milliseconds)
//   Toggle               "value" (boolean)
//   Dropdown             "choices" (list of text), "index" (integer)
//   CollapsibleSection   "open" (boolean)
//   ListView             "itemHeight", "estimatedItemHeight" (reference pixels)
#pragma once

#include "engine/core/Field.h"
#include "engine/uitk/Element.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::uitk {

struct ElementKind {
    std::string name;
    std::function<std::unique_ptr<Element>()> make;
    // Applies one extra key; false when the kind has no such key. Bad values fail through ctx.
    std::function<bool(Element& element, std::string_view key, const Json& value, ReadContext& ctx)>
        attribute;
};

class ElementTypes {
public:
    ElementTypes() = delete;

    // A kind of the same name is replaced.
    static void Register(ElementKind kind);
    static const ElementKind* Find(std::string_view name);
    // Every kind's name, sorted.
    static std::vector<std::string> Names();
};

} // namespace engine::uitk
