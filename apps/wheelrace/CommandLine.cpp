// CommandLine: the options of wheelrace, their checks and the messages of a bad command line.
#include "apps/wheelrace/CommandLine.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/PersistentData.h"

namespace wheelrace {

namespace {

namespace fs = std::filesystem;

// A number as people write it on a command line: decimal, the whole text, finite. Stricter than CLI11's
// own conversion, which takes "0x10" for 16, saturates numbers too large for the type and lets NaN and
// infinities through.
template <typename T> std::optional<T> ToNumber(std::string_view text) {
    T value{};
    const char* last = text.data() + text.size();
    // from_chars ignores the locale and accepts neither leading blanks nor a plus sign, so " 5"
    // and "+5" fail. A number too large for T comes back as an error instead of being clamped.
    const auto [end, error] = std::from_chars(text.data(), last, value);
    // end has to reach the end of the text, which turns down "12x" although its first two
    // characters are a number.
    if (text.empty() || error != std::errc() || end != last) {
        return std::nullopt;
    }
    // For floating-point types from_chars also reads "inf" and "nan", which a range test such as s
    // > 0.0 would not fully keep out: infinity is above 0.
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
    }
    return value;
}

template <typename T> CLI::Validator NumberCheck(std::string expected, std::function<bool(T)> inRange) {
    // A CLI11 validator answers with an empty string for a good value and with the message
    // otherwise. The lambda holds copies of both arguments because it runs during parsing, after
    // this function has returned. The empty description keeps the check out of the help's type
    // column.
    return CLI::Validator(
        [expected, inRange](std::string& text) -> std::string {
            const std::optional<T> value = ToNumber<T>(text);
            if (!value || !inRange(*value)) {
                return "expected " + expected + ", got '" + text + "'";
            }
            return {};
        },
        "");
}

// "540x960" (also "540X960").
std::optional<WindowSize> ToSize(std::string_view text) {
    // Splits at the first x, so "540x960" gives 540 and 960, and "540x9x0" fails because "9x0" is
    // not a number. A missing side, as in "540x", fails the same way.
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<int> width = ToNumber<int>(text.substr(0, x));
    const std::optional<int> height = ToNumber<int>(text.substr(x + 1));
    // Takes the optional itself, so a side that did not parse and a side out of range are refused
    // by one test.
    const auto fits = [](std::optional<int> side) {
        return side && *side >= 1 && *side <= CommandLine::kMaximumSize;
    };
    if (!fits(width) || !fits(height)) {
        return std::nullopt;
    }
    return WindowSize{*width, *height};
}

CLI::Validator SizeCheck() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            return ToSize(text) ? std::string()
                                : "expected WIDTHxHEIGHT in pixels from 1 to " +
                                      std::to_string(CommandLine::kMaximumSize) + ", such as 540x960, got '" +
                                      text + "'";
        },
        "");
}

// An empty value would quietly mean the default (a data folder in the home folder, no dump at all).
CLI::Validator NotEmpty(const char* what) {
    // Keeps only the pointer, so what must outlive the parser; the callers pass string literals.
    return CLI::Validator(
        [what](std::string& text) -> std::string {
            return text.empty() ? std::string("expected ") + what + ", got an empty value" : std::string();
        },
        "");
}

// A check without its name in the help's type column ("FILE", not "FILE:FILE").
CLI::Validator Quiet(CLI::Validator check) {
    // Works on its own copy, which leaves CLI11's shared ExistingFile and ExistingDirectory
    // objects with their names.
    check.description("");
    return check;
}

