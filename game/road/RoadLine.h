// RoadLine: one of the two road lines (the player's, the rivals'): a short chain of road pieces, oldest
// first, that every fixed step run as conveyors at the line's speed (held to 0 … _maxSpeed unless the
// player is sped up). GenerateNewRoads adds a piece at the spawn point, moves the spawn point one piece
// further and drops the oldest piece beyond _maxRoadCount.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/Property.h"
#include "game/road/Road.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Game::Scripts {

class RoadLine final : public engine::Component {
    QV_REFLECT();

public:
    // Adds one piece and trims the line; returns the new piece (null, with a log line, when the line has
    // no template or spawn point). A template without its `_road` child throws (see Road::GetRoadScale)
    // before the line changes.
    Road* GenerateNewRoads();

    // The speed the pieces run at this step: the speed member, held to 0 … _maxSpeed while WasSpeedUp
    // is false.
    float LineSpeed() const;

    // Oldest first; destroyed pieces read empty.
    const std::vector<engine::Ref<Road>>& Roads() const { return _roads; }
    std::int32_t MaxRoadCount() const { return _maxRoadCount; }
    void SetMaxRoadCount(std::int32_t count) { _maxRoadCount = count; }

    void OnFixedUpdate() override;

private:
    std::string _lineName;
    quorvel::MVVM::Runtime::Property<bool> _wasSpeedUp;
    quorvel::MVVM::Runtime::Property<double> _roadSpeed;
    engine::Ref<engine::Transform> _roadSpawnPoint;
    quorvel::MVVM::Runtime::Property<double> _maxSpeed;
    std::int32_t _maxRoadCount = 5;
    engine::Ref<Road> _road;
    std::vector<engine::Ref<Road>> _roads;
};

} // namespace Game::Scripts
