// Toggle: a value flipped by clicks.
#include "engine/uitk/Toggle.h"

#include "engine/uitk/Label.h"

namespace engine::uitk {

// Builds the toggle from a checkmark and a label and keeps the Checked pseudo state in step with
// the value. Clicks and keys go through SetValue, which stores by way of SetValueWithoutNotify and
// then tells listeners.
Toggle::Toggle(std::string label, bool value) : value_(value) {
    AddClass("toggle");
    checkmark_ = HierarchyAdd(std::make_unique<Element>("Checkmark"));
    checkmark_->AddClass("toggle-checkmark");
    label_ = static_cast<Label*>(HierarchyAdd(std::make_unique<Label>(std::move(label), "Label")));
    label_->AddClass("toggle-label");
    SetPseudoState(PseudoState::Checked, value_);
}

void Toggle::SetValue(bool value) {
    // An unchanged value raises nothing, so a listener may set the same value again without
    // starting a loop.
    if (value == value_) {
        return;
    }
    // Stored first, so listeners that read Value() see the new value.
    SetValueWithoutNotify(value);
    valueChanged_.Invoke(value);
}

void Toggle::SetValueWithoutNotify(bool value) {
    value_ = value;
    SetPseudoState(PseudoState::Checked, value);
}

const std::string& Toggle::LabelText() const {
    return label_->Text();
}

void Toggle::SetLabelText(std::string text) {
    label_->SetText(std::move(text));
}

void Toggle::OnRelease(bool click) {
    if (click) {
        SetValue(!value_);
    }
}

bool Toggle::OnKey(KeyCode key) {
    if (key == KeyCode::Return || key == KeyCode::Space) {
        SetValue(!value_);
        return true;
    }
    return false;
}

} // namespace engine::uitk