// The value options' names, values missing after them ("--data-dir --frames 2" would make a folder
// called "--frames") and options given twice, with messages of our own: CLI11 takes the next option
// as the value, or says "1 required N missing" and "At Most 1 required but received 2".
std::string CheckValues(const CLI::App& cli, int argc, const char* const* argv) {
    // Scans the raw arguments before CLI11 sees them and returns the first problem, or an empty
    // string. It judges only options that take a value; unknown names, flags and plain arguments
    // are left for the parser and the checks after it. seen counts by name, so "--frames 2
    // --frames=3" is caught although the two are written differently.
    std::map<std::string, int> seen;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            break;
        }
        if (!arg.starts_with("--")) {
            continue;
        }
        const std::size_t equals = arg.find('=');
        // Without an equals sign the position is npos, and substr then yields the whole argument
        // as the name.
        const std::string name(arg.substr(0, equals));
        const CLI::Option* option = cli.get_option_no_throw(name);
        // A minimum of 0 items marks a flag such as --quiet: it needs no value and may be
        // repeated.
        if (option == nullptr || option->get_items_expected_min() == 0) {
            continue;
        }
        if (++seen[name] > 1) {
            return name + " is given more than once; give it once";
        }
        // Catches "--frames=", where the sign is at 8 and the length is 9. Without a sign, npos +
        // 1 wraps round to 0, which cannot equal the length of an argument that starts with two
        // dashes.
        if (equals + 1 == arg.size()) {
            return name + " needs a value (" + option->get_type_name() + "), got an empty one";
        }
        if (equals != std::string_view::npos) {
            continue;
        }
        if (i + 1 == argc) {
            return name + " needs a value (" + option->get_type_name() + ")";
        }
        const std::string_view next = argv[i + 1];
        // Only a double dash marks the next word as an option, so "--seed -5" keeps its negative
        // number. A bare "--" is not reported here.
        if (next.starts_with("--") && next.size() > 2) {
            return name + " needs a value (" + option->get_type_name() + "), but '" + std::string(next) +
                   "' follows it";
        }
        ++i;
    }
    return {};
}

// The text of a message with control characters shown as \xNN (a damaged script may put any byte into
// what is quoted back).
std::string Printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // char may be signed; without the cast, bytes from 0x80 up, as in UTF-8 text, would be
        // negative and be escaped as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\n' && c != '\t') {
            // Room for the four characters of an escape such as \x1b and the closing zero.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

// Tries the folder by making it the override for a moment and asking for the path; an exception
// from there is the reason returned. The earlier override is put back after success and failure
// alike, so the check itself does not change which folder the process uses.
std::string DataFolderProblem(const std::string& folder) {
    const fs::path previous = engine::PersistentData::Override();
    engine::PersistentData::SetOverride(folder);
    std::string problem;
    try {
        engine::PersistentData::Path();
    } catch (const std::exception& error) {
        problem = error.what();
    }
    engine::PersistentData::SetOverride(previous);
    return problem;
}

constexpr const char* kFooter =
    "Exit codes: 0 success, 1 start-up or run failure, 2 bad command line.\n"
    "Without a display (no DISPLAY or WAYLAND_DISPLAY, or none answering there) the window falls back to\n"
    "--headless, saying so in one line; without a sound device the game runs silent, with one warning.\n"
    "Environment: QV_DATA_DIR (the data folder), SDL_VIDEODRIVER and SDL_AUDIODRIVER (SDL's drivers;\n"
    "SDL_AUDIODRIVER=dummy runs silent without a warning).";

} // namespace

// Returns the exit code it stands for, so that Parse can print the message and build its result in
// one expression.
int UsageError(const std::string& message) {
    std::cerr << "wheelrace: " << Printable(message) << "\nRun with --help for more information.\n";
    return CommandLine::kExitUsage;
}

