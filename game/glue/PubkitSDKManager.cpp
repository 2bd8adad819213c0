// PubkitSDKManager: the gameplay-started report and the level-started report after each level load.
#include "game/glue/PubkitSDKManager.h"

#include "framework/scenes/WorldGraphManager.h"
#include "platform/analytics/Analytics.h"

#include <string>

// Ties analytics reports to the time the component is enabled: OnEnable sends one and subscribes
// to the level workflow's after-load event, and OnDisable removes the same handler. The event's
// arguments go unused; the level report reads _level at the moment of the callback.
QV_TYPE(Game::Scripts::PubkitSDKManager, "Game.Scripts.PubkitSDKManager")
    .Base<engine::Component>()
    .Module("Game.Scripts")
    .Field("_level", &Self::_level);

namespace Game::Scripts {

using quorvel::SceneManagement::Runtime::WorldGraphManager;

void PubkitSDKManager::OnEnable() {
    platform::analytics::GameplayStarted();
    WorldGraphManager::Level().AfterLoad().Add(this, &PubkitSDKManager::OnLevelLoaded);
}

void PubkitSDKManager::OnDisable() {
    // Mirrors the Add in OnEnable, so a disabled component stops reporting level loads.
    WorldGraphManager::Level().AfterLoad().Remove(this, &PubkitSDKManager::OnLevelLoaded);
}

void PubkitSDKManager::OnLevelLoaded(WorldGraphManager*, quorvel::SceneManagement::Runtime::SceneHandle*,
                                     engine::Scene) {
    // The number is sent without padding: level 7 goes out as "7".
    platform::analytics::LevelStarted(std::to_string(_level.Value()));
}

} // namespace Game::Scripts
