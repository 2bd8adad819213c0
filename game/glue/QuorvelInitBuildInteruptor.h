// QuorvelInitBuildInteruptor: the start-up step (before the first scene loads) that turns off the scene
// manager's automatic init sequence, so that the level flow starts only when an
// ExecuteQuorvelInitSequence component wakes.
#pragma once

namespace Game::Scripts {

class QuorvelInitBuildInteruptor {
public:
    QuorvelInitBuildInteruptor() = delete;

    static constexpr const char* STEP_NAME = "Game.Scripts.QuorvelInitBuildInteruptor.ModifySettings";

    // Sets the world-graph settings' ExecuteInitSequence to false. Without a loaded settings asset it
    // only warns: the scene manager then has no flow to start either way.
    static void ModifySettings();
};

} // namespace Game::Scripts
