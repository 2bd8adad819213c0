// EndRoadTrigger: the volume near the end of the built road. When the player's vessel (the collider's
// object carries the Player) enters it, PlayerEnterEndOfRoadEvent is invoked and the road grows.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "framework/mvvm/Event.h"

namespace Game::Scripts {

class EndRoadTrigger final : public engine::Component {
    QV_REFLECT();

public:
    void OnTriggerEnter(engine::Collider& other) override;

private:
    quorvel::MVVM::Runtime::Event<> _playerEnterEndOfRoad;
};

} // namespace Game::Scripts
