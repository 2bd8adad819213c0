// Dropdown: the field, its value and its pop-up list.
#include "engine/uitk/Dropdown.h"

#include "engine/uitk/Button.h"
#include "engine/uitk/Label.h"
#include "engine/uitk/Panel.h"
#include "engine/uitk/StyleSheet.h"

#include <algorithm>

namespace engine::uitk {

namespace {
// Below this much room under the field (reference pixels) the list opens upwards when there is more
// room above.
constexpr float kMinRoomBelow = 300.0f;
} // namespace

// The label and value elements must exist before the index is set, because Refresh writes to both.
// The parts are attached with the Hierarchy calls, which bypass any content container.
Dropdown::Dropdown(std::string label, std::vector<std::string> choices, std::int32_t index)
    : choices_(std::move(choices)) {
    AddClass("dropdown");
    label_ = static_cast<Label*>(HierarchyAdd(std::make_unique<Label>(std::move(label), "Label")));
    label_->AddClass("dropdown-label");
    input_ = HierarchyAdd(std::make_unique<Element>("Input"));
    input_->AddClass("dropdown-input");
    value_ = input_->AddNew<Label>("", "Value");
    value_->AddClass("dropdown-value");
    // Choices are shown literally, so text that looks like a rich-text tag stays visible; the
    // pop-up's items do the same.
    value_->SetRichText(false);
    input_->AddNew<Label>("v", "Arrow")->AddClass("dropdown-arrow");
    SetIndexWithoutNotify(index);
    Refresh();
}

// The pop-up lives in the panel's overlay, not below this element, so destroying the field would
// leave it open. The life token belongs to the Element base and is still alive in this body, so
// handles to this dropdown still resolve while the pop-up closes.
Dropdown::~Dropdown() {
    if (Element* popup = popup_.Get()) {
        if (Panel* panel = popup->GetPanel()) {
            panel->ClosePopup(popup);
        }
    }
}

void Dropdown::SetChoices(std::vector<std::string> choices) {
    choices_ = std::move(choices);
    Refresh();
}

void Dropdown::SetChoicesSource(ChoicesSource source) {
    source_ = std::move(source);
    if (source_) {
        SetChoices(source_());
    }
}

// The press comes before the release that opens the list, so Open() builds its items from the
// fresh choices. The index stays the same even if it now points at another text.
void Dropdown::OnPress(const PointerEventArgs&) {
    if (source_) {
        SetChoices(source_());
    }
}

void Dropdown::SetIndex(std::int32_t index) {
    if (index == index_ || index < -1 || index >= static_cast<std::int32_t>(choices_.size())) {
        return;
    }
    // The index and the shown text are updated before the callbacks run, so a listener that reads
    // Value() gets the new choice.
    SetIndexWithoutNotify(index);
    valueChanged_.Invoke(index);
}

void Dropdown::SetIndexWithoutNotify(std::int32_t index) {
    // Only the lower end is clamped: -5 becomes -1, but an index past the end is kept. Index 2 set
    // before any choices shows nothing, then shows the third choice once SetChoices brings it.
    index_ = std::max<std::int32_t>(-1, index);
    Refresh();
}

std::string Dropdown::Value() const {
    return index_ >= 0 && index_ < static_cast<std::int32_t>(choices_.size())
               ? choices_[static_cast<std::size_t>(index_)]
               : std::string();
}

const std::string& Dropdown::LabelText() const {
    return label_->Text();
}

void Dropdown::SetLabelText(std::string text) {
    label_->SetText(std::move(text));
    Refresh();
}

void Dropdown::Refresh() {
    value_->SetText(Value());
    label_->SetClass("hidden", label_->Text().empty());
}

void Dropdown::Open() {
    Panel* panel = GetPanel();
    if (panel == nullptr || IsOpen()) {
        return;
    }
    const float scale = panel->Scale();
    const Rect field = input_->LayoutRect();
    auto popup = std::make_unique<Element>("DropdownPopup");
    popup->AddClass("dropdown-popup");
    // The pop-up lives in the overlay, away from the field's ancestors: it takes their sheets along.
    std::vector<StyleSheet*> sheets;
    // Sheets are gathered from the field upwards, each element's own list backwards, then added in
    // reverse. With A and B on the root and C on the field, this gathers C, B, A and adds A, B, C,
    // so the nearest sheet still wins ties.
    for (const Element* e = this; e != nullptr; e = e->Parent()) {
        for (auto it = e->StyleSheets().rbegin(); it != e->StyleSheets().rend(); ++it) {
            sheets.push_back(it->Get());
        }
    }
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it) {
        popup->AddStyleSheet(*it);
    }
    // Inline lengths are reference pixels: layout rectangles are divided by the scale.
    const float roomBelow = panel->Size().y - field.YMax();
    const float roomAbove = field.Y();
    StyleDeclarations& style = popup->EditInlineStyle();
    style.Set(StyleProperty::Position, Position::Absolute);
    style.Set(StyleProperty::Left, Length::Pixels(field.X() / scale));
    style.Set(StyleProperty::Width, Length::Pixels(field.Width() / scale));
    // The list opens upwards only when the room below is under both limits. At scale 0.5 the
    // minimum is 150 panel pixels: 100 below and 400 above opens upwards, while 100 below and 80
    // above opens downwards.
    if (roomBelow >= std::min(roomAbove, kMinRoomBelow * scale)) {
        style.Set(StyleProperty::Top, Length::Pixels(field.YMax() / scale));
        style.Set(StyleProperty::MaxHeight, Length::Pixels(roomBelow / scale));
    } else {
        // Bottom is measured from the panel's lower edge to the field's top, so the list grows
        // upwards from the field. A panel 960 high with the field at 700 and scale 0.5 gives 520.
        style.Set(StyleProperty::Bottom, Length::Pixels((panel->Size().y - field.Y()) / scale));
        style.Set(StyleProperty::MaxHeight, Length::Pixels(roomAbove / scale));
    }
    // The callbacks hold a weak handle because the pop-up is owned by the panel and may outlast
    // the field.
    const ElementHandle<Dropdown> self(this);
    // Items copy the texts as they are now; SetChoices does not update an open list. A picked
    // position still passes SetIndex's range check.
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        auto* item = popup->AddNew<Button>(choices_[i], "Item");
        item->RemoveClass("button");
        item->AddClass("dropdown-item");
        item->SetRichText(false);
        item->SetClass("dropdown-item-selected", static_cast<std::int32_t>(i) == index_);
        item->Clicked().Add([self, i] {
            if (Dropdown* dropdown = self.Get()) {
                dropdown->Close();
                dropdown->SetIndex(static_cast<std::int32_t>(i));
            }
        });
    }
    // The panel can also close the pop-up by itself, for example through ClosePopups, so the
    // callback brings the field's open state back in step.
    popup_ = panel->ShowPopup(std::move(popup), [self] {
        if (Dropdown* dropdown = self.Get()) {
            dropdown->popup_.Reset();
            dropdown->SetPseudoState(PseudoState::Checked, false);
        }
    });
    SetPseudoState(PseudoState::Checked, true);
}

