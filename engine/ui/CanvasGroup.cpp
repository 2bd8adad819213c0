// CanvasGroup: alpha, interactable and raycast blocking for an interface subtree.
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <vector>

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

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& object) {
    // Collected bottom-up, applied top-down, so that a group ignoring its parents cuts off the rest.
    std::vector<const CanvasGroup*> groups;
    for (const Transform* at = object.GetTransform(); at != nullptr; at = at->Parent()) {
        const auto* group = at->GetGameObject()->GetComponent<CanvasGroup>();
        if (group != nullptr && group->Enabled()) {
            groups.push_back(group);
            if (group->ignoreParentGroups_) {
                break;
            }
        }
    }
    Effect effect;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
        effect = (*it)->Combine(effect);
    }
    return effect;
}

} // namespace engine
