// Label: text only.
#include "engine/uitk/Label.h"

namespace engine::uitk {

Label::Label(std::string text, std::string name) : Element(std::move(name)) {
    SetText(std::move(text));
}

} // namespace engine::uitk
