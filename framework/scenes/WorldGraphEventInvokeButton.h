// WorldGraphEventInvokeButton: an interface button that runs one level operation (reload, next, complete,
// previous) through the static WorldGraphManager calls. It sits on an object with a button and a canvas
// group (added when missing); on every level before-load and after-load it turns itself on or off through
// the canvas group (interactable, and full or `_disabledAlpha` opacity), so that it cannot be pressed
// while a level loads or when its operation has nothing to do.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace quorvel::SceneManagement::Runtime {

class SceneHandle;
class WorldGraphManager;

class WorldGraphEventInvokeButton final : public engine::Component {
    QV_REFLECT();

public:
    enum class Type { Reload = 0, LoadNext = 1, Complete = 2, LoadPrevious = 3 };

    Type GetType() const { return _type; }
    void SetType(Type type) { _type = type; }
    float DisabledAlpha() const { return _disabledAlpha; }
    void SetDisabledAlpha(float alpha) { _disabledAlpha = alpha; }

    // What a click does; engine::ArgumentOutOfRangeException for a type outside the four.
    void Call();
    // Enables or disables the button for the current level state (see the file comment).
    void UpdateState();

    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnBeforeLoad(WorldGraphManager* manager, SceneHandle* handle);
    void OnAfterLoad(WorldGraphManager* manager, SceneHandle* handle, engine::Scene scene);

    Type _type = Type::Reload;
    float _disabledAlpha = 0.5f;
    engine::Ref<engine::CanvasGroup> _canvasGroup;
    engine::Ref<engine::Button> button_;
};

} // namespace quorvel::SceneManagement::Runtime
