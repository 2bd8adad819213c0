// Slider: a value between a minimum and a maximum, shown by a fill rectangle that grows from the start
// edge to the value and a handle that sits at the value. The value is clamped to the range (and rounded
// with whole numbers); each change runs the value-changed list (authored "onValueChanged" calls taking
// the value, then the listeners of OnValueChanged()). While interactable, pressing or dragging inside
// the handle's (or else the fill's) parent rectangle sets the value from the pointer.
//
// The fill's anchors span 0 … value along the slider's axis (its whole parent across), unless the fill
// is a filled Image, whose fill amount follows instead; the handle's anchors sit at the value.
#pragma once

#include "engine/core/AuthoredEvent.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

#include <cstddef>

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler {
    QV_REFLECT();

public:
    Slider();
    ~Slider() override;

    float MinValue() const { return minValue_; }
    // Re-clamps the value (notifying when it changes).
    void SetMinValue(float value);
    float MaxValue() const { return maxValue_; }
    void SetMaxValue(float value);
    bool WholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool wholeNumbers);

    float Value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0 … 1 across the range (0 for an empty range).
    float NormalizedValue() const;
    void SetNormalizedValue(float value);

    SliderDirection Direction() const { return direction_; }
    void SetDirection(SliderDirection direction);
    RectTransform* FillRect() const { return fillRect_.Get(); }
    void SetFillRect(RectTransform* rect);
    RectTransform* HandleRect() const { return handleRect_.Get(); }
    void SetHandleRect(RectTransform* rect);

    CallbackList<void(float)>& OnValueChanged() { return onValueChanged_.Listeners(); }
    AuthoredEvent<float>& ValueChangedEvent() { return onValueChanged_; }

    // Places the fill and the handle for the current value.
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

    void OnEnable() override;

private:
    void Set(float value, bool notify);
    float ClampValue(float value) const;
    bool Reversed() const;
    std::size_t AxisIndex() const;
    void SetFromPointer(const PointerEventData& eventData);

    Ref<RectTransform> fillRect_;
    Ref<RectTransform> handleRect_;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
    AuthoredEvent<float> onValueChanged_;
};

} // namespace engine
