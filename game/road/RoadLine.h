// RoadLine: one of the two road lines (the player's, the rivals'): a short chain of road pieces, oldest
// first, that every fixed step run as conveyors at the line's speed (held to 0 … _maxSpeed unless the
// player is sped up). GenerateNewRoads adds a piece at the spawn point, moves the spawn point one piece
// further and drops the oldest piece beyond _maxRoadCount. A full line does both at once by handing its
// oldest piece on to the far end, and the pieces it grows to are made (inactive) with its first piece,
// so a race that streams on makes and destroys no objects.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/Property.h"
#include "game/road/Road.h"

#include <cstddef>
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
    // A piece of this line, in place and active: one that can be handed on.
    bool Ours(const Road* piece) const;
    // Replaces the parked pieces with `count` inactive clones of `original`.
    void Prewarm(const Road& original, std::size_t count);
    // A parked piece still under the line and inactive, or null.
    Road* TakeParked();

    std::string _lineName;
    quorvel::MVVM::Runtime::Property<bool> _wasSpeedUp;
    quorvel::MVVM::Runtime::Property<double> _roadSpeed;
    engine::Ref<engine::Transform> _roadSpawnPoint;
    quorvel::MVVM::Runtime::Property<double> _maxSpeed;
    std::int32_t _maxRoadCount = 5;
    engine::Ref<Road> _road;
    std::vector<engine::Ref<Road>> _roads;

    // The template the newest pieces were cloned from, and how many of the oldest pieces came from an
    // earlier one (those are never handed on: the far end must look like _road).
    engine::Ref<Road> _madeFrom;
    std::size_t _foreignPieces = 0;
    // Inactive clones made when the line starts, taken while it grows to _maxRoadCount.
    std::vector<engine::Ref<Road>> _parked;
};

} // namespace Game::Scripts