void Dropdown::Close() {
    if (Element* popup = popup_.Get()) {
        if (Panel* panel = popup->GetPanel()) {
            panel->ClosePopup(popup);
        }
        // The handle and the checked state are reset here too, so the field reads as closed even
        // if the pop-up had no panel.
        popup_.Reset();
    }
    SetPseudoState(PseudoState::Checked, false);
}

void Dropdown::OnRelease(bool click) {
    if (!click) {
        return;
    }
    if (IsOpen()) {
        Close();
    } else {
        Open();
    }
}

bool Dropdown::OnKey(KeyCode key) {
    switch (key) {
    case KeyCode::Return:
    case KeyCode::Space:
        OnRelease(true);
        return true;
    case KeyCode::Escape:
        // Escape is reported as handled only when it closed something; otherwise it is left for
        // others. The arrows are reported as handled even at the ends of the list, where nothing
        // changes.
        if (IsOpen()) {
            Close();
            return true;
        }
        return false;
    case KeyCode::UpArrow:
        if (index_ > 0) {
            SetIndex(index_ - 1);
        }
        return true;
    case KeyCode::DownArrow:
        // With nothing chosen the index is -1, so Down picks choice 0. Up stops at 0 and does not
        // return to none.
        if (index_ + 1 < static_cast<std::int32_t>(choices_.size())) {
            SetIndex(index_ + 1);
        }
        return true;
    default:
        return false;
    }
}

} // namespace engine::uitk
