// The running application as the game sees it: focus, pause and quit notifications, the quit request,
// and facts about the platform and the build. A window backend (or the headless host) reports focus and
// pause changes through the Notify functions; the boot sequence reports the quit at shut-down.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/CallbackList.h"

namespace engine {

class Application {
public:
    Application() = delete;

    // Subscribers of the three notifications. Components get the same moments through their
    // OnApplicationFocus/OnApplicationPause/OnApplicationQuit hooks, which run after these lists.
    static CallbackList<void(bool hasFocus)>& FocusChanged();
    static CallbackList<void(bool paused)>& PauseChanged();
    static CallbackList<void()>& Quitting();

    // Backend side. Focus and pause notify only when the state changes; the quit notification runs once
    // per run. A subscriber that throws is logged and the others still run.
    static void NotifyFocus(bool hasFocus);
    static void NotifyPause(bool paused);
    static void NotifyQuit();

    // Asks the main loop to stop after the current frame; the exit code is the program's.
    static void Quit(int exitCode = 0);
    // True once a quit was asked for or notified.
    static bool IsQuitting();
    static int ExitCode();
    static bool HasFocus();
    static bool IsPaused();

    // Platform and build.
    static std::string_view Platform();      // "Linux"
    static std::string_view ProductName();   // "Wheel Race"
    static std::string_view Version();       // the game's version
    static std::string_view EngineVersion(); // the engine layer's version
    static bool IsEditor() { return false; } // there is no editor: every run is a player run
    static bool IsMobilePlatform() { return false; }
    static bool IsHeadless();
    static void SetHeadless(bool headless);
    static std::filesystem::path PersistentDataPath();

    // A fresh run: focus on, not paused, not quitting, exit code 0. Subscribers stay.
    static void Reset();
};

} // namespace engine
