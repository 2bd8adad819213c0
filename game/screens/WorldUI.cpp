// WorldUI: the two ways of facing the camera.
#include "game/screens/WorldUI.h"

#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

// Each update points the object's forward axis away from a chosen point: the camera's position, or
// the object's own projection onto the camera plane. The camera is looked up once at start, and
// without one the rotation stays as it is.
QV_ENUM(Game::Scripts::WorldUI::Mode, "Game.Scripts.WorldUI+Mode")
    .Module("Game.Scripts")
    .Value("LookAtCamera", Self::LookAtCamera)
    .Value("LookAtClosestPointAtCameraPlane", Self::LookAtClosestPointAtCameraPlane);
QV_TYPE(Game::Scripts::WorldUI, "Game.Scripts.WorldUI")
    .Base<engine::Component>()
    .Module("Game.Scripts")
    .Field("_mode", &Self::_mode);

namespace Game::Scripts {

void WorldUI::OnStart() {
    _camera = engine::Camera::Main();
}

void WorldUI::OnUpdate() {
    const engine::Camera* camera = _camera.Get();
    if (camera == nullptr) {
        return;
    }
    engine::Transform* transform = GetTransform();
    const engine::Transform* view = camera->GetTransform();
    const engine::Vector3 position = transform->Position();
    engine::Vector3 from = view->Position();
    if (_mode == Mode::LookAtClosestPointAtCameraPlane) {
        const engine::Vector3 normal = view->Forward();
        // Drops the sideways offset: with the camera at the origin looking along z and the object
        // at (3, 0, 10), from becomes (3, 0, 0) and forward (0, 0, 10), not (3, 0, 10).
        from = position - normal * engine::Vector3::Dot(position - from, normal);
    }
    const engine::Vector3 forward = position - from;
    // An object on the camera (or on its plane) has no direction to face.
    if (forward.SqrMagnitude() > 1e-12f) {
        transform->SetForward(forward);
    }
}

} // namespace Game::Scripts
