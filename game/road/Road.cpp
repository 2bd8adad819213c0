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

engine::Vector3 Road::GetRoadScale() const {
    const engine::Transform* road = _road.Get();
    if (road == nullptr) {
        throw engine::InvalidOperationException("Road '" + Name() +
                                                "': _road (the piece's length) is not set.");
    }
    return road->LocalScale();
}

} // namespace Game::Scripts
