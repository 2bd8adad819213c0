// RoadLine: the per-step conveyor run and the stream of pieces.
#include "game/road/RoadLine.h"

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Object.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cstddef>

QV_TYPE(Game::Scripts::RoadLine, "Game.Scripts.RoadLine")
    .Base<engine::Component>()
    .Field("_lineName", &Self::_lineName)
    .Field("_wasSpeedUp", &Self::_wasSpeedUp)
    .Field("_roadSpeed", &Self::_roadSpeed)
    .Field("_roadSpawnPoint", &Self::_roadSpawnPoint)
    .Field("_maxSpeed", &Self::_maxSpeed)
    .Field("_maxRoadCount", &Self::_maxRoadCount)
    .Field("_road", &Self::_road)
    .Field("_roads", &Self::_roads);

namespace Game::Scripts {

float RoadLine::LineSpeed() const {
    float speed = static_cast<float>(_roadSpeed.Value());
    if (!_wasSpeedUp.Value()) {
        speed = engine::Mathf::Clamp(speed, 0.0f, static_cast<float>(_maxSpeed.Value()));
    }
    return speed;
}

void RoadLine::OnFixedUpdate() {
    const float speed = LineSpeed();
    for (const engine::Ref<Road>& piece : _roads) {
        if (Road* road = piece.Get()) {
            road->Move(speed);
        }
    }
}

Road* RoadLine::GenerateNewRoads() {
    const Road* original = _road.Get();
    engine::Transform* spawn = _roadSpawnPoint.Get();
    if (original == nullptr || spawn == nullptr) {
        engine::Log::Error("RoadLine (" + Name() +
                           "): " + (original == nullptr ? "_road" : "_roadSpawnPoint") +
                           " is not set; no road piece is added.");
        return nullptr;
    }
    // Read from the template, so that a piece without length fails before the line changes; the clone's
    // child has the same scale.
    const float length = original->GetRoadScale().x;
    Road* piece = engine::Instantiate(original, spawn->Position(), original->GetTransform()->Rotation(),
                                      GetTransform());
    piece->GetGameObject()->SetName(_lineName);
    _roads.emplace_back(piece);

    engine::Vector3 next = spawn->Position();
    next.x += length;
    spawn->SetPosition(next);

    if (_roads.size() > static_cast<std::size_t>(std::max<std::int32_t>(_maxRoadCount, 0))) {
        engine::Destroy(_roads.front().Get() != nullptr ? _roads.front()->GetGameObject() : nullptr);
        _roads.erase(_roads.begin());
    }
    return piece;
}

} // namespace Game::Scripts
