// wheelrace: the game's executable. Reads the command line (CommandLine.h), picks a backend (a window, an
// off-screen window for screenshots of headless runs, or none; no display means headless), boots the
// application (engine/app/Boot.h), runs it and reports what ran. It can play by itself (--autoplay,
// AutoPlay.h) or from a script of timed input that may name what to tap (--input, ScriptedInput.h); the state
// dump carries the game's models (GameState.h). With --write-debug-bindings it only refreshes the debug-panel
// settings' list of marked methods and exits. Exit codes: 0 success, 1 start-up or run failure, 2 bad command
// line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "apps/wheelrace/AutoPlay.h"
#include "apps/wheelrace/CommandLine.h"
#include "apps/wheelrace/GameState.h"
#include "apps/wheelrace/ScriptedInput.h"
#include "engine/app/Application.h"
#include "engine/app/Boot.h"
#include "engine/app/Log.h"
#include "engine/app/Screen.h"
#include "engine/app/StateDump.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/time/Time.h"
#include "framework/debug/DebugPanelStaticBinder.h"

namespace {

using wheelrace::CommandLine;
using wheelrace::UsageError;
using wheelrace::WindowSize;

constexpr int kExitFailure = 1;
constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;

// A number for messages, with a few significant digits.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

// Written before shut-down, while the scenes still exist. Returns why it could not be written, or empty.
std::string WriteStateDump(const std::filesystem::path& path, const engine::BootReport& report) {
    engine::Json dump = engine::StateDump::Capture();
    dump["run"] = {{"frames", report.frames},
                   {"simulatedSeconds", report.simulatedSeconds},
                   {"seed", report.seed},
                   {"scenesLoaded", report.scenesLoaded},
                   {"startupSteps",
                    {{"AfterModulesLoaded", report.stepsAfterModulesLoaded},
                     {"BeforeFirstScene", report.stepsBeforeFirstScene},
                     {"AfterFirstScene", report.stepsAfterFirstScene}}},
                   {"preloadedAssets", report.preloadedAssets},
                   {"quitRequested", report.quitRequested},
                   {"error", report.error}};
    // Checked before the run; the folder may have gone since.
    if (const std::string problem = wheelrace::CannotWriteFile(path.string(), true); !problem.empty()) {
        return problem;
    }
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    out << dump.dump(2) << '\n';
    out.close();
    if (!out) {
        return "cannot write '" + path.string() + "'";
    }
    return {};
}

// Headless runs without a screenshot need no pixels; a screenshot of a headless run draws through SDL's
// off-screen video driver on the same virtual clock.
std::unique_ptr<engine::Backend> MakeBackend(const CommandLine& options) {
    const std::optional<WindowSize>& size = options.size;
    if (options.headless && options.screenshot.empty()) {
        engine::HeadlessOptions headless;
        if (size) {
            headless.width = size->width;
            headless.height = size->height;
        }
        return std::make_unique<engine::HeadlessBackend>(headless);
    }
    engine::SdlBackendOptions window;
    window.width = size ? size->width : kWindowWidth;
    window.height = size ? size->height : kWindowHeight;
    if (options.headless) {
        if (!size) {
            window.width = engine::Screen::kDefaultWidth;
            window.height = engine::Screen::kDefaultHeight;
        }
        window.offscreen = true;
        window.vsync = false;
        window.frameCap = 0.0;
        window.audio = false;
    } else {
        window.frameCap = options.fpsCap;
    }
    return std::make_unique<engine::SdlBackend>(window);
}

// The backend the run draws with. A window that cannot be shown (no display, or one that refuses the
// window or its OpenGL context) is one line on stderr and a headless run instead: the game still runs.
std::unique_ptr<engine::Backend> ChooseBackend(CommandLine& options) {
    if (!options.headless) {
        std::string why;
        if (!engine::SdlBackend::DisplayAvailable(&why)) {
            std::cerr << "wheelrace: there is no display: " << why << "; running headless.\n";
            options.headless = true;
        }
    }
    if (!options.headless) {
        try {
            return MakeBackend(options);
        } catch (const std::exception& error) {
            std::string why = error.what();
            if (why.ends_with('.')) {
                why.pop_back();
            }
            std::cerr << "wheelrace: the window cannot open: " << why << "; running headless.\n";
            options.headless = true;
        }
    }
    try {
        return MakeBackend(options);
    } catch (const std::exception& error) {
        std::cerr << "wheelrace: cannot draw off-screen: " << error.what() << '\n';
        return nullptr;
    }
}

int Run(int argc, char** argv) {
    wheelrace::ParsedCommandLine parsed = CommandLine::Parse(argc, argv);
    if (!parsed.options) {
        return parsed.exitCode;
    }
    CommandLine& options = *parsed.options;

    // The list is taken from the registrations linked into this program: nothing needs to boot.
    if (!options.debugBindings.empty()) {
        try {
            const std::size_t count =
                quorvel::Core::Runtime::Debugging::WriteDebugBindings(options.debugBindings);
            std::cout << "debug bindings: " << count << " marked method(s) written to "
                      << options.debugBindings << '\n';
            return 0;
        } catch (const std::exception& error) {
            std::cerr << "wheelrace: --write-debug-bindings '" << options.debugBindings
                      << "': " << error.what() << '\n';
            return kExitFailure;
        }
    }

    std::optional<wheelrace::ScriptedInput> script;
    if (!options.input.empty()) {
        try {
            script = wheelrace::ScriptedInput::Load(options.input);
        } catch (const std::exception& error) {
            return UsageError(std::string("--input: ") + error.what());
        }
    }

    engine::Log::SetConsoleEnabled(!options.quiet);
    std::unique_ptr<engine::Backend> backend = ChooseBackend(options);
    if (backend == nullptr) {
        return kExitFailure;
    }

    std::unique_ptr<wheelrace::AutoPlay> player;
    if (options.autoplay) {
        wheelrace::AutoPlayOptions play;
        play.levels = options.levels;
        play.out = options.headless ? &std::cout : nullptr;
        player = std::make_unique<wheelrace::AutoPlay>(play);
    }
    wheelrace::GameState::AddDumpSection();

    engine::BootOptions boot;
    boot.headless = options.headless;
    boot.dataDir = options.dataDir;
    boot.contentRoot = options.content;
    boot.firstScene = options.scene;
    boot.maxFrames = options.frames;
    boot.maxSeconds = options.seconds;
    boot.seed = options.seed;
    boot.onHostCreated = [&](engine::Host& host) {
        backend->Attach(host);
        if (options.timeScale) {
            const double scale = *options.timeScale;
            engine::Time::SetTimeScale(static_cast<float>(scale));
            // Past this, a frame asks for more fixed steps than it may run: physics and everything else on
            // the fixed step fall behind the frame clock.
            const double fastest = engine::Time::MaximumFixedTimePerFrame() / host.FrameDelta();
            if (scale > fastest) {
                engine::Log::Warning(
                    "--time-scale " + Number(scale) + ": frames of " + Number(host.FrameDelta()) +
                    " s run at most " + Number(engine::Time::MaximumFixedTimePerFrame()) +
                    " s of fixed steps, so physics and the race run at most " + Number(fastest) +
                    " times as fast, while frame-time logic runs " + Number(scale) + " times as fast");
            }
        }
        if (script) {
            script->Attach(host);
        }
        if (player) {
            player->Attach(host);
        }
    };
    boot.afterFrame = [&](engine::Host&) { backend->EndFrame(); };

    // Declared after the backend: the engine goes first, then what it drew with.
    engine::Boot app(boot);
    try {
        app.Start();
    } catch (const std::exception&) {
        // Logged by Boot; reported below.
    }
    try {
        app.RunLoop();
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
        std::cerr << "wheelrace: the main loop stopped: " << error.what() << '\n';
        app.Shutdown();
        return kExitFailure;
    }
    if (player) {
        player->Finish();
    }
    int outputFailed = 0;
    if (!options.dumpState.empty()) {
        if (const std::string problem = WriteStateDump(options.dumpState, app.Report()); !problem.empty()) {
            std::cerr << "wheelrace: --dump-state: " << problem << '\n';
            outputFailed = kExitFailure;
        }
    }
    bool screenshotSaved = false;
    if (!options.screenshot.empty() && app.Report().error.empty()) {
        try {
            backend->SaveScreenshot(options.screenshot);
            screenshotSaved = true;
        } catch (const std::bad_alloc&) {
            std::cerr << "wheelrace: --screenshot '" << options.screenshot
                      << "': not enough memory for the picture\n";
            outputFailed = kExitFailure;
        } catch (const std::exception& error) {
            std::cerr << "wheelrace: --screenshot: " << error.what() << '\n';
            outputFailed = kExitFailure;
        }
    }
    app.Shutdown();

    const engine::BootReport& report = app.Report();
    std::cout << report.Summary();
    std::cout << "backend: " << backend->Name() << '\n';
    if (screenshotSaved) {
        std::cout << "screenshot: " << options.screenshot << '\n';
    }
    if (!report.error.empty()) {
        std::cerr << "wheelrace: start-up failed: " << report.error << '\n';
        return kExitFailure;
    }
    if (script && !script->Error().empty()) {
        std::cerr << "wheelrace: --input: " << script->Error() << '\n';
    }
    if (player && !player->Error().empty()) {
        std::cerr << "wheelrace: autoplay: " << player->Error() << '\n';
    }
    return outputFailed != 0 ? outputFailed : report.exitCode;
}

} // namespace

int main(int argc, char** argv) {
    // Nothing escapes as an uncaught exception (which would abort with a core dump and no message).
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "wheelrace: " << error.what() << '\n';
    } catch (...) {
        std::cerr << "wheelrace: an unknown error stopped the program\n";
    }
    return kExitFailure;
}