// Returns the reason the file cannot be written, or an empty string. It finds out by really
// opening the file, as permission bits alone do not tell about read-only file systems and the
// like. With makeFolder set, missing folders are created and stay, even if a later check refuses
// the command line.
std::string CannotWriteFile(const std::string& path, bool makeFolder) {
    const fs::path file(path);
    std::error_code error;
    if (fs::is_directory(file, error)) {
        return "'" + path + "' is a folder, not a file";
    }
    // A bare name such as "shot.png" has no parent path, and an empty path could not be checked,
    // so the current folder stands in.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const fs::file_status status = fs::status(folder, error);
    // Tested before error, because a folder that does not exist may set the error code as well and
    // would otherwise be reported as unreachable.
    if (status.type() == fs::file_type::not_found) {
        if (!makeFolder) {
            return "the folder '" + folder.string() + "' does not exist";
        }
        fs::create_directories(folder, error);
        if (error) {
            return "cannot make the folder '" + folder.string() + "': " + error.message();
        }
    } else if (error) {
        // Reached when the folder's state cannot be found out, for example when a folder above it
        // may not be searched.
        return "cannot reach the folder '" + folder.string() + "': " + error.message();
    } else if (!fs::is_directory(status)) {
        return "'" + folder.string() + "' is not a folder";
    }
    // Noted before the probe, which creates the file if it is missing; afterwards the two cases
    // could not be told apart.
    const bool existed = fs::exists(file, error);
    // Opening a stream does not clear errno, so a value left by some earlier call could otherwise
    // be quoted as the reason.
    errno = 0;
    {
        // Appending writes nothing: a file already there stays as it is.
        std::ofstream probe(file, std::ios::out | std::ios::app);
        if (!probe) {
            const int reason = errno;
            return "cannot write '" + path + "': " + (reason != 0 ? std::strerror(reason) : "cannot open it");
        }
    }
    // Removes only what the probe itself created. The block above has ended by now, so the stream
    // is closed before the file is deleted.
    if (!existed) {
        fs::remove(file, error);
    }
    return {};
}

