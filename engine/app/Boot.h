// The start sequence of an application, from options to shut-down:
//   1. a fresh engine (Host) on the virtual clock (headless) or the real clock (windowed); screen and
//      application state reset; the random seed set; the data folder resolved and created, the log file
//      opened in its "logs/" folder
//   2. AfterModulesLoaded start-up steps (each boot is a fresh start: every registered step runs once)
//   3. the preload assets (settings assets) from the content's asset database
//   4. BeforeFirstScene start-up steps
//   5. the first scene (the given one, or the first of the build list; none when the list is empty),
//      loaded at the start of the first frame, with its objects woken
//   6. AfterFirstScene start-up steps, from the first scene's "scene loaded" notification: after its
//      objects have woken, before their first-frame hooks (right after step 4 when there is no scene)
//   7. frames until a quit is asked for or the frame or time budget is spent
//   8. shut-down: the quit notification, then every object destroyed
// A failure in 1-6 (a start-up step's error, bad content, an unusable data folder) stops start-up: the
// error is logged and kept in the report with exit code 1; shut-down still runs. The frames that load the
// first scene count as the first frames of the budget.
#pragma once

#include "engine/app/PhaseTimes.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Host;

struct BootOptions {
    // The content folder; empty: AssetDatabase's default (the "content" folder found upward).
    std::filesystem::path contentRoot;
    // The persistent data folder; empty: PersistentData's rules (QV_DATA_DIR, XDG_DATA_HOME, HOME).
    std::filesystem::path dataDir;
    // A scene path of the build list; empty: the build list's first scene.
    std::string firstScene;
    // Virtual clock (frames of frameDelta, as fast as possible) or real clock.
    bool headless = true;
    double frameDelta = 1.0 / 60.0;
    // The engine-wide random generator's seed; none: one from the system, shown in the report.
    std::optional<std::int32_t> seed;
    // Budgets; the loop stops at the first one reached. Neither: until a quit is asked for. A budget that
    // could never be reached (negative, NaN, infinite seconds) stops start-up, as a bad frameDelta does.
    std::optional<std::int64_t> maxFrames;
    std::optional<double> maxSeconds;
    // Writes the log to <data folder>/logs/wheelrace.log.
    bool logFile = true;
    // Runs right after the Host is made (a window backend plugs in its systems here) and after every frame.
    std::function<void(Host&)> onHostCreated;
    std::function<void(Host&)> afterFrame;
};

struct BootReport {
    std::int64_t frames = 0;
    double simulatedSeconds = 0.0; // unscaled time of the frames run
    double realSeconds = 0.0;      // wall time from start to shut-down
    std::int32_t seed = 0;
    std::filesystem::path dataDir;
    std::filesystem::path contentRoot;
    std::size_t stepsAfterModulesLoaded = 0;
    std::size_t stepsBeforeFirstScene = 0;
    std::size_t stepsAfterFirstScene = 0;
    std::size_t preloadedAssets = 0;
    std::size_t buildListSize = 0;
    std::vector<std::string> scenesLoaded; // paths, in load order
    bool quitRequested = false;            // the loop ended by a quit rather than a budget
    std::size_t errorsLogged = 0;          // errors, exceptions and asserts written during the run
    std::size_t warningsLogged = 0;
    std::string error; // why start-up stopped; empty when it did not
    int exitCode = 0;
    // Start-up timing, reported only: the seconds of each step of Start ("engine", "after modules
    // loaded", "preload", "before first scene", "first scene"), the phases timed inside them
    // (PhaseTimes: content loading, save loading) and the whole of Start.
    std::vector<PhaseTime> startupSteps;
    std::vector<PhaseTime> startupPhases;
    double startupSeconds = 0.0;

    // A few lines for people: what ran, for how long, what was loaded.
    std::string Summary() const;
};

class Boot {
public:
    explicit Boot(BootOptions options);
    // Shuts down when that has not happened yet.
    ~Boot();
    Boot(const Boot&) = delete;
    Boot& operator=(const Boot&) = delete;

    // Steps 1-6. Throws what stopped start-up (the error is also logged and kept in the report).
    void Start();
    // One frame of the main loop; false when the loop is over (quit asked for or budget spent), in which
    // case no frame was run.
    bool RunFrame();
    // Frames until RunFrame says the loop is over.
    void RunLoop();
    // Step 8; runs once.
    void Shutdown();

    // Everything: start, loop and shut-down, errors turned into the report's error and exit code.
    BootReport Run();

    Host& GetHost();
    bool Started() const { return started_; }
    const BootReport& Report() const { return report_; }
    const BootOptions& Options() const { return options_; }

private:
    void StartSteps();
    void MarkStartupStep(const char* name);
    void RecordStartupTimes();
    void LoadFirstScene();
    void Fail(const std::string& message);

    BootOptions options_;
    BootReport report_;
    std::unique_ptr<Host> host_;
    std::filesystem::path previousDataOverride_;
    std::chrono::steady_clock::time_point startedAt_;
    std::chrono::steady_clock::time_point stepStartedAt_;
    bool openedLogFile_ = false;
    std::size_t errorsAtStart_ = 0;
    std::size_t warningsAtStart_ = 0;
    bool started_ = false;
    bool shutDown_ = false;
};

} // namespace engine
