// CanvasDrawList: the draw-order walk of the canvases' trees.
#include "engine/ui/CanvasDrawList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

void Visit(const GameObject& object, Canvas& root, CanvasGroup::Effect effect,
           std::vector<CanvasDrawItem>& out) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    const std::size_t count = object.ComponentCount();
    for (std::size_t i = 0; i < count; ++i) {
        if (const auto* group = dynamic_cast<const CanvasGroup*>(object.GetComponentAt(i))) {
            effect = group->Combine(effect);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        auto* graphic = dynamic_cast<Graphic*>(object.GetComponentAt(i));
        if (graphic == nullptr || !graphic->IsActiveAndEnabled()) {
            continue;
        }
        const auto* rect = dynamic_cast<const RectTransform*>(object.GetTransform());
        if (rect == nullptr) {
            continue;
        }
        CanvasDrawItem item;
        item.graphic = graphic;
        item.canvas = &root;
        item.corners = rect->WorldCorners();
        item.color = graphic->Color() * graphic->Tint();
        item.color.a *= effect.alpha;
        item.blocksRaycasts = effect.blocksRaycasts;
        out.push_back(item);
    }
    for (const Transform* child : object.GetTransform()->Children()) {
        Visit(*child->GetGameObject(), root, effect, out);
    }
}

} // namespace

void CanvasDrawList::Append(Canvas& canvas, std::vector<CanvasDrawItem>& out) {
    canvas.UpdateCanvas();
    // The groups above a nested canvas still apply to it.
    CanvasGroup::Effect above;
    if (const Transform* parent = canvas.GetTransform()->Parent()) {
        above = CanvasGroup::EffectOn(*parent->GetGameObject());
    }
    Visit(*canvas.GetGameObject(), canvas, above, out);
}

void CanvasDrawList::Build(std::vector<CanvasDrawItem>& out) {
    out.clear();
    // Reused: the event system builds the list every frame for its hit tests.
    static thread_local std::vector<Canvas*> roots;
    Canvas::RootCanvases(roots);
    for (Canvas* canvas : roots) {
        Append(*canvas, out);
    }
}

std::vector<CanvasDrawItem> CanvasDrawList::Build() {
    std::vector<CanvasDrawItem> out;
    Build(out);
    return out;
}

} // namespace engine
