// Graphic: colour, raycast participation and canvas lookup shared by images and texts.
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

// Works out a graphic's drawn colour, rectangle and canvas from its own fields and the objects
// above it. Nothing is stored here between calls, so a change of parent or canvas group needs no
// notification.
QV_TYPE(engine::Graphic, "engine.Graphic")
    .Base<engine::Component>()
    .Module("engine")
    .Abstract()
    .Field("color", &Self::color_)
    .Field("raycastTarget", &Self::raycastTarget_)
    .Method("SetRaycastTarget", &Self::SetRaycastTarget);

namespace engine {

Graphic::Graphic() = default;
Graphic::~Graphic() = default;

engine::Color Graphic::DrawColor() const {
    engine::Color color = color_ * tint_;
    // The alphas multiply: a colour of 0.8, a tint of 0.5 and groups of 0.5 draw at 0.2.
    color.a *= CanvasGroup::EffectOn(*GetGameObject()).alpha;
    return color;
}

RectTransform& Graphic::GetRectTransform() const {
    return RectTransform::Ensure(*GetGameObject());
}

Canvas* Graphic::GetCanvas() const {
    for (const Transform* at = GetTransform(); at != nullptr; at = at->Parent()) {
        // A disabled canvas does not end the search; the walk goes on to the next one above.
        if (auto* canvas = at->GetGameObject()->GetComponent<Canvas>();
            canvas != nullptr && canvas->Enabled()) {
            return canvas;
        }
    }
    return nullptr;
}

bool Graphic::ContainsScreenPoint(Vector2 screenPoint) const {
    return RectTransformUtility::RectangleContainsScreenPoint(GetRectTransform(), screenPoint, nullptr);
}

void Graphic::OnWake() {
    RectTransform::Ensure(*GetGameObject());
}

} // namespace engine
