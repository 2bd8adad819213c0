// RoadsManager: the first pieces and one more on each line per end-of-road contact.
#include "game/road/RoadsManager.h"

#include "engine/app/Log.h"

// Asks both road lines for one piece on waking and again for each event heard while enabled;
// placing and trimming the pieces is left to the lines.
QV_TYPE(Game::Scripts::RoadsManager, "Game.Scripts.RoadsManager")
    .Base<engine::Component>()
    .Field("_playerEnterEndOfRoad", &Self::_playerEnterEndOfRoad)
    .Field("_playerLine", &Self::_playerLine)
    .Field("_enemyLine", &Self::_enemyLine);

namespace Game::Scripts {

void RoadsManager::OnWake() {
    GenerateRoads();
}

void RoadsManager::OnEnable() {
    _playerEnterEndOfRoad.Invoked().Add(this, &RoadsManager::GenerateRoads);
}

void RoadsManager::OnDisable() {
    // Must name the same object and method as the Add in OnEnable, or the handler would stay
    // subscribed.
    _playerEnterEndOfRoad.Invoked().Remove(this, &RoadsManager::GenerateRoads);
}

void RoadsManager::GenerateRoads() {
    for (const engine::Ref<RoadLine>* line : {&_playerLine, &_enemyLine}) {
        if (RoadLine* target = line->Get()) {
            target->GenerateNewRoads();
        } else {
            // An unset line is logged and skipped, so the other one still grows; comparing field
            // addresses tells which it is.
            engine::Log::Error("RoadsManager (" + Name() + "): " +
                               (line == &_playerLine ? "_playerLine" : "_enemyLine") + " is not set.");
        }
    }
}

} // namespace Game::Scripts
