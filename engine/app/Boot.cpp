// The application start sequence, main loop and shut-down.
#include "engine/app/Boot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <random>
#include <sstream>
#include <system_error>

#include "engine/app/Application.h"
#include "engine/app/Log.h"
#include "engine/app/PersistentData.h"
#include "engine/app/Screen.h"
#include "engine/app/Startup.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Errors.h"
#include "engine/math/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Host.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// Takes an application from its options through start-up, frames and shut-down, filling one
// BootReport along the way. Start checks the options, builds the Host, runs the registered steps
// around preloading and then drives frames until the first scene is loaded. RunFrame carries on
// from the same frame and time totals, so loading frames count against the budgets. A recorded
// error stops further frames, and Shutdown completes the report. Run chains these stages and turns
// exceptions from start-up and the loop into report entries.
constexpr const char* kLogFile = "logs/wheelrace.log";

// Adds up three log types into a running total; the report's figure is the difference between two
// such readings.
std::size_t ErrorCount() {
    return Log::Count(LogType::Error) + Log::Count(LogType::Exception) + Log::Count(LogType::Assert);
}

// Default stream formatting keeps six significant digits, so 1/60 reads 0.0166667, and NaN or
// infinity still gives readable text in the option errors.
std::string Number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Fixed at three decimals: 2.5 becomes "2.500 s".
std::string Seconds(double seconds) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(3);
    text << seconds << " s";
    return text.str();
}

} // namespace

std::string BootReport::Summary() const {
    std::ostringstream text;
    text << "frames: " << frames << ", simulated " << Seconds(simulatedSeconds) << ", real "
         << Seconds(realSeconds) << (quitRequested ? " (quit)" : "") << '\n';
    text << "start-up steps run: " << stepsAfterModulesLoaded << " after modules loaded, "
         << stepsBeforeFirstScene << " before first scene, " << stepsAfterFirstScene
         << " after first scene\n";
    text << "preloaded assets: " << preloadedAssets << '\n';
    text << "scenes loaded: " << scenesLoaded.size();
    if (buildListSize == 0) {
        text << " (the build list is empty)";
    }
    for (const std::string& scene : scenesLoaded) {
        text << "\n  " << scene;
    }
    text << '\n';
    text << "content: " << contentRoot.string() << '\n';
    text << "data folder: " << dataDir.string() << '\n';
    text << "seed: " << seed << '\n';
    text << "log: " << errorsLogged << " errors, " << warningsLogged << " warnings\n";
    if (!error.empty()) {
        text << "start-up failed: " << error << '\n';
    }
    return text.str();
}

Boot::Boot(BootOptions options) : options_(std::move(options)) {}

Boot::~Boot() {
    // An exception leaving a destructor would end the process, so it is logged instead. After an
    // explicit Shutdown this call returns at once.
    try {
        Shutdown();
    } catch (const std::exception& error) {
        Log::Exception(error);
    }
}

Host& Boot::GetHost() {
    // True before StartSteps has made the Host and again after Shutdown has released it.
    if (!host_) {
        throw InvalidOperationException("The application has not started: there is no Host yet.");
    }
    return *host_;
}

// The non-empty error makes RunFrame return false, and the non-zero exit code keeps Shutdown from
// replacing it with the one given to Application::Quit.
void Boot::Fail(const std::string& message) {
    report_.error = message;
    report_.exitCode = 1;
}

void Boot::Start() {
    if (started_) {
        throw InvalidOperationException("The application has already started.");
    }
    // Set before the work begins, so a failed start cannot be tried again on the same object and
    // Shutdown still records its real time.
    started_ = true;
    startedAt_ = std::chrono::steady_clock::now();
    // Baselines for Shutdown, which subtracts them so that messages logged before this start are
    // not counted.
    errorsAtStart_ = ErrorCount();
    warningsAtStart_ = Log::Count(LogType::Warning);
    PhaseTimes::Reset();
    try {
        StartSteps();
        RecordStartupTimes();
    } catch (const std::exception& error) {
        // A failed start still reports the phases and time spent up to the failure.
        RecordStartupTimes();
        Fail(error.what());
        Log::Error(std::string("Start-up stopped: ") + error.what());
        throw;
    }
}

