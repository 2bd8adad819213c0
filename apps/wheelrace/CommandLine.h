// CommandLine: wheelrace's options, read and checked before anything starts. A bad command line is one
// line on stderr naming the option and the value ("--frames: expected a whole number of frames above 0,
// got 'abc'") and exit code 2: unknown options, missing or repeated values, numbers that are not numbers
// or out of range (NaN and infinities included), output files that cannot be written, a data folder that
// cannot be made, options that exclude each other. Nothing is left to fail after the run has begun that
// could have been seen here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace wheelrace {

struct WindowSize {
    int width = 0;
    int height = 0;
};

struct ParsedCommandLine;

struct CommandLine {
    static constexpr int kExitUsage = 2;
    // Upper limits of the checks (a phone screen is far smaller; past 100 a frame jumps seconds of game).
    static constexpr int kMaximumSize = 8192;
    static constexpr double kMaximumTimeScale = 100.0;
    static constexpr double kMaximumFpsCap = 1000.0;

    bool headless = false;
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    std::string dataDir;
    std::string content;
    std::string scene;
    std::optional<std::int32_t> seed;
    std::string screenshot;
    std::string input;
    std::string dumpState;
    std::optional<double> timeScale;
    std::optional<WindowSize> size;
    double fpsCap = 60.0;
    bool fpsCapGiven = false;
    bool quiet = false;
    std::string debugBindings;
    bool autoplay = false;
    std::int64_t levels = 0;

    // Reads argv. Returns the options, or the exit code when the run ends here: 0 after --help or
    // --version (printed on stdout), kExitUsage after a bad command line (the message is on stderr).
    static ParsedCommandLine Parse(int argc, const char* const* argv);
};

struct ParsedCommandLine {
    std::optional<CommandLine> options;
    int exitCode = 0;
};

// Prints "wheelrace: <message>" and the hint to --help on stderr; returns CommandLine::kExitUsage.
int UsageError(const std::string& message);

// Why `path` cannot be written as a file, or empty when it can: it is no folder, its folder is there (or
// is made, with `makeFolder`) and a file can be opened there. Nothing is written into the file; a file
// made only to see is removed again.
std::string CannotWriteFile(const std::string& path, bool makeFolder);

} // namespace wheelrace
