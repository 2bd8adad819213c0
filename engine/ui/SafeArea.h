// SafeArea: keeps a rectangle (its own by default) inside the screen's safe area — the part notches and
// rounded corners leave free — by setting its anchors to the safe area's fractions of the screen. It
// fits when it wakes and again whenever the screen changes while it is enabled. Meant for a child of the
// canvas that stretches over the whole screen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class SafeArea : public Component {
    QV_REFLECT();

public:
    SafeArea();
    ~SafeArea() override;

    RectTransform* Target() const { return target_.Get(); }
    void SetTarget(RectTransform* target) { target_ = target; }

    // Fits the target to the screen's safe area now.
    void Fit();
    // Anchors for a safe area (x, y, width, height) on a screen of W x H pixels: min (x / W, y / H),
    // max ((x + width) / W, (y + height) / H).
    static void AnchorsFor(const Rect& safeArea, Vector2 screenSize, Vector2& anchorMin, Vector2& anchorMax);
    static void FitToSafeArea(RectTransform& rect);

    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<RectTransform> target_;
};

} // namespace engine
