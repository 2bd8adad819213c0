// CanvasDrawList: the draw-order walk of the canvases' trees.
#include "engine/ui/CanvasDrawList.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <array>
#include <cstddef>
#include <vector>

namespace engine {

namespace {

void Visit(const GameObject& object, Canvas& root, CanvasGroup::Effect effect,
           std::vector<CanvasDrawItem>& out) {
    if (!object.ActiveInHierarchy()) {
        return;
    }
    // One cast per component (index 0 is the Transform, neither kind): the groups of the object apply to
    // all of its graphics, so the graphics wait in a small buffer until the groups are combined.
    constexpr std::size_t kInlineGraphics = 4;
    std::array<Graphic*, kInlineGraphics> inlineGraphics{};
    std::size_t graphicCount = 0;
    std::vector<Graphic*> moreGraphics;
    const std::size_t count = object.ComponentCount();
    for (std::size_t i = 1; i < count; ++i) {
        Component* component = object.GetComponentAt(i);
        if (auto* graphic = dynamic_cast<Graphic*>(component)) {
            if (graphicCount < kInlineGraphics) {
                inlineGraphics[graphicCount] = graphic;
            } else {
                moreGraphics.push_back(graphic);
            }
            ++graphicCount;
        } else if (const auto* group = dynamic_cast<const CanvasGroup*>(component)) {
            effect = group->Combine(effect);
        }
    }
    const auto* rect = graphicCount > 0 ? dynamic_cast<const RectTransform*>(object.GetTransform()) : nullptr;
    for (std::size_t i = 0; rect != nullptr && i < graphicCount; ++i) {
        Graphic* graphic = i < kInlineGraphics ? inlineGraphics[i] : moreGraphics[i - kInlineGraphics];
        if (!graphic->IsActiveAndEnabled()) {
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
