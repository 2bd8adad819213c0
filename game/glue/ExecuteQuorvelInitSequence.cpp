// ExecuteQuorvelInitSequence: the wake that starts the scene flow.
#include "game/glue/ExecuteQuorvelInitSequence.h"

#include "framework/scenes/SceneManager.h"

QV_TYPE(Game::Scripts::ExecuteQuorvelInitSequence, "Game.Scripts.ExecuteQuorvelInitSequence")
    .Base<engine::Component>()
    .Module("Game.Scripts");

namespace Game::Scripts {

void ExecuteQuorvelInitSequence::OnWake() {
    quorvel::SceneManagement::Runtime::SceneManager::ExecuteInitSequence();
}

} // namespace Game::Scripts
