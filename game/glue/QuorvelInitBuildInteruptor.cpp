// QuorvelInitBuildInteruptor: the settings change and its start-up step.
#include "game/glue/QuorvelInitBuildInteruptor.h"

#include "engine/app/Log.h"
#include "engine/app/Startup.h"
#include "framework/scenes/WorldGraphProjectSettings.h"

// Registers ModifySettings as a start-up step, which clears one flag on the loaded world-graph
// settings. Because the step runs before the first scene, a component waking in that scene finds
// the flag already cleared.
QV_STARTUP_STEP(engine::StartupMoment::BeforeFirstScene, Game::Scripts::QuorvelInitBuildInteruptor::STEP_NAME,
                &Game::Scripts::QuorvelInitBuildInteruptor::ModifySettings);

namespace Game::Scripts {

void QuorvelInitBuildInteruptor::ModifySettings() {
    auto* settings = quorvel::SceneManagement::Runtime::WorldGraphProjectSettings::Get();
    // Get() gives null when no settings asset is loaded; the step then logs and returns, so
    // start-up carries on.
    if (settings == nullptr) {
        engine::Log::Warning(
            "QuorvelInitBuildInteruptor: no WorldGraphProjectSettings asset is loaded, so there is no "
            "automatic init sequence to turn off. List the world-graph settings asset in the content's "
            "preload list (preload.json) for the level flow to start.");
        return;
    }
    settings->SetExecuteInitSequence(false);
}

} // namespace Game::Scripts
