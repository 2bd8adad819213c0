// Selectable: interactability through canvas groups and the state tint of the target graphic.
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiWorld.h"

// Works out a control's selection state and shows it as a tint on its target graphic. The state is
// not stored: CurrentSelectionState derives it from interactability and the two pointer flags each
// time. Setters, pointer handlers and enabling end in UpdateVisualState, which passes the colour
// from ColorBlock::ColorOf to the graphic. White is the neutral tint given back when the control
// lets go of a graphic.
QV_TYPE(engine::ColorBlock, "engine.ColorBlock")
    .Module("engine")
    .Field("normalColor", &Self::normalColor)
    .Field("highlightedColor", &Self::highlightedColor)
    .Field("pressedColor", &Self::pressedColor)
    .Field("disabledColor", &Self::disabledColor)
    .Field("colorMultiplier", &Self::colorMultiplier);

QV_ENUM(engine::SelectableTransition, "engine.SelectableTransition")
    .Value("None", Self::None)
    .Value("ColorTint", Self::ColorTint);

QV_TYPE(engine::Selectable, "engine.Selectable")
    .Base<engine::Component>()
    .Module("engine")
    .Abstract()
    .Field("interactable", &Self::interactable_)
    .Field("transition", &Self::transition_)
    .Field("colors", &Self::colors_)
    .Field("targetGraphic", &Self::targetGraphic_)
    .Method("SetInteractable", &Self::SetInteractable);

namespace engine {

Color ColorBlock::ColorOf(SelectionState state) const {
    Color color = normalColor;
    switch (state) {
    case SelectionState::Normal:
        break;
    case SelectionState::Highlighted:
        color = highlightedColor;
        break;
    case SelectionState::Pressed:
        color = pressedColor;
        break;
    case SelectionState::Disabled:
        color = disabledColor;
        break;
    }
    // The multiplier applies to the colour of every state, the disabled one included.
    return color * colorMultiplier;
}

Selectable::Selectable() = default;
Selectable::~Selectable() = default;

void Selectable::SetInteractable(bool interactable) {
    interactable_ = interactable;
    UpdateVisualState();
}

bool Selectable::IsInteractable() const {
    // The canvas groups are consulted last, only when the control's own flag is set and it is
    // active and enabled.
    return interactable_ && IsActiveAndEnabled() && CanvasGroup::EffectOn(*GetGameObject()).interactable;
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // The old graphic would otherwise keep its last state colour, since later updates reach only
    // the new one.
    if (Graphic* previous = targetGraphic_.Get(); previous != nullptr && previous != graphic) {
        previous->SetTint(Color::White());
    }
    targetGraphic_ = graphic;
    UpdateVisualState();
}

void Selectable::SetTransition(SelectableTransition transition) {
    transition_ = transition;
    // The reset has to happen here because UpdateVisualState returns early for this transition and
    // would leave the last tint in place.
    if (transition_ == SelectableTransition::None) {
        if (Graphic* graphic = targetGraphic_.Get()) {
            graphic->SetTint(Color::White());
        }
    }
    UpdateVisualState();
}

void Selectable::SetColors(const ColorBlock& colors) {
    colors_ = colors;
    UpdateVisualState();
}

SelectionState Selectable::CurrentSelectionState() const {
    // The order sets the priority: disabled hides a press, and a press hides hovering. As
    // OnPointerExit leaves pointerDown_ alone, a control still shows as pressed when the pointer
    // slides off with the button held.
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (pointerDown_) {
        return SelectionState::Pressed;
    }
    return pointerInside_ ? SelectionState::Highlighted : SelectionState::Normal;
}

void Selectable::UpdateVisualState() {
    // An inactive control is left untinted, so the disabled colour appears only when the control
    // is active but its own flag or a canvas group blocks it.
    if (transition_ != SelectableTransition::ColorTint || !IsActiveAndEnabled()) {
        return;
    }
    if (Graphic* graphic = targetGraphic_.Get()) {
        graphic->SetTint(colors_.ColorOf(CurrentSelectionState()));
    }
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) {
        pointerDown_ = true;
        UpdateVisualState();
    }
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) {
        pointerDown_ = false;
        UpdateVisualState();
    }
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    UpdateVisualState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    UpdateVisualState();
}

void Selectable::OnWake() {
    // A target assigned earlier is kept; the graphic on the same object is only the default.
    if (targetGraphic_.IsUnset()) {
        targetGraphic_ = GetGameObject()->GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() {
    if (auto* ui = detail::UiWorld::TryCurrent()) {
        detail::UiWorld::Register(ui->selectables, this);
    }
    UpdateVisualState();
}

void Selectable::OnDisable() {
    if (auto* ui = detail::UiWorld::TryCurrent()) {
        detail::UiWorld::Unregister(ui->selectables, this);
    }
    // Clearing both flags makes the control start without a leftover press or hover when it is
    // enabled again.
    pointerDown_ = false;
    pointerInside_ = false;
    if (transition_ == SelectableTransition::ColorTint) {
        if (Graphic* graphic = targetGraphic_.Get()) {
            // Set directly, because UpdateVisualState would apply a state colour or return without
            // touching the graphic.
            graphic->SetTint(Color::White());
        }
    }
}

} // namespace engine
