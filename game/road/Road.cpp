// Road: the conveyor step.
#include "game/road/Road.h"

#include "engine/core/Errors.h"
#include "engine/time/Time.h"

QV_TYPE(Game::Scripts::Road, "Game.Scripts.Road")
    .Base<engine::Component>()
    .Interface<Game::Scripts::IMovable>()
    .Field("_rigidbody", &Self::_rigidbody)
    .Field("_road", &Self::_road);

namespace Game::Scripts {

void Road::Move(float speed) {
    engine::Rigidbody* body = _rigidbody.Get();
    if (body == nullptr) {
        return;
    }
    const engine::Vector3 home = body->Position();
    body->SetPosition(home - GetTransform()->Right() * (engine::Time::FixedDeltaTime() * speed));
    body->MovePosition(home);
}

void Road::Relocate(engine::Vector3 position, engine::Quaternion rotation) {
    GetTransform()->SetPositionAndRotation(position, rotation);
    if (engine::Rigidbody* body = _rigidbody.Get()) {
        // The conveyor step reads its home from the body, which would otherwise only follow the transform
        // at the next simulation step; a move asked for earlier in this step would take it back.
        body->SetPosition(position);
        body->SetRotation(rotation);
        body->MovePosition(position);
    }
}

engine::Vector3 Road::GetRoadScale() const {
    const engine::Transform* road = _road.Get();
    if (road == nullptr) {
        throw engine::InvalidOperationException("Road '" + Name() +
                                                "': _road (the piece's length) is not set.");
    }
    return road->LocalScale();
}

} // namespace Game::Scripts
