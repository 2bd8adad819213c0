// wheelrace: the game's executable. Reads the command line, picks a backend (a window, an off-screen
// window for screenshots of headless runs, or none), boots the application (engine/app/Boot.h), runs it
// and reports what ran. It can play by itself (--autoplay, AutoPlay.h) or from a script of timed input
// that may name what to tap (--input, ScriptedInput.h); the state dump carries the game's models
// (GameState.h). With --write-debug-bindings it only refreshes the debug-panel settings' list of marked
// methods and exits. Exit codes: 0 success, 1 start-up or run failure, 2 bad command line.
#include <CLI/CLI.hpp>

#include <cctype>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "apps/wheelrace/AutoPlay.h"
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

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;

struct Size {
    int width = 0;
    int height = 0;
};

struct CommandLine {
    bool headless = false;
    std::int64_t frames = 0;
    double seconds = 0.0;
    std::string dataDir;
    std::string content;
    std::string scene;
    std::int32_t seed = 0;
    std::string screenshot;
    std::string input;
    std::string dumpState;
    double timeScale = 1.0;
    std::string size;
    double fpsCap = 60.0;
    bool quiet = false;
    std::string debugBindings;
    bool autoplay = false;
    std::int64_t levels = 0;
};

// Number checks with messages that say what was expected (CLI11's own range checks run on the text
// before conversion and print the type's whole range).
template <typename T> CLI::Validator NumberCheck(const char* what, T minimum, bool inclusive) {
    return CLI::Validator(
        [what, minimum, inclusive](std::string& text) -> std::string {
            T value{};
            if (!CLI::detail::lexical_cast(text, value)) {
                return std::string("expected ") + what + ", got '" + text + "'";
            }
            if (value < minimum || (!inclusive && value == minimum)) {
                return std::string("expected ") + what + ", got " + text;
            }
            return {};
        },
        "");
}

// "540x960" (also "540X960").
std::optional<Size> ParseSize(const std::string& text) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) {
        return std::nullopt;
    }
    Size size;
    if (!CLI::detail::lexical_cast(text.substr(0, x), size.width) ||
        !CLI::detail::lexical_cast(text.substr(x + 1), size.height) || size.width < 1 || size.height < 1 ||
        size.width > 16384 || size.height > 16384) {
        return std::nullopt;
    }
    return size;
}

CLI::Validator SizeCheck() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            return ParseSize(text)
                       ? std::string()
                       : "expected WIDTHxHEIGHT in pixels from 1 to 16384, such as 540x960, got '" + text +
                             "'";
        },
        "");
}

// A check without its name in the help's type column ("FILE", not "FILE:FILE").
CLI::Validator Quiet(CLI::Validator check) {
    check.description("");
    return check;
}

// A number for messages, with a few significant digits.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

int UsageError(const std::string& message) {
    std::cerr << "wheelrace: " << message << "\nRun with --help for more information.\n";
    return kExitUsage;
}

// Written before shut-down, while the scenes still exist.
void WriteStateDump(const std::filesystem::path& path, const engine::BootReport& report) {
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
    std::error_code error;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
    }
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out) {
        engine::Log::Error("Cannot write the state dump '" + path.string() + "'" +
                           (error ? ": " + error.message() : std::string()));
        return;
    }
    out << dump.dump(2) << '\n';
}

// Headless runs without a screenshot need no pixels; a screenshot of a headless run draws through SDL's
// off-screen video driver on the same virtual clock.
std::unique_ptr<engine::Backend> MakeBackend(const CommandLine& options, std::optional<Size> size) {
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

} // namespace

