// Label: an element that shows text (rich-text colour, bold, italic and size tags by default).
#pragma once

#include "engine/uitk/Element.h"

#include <string>
#include <string_view>

namespace engine::uitk {

class Label : public Element {
public:
    Label() = default;
    explicit Label(std::string text, std::string name = {});

    std::string_view TypeName() const override { return "Label"; }
};

} // namespace engine::uitk