// Returns either the options with code 0, or no options and the exit code to end with. That code
// is 0 for --help and --version too, so a caller has to look at the optional and not at the code.
// The order is: raw argument scan, CLI11, leftovers, conversion, options that exclude each other,
// then files and folders, so nothing on disk is touched for a command line that is already wrong.
ParsedCommandLine CommandLine::Parse(int argc, const char* const* argv) {
    CommandLine options;
    // These options are parsed as text and converted further down with ToNumber and ToSize;
    // binding them to numbers here would bring back CLI11's looser conversion.
    std::string frames;
    std::string seconds;
    std::string seed;
    std::string timeScale;
    std::string size;
    std::string fpsCap;
    std::string levels;

    CLI::App cli{
        "Wheel Race: a casual racing game. Without --headless it opens a window (540 x 960, resizable; "
        "the mouse is the finger, Ctrl-click touches with three fingers).",
        "wheelrace"};
    cli.footer(kFooter);
    // Reported by us, one line naming them.
    cli.allow_extras();
    cli.set_version_flag("--version", std::string(engine::Application::ProductName()) + " " +
                                          std::string(engine::Application::Version()));
    cli.add_flag("--headless", options.headless,
                 "Run without a window, on a virtual clock of 1/60 s frames, as fast as possible (also what "
                 "happens when there is no display)");
    cli.add_option("--frames", frames, "Stop after N frames (the first ones load the first scene)")
        ->type_name("N")
        ->check(NumberCheck<std::int64_t>("a whole number of frames above 0", [](auto n) { return n > 0; }));
    cli.add_option("--seconds", seconds, "Stop after S seconds of frames on the unscaled clock (game time is S times --time-scale)")
        ->type_name("S")
        ->check(NumberCheck<double>("a number of seconds above 0", [](auto s) { return s > 0.0; }));
    cli.add_option("--data-dir", options.dataDir,
                   "Persistent data folder (saves, logs), made when missing; default $QV_DATA_DIR, else "
                   "$XDG_DATA_HOME/wheelrace, else ~/.local/share/wheelrace")
        ->type_name("DIR")
        ->check(NotEmpty("a folder"));
    cli.add_option("--content", options.content, "Content folder; default: the 'content' folder found upward")
        ->type_name("DIR")
        ->check(NotEmpty("a folder"))
        ->check(Quiet(CLI::ExistingDirectory));
    cli.add_option("--scene", options.scene, "First scene (a path of the build list); default: its first")
        ->type_name("PATH")
        ->check(NotEmpty("a scene path"));
    // The type sets the range here: 2147483648 does not fit into 32 bits, so ToNumber already
    // returns nothing and the range test can accept the rest.
    cli.add_option("--seed", seed, "Seed of the random generator; default: a random one")
        ->type_name("N")
        ->check(NumberCheck<std::int32_t>("a whole number from -2147483648 to 2147483647",
                                          [](auto) { return true; }));
    cli.add_option(
           "--screenshot", options.screenshot,
           "Save a PNG of the last frame to PATH, in a folder that exists (with --headless drawn off-screen, "
           "no display needed)")
        ->type_name("PATH")
        ->check(NotEmpty("a .png file name"));
    cli.add_option("--input", options.input,
                   "Play a scripted input file: one timed command per line (taps, swipes, keys, touches; see "
                   "engine/input/InputScript.h), such as '0.5 tap 540 900'. A position may name an interface "
                   "object or debug-panel button instead, tapped where a press reaches it once it can be: "
                   "'+1 tap @AddButton', '+0.3 tap @\"Get Money\"'. '0 wait @Player' waits until the named "
                   "object is there; '+2 quit' ends the run. Mistakes are reported as FILE:LINE:COLUMN")
        ->type_name("FILE")
        ->check(NotEmpty("a file name"))
        ->check(Quiet(CLI::ExistingFile));
    cli.add_flag("--autoplay", options.autoplay,
                 "Play by itself through the screen's buttons: tap the water, buy merges, wheels, "
                 "speed and income, go on after a win or a loss; prints a line per level "
                 "(headless; windowed: to the log) and a summary. Not with --input or --time-scale 0");
    cli.add_option("--levels", levels, "With --autoplay: stop after N level ends (won or lost)")
        ->type_name("N")
        ->check(NumberCheck<std::int64_t>("a whole number of levels above 0", [](auto n) { return n > 0; }));
    cli.add_option(
           "--dump-state", options.dumpState,
           "Write the final state (clock, scenes, objects, game sections) as JSON to FILE (its folder "
           "is made when missing)")
        ->type_name("FILE")
        ->check(NotEmpty("a file name"));
    cli.add_option("--time-scale", timeScale,
                   "Speed of game time (1 normal, 2 twice as fast, 0 frozen), up to 100; default 1")
        ->type_name("X")
        ->check(NumberCheck<double>("a time scale from 0 to 100",
                                    [](auto x) { return x >= 0.0 && x <= kMaximumTimeScale; }));
    cli.add_option("--size", size,
                   "Window size in points, WIDTHxHEIGHT up to 8192x8192; default 540x960 (headless: the "
                   "screen, 1080x1920)")
        ->type_name("WxH")
        ->check(SizeCheck());
    cli.add_option("--fps-cap", fpsCap,
                   "Frames per second at most in a window, 1 to 1000 (0: no cap); default 60")
        ->type_name("N")
        ->check(NumberCheck<double>("a frame rate of 0 (no cap) or from 1 to 1000", [](auto rate) {
            return rate == 0.0 || (rate >= 1.0 && rate <= kMaximumFpsCap);
        }));
    cli.add_flag("--quiet", options.quiet, "Keep the log off the console (the log file still has it)");
    cli.add_option(
           "--write-debug-bindings", options.debugBindings,
           "Write the methods marked as debug-panel buttons into the debug-panel settings asset FILE "
           "(content/debug/DebugPanelSettings.asset.json) and exit; takes no other option but --quiet")
        ->type_name("FILE")
        ->check(NotEmpty("a file name"));

    // Has to come before cli.parse, which would otherwise take a following option as the value or
    // report the problem in its own words. It also goes before --help: "--help --frames" reports
    // the missing value.
    if (const std::string problem = CheckValues(cli, argc, argv); !problem.empty()) {
        return {std::nullopt, UsageError(problem)};
    }
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version end here too, printed by CLI11, with exit code 0.
        return {std::nullopt, error.get_exit_code() == 0 ? cli.exit(error) : UsageError(error.what())};
    }
    // Because extras are allowed, CLI11 collects what it does not know instead of failing. Only
    // the first one is named, and a leading dash decides between the two messages.
    if (const std::vector<std::string> extras = cli.remaining(); !extras.empty()) {
        const std::string& first = extras.front();
        return {std::nullopt, UsageError(first.starts_with("-") ? "unknown option '" + first + "'"
                                                                : "unexpected argument '" + first +
                                                                      "' (wheelrace takes options only)")};
    }

    // Tells an option that was given from one left at its default. Where it holds, the text has
    // already passed the option's check, which uses the same conversion, so the results below that
    // are dereferenced do have a value.
    const auto given = [&cli](const char* name) { return cli.get_option(name)->count() > 0; };
    if (given("--frames")) {
        options.frames = ToNumber<std::int64_t>(frames);
    }
    if (given("--seconds")) {
        options.seconds = ToNumber<double>(seconds);
    }
    if (given("--seed")) {
        options.seed = ToNumber<std::int32_t>(seed);
    }
    if (given("--time-scale")) {
        options.timeScale = ToNumber<double>(timeScale);
    }
    if (given("--size")) {
        options.size = ToSize(size);
    }
    if (given("--fps-cap")) {
        options.fpsCap = *ToNumber<double>(fpsCap);
        // Kept apart from the value, because a cap equal to the default looks the same as none
        // given; the notice about --headless below depends on it.
        options.fpsCapGiven = true;
    }
    if (given("--levels")) {
        options.levels = *ToNumber<std::int64_t>(levels);
    }

    // Options that exclude each other.
    if (!options.debugBindings.empty()) {
        // Goes through all registered options instead of a list of names, so an option added later
        // is excluded without a change here.
        for (const CLI::Option* option : cli.get_options()) {
            const std::string name = option->get_name();
            if (option->count() > 0 && name != "--write-debug-bindings" && name != "--quiet") {
                return {std::nullopt,
                        UsageError("--write-debug-bindings writes the list and exits: it takes no " + name +
                                   " (only --quiet)")};
            }
        }
    }
    // Asks whether the option was given and not for its value, because options.levels has a value
    // either way.
    if (given("--levels") && !options.autoplay) {
        return {std::nullopt,
                UsageError("--levels " + levels + " counts the levels of --autoplay, which is not given")};
    }
    if (options.autoplay && !options.input.empty()) {
        return {std::nullopt,
                UsageError("--autoplay and --input '" + options.input + "' both play: give one of them")};
    }
    // Only an exact 0 is refused; without --time-scale the optional is empty and the test is
    // skipped.
    if (options.autoplay && options.timeScale && *options.timeScale == 0.0) {
        return {std::nullopt,
                UsageError("--time-scale 0 freezes the game: --autoplay would never finish a level")};
    }

    // Files: every output is checked before the run, not found unwritable at its end.
    if (!options.screenshot.empty()) {
        // Compared in lower case, so "shot.PNG" is accepted. The cast is needed because tolower is
        // undefined for negative values, which a signed char may hold.
        std::string extension = fs::path(options.screenshot).extension().string();
        for (char& c : extension) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (extension != ".png") {
            return {std::nullopt,
                    UsageError("--screenshot: '" + options.screenshot + "' is not a .png file name")};
        }
        // Passes false: a mistyped folder for the picture is reported, whereas the outputs below
        // pass true and get their folder made.
        if (const std::string problem = CannotWriteFile(options.screenshot, false); !problem.empty()) {
            return {std::nullopt, UsageError("--screenshot: " + problem)};
        }
    }
    // Points into options, so this list has to be used up before options is moved out at the end.
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--dump-state", &options.dumpState}, {"--write-debug-bindings", &options.debugBindings}};
    for (const auto& [name, path] : outputs) {
        // An empty path means the option was not given, since NotEmpty refuses an empty value on
        // the command line.
        if (path->empty()) {
            continue;
        }
        if (const std::string problem = CannotWriteFile(*path, true); !problem.empty()) {
            return {std::nullopt, UsageError(std::string(name) + ": " + problem)};
        }
    }
    if (!options.dataDir.empty()) {
        if (const std::string problem = DataFolderProblem(options.dataDir); !problem.empty()) {
            return {std::nullopt, UsageError("--data-dir: " + problem)};
        }
    }
    // A notice and not an error: the run goes on. It covers only the --headless flag, as a
    // fallback for want of a display is not known at this point. The cap is printed as it was
    // typed.
    if (options.headless && options.fpsCapGiven) {
        std::cerr << "wheelrace: --fps-cap " << fpsCap
                  << " has no effect with --headless (headless runs go as fast as they can)\n";
    }
    return {std::move(options), 0};
}

} // namespace wheelrace
