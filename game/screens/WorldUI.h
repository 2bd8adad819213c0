// WorldUI: a billboard for interface pieces placed in the world (labels over rivals). Every frame it
// turns its object to face the camera: straight away from the camera's position (LookAtCamera), or
// along the camera's viewing direction, so that all billboards stay parallel to the screen
// (LookAtClosestPointAtCameraPlane). The camera is the engine's main camera when the component starts.
//
// File form:
//
//     {"$type": "Game.Scripts.WorldUI", "_mode": "LookAtCamera"}
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace Game::Scripts {

class WorldUI final : public engine::Component {
    QV_REFLECT();

public:
    enum class Mode { LookAtCamera = 0, LookAtClosestPointAtCameraPlane = 1 };

    Mode GetMode() const { return _mode; }
    void SetMode(Mode mode) { _mode = mode; }
    engine::Camera* GetCamera() const { return _camera.Get(); }

    void OnStart() override;
    void OnUpdate() override;

private:
    Mode _mode = Mode::LookAtClosestPointAtCameraPlane;
    engine::Ref<engine::Camera> _camera;
};

} // namespace Game::Scripts
