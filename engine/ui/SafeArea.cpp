// SafeArea: anchors from the screen's safe area.
#include "engine/ui/SafeArea.h"

#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"

// Fits a target rectangle to the screen's safe area through its anchors. Waking fills an unset
// target with the object's own rectangle, and Fit does nothing while the target is null. Enabling
// subscribes Fit to screen changes and fits at once, to catch up on changes missed while disabled;
// disabling removes the subscription.
QV_TYPE(engine::SafeArea, "engine.SafeArea")
    .Base<engine::Component>()
    .Module("engine")
    .Field("target", &Self::target_)
    .Method("Fit", &Self::Fit);

namespace engine {

SafeArea::SafeArea() = default;
SafeArea::~SafeArea() = default;

void SafeArea::AnchorsFor(const Rect& safeArea, Vector2 screenSize, Vector2& anchorMin, Vector2& anchorMax) {
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f) {
        anchorMin = Vector2::Zero();
        anchorMax = Vector2::One();
        return;
    }
    // On a 1000 x 2000 screen, an area at y 100 with height 1800 and full width gives anchors (0,
    // 0.05) and (1, 0.95).
    anchorMin = {safeArea.X() / screenSize.x, safeArea.Y() / screenSize.y};
    anchorMax = {(safeArea.X() + safeArea.Width()) / screenSize.x,
                 (safeArea.Y() + safeArea.Height()) / screenSize.y};
}

void SafeArea::FitToSafeArea(RectTransform& rect) {
    Vector2 min;
    Vector2 max;
    AnchorsFor(Screen::SafeArea(),
               Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())), min, max);
    // Only the anchors change, so the rectangle matches the area exactly when its offsets are
    // zero.
    rect.SetAnchorMin(min);
    rect.SetAnchorMax(max);
}

void SafeArea::Fit() {
    if (RectTransform* target = target_.Get()) {
        FitToSafeArea(*target);
    }
}

void SafeArea::OnWake() {
    if (target_.IsUnset()) {
        target_ = &RectTransform::Ensure(*GetGameObject());
    }
    Fit();
}

void SafeArea::OnEnable() {
    Screen::Changed().Add(this, &SafeArea::Fit);
    Fit();
}

void SafeArea::OnDisable() {
    Screen::Changed().Remove(this, &SafeArea::Fit);
}

} // namespace engine
