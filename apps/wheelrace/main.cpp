// wheelrace: the game's executable. Reads the command line, boots the application (engine/app/Boot.h),
// runs it and reports what ran. Exit codes: 0 success, 1 start-up or run failure, 2 bad command line.
#include <CLI/CLI.hpp>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/app/Application.h"
#include "engine/app/Boot.h"
#include "engine/app/Log.h"
#include "engine/app/StateDump.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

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
    bool quiet = false;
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

} // namespace

int main(int argc, char** argv) {
    CommandLine options;
    CLI::App cli{"Wheel Race: a casual racing game. Without --headless it opens a window.", "wheelrace"};
    cli.set_version_flag("--version", std::string(engine::Application::ProductName()) + " " +
                                          std::string(engine::Application::Version()));
    cli.add_flag("--headless", options.headless,
                 "Run without a window, on a virtual clock of 1/60 s frames, as fast as possible");
    auto* frames = cli.add_option("--frames", options.frames, "Stop after N frames")
                       ->type_name("N")
                       ->check(NumberCheck<std::int64_t>("a whole number of frames, 0 or more", 0, true));
    auto* seconds = cli.add_option("--seconds", options.seconds, "Stop after S seconds of game time")
                        ->type_name("S")
                        ->check(NumberCheck<double>("a number of seconds above 0", 0.0, false));
    cli.add_option("--data-dir", options.dataDir,
                   "Persistent data folder (saves, logs); default $QV_DATA_DIR, else "
                   "$XDG_DATA_HOME/wheelrace, else ~/.local/share/wheelrace")
        ->type_name("PATH");
    cli.add_option("--content", options.content, "Content folder; default: the 'content' folder found upward")
        ->type_name("PATH")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--scene", options.scene, "First scene (a path of the build list); default: its first")
        ->type_name("PATH");
    auto* seed = cli.add_option("--seed", options.seed, "Seed of the random generator; default: a random one")
                     ->type_name("N")
                     ->check(NumberCheck<std::int32_t>("a whole number from -2147483648 to 2147483647",
                                                       INT32_MIN, true));
    auto* screenshot =
        cli.add_option("--screenshot", options.screenshot, "Save a PNG of the last frame (not available yet)")
            ->type_name("PATH");
    auto* input = cli.add_option("--input", options.input, "Play a scripted input file (not available yet)")
                      ->type_name("SCRIPT");
    cli.add_option("--dump-state", options.dumpState,
                   "Write the final state (clock, scenes, objects, game sections) as JSON to PATH")
        ->type_name("PATH");
    cli.add_flag("--quiet", options.quiet, "Keep the log off the console (the log file still has it)");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        const int code = cli.exit(error);
        return code == 0 ? 0 : kExitUsage;
    }

    // Options that need parts of the engine that are not built yet fail clearly instead of being ignored.
    if (screenshot->count() > 0) {
        return UsageError("--screenshot is not available yet: there is no renderer to take it from.");
    }
    if (input->count() > 0) {
        return UsageError("--input is not available yet: the engine has no input system to feed.");
    }
    if (!options.headless) {
        return UsageError("windowed mode is not available yet (no window backend is built); use --headless.");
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
    engine::Log::SetConsoleEnabled(!options.quiet);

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
    if (!options.dumpState.empty()) {
        WriteStateDump(options.dumpState, app.Report());
    }
    app.Shutdown();

    const engine::BootReport& report = app.Report();
    std::cout << report.Summary();
    if (!report.error.empty()) {
        std::cerr << "wheelrace: start-up failed: " << report.error << '\n';
        return kExitFailure;
    }
    return report.exitCode;
}
