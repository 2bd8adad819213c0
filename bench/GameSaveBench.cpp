// SaveAll of the game's real data: the content's save system (settings/SaveSystem.asset.json) after a
// headless start of the game, writing every saveable (the run-time store and the progress file with the
// game model and the level progress) the way the game does, atomically and flushed to the disk, after a
// change of money as a purchase makes (a file whose bytes did not change is not written again). Then the
// same with a save 100 times larger: 99 more copies of each data model, each under its own GUID, saved
// with the others. Beside each, Mono's binary formatter writes the same graphs (read back from the files
// SaveAll wrote) the same safe way: bench/mono/SaveAllReference.cs, run as a child process that times its
// own loop. Counters: bytes (all files of one SaveAll), mono_ms, mono_bytes, mono_serialize_ms (into
// memory, no disk), same_bytes (Mono's rewrite of each file is byte for byte ours), allocs/save.
#include "AllocationCounter.h"
#include "GameSession.h"

#include "engine/assets/AssetDatabase.h"
#include "framework/mvvm/DataModel.h"
#include "framework/mvvm/members/PropertyMembers.h"
#include "framework/saving/DataModelSave.h"
#include "framework/saving/SaveSystem.h"
#include "tests/support/ReferenceProgram.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quorvel::MVVM::Runtime::DataModel;
using quorvel::Saving::Runtime::DataModelSave;
using quorvel::Saving::Runtime::SaveSystem;
using quorvel::Testing::ScratchFolder;
using quorvel::Testing::ShellQuote;

constexpr int kMonoIterations = 50;

std::vector<std::uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files one SaveAll wrote, by name.
std::map<std::string, fs::path> SaveFiles(const fs::path& folder) {
    std::map<std::string, fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".save") {
            files[entry.path().filename().string()] = entry.path();
        }
    }
    return files;
}

struct MonoFigures {
    double writeMs = 0;
    double serializeMs = 0;
    double bytes = 0;
    bool sameBytes = false;
};

// The reference program, compiled once per run (null without Mono or when it does not compile).
const fs::path* MonoProgram() {
    static std::optional<ScratchFolder> folder;
    static fs::path program;
    static const bool built = [] {
        if (!quorvel::Testing::MonoAvailable()) {
            return false;
        }
        folder.emplace("qv-saveall-mono");
        program = folder->Path() / "saveall.exe";
        return quorvel::Testing::CompileAgainstSaveRuntime(
                   folder->Path(), program, {fs::path(QV_SOURCE_DIR) / "bench/mono/SaveAllReference.cs"},
                   true)
            .Succeeded();
    }();
    return built ? &program : nullptr;
}

std::optional<MonoFigures> RunMono(const std::map<std::string, fs::path>& files) {
    const fs::path* program = MonoProgram();
    if (program == nullptr) {
        return std::nullopt;
    }
    ScratchFolder out("qv-saveall-out");
    std::string command = "mono " + ShellQuote(*program) + " saveall " + std::to_string(kMonoIterations) +
                          " " + ShellQuote(out.Path());
    for (const auto& [name, path] : files) {
        command += " " + ShellQuote(path);
    }
    const quorvel::Testing::CommandResult run = quorvel::Testing::RunCommand(command);
    if (!run.Succeeded()) {
        return std::nullopt;
    }
    MonoFigures figures;
    double deserializeMs = 0;
    if (std::sscanf(run.output.c_str(), "write_ms=%lf serialize_ms=%lf deserialize_ms=%lf bytes=%lf",
                    &figures.writeMs, &figures.serializeMs, &deserializeMs, &figures.bytes) != 4) {
        return std::nullopt;
    }
    figures.sameBytes = true;
    for (const auto& [name, path] : files) {
        figures.sameBytes = figures.sameBytes && ReadFile(path) == ReadFile(out.Path() / name);
    }
    return figures;
}

// `copies`: how many times each of the save's data models is saved (1: the game as it is).
void SaveAllOfTheGame(benchmark::State& state, int copies) {
    bench::GameSession session;
    SaveSystem& system = engine::Assets().Load<SaveSystem>("settings/SaveSystem.asset.json");
    auto& progress = engine::Assets().Load<DataModelSave>("settings/GameSave.asset.json");
    const std::vector<engine::Ref<DataModel>> models = progress.Models();
    for (int copy = 1; copy < copies; ++copy) {
        for (std::size_t m = 0; m < models.size(); ++m) {
            DataModel* clone = models[m]->Clone();
            char guid[64];
            std::snprintf(guid, sizeof guid, "%08x-0000-4000-8000-%012zx", copy, m);
            clone->SetGUID(guid);
            progress.AddRuntimeModel(*clone);
        }
    }
    // Every save follows a purchase: the money differs each time, so the progress file is written for real.
    auto* money = dynamic_cast<quorvel::MVVM::Runtime::Members::IntProperty*>(
        &engine::Assets().LoadSubAsset("data/GameModel.asset.json", "Money"));
    if (money == nullptr) {
        state.SkipWithError("data/GameModel.asset.json has no int member Money");
        return;
    }
    system.SaveAll(); // folders made, files there to be replaced
    for (auto _ : state) {
        money->SetValue(money->Value() + 1);
        system.SaveAll();
    }
    {
        money->SetValue(money->Value() + 1);
        const bench::AllocationScope scope;
        system.SaveAll();
        state.counters["allocs/save"] = static_cast<double>(scope.Allocations());
    }
    const auto files = SaveFiles(system.CurrentSavePath());
    double bytes = 0;
    for (const auto& [name, path] : files) {
        bytes += static_cast<double>(fs::file_size(path));
    }
    state.counters["bytes"] = bytes;
    state.counters["files"] = static_cast<double>(files.size());
    if (const auto mono = RunMono(files)) {
        state.counters["mono_ms"] = mono->writeMs;
        state.counters["mono_serialize_ms"] = mono->serializeMs;
        state.counters["mono_bytes"] = mono->bytes;
        state.counters["same_bytes"] = mono->sameBytes ? 1 : 0;
    }
}

void BM_SaveAll_Game(benchmark::State& state) {
    SaveAllOfTheGame(state, 1);
}
void BM_SaveAll_Game100x(benchmark::State& state) {
    SaveAllOfTheGame(state, 100);
}

BENCHMARK(BM_SaveAll_Game)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveAll_Game100x)->Unit(benchmark::kMicrosecond);

} // namespace
