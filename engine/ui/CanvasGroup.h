// CanvasGroup: settings for a whole interface subtree. Alpha multiplies the drawn opacity of every
// graphic below; interactable false makes every selectable below ignore the pointer (it still blocks
// it); blocks-raycasts false lets the pointer pass through the subtree's graphics to what lies beneath.
// Groups multiply down the tree until a group that ignores its parents. A disabled group has no effect.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
    QV_REFLECT();

public:
    // The combined effect of the groups on an object (its own and its ancestors').
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };

    CanvasGroup();
    ~CanvasGroup() override;

    // 0 … 1 (clamped).
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
    // The groups above do not reach below this one.
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool ignore) { ignoreParentGroups_ = ignore; }

    // This group's contribution on top of what reaches it from above.
    Effect Combine(Effect above) const;
    static Effect EffectOn(const GameObject& object);

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

} // namespace engine