void Boot::RecordStartupTimes() {
    report_.startupPhases = PhaseTimes::All();
    report_.startupSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt_).count();
}

// Works like a lap timer: the entry covers the time since the previous mark. Marks at 0.2 s and
// 0.5 s after the start give 0.2 and 0.3. A step that throws never reaches its mark and gets no
// entry.
void Boot::MarkStartupStep(const char* name) {
    const auto now = std::chrono::steady_clock::now();
    report_.startupSteps.push_back(
        PhaseTime{name, std::chrono::duration<double>(now - stepStartedAt_).count(), 1});
    stepStartedAt_ = now;
}

void Boot::StartSteps() {
    // The first lap starts at Start itself, so "engine" includes the option checks below.
    stepStartedAt_ = startedAt_;
    // Written so that NaN fails too: a NaN budget is never reached and the loop would never end.
    if (!(options_.frameDelta > 0.0 && std::isfinite(options_.frameDelta))) {
        throw ArgumentOutOfRangeException("The frame length must be a positive number of seconds (got " +
                                              Number(options_.frameDelta) + ").",
                                          "frameDelta");
    }
    // Zero is accepted: RunFrame then returns false on its first call, since 0 >= 0.
    if (options_.maxFrames && *options_.maxFrames < 0) {
        throw ArgumentOutOfRangeException("The frame budget cannot be negative (got " +
                                              std::to_string(*options_.maxFrames) + ").",
                                          "maxFrames");
    }
    if (options_.maxSeconds && !(*options_.maxSeconds > 0.0 && std::isfinite(*options_.maxSeconds))) {
        throw ArgumentOutOfRangeException("The time budget must be a positive number of seconds (got " +
                                              Number(*options_.maxSeconds) + ").",
                                          "maxSeconds");
    }

    // 1. Data folder and log first, so everything after is in the log file.
    previousDataOverride_ = PersistentData::Override();
    if (!options_.dataDir.empty()) {
        PersistentData::SetOverride(options_.dataDir);
    }
    report_.dataDir = PersistentData::Path();
    if (options_.logFile) {
        // A log file that cannot be opened costs a warning, not the start. openedLogFile_ stays
        // false, so Shutdown does not close a file this boot never opened.
        try {
            Log::OpenFile(report_.dataDir / kLogFile);
            openedLogFile_ = true;
        } catch (const std::exception& error) {
            Log::Warning(std::string("Running without a log file: ") + error.what());
        }
    }

    // Application state is static and may still hold a quit request from an earlier boot in this
    // process, which would stop the new loop before its first frame. Reset leaves the headless
    // flag alone, so it is set separately.
    Application::Reset();
    Application::SetHeadless(options_.headless);
    Screen::Reset();
    host_ = std::make_unique<Host>(options_.headless ? Host::ClockKind::Virtual : Host::ClockKind::Real);
    host_->SetFrameDelta(options_.frameDelta);
    // The system's value is unsigned and may turn negative in the cast. The seed is kept in the
    // report so that a run can be repeated with it.
    report_.seed = options_.seed ? *options_.seed : static_cast<std::int32_t>(std::random_device{}());
    Random::InitState(report_.seed);

    if (!options_.contentRoot.empty()) {
        std::error_code error;
        // The error_code overload returns false rather than throwing, so a missing folder and one
        // that cannot be examined end in the same message.
        if (!std::filesystem::is_directory(options_.contentRoot, error)) {
            throw ArgumentException("The content folder '" + options_.contentRoot.string() +
                                        "' does not exist or is not a folder.",
                                    "contentRoot");
        }
        Assets().SetRoot(options_.contentRoot);
    }
    report_.contentRoot = Assets().Root();
    Log::Info(std::string(Application::ProductName()) + " " + std::string(Application::Version()) +
              " (engine " + std::string(Application::EngineVersion()) + ", " +
              (options_.headless ? "headless" : "windowed") + "), content '" + report_.contentRoot.string() +
              "', data '" + report_.dataDir.string() + "', seed " + std::to_string(report_.seed));
    // Called before any start-up step or scene load, so what the callback subscribes to or
    // attaches is in place for both.
    if (options_.onHostCreated) {
        options_.onHostCreated(*host_);
    }

    MarkStartupStep("engine");

    // 2-4. A boot is a fresh application start: every registered step runs again, once.
    StartupRegistry::Global().ResetRuns();
    report_.stepsAfterModulesLoaded = RunStartupSteps(StartupMoment::AfterModulesLoaded);
    MarkStartupStep("after modules loaded");
    report_.preloadedAssets = Assets().LoadPreloaded().size();
    MarkStartupStep("preload");
    report_.stepsBeforeFirstScene = RunStartupSteps(StartupMoment::BeforeFirstScene);
    MarkStartupStep("before first scene");

    // 5-6.
    LoadFirstScene();
    MarkStartupStep("first scene");
}

