// CanvasGroup: alpha, interactable and raycast blocking for an interface subtree.
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

QV_TYPE(engine::CanvasGroup, "engine.CanvasGroup")
    .Base<engine::Component>()
    .Module("engine")
    .Field("alpha", &Self::alpha_)
    .Field("interactable", &Self::interactable_)
    .Field("blocksRaycasts", &Self::blocksRaycasts_)
    .Field("ignoreParentGroups", &Self::ignoreParentGroups_)
    .Method("SetAlpha", &Self::SetAlpha)
    .Method("SetInteractable", &Self::SetInteractable)
    .Method("SetBlocksRaycasts", &Self::SetBlocksRaycasts);

namespace engine {

CanvasGroup::CanvasGroup() = default;
CanvasGroup::~CanvasGroup() = default;

void CanvasGroup::SetAlpha(float alpha) {
    alpha_ = Mathf::Clamp01(alpha);
}

CanvasGroup::Effect CanvasGroup::Combine(Effect above) const {
    if (!Enabled()) {
        return above;
    }
    if (ignoreParentGroups_) {
        above = Effect{};
    }
    return {above.alpha * Mathf::Clamp01(alpha_), above.interactable && interactable_,
            above.blocksRaycasts && blocksRaycasts_};
}

namespace {

// The effect of the groups from `at` up: the nearest enabled group combined with what is above it
// (nothing above a group that ignores its parents). Applied top-down as the recursion unwinds; no heap
// work, since every interface element asks each frame.
CanvasGroup::Effect EffectFrom(const Transform* at) {
    for (; at != nullptr; at = at->Parent()) {
        const auto* group = at->GetGameObject()->GetComponent<CanvasGroup>();
        if (group != nullptr && group->Enabled()) {
            const CanvasGroup::Effect above =
                group->IgnoreParentGroups() ? CanvasGroup::Effect{} : EffectFrom(at->Parent());
            return group->Combine(above);
        }
    }
    return CanvasGroup::Effect{};
}

} // namespace

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& object) {
    return EffectFrom(object.GetTransform());
}

} // namespace engine
