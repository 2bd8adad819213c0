// Slider: value range, fill and handle placement, pointer dragging.
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

// Holds one number in a range and mirrors it onto the anchors of a fill and a handle. Setters,
// pointer presses and drags all end in Set, which clamps, stores, redraws and then notifies;
// pointer input reaches it as a fraction through SetNormalizedValue. Loading writes the fields
// directly, so OnEnable passes the loaded value through Set without notifying.
QV_ENUM(engine::SliderDirection, "engine.SliderDirection")
    .Value("LeftToRight", Self::LeftToRight)
    .Value("RightToLeft", Self::RightToLeft)
    .Value("BottomToTop", Self::BottomToTop)
    .Value("TopToBottom", Self::TopToBottom);

QV_TYPE(engine::Slider, "engine.Slider")
    .Base<engine::Selectable>()
    .Module("engine")
    .Field("fillRect", &Self::fillRect_)
    .Field("handleRect", &Self::handleRect_)
    .Field("direction", &Self::direction_)
    .Field("minValue", &Self::minValue_)
    .Field("maxValue", &Self::maxValue_)
    .Field("wholeNumbers", &Self::wholeNumbers_)
    .Field("value", &Self::value_)
    .Field("onValueChanged", &Self::onValueChanged_)
    .Method("SetValue", &Self::SetValue)
    .Method("SetNormalizedValue", &Self::SetNormalizedValue);

namespace engine {

namespace {

// Writes an anchor only when it differs, so calling UpdateVisuals again for an unchanged value
// leaves the rectangle untouched.
void SetAnchors(RectTransform& rect, Vector2 min, Vector2 max) {
    if (!rect.AnchorMin().Equals(min)) {
        rect.SetAnchorMin(min);
    }
    if (!rect.AnchorMax().Equals(max)) {
        rect.SetAnchorMax(max);
    }
}

} // namespace

Slider::Slider() = default;
Slider::~Slider() = default;

void Slider::SetMinValue(float value) {
    if (minValue_ == value) {
        return;
    }
    minValue_ = value;
    // The new bound must be stored first, because Set clamps against it.
    Set(value_, true);
    // Set redraws only when the value changes, but a new bound also moves the fraction: 5 in 0 to
    // 10 sits at 0.5, and with a minimum of 4 it stays 5 but sits at about 0.17.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    if (maxValue_ == value) {
        return;
    }
    maxValue_ = value;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool wholeNumbers) {
    if (wholeNumbers_ == wholeNumbers) {
        return;
    }
    wholeNumbers_ = wholeNumbers;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::NormalizedValue() const {
    if (Mathf::Approximately(minValue_, maxValue_)) {
        return 0.0f;
    }
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float value) {
    // Goes through the same clamp and rounding as any value: 0.26 of a range 0 to 10 gives 2.6,
    // stored as 3 with whole numbers.
    SetValue(Mathf::Lerp(minValue_, maxValue_, value));
}

void Slider::SetDirection(SliderDirection direction) {
    direction_ = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
    fillRect_ = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    handleRect_ = rect;
    UpdateVisuals();
}

float Slider::ClampValue(float value) const {
    float clamped = Mathf::Clamp(value, minValue_, maxValue_);
    if (wholeNumbers_) {
        clamped = Mathf::Round(clamped);
    }
    return clamped;
}

void Slider::Set(float value, bool notify) {
    const float clamped = ClampValue(value);
    // Listeners hear nothing while a drag stays within one whole step, and a listener that sets
    // the same value again ends here instead of recursing.
    if (value_ == clamped) {
        return;
    }
    value_ = clamped;
    // Redrawn before the listeners run, so they find the fill and handle already at the new value.
    UpdateVisuals();
    if (notify) {
        onValueChanged_.Invoke(value_);
    }
}

bool Slider::Reversed() const {
    return direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom;
}

std::size_t Slider::AxisIndex() const {
    return direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft ? 0 : 1;
}

void Slider::UpdateVisuals() {
    const float normalized = NormalizedValue();
    const std::size_t axis = AxisIndex();
    const bool reversed = Reversed();
    if (RectTransform* fill = fillRect_.Get()) {
        Vector2 min = Vector2::Zero();
        Vector2 max = Vector2::One();
        auto* image = fill->GetGameObject()->GetComponent<Image>();
        // A filled image keeps the full parent area and shows the value by its fill amount;
        // shrinking the anchors too would apply the value twice.
        if (image != nullptr && image->Type() == ImageType::Filled) {
            image->SetFillAmount(normalized);
        } else if (reversed) {
            // Reversed sliders grow from the far edge: at 0.25 the fill spans 0.75 to 1.
            min[axis] = 1.0f - normalized;
        } else {
            max[axis] = normalized;
        }
        SetAnchors(*fill, min, max);
    }
    if (RectTransform* handle = handleRect_.Get()) {
        Vector2 min = Vector2::Zero();
        Vector2 max = Vector2::One();
        // Equal anchors pin the handle to one point along the axis, while across it the anchors
        // still span the parent.
        min[axis] = max[axis] = reversed ? 1.0f - normalized : normalized;
        SetAnchors(*handle, min, max);
    }
}

void Slider::SetFromPointer(const PointerEventData& eventData) {
    RectTransform* guide = handleRect_ ? handleRect_.Get() : fillRect_.Get();
    if (guide == nullptr) {
        return;
    }
    // Measured in the parent, since the guide itself moves with the value.
    const auto* area = dynamic_cast<const RectTransform*>(guide->Parent());
    if (area == nullptr) {
        return;
    }
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, eventData.position, nullptr,
                                                                  local)) {
        return;
    }
    const Rect rect = area->LocalRect();
    const std::size_t axis = AxisIndex();
    if (rect.Size()[axis] == 0.0f) {
        return;
    }
    // With an area starting at -100 and 200 wide, a local 50 gives 0.75, or 0.25 when reversed.
    // Positions beyond the area stop at its ends.
    float normalized = Mathf::Clamp01((local[axis] - rect.Position()[axis]) / rect.Size()[axis]);
    if (Reversed()) {
        normalized = 1.0f - normalized;
    }
    SetNormalizedValue(normalized);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (eventData.button == PointerButton::Left && IsInteractable()) {
        SetFromPointer(eventData);
    }
}

void Slider::OnDrag(PointerEventData& eventData) {
    // Checked on each drag event, so a slider disabled in mid-drag stops following the pointer.
    if (eventData.button == PointerButton::Left && IsInteractable()) {
        SetFromPointer(eventData);
    }
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Loaded values go through the same clamp as set ones.
    Set(value_, false);
    // Needed even when the loaded value passes the clamp unchanged, as Set then returns before
    // drawing.
    UpdateVisuals();
}

} // namespace engine