void Boot::LoadFirstScene() {
    const std::vector<std::string>& buildList = SceneManager::BuildList();
    report_.buildListSize = buildList.size();
    std::string first = options_.firstScene;
    // A scene named in the options wins; the build list only supplies a default.
    if (first.empty() && !buildList.empty()) {
        first = buildList.front();
    }
    if (first.empty()) {
        Log::Info("No first scene: the build list is empty.");
        // Without a scene there is no "scene loaded" notification to trigger these steps, so they
        // run directly.
        report_.stepsAfterFirstScene = RunStartupSteps(StartupMoment::AfterFirstScene);
        return;
    }
    if (SceneManager::BuildIndexOf(first) < 0) {
        throw ArgumentException("The first scene '" + first + "' is not in the build list (" +
                                    std::to_string(buildList.size()) + " scenes).",
                                "firstScene");
    }

    // The AfterFirstScene steps run from the "scene loaded" notification: after the scene's objects have
    // woken and before their first frame hooks. An error there is carried out of the frame.
    std::exception_ptr stepError;
    // The handler hears of every scene loaded while it is subscribed and records each path, but
    // only the first scene's path starts the steps. Once a step has failed, later notifications do
    // not run them again.
    const auto loaded = SceneManager::SceneLoaded().Add([&](Scene scene, LoadSceneMode) {
        report_.scenesLoaded.push_back(scene.Path());
        if (scene.Path() != first || stepError) {
            return;
        }
        try {
            report_.stepsAfterFirstScene = RunStartupSteps(StartupMoment::AfterFirstScene);
        } catch (...) {
            stepError = std::current_exception();
        }
    });
    // The handler refers to local variables, so it must be removed on each way out, exceptions
    // included. Being declared after them, this guard is destroyed before them.
    struct Unsubscribe {
        SceneManager::SceneLoadedList::CallbackType callback;
        ~Unsubscribe() { SceneManager::SceneLoaded().Remove(callback); }
    } unsubscribe{loaded};

    // Requested only after the handler is in place, so the notification cannot be missed.
    const auto operation = SceneManager::LoadSceneAsync(first, LoadSceneMode::Single);
    // Loads run at the start of a frame; these frames count as the application's first frames.
    constexpr int kMaxLoadFrames = 600;
    // The limit keeps a load that never completes from hanging start-up; at 1/60 s a frame, 600
    // frames are 10 simulated seconds.
    for (int i = 0; i < kMaxLoadFrames && !operation->IsDone(); ++i) {
        host_->RunFrame();
        ++report_.frames;
        report_.simulatedSeconds = Time::RealtimeSinceStartupAsDouble();
        // Checked before afterFrame, so the callback does not run for a frame in which a start-up
        // step failed.
        if (stepError) {
            std::rethrow_exception(stepError);
        }
        if (options_.afterFrame) {
            options_.afterFrame(*host_);
        }
    }
    if (stepError) {
        std::rethrow_exception(stepError);
    }
    if (!operation->IsDone()) {
        throw InvalidOperationException("The first scene '" + first + "' did not finish loading in " +
                                        std::to_string(kMaxLoadFrames) + " frames.");
    }
    // Done does not mean loaded: an operation can finish with an error, which is reported
    // separately from the timeout above.
    if (operation->Failed()) {
        throw InvalidOperationException("The first scene '" + first +
                                        "' could not be loaded: " + operation->Error());
    }
}

