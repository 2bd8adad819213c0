// Dropdown: a field that shows one of a list of choices and opens a pop-up list of them when clicked.
// Built of a "Label" label (class "dropdown-label", hidden while empty) and an "Input" element (class
// "dropdown-input") holding the "Value" label (class "dropdown-value") and an "Arrow" label (class
// "dropdown-arrow"). The pop-up (class "dropdown-popup", in the panel's overlay, styled by the sheets
// that style the field) lists "Item" buttons (class "dropdown-item"; the chosen one also
// "dropdown-item-selected"). A choices source refreshes the choices at every press. With focus, Return or
// Space opens and closes it, Up and Down step the choice and Escape closes it.
#pragma once

#include "engine/core/CallbackList.h"
#include "engine/uitk/Element.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::uitk {

class Label;

class Dropdown : public Element {
public:
    using ValueChangedList = CallbackList<void(std::int32_t)>;

    explicit Dropdown(std::string label = {}, std::vector<std::string> choices = {}, std::int32_t index = -1);
    ~Dropdown() override;

    std::string_view TypeName() const override { return "Dropdown"; }

    const std::vector<std::string>& Choices() const { return choices_; }
    // Keeps the index; the value shown is empty while the index is outside the choices.
    void SetChoices(std::vector<std::string> choices);

    // Where the choices come from: read now and again at every press on the field, so the list is
    // current when it opens. Empty: the choices stay as set.
    using ChoicesSource = std::function<std::vector<std::string>()>;
    void SetChoicesSource(ChoicesSource source);

    // -1 for none.
    std::int32_t Index() const { return index_; }
    // Raises ValueChanged with the new index when it changes. An index outside -1 … count - 1 is ignored.
    void SetIndex(std::int32_t index);
    void SetIndexWithoutNotify(std::int32_t index);
    // The chosen text, or empty.
    std::string Value() const;
    ValueChangedList& ValueChanged() { return valueChanged_; }

    const std::string& LabelText() const;
    void SetLabelText(std::string text);
    void SetText(std::string text) override { SetLabelText(std::move(text)); }

    bool IsOpen() const { return static_cast<bool>(popup_); }
    // Shows the pop-up (needs the field to be in a panel and laid out).
    void Open();
    void Close();
    Element* Popup() const { return popup_.Get(); }

protected:
    bool Pressable() const override { return true; }
    void OnPress(const PointerEventArgs& args) override;
    void OnRelease(bool click) override;
    bool OnKey(KeyCode key) override;

private:
    void Refresh();

    Label* label_;
    Element* input_;
    Label* value_;
    std::vector<std::string> choices_;
    ChoicesSource source_;
    std::int32_t index_ = -1;
    ValueChangedList valueChanged_;
    ElementHandle<Element> popup_;
};

} // namespace engine::uitk
