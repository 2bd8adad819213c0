// CollapsibleSection: a header that opens and closes the section's content. Built of a "Header" button
// (class "section-header") holding an "Indicator" label (class "section-indicator", "-" open, "+" closed)
// and a "Title" label (class "section-title"), then the "Content" element (class "section-content")
// that Add puts children into. The section carries the class "section" and, while closed, "closed".
#pragma once

#include "engine/core/CallbackList.h"
#include "engine/uitk/Element.h"

#include <string>
#include <string_view>

namespace engine::uitk {

class Button;
class Label;

class CollapsibleSection : public Element {
public:
    using ToggledList = CallbackList<void(bool)>;

    explicit CollapsibleSection(std::string title = {}, bool open = true);

    std::string_view TypeName() const override { return "CollapsibleSection"; }

    bool Open() const { return open_; }
    // Raises Toggled when the state changes.
    void SetOpen(bool open);
    ToggledList& Toggled() { return toggled_; }

    const std::string& Title() const;
    void SetTitle(std::string title);
    void SetText(std::string text) override { SetTitle(std::move(text)); }

    Element* ContentContainer() override { return content_; }
    Button& Header() { return *header_; }

private:
    void ToggleOpen();

    Button* header_;
    Label* indicator_;
    Label* title_;
    Element* content_;
    ToggledList toggled_;
    bool open_ = true;
};

} // namespace engine::uitk