bool Boot::RunFrame() {
    if (!started_ || shutDown_ || !report_.error.empty()) {
        return false;
    }
    // Tested before the budgets, so a quit made in the last allowed frame is still reported as a
    // quit.
    if (Application::IsQuitting()) {
        report_.quitRequested = true;
        return false;
    }
    if (options_.maxFrames && report_.frames >= *options_.maxFrames) {
        return false;
    }
    // A little slack so that 0.1 s of 1/60 s frames is 6 frames, not 7.
    constexpr double kSlack = 1e-9;
    if (options_.maxSeconds && report_.simulatedSeconds + kSlack >= *options_.maxSeconds) {
        return false;
    }
    if (options_.headless) {
        double delta = host_->FrameDelta();
        if (options_.maxSeconds) {
            // Shortens the last frame to end on the budget. With 0.04 s and frames of 1/60 s, two
            // full frames leave about 0.0067 s, which becomes the third frame's length.
            delta = std::min(delta, *options_.maxSeconds - report_.simulatedSeconds);
        }
        host_->RunFrame(delta);
        report_.simulatedSeconds += delta;
    } else {
        host_->RunFrame();
        // On the real clock the total is read back from Time, since the frame's length is not
        // chosen here.
        report_.simulatedSeconds = Time::RealtimeSinceStartupAsDouble();
    }
    // Counted after the Host returns, so a frame that throws is not included.
    ++report_.frames;
    if (options_.afterFrame) {
        options_.afterFrame(*host_);
    }
    return true;
}

void Boot::RunLoop() {
    while (RunFrame()) {
    }
}

void Boot::Shutdown() {
    if (shutDown_) {
        return;
    }
    // Set before the work, so a call from a quit subscriber, or from the destructor after an
    // exception, does not start a second shut-down.
    shutDown_ = true;
    if (host_) {
        // The quit event has to go out while the Host is still running, because NotifyQuit skips a
        // Host that is shut down.
        Application::NotifyQuit();
        host_->Shutdown();
        host_.reset();
    }
    if (started_) {
        report_.realSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - startedAt_).count();
    }
    report_.errorsLogged = ErrorCount() - errorsAtStart_;
    report_.warningsLogged = Log::Count(LogType::Warning) - warningsAtStart_;
    // A failure's code of 1 stays; otherwise the code passed to Application::Quit is used, or 0 if
    // there was none.
    if (report_.exitCode == 0) {
        report_.exitCode = Application::ExitCode();
    }
    if (openedLogFile_) {
        Log::CloseFile();
        openedLogFile_ = false;
    }
    if (started_) {
        PersistentData::SetOverride(previousDataOverride_);
    }
}

BootReport Boot::Run() {
    try {
        Start();
    } catch (const std::exception&) {
        // Start() has logged it and put it into the report.
    }
    try {
        // After a failed start the report holds an error, so this runs no frames and control goes
        // straight to Shutdown.
        RunLoop();
    } catch (const std::exception& error) {
        Fail(std::string("The main loop stopped: ") + error.what());
        Log::Exception(error);
    }
    // Must come before the return: real time, log counts and the final exit code are filled in
    // there.
    Shutdown();
    return report_;
}

} // namespace engine
