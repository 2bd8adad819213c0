// Toggle: a check box with a label; a click (or Return/Space with focus) flips its value. Built of a
// "Checkmark" element (class "toggle-checkmark") and a "Label" label (class "toggle-label"); the toggle
// carries the class "toggle" and matches ":checked" while on.
#pragma once

#include "engine/core/CallbackList.h"
#include "engine/uitk/Element.h"

#include <string>
#include <string_view>

namespace engine::uitk {

class Label;

class Toggle : public Element {
public:
    using ValueChangedList = CallbackList<void(bool)>;

    explicit Toggle(std::string label = {}, bool value = false);

    std::string_view TypeName() const override { return "Toggle"; }

    bool Value() const { return value_; }
    // Raises ValueChanged when the value changes.
    void SetValue(bool value);
    void SetValueWithoutNotify(bool value);
    ValueChangedList& ValueChanged() { return valueChanged_; }

    const std::string& LabelText() const;
    void SetLabelText(std::string text);
    // The toggle's text is its label's.
    void SetText(std::string text) override { SetLabelText(std::move(text)); }

    Element& Checkmark() { return *checkmark_; }

protected:
    bool Pressable() const override { return true; }
    void OnRelease(bool click) override;
    bool OnKey(KeyCode key) override;

private:
    Element* checkmark_;
    Label* label_;
    ValueChangedList valueChanged_;
    bool value_ = false;
};

} // namespace engine::uitk
