// Selectable: the base of interface controls the pointer works (buttons, sliders). It is interactable
// when its own flag is set and every canvas group above allows it; a control that is not still takes the
// pointer (it stops the press reaching what lies beneath) but ignores it. Its visual state (normal,
// highlighted under the pointer, pressed, disabled) tints its target graphic, by default the graphic on
// its own object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

enum class SelectableTransition { None, ColorTint };
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// The tints of the four states.
struct ColorBlock {
    QV_REFLECT();

    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;

    Color ColorOf(SelectionState state) const;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
    QV_REFLECT();

public:
    ~Selectable() override;

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    // The own flag, the canvas groups above and the component running.
    bool IsInteractable() const;

    Graphic* TargetGraphic() const { return targetGraphic_.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    SelectableTransition Transition() const { return transition_; }
    void SetTransition(SelectableTransition transition);
    const ColorBlock& Colors() const { return colors_; }
    void SetColors(const ColorBlock& colors);

    SelectionState CurrentSelectionState() const;
    bool IsPressed() const { return pointerDown_ && IsInteractable(); }
    bool IsHighlighted() const { return pointerInside_ && IsInteractable(); }

    // Puts the current state's tint on the target graphic (the event system does this every frame).
    void UpdateVisualState();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;

    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    Selectable();

private:
    bool interactable_ = true;
    SelectableTransition transition_ = SelectableTransition::ColorTint;
    ColorBlock colors_;
    Ref<Graphic> targetGraphic_;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
};

} // namespace engine
