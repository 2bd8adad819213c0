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

bool RoadLine::Ours(const Road* piece) const {
    return piece != nullptr && piece->GetTransform()->Parent() == GetTransform() &&
           piece->GetGameObject()->ActiveSelf();
}

void RoadLine::Prewarm(const Road& original, std::size_t count) {
    for (const engine::Ref<Road>& parked : _parked) {
        if (parked) {
            engine::Destroy(parked->GetGameObject());
        }
    }
    _parked.clear();
    for (std::size_t i = 0; i < count; ++i) {
        Road* piece = engine::Instantiate(&original, GetTransform());
        piece->GetGameObject()->SetName(_lineName);
        piece->GetGameObject()->SetActive(false);
        _parked.emplace_back(piece);
    }
}

Road* RoadLine::TakeParked() {
    while (!_parked.empty()) {
        Road* piece = _parked.back().Get();
        _parked.pop_back();
        if (piece != nullptr && piece->GetTransform()->Parent() == GetTransform() &&
            !piece->GetGameObject()->ActiveSelf()) {
            return piece;
        }
    }
    return nullptr;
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
    const std::size_t limit = static_cast<std::size_t>(std::max<std::int32_t>(_maxRoadCount, 0));
    if (_madeFrom.Get() != original) {
        // A new template (or the first piece): the pieces already there are of another kind and are only
        // ever trimmed, and the pieces the line grows to are made now, as the level starts.
        _foreignPieces = _roads.size();
        _madeFrom = _road;
        Prewarm(*original, limit > 0 ? limit - 1 : 0);
    }
    const Road* oldest = _roads.empty() ? nullptr : _roads.front().Get();
    Road* piece = nullptr;
    if (limit > 0 && _roads.size() >= limit && _foreignPieces == 0 && Ours(oldest)) {
        // Added and trimmed in one go: the oldest piece becomes the newest, placed as a clone would be.
        piece = _roads.front().Get();
        _roads.erase(_roads.begin());
        piece->Relocate(spawn->Position(), original->GetTransform()->Rotation());
        piece->GetTransform()->SetAsLastSibling();
    } else if ((piece = TakeParked()) != nullptr) {
        piece->Relocate(spawn->Position(), original->GetTransform()->Rotation());
        piece->GetTransform()->SetAsLastSibling();
        piece->GetGameObject()->SetActive(true);
    } else {
        piece = engine::Instantiate(original, spawn->Position(), original->GetTransform()->Rotation(),
                                    GetTransform());
        piece->GetGameObject()->SetName(_lineName);
    }
    _roads.emplace_back(piece);
    if (_roads.size() > limit) {
        engine::Destroy(_roads.front().Get() != nullptr ? _roads.front()->GetGameObject() : nullptr);
        _roads.erase(_roads.begin());
        if (_foreignPieces > 0) {
            --_foreignPieces;
        }
    }

    engine::Vector3 next = spawn->Position();
    next.x += length;
    spawn->SetPosition(next);
    return piece;
}

} // namespace Game::Scripts
