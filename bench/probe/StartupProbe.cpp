// qv_startup_probe: the game's start-up in a fresh process, headless, for the start-up benchmark
// (bench/StartupBench.cpp). It links what the game executable links and boots the same way.
//   qv_startup_probe prepare CONTENT DATA       a new game: plays its first level for a while (taps and
//                                               purchases through the model's events), then quits (which
//                                               saves), so DATA holds a player's save
//   qv_startup_probe run CONTENT DATA SPAWN_NS  boots on the save in DATA and stops at the end of the first
//                                               frame of the saved level; SPAWN_NS is the parent's steady
//                                               clock (ns) just before it started this process
// `run` prints one line of figures in milliseconds from SPAWN_NS:
//   main_ms (entry of main), started_ms (Boot::Start returned), level_ms (the level frame ended),
//   cpu_ms (the process's CPU time at that point: the figure for one core on a busy machine),
//   content_ms and saves_ms (time spent loading content and saves), frames, level (its scene path).
#include "engine/app/Boot.h"
#include "engine/app/Log.h"
#include "engine/app/PhaseTimes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/scene/Scene.h"
#include "framework/mvvm/members/EventMembers.h"
#include "framework/scenes/SceneHandle.h"
#include "framework/scenes/WorldGraphManager.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <iostream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using quorvel::SceneManagement::Runtime::SceneHandle;
using quorvel::SceneManagement::Runtime::WorldGraphManager;

double MsSince(std::int64_t originNs, Clock::time_point at) {
    const std::int64_t ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
    return static_cast<double>(ns - originNs) / 1e6;
}

struct LevelWatch {
    bool loaded = false;
    std::string path;
    void OnAfterLoad(WorldGraphManager*, SceneHandle* handle, engine::Scene scene) {
        loaded = true;
        path = handle != nullptr ? handle->Path() : scene.Path();
    }
};

engine::BootOptions Options(const char* content, const char* data, engine::HeadlessBackend& backend,
                            LevelWatch& watch) {
    engine::BootOptions options;
    options.headless = true;
    options.contentRoot = content;
    options.dataDir = data;
    options.seed = 7;
    options.logFile = false;
    // The level workflow belongs to the engine that Boot makes.
    options.onHostCreated = [&backend, &watch](engine::Host& host) {
        backend.Attach(host);
        WorldGraphManager::Level().AfterLoad().Add(&watch, &LevelWatch::OnAfterLoad);
    };
    return options;
}

// Fires a model event by member name (the purchase a button would make).
void Invoke(const char* model, const char* member) {
    engine::DataAsset& asset = engine::Assets().LoadSubAsset(model, member);
    if (auto* event = dynamic_cast<quorvel::MVVM::Runtime::VoidEvent*>(&asset)) {
        event->Invoke();
    }
}

int Prepare(const char* content, const char* data) {
    engine::Log::SetConsoleEnabled(false);
    engine::HeadlessBackend backend;
    LevelWatch watch;
    engine::Boot boot(Options(content, data, backend, watch));
    boot.Start();
    for (int frame = 0; frame < 1200 && boot.RunFrame(); ++frame) {
        if (watch.loaded && frame % 120 == 0) {
            Invoke("data/GameModel.asset.json", "AddWheelEvent");
        }
    }
    boot.Shutdown();
    if (!boot.Report().error.empty() || !watch.loaded) {
        std::cerr << "qv_startup_probe: prepare: "
                  << (boot.Report().error.empty() ? "no level loaded" : boot.Report().error) << '\n';
        return 1;
    }
    return 0;
}

int Run(const char* content, const char* data, std::int64_t spawnNs, Clock::time_point mainAt) {
    engine::Log::SetConsoleEnabled(false);
    engine::HeadlessBackend backend;
    LevelWatch watch;
    engine::Boot boot(Options(content, data, backend, watch));
    boot.Start();
    const Clock::time_point startedAt = Clock::now();
    // The level loads at the start of a frame and runs its first frame hooks in it.
    while (!watch.loaded && boot.RunFrame()) {
    }
    const Clock::time_point levelAt = Clock::now();
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const double cpu_ms = static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6;
    const double content_ms = engine::PhaseTimes::Seconds(engine::PhaseTimes::kContentLoading) * 1e3;
    const double saves_ms = engine::PhaseTimes::Seconds(engine::PhaseTimes::kSaveLoading) * 1e3;
    const std::int64_t frames = boot.Report().frames;
    std::string steps;
    for (const engine::PhaseTime& step : boot.Report().startupSteps) {
        char text[96];
        std::snprintf(text, sizeof text, " step[%s]=%.3f", step.name.c_str(), step.seconds * 1e3);
        steps += text;
    }
    boot.Shutdown();
    if (!boot.Report().error.empty() || !watch.loaded) {
        std::cerr << "qv_startup_probe: run: "
                  << (boot.Report().error.empty() ? "no level loaded" : boot.Report().error) << '\n';
        return 1;
    }
    std::printf("main_ms=%.3f started_ms=%.3f level_ms=%.3f cpu_ms=%.3f content_ms=%.3f saves_ms=%.3f "
                "frames=%lld level=%s%s\n",
                MsSince(spawnNs, mainAt), MsSince(spawnNs, startedAt), MsSince(spawnNs, levelAt), cpu_ms,
                content_ms, saves_ms, static_cast<long long>(frames), watch.path.c_str(), steps.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const Clock::time_point mainAt = Clock::now();
    try {
        const std::string mode = argc > 1 ? argv[1] : "";
        if (mode == "prepare" && argc == 4) {
            return Prepare(argv[2], argv[3]);
        }
        if (mode == "run" && argc == 5) {
            return Run(argv[2], argv[3], std::strtoll(argv[4], nullptr, 10), mainAt);
        }
        std::cerr << "usage: qv_startup_probe prepare CONTENT DATA | run CONTENT DATA SPAWN_NS\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "qv_startup_probe: " << error.what() << '\n';
        return 1;
    }
}
