// RoadsManager: streams the road. When it wakes, and on every PlayerEnterEndOfRoadEvent while enabled,
// one new piece goes on the player's line and then one on the rivals' line.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/Event.h"
#include "game/road/RoadLine.h"

namespace Game::Scripts {

class RoadsManager final : public engine::Component {
    QV_REFLECT();

public:
    // One piece on each line, the player's first.
    void GenerateRoads();

    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    quorvel::MVVM::Runtime::Event<> _playerEnterEndOfRoad;
    engine::Ref<RoadLine> _playerLine;
    engine::Ref<RoadLine> _enemyLine;
};

} // namespace Game::Scripts
