// CollapsibleSection: a header that shows and hides the content.
#include "engine/uitk/CollapsibleSection.h"

#include "engine/uitk/Button.h"
#include "engine/uitk/Label.h"

namespace engine::uitk {

// Builds a header button and a content element, then shows or hides the content as the header is
// clicked. Clicks reach SetOpen through ToggleOpen, and SetOpen updates the indicator, class and
// display together before telling listeners.
CollapsibleSection::CollapsibleSection(std::string title, bool open) {
    AddClass("section");
    auto header = std::make_unique<Button>();
    header->SetName("Header");
    header->RemoveClass("button");
    header->AddClass("section-header");
    header_ = static_cast<Button*>(HierarchyAdd(std::move(header)));
    indicator_ = header_->AddNew<Label>("-", "Indicator");
    indicator_->AddClass("section-indicator");
    title_ = header_->AddNew<Label>(std::move(title), "Title");
    title_->AddClass("section-title");
    content_ = HierarchyAdd(std::make_unique<Element>("Content"));
    content_->AddClass("section-content");
    header_->Clicked().Add(this, &CollapsibleSection::ToggleOpen);
    // Comes last because SetOpen uses the indicator and content; no listener can be registered
    // yet.
    SetOpen(open);
}

void CollapsibleSection::SetOpen(bool open) {
    const bool changed = open != open_;
    open_ = open;
    indicator_->SetText(open ? "-" : "+");
    SetClass("closed", !open);
    if (open) {
        // Removing the inline value, rather than setting one, lets the content's other styling
        // decide its display again.
        content_->EditInlineStyle().Remove(StyleProperty::Display);
    } else {
        content_->EditInlineStyle().Set(StyleProperty::Display, Display::None);
    }
    // Only the notice depends on a change; the visuals are applied on every call.
    if (changed) {
        toggled_.Invoke(open);
    }
}

void CollapsibleSection::ToggleOpen() {
    SetOpen(!open_);
}

const std::string& CollapsibleSection::Title() const {
    return title_->Text();
}

void CollapsibleSection::SetTitle(std::string title) {
    title_->SetText(std::move(title));
}

} // namespace engine::uitk