int main(int argc, char** argv) {
    CommandLine options;
    CLI::App cli{
        "Wheel Race: a casual racing game. Without --headless it opens a window (540 x 960, resizable; "
        "the mouse is the finger, Ctrl-click touches with three fingers).",
        "wheelrace"};
    cli.set_version_flag("--version", std::string(engine::Application::ProductName()) + " " +
                                          std::string(engine::Application::Version()));
    cli.add_flag("--headless", options.headless,
                 "Run without a window, on a virtual clock of 1/60 s frames, as fast as possible (also what "
                 "happens when there is no display)");
    auto* frames = cli.add_option("--frames", options.frames, "Stop after N frames")
                       ->type_name("N")
                       ->check(NumberCheck<std::int64_t>("a whole number of frames, 0 or more", 0, true));
    auto* seconds = cli.add_option("--seconds", options.seconds, "Stop after S seconds of game time")
                        ->type_name("S")
                        ->check(NumberCheck<double>("a number of seconds above 0", 0.0, false));
    cli.add_option("--data-dir", options.dataDir,
                   "Persistent data folder (saves, logs); default $QV_DATA_DIR, else "
                   "$XDG_DATA_HOME/wheelrace, else ~/.local/share/wheelrace")
        ->type_name("DIR");
    cli.add_option("--content", options.content, "Content folder; default: the 'content' folder found upward")
        ->type_name("DIR")
        ->check(Quiet(CLI::ExistingDirectory));
    cli.add_option("--scene", options.scene, "First scene (a path of the build list); default: its first")
        ->type_name("PATH");
    auto* seed = cli.add_option("--seed", options.seed, "Seed of the random generator; default: a random one")
                     ->type_name("N")
                     ->check(NumberCheck<std::int32_t>("a whole number from -2147483648 to 2147483647",
                                                       INT32_MIN, true));
    cli.add_option(
           "--screenshot", options.screenshot,
           "Save a PNG of the last frame to PATH (with --headless drawn off-screen, no display needed)")
        ->type_name("PATH");
    cli.add_option("--input", options.input,
                   "Play a scripted input file: one timed command per line (taps, swipes, keys, touches; see "
                   "engine/input/InputScript.h), such as '0.5 tap 540 900'. A position may name an interface "
                   "object or debug-panel button instead, tapped where a press reaches it once it can be: "
                   "'+1 tap @AddButton', '+0.3 tap @\"Get Money\"'. '0 wait @Player' waits until the named "
                   "object is there; '+2 quit' ends the run")
        ->type_name("FILE")
        ->check(Quiet(CLI::ExistingFile));
    auto* autoplay =
        cli.add_flag("--autoplay", options.autoplay,
                     "Play by itself through the screen's buttons: tap the water, buy merges, wheels, "
                     "speed and income, go on after a win or a loss; prints a line per level "
                     "(headless; windowed: to the log) and a summary");
    cli.add_option("--levels", options.levels, "With --autoplay: stop after N level ends (won or lost)")
        ->type_name("N")
        ->needs(autoplay)
        ->check(NumberCheck<std::int64_t>("a whole number of levels above 0", 0, false));
    cli.add_option("--dump-state", options.dumpState,
                   "Write the final state (clock, scenes, objects, game sections) as JSON to FILE")
        ->type_name("FILE");
    auto* timeScale = cli.add_option("--time-scale", options.timeScale,
                                     "Speed of game time (1 normal, 2 twice as fast, 0 frozen); default 1")
                          ->type_name("X")
                          ->check(NumberCheck<double>("a time scale of 0 or more", 0.0, true));
    auto* size = cli.add_option("--size", options.size,
                                "Window size in points, WIDTHxHEIGHT; default 540x960 (headless: the screen, "
                                "1080x1920)")
                     ->type_name("WxH")
                     ->check(SizeCheck());
    cli.add_option("--fps-cap", options.fpsCap,
                   "Frames per second at most in a window (0: no cap); default 60")
        ->type_name("N")
        ->check(NumberCheck<double>("a frame rate of 0 or more", 0.0, true));
    cli.add_flag("--quiet", options.quiet, "Keep the log off the console (the log file still has it)");
    cli.add_option("--write-debug-bindings", options.debugBindings,
                   "Write the methods marked as debug-panel buttons into the debug-panel settings asset FILE "
                   "(content/debug/DebugPanelSettings.asset.json) and exit")
        ->type_name("FILE");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = cli.exit(error);
        return code == 0 ? 0 : kExitUsage;
    }

    // The list is taken from the registrations linked into this program: nothing needs to boot.
    if (!options.debugBindings.empty()) {
        try {
            const std::size_t count =
                quorvel::Core::Runtime::Debugging::WriteDebugBindings(options.debugBindings);
            std::cout << "debug bindings: " << count << " marked method(s) written to "
                      << options.debugBindings << '\n';
            return 0;
        } catch (const std::exception& error) {
            std::cerr << "wheelrace: --write-debug-bindings: " << error.what() << '\n';
            return kExitFailure;
        }
    }

    if (!options.screenshot.empty()) {
        const std::filesystem::path shot(options.screenshot);
        std::string extension = shot.extension().string();
        for (char& c : extension) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (extension != ".png") {
            return UsageError("--screenshot: '" + options.screenshot + "' is not a .png file name.");
        }
        std::error_code error;
        if (shot.has_parent_path() && !std::filesystem::is_directory(shot.parent_path(), error)) {
            return UsageError("--screenshot: the folder '" + shot.parent_path().string() +
                              "' does not exist.");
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
    const std::optional<Size> windowSize = size->count() > 0 ? ParseSize(options.size) : std::nullopt;

    engine::Log::SetConsoleEnabled(!options.quiet);
    if (!options.headless) {
        std::string why;
        if (!engine::SdlBackend::DisplayAvailable(&why)) {
            std::cerr << "wheelrace: there is no display (" << why << "): running headless.\n";
            options.headless = true;
        }
    }

    std::unique_ptr<wheelrace::AutoPlay> player;
    if (options.autoplay) {
        wheelrace::AutoPlayOptions play;
        play.levels = options.levels;
        play.out = options.headless ? &std::cout : nullptr;
        player = std::make_unique<wheelrace::AutoPlay>(play);
    }
    wheelrace::GameState::AddDumpSection();

    std::unique_ptr<engine::Backend> backend;
    try {
        backend = MakeBackend(options, windowSize);
    } catch (const std::exception& error) {
        std::cerr << "wheelrace: " << (options.headless ? "cannot draw off-screen" : "cannot open the window")
                  << ": " << error.what() << '\n';
        return kExitFailure;
    }

    engine::BootOptions boot;
    boot.headless = options.headless;
    boot.dataDir = options.dataDir;
    boot.contentRoot = options.content;
    boot.firstScene = options.scene;
    if (frames->count() > 0) {
        boot.maxFrames = options.frames;
    }
    if (seconds->count() > 0) {
        boot.maxSeconds = options.seconds;
    }
    if (seed->count() > 0) {
        boot.seed = options.seed;
    }
    boot.onHostCreated = [&](engine::Host& host) {
        backend->Attach(host);
        if (timeScale->count() > 0) {
            engine::Time::SetTimeScale(static_cast<float>(options.timeScale));
            // Past this, a frame asks for more fixed steps than it may run: physics and everything else on
            // the fixed step fall behind the frame clock.
            const double fastest = engine::Time::MaximumFixedTimePerFrame() / host.FrameDelta();
            if (options.timeScale > fastest) {
                engine::Log::Warning("--time-scale " + Number(options.timeScale) + ": frames of " +
                                     Number(host.FrameDelta()) + " s run at most " +
                                     Number(engine::Time::MaximumFixedTimePerFrame()) +
                                     " s of fixed steps, so physics and the race run at most " +
                                     Number(fastest) + " times as fast, while frame-time logic runs " +
                                     Number(options.timeScale) + " times as fast");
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
    if (!options.dumpState.empty()) {
        WriteStateDump(options.dumpState, app.Report());
    }
    int screenshotFailed = 0;
    if (!options.screenshot.empty() && app.Report().error.empty()) {
        try {
            backend->SaveScreenshot(options.screenshot);
        } catch (const std::exception& error) {
            std::cerr << "wheelrace: " << error.what() << '\n';
            screenshotFailed = kExitFailure;
        }
    }
    app.Shutdown();

    const engine::BootReport& report = app.Report();
    std::cout << report.Summary();
    std::cout << "backend: " << backend->Name() << '\n';
    if (!options.screenshot.empty() && screenshotFailed == 0 && report.error.empty()) {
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
    return screenshotFailed != 0 ? screenshotFailed : report.exitCode;
}
