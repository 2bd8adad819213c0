// EndRoadTrigger: the player's contact.
#include "game/road/EndRoadTrigger.h"

#include "engine/core/GameObject.h"
#include "game/race/Player.h"

// Turns a physics contact into an event, raised only when the entering collider's own object
// carries a Player, so other bodies that pass through do not grow the road.
QV_TYPE(Game::Scripts::EndRoadTrigger, "Game.Scripts.EndRoadTrigger")
    .Base<engine::Component>()
    .Field("_playerEnterEndOfRoad", &Self::_playerEnterEndOfRoad);

namespace Game::Scripts {

void EndRoadTrigger::OnTriggerEnter(engine::Collider& other) {
    if (other.GetGameObject()->GetComponent<Player>() != nullptr) {
        _playerEnterEndOfRoad.Invoke();
    }
}

} // namespace Game::Scripts
