// Start-up of the game, headless, from the start of a fresh process to the end of the first frame of the
// saved level: the start-up probe (bench/probe/StartupProbe.cpp, linked like the game) is started once to
// play a new game and save it, then started again per iteration on that save. Each run reports its own
// figures against the clock reading taken here just before the process was started (the steady clock
// is shared by all processes). Counters (milliseconds, averaged over the runs): total_ms (to the end of
// the level's first frame), main_ms (to main: loading and linking the program, static registrations),
// started_ms (to the end of Boot::Start, the start scene loaded), cpu_ms (CPU time of the process up to
// the level's first frame, which a busy machine does not inflate), content_ms and saves_ms (time spent
// loading content files and save files, within total_ms), frames (run before the level's first ended).
#include "MonoReference.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs the probe with the arguments; its standard output, or nothing when it failed.
std::optional<std::string> Probe(std::vector<std::string> args, std::string* error = nullptr) {
    args.insert(args.begin(), QV_STARTUP_PROBE);
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(out[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(count));
    }
    close(out[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (error != nullptr) {
            *error = spawned != 0 ? "cannot start " + std::string(QV_STARTUP_PROBE) : text;
        }
        return std::nullopt;
    }
    return text;
}

// "name=value" pairs of the probe's line.
std::map<std::string, std::string> Fields(const std::string& line) {
    std::map<std::string, std::string> fields;
    std::istringstream in(line);
    std::string item;
    while (in >> item) {
        if (const std::size_t eq = item.find('='); eq != std::string::npos) {
            fields[item.substr(0, eq)] = item.substr(eq + 1);
        }
    }
    return fields;
}

void BM_Startup(benchmark::State& state) {
    const std::string content = (fs::path(QV_SOURCE_DIR) / "content").string();
    bench::ScratchFolder data("qv-bench-startup");
    std::string error;
    if (!Probe({"prepare", content, data.Path().string()}, &error)) {
        state.SkipWithError(("the probe could not prepare a save: " + error).c_str());
        return;
    }
    std::map<std::string, double> sums;
    std::string level;
    std::int64_t runs = 0;
    for (auto _ : state) {
        const std::int64_t spawnNs = NowNs();
        const std::optional<std::string> line =
            Probe({"run", content, data.Path().string(), std::to_string(spawnNs)}, &error);
        if (!line) {
            state.SkipWithError(("the probe failed: " + error).c_str());
            return;
        }
        for (const auto& [name, value] : Fields(*line)) {
            if (name == "level") {
                level = value;
            } else {
                sums[name] += std::strtod(value.c_str(), nullptr);
            }
        }
        ++runs;
    }
    for (const auto& [name, sum] : sums) {
        const std::string counter = name == "level_ms" ? "total_ms" : name;
        state.counters[counter] = sum / static_cast<double>(runs);
    }
    state.SetLabel(level);
}

} // namespace

BENCHMARK(BM_Startup)->Iterations(10)->Unit(benchmark::kMillisecond);
