// The whole game for benchmarks: the real content started headless (engine::Boot with the headless
// backend, which draws nothing) in a scratch data folder, and the few things a player does: frames,
// taps on interface objects by name (through the input system, as a finger would), waiting for the
// level workflow to bring a level in.
#pragma once

#include "MonoReference.h"

#include "engine/app/Boot.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Host;
}

namespace bench {

class GameSession {
public:
    struct Options {
        // The data folder (its saves are used); empty: a fresh scratch folder, a new player.
        std::filesystem::path dataDir;
        std::int32_t seed = 7;
        // Let the headless backend gather each frame's draw data (render list, canvas and gui), as a
        // renderer would read it; off, a frame is the game's and the framework's work alone.
        bool collectDrawData = false;
    };

    // Starts the game (Boot::Start); throws what stopped it.
    explicit GameSession(Options options);
    GameSession() : GameSession(Options{}) {}
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::Boot& GetBoot() { return *boot_; }
    const std::filesystem::path& DataDir() const { return dataDir_; }

    // One frame of the main loop (1/60 s on the virtual clock).
    void Frame();
    // Frames until the level workflow has loaded a level (and run its first frame); false when none came.
    bool WaitForLevel(int maxFrames = 600);
    // Levels loaded so far, and the scene path of the last.
    int LevelsLoaded() const;
    const std::string& LevelPath() const;
    // Scenes loaded or unloaded so far (the engine's notifications), and whether the level workflow is
    // loading a level or its environment now: together they tell a frame of a running level from a frame
    // of a level change.
    std::uint64_t SceneChanges() const;
    static bool LevelLoading();

    // A press and a release at the centre of the named interface object, read by the next frame; false
    // when no active interface object has that name.
    bool Tap(std::string_view objectName);
    void TapAt(engine::Vector2 screenPoint);
    // The centre of the named interface object on the screen.
    static std::optional<engine::Vector2> ScreenCentre(std::string_view objectName);

private:
    struct LevelWatch;

    std::optional<ScratchFolder> scratch_;
    std::filesystem::path dataDir_;
    std::unique_ptr<engine::HeadlessBackend> backend_;
    std::unique_ptr<LevelWatch> watch_;
    std::unique_ptr<engine::Boot> boot_;
};

} // namespace bench
