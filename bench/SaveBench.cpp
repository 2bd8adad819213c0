// Writing and reading a save of 1000 data models x 20 members (one entry per model, each a member-save array
// of mixed states: numbers, texts, booleans and lists), ours beside the reference serializer, Mono's binary
// formatter, on the same graph. Mono runs as a child process that times its own serialize and deserialize
// loops (tests/framework/saving/mono/SaveReference.cs, `bench`); its figures are reported as counters
// (mono_ms, speedup), with the file sizes and whether both wrote the same bytes. Without Mono the counters
// are left out.
#include "framework/saving/SaveSerializer.h"
#include "framework/saving/SaveValues.h"
#include "tests/support/ReferenceProgram.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace quorvel::Saving::Runtime;

// Times SaveSerializer on one synthetic save and sets a Mono run beside it. BenchSave builds the
// boxed graph; the write benchmark serializes it in each iteration, while the read benchmark
// serializes it once up front and deserializes those bytes in each iteration. Both pass their
// bytes and their time to Report, which gets the child process's figures from Mono. That happens
// after the timed loop, so the child's run is not part of our own time.
constexpr int kModels = 1000;
// Twenty members take the ten-way switch in BenchSave through each of its cases twice.
constexpr int kMembers = 20;
constexpr int kMonoIterations = 20;

// Puts `a` in the first group and `b` in the last, zero-padded in hex: Guid(1, 2) gives
// 00000001-0000-4000-8000-000000000002. The 36 characters and the terminator fit the 40-byte
// buffer.
std::string Guid(int a, int b) {
    char text[40];
    std::snprintf(text, sizeof text, "%08x-0000-4000-8000-%012x", a, b);
    return text;
}

// The same graph as the reference program's Samples.Bench.
engine::Boxed BenchSave() {
    Entries entries;
    entries.reserve(kModels);
    for (int m = 0; m < kModels; ++m) {
        MemberSaves saves;
        saves.reserve(kMembers);
        for (int i = 0; i < kMembers; ++i) {
            engine::Boxed data;
            switch (i % 10) {
            case 0:
                data = m * 31 + i;
                break;
            case 1:
                data = static_cast<float>(i) * 0.5f;
                break;
            case 2:
                data = m * 0.25;
                break;
            case 3:
                // Here i is 3 or 13, so the value is true for odd m and alternates from model to
                // model.
                data = (m + i) % 2 == 0;
                break;
            case 4:
                data = "text-" + std::to_string(m) + "-" + std::to_string(i);
                break;
            case 5:
                // From m = 1 on the value needs more than 32 bits (1 << 33 is 8589934592); the
                // cast comes first so that the shift is done in 64 bits.
                data = static_cast<std::int64_t>(m) << 33;
                break;
            case 6:
                data = engine::Boxed::List(
                    std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{i, m, 7}));
                break;
            case 7:
                data = engine::Boxed::List(
                    std::make_shared<std::vector<bool>>(std::vector<bool>{true, m % 2 == 0}));
                break;
            case 8:
                data = engine::Boxed::List(std::make_shared<std::vector<std::string>>(
                    std::vector<std::string>{"a" + std::to_string(i), "b" + std::to_string(m)}));
                break;
            default:
                data = -m;
                break;
            }
            saves.push_back({Guid(m, i), std::move(data)});
        }
        // 999999 lies far above the member indices 0 to 19, so an entry's id differs from the ids
        // of its own members.
        entries.emplace_back(Guid(m, 999999), BoxMemberSaves(std::move(saves)));
    }
    return BoxEntries(std::move(entries));
}

// The two times and the size as the child printed them, doubles because sscanf reads all three
// with %lf; sameBytes is worked out here from the file it wrote.
struct MonoFigures {
    double serializeMs = 0;
    double deserializeMs = 0;
    double bytes = 0;
    bool sameBytes = false;
};

// Compiles the reference program and runs its benchmark once per process.
const std::optional<MonoFigures>& Mono(const std::vector<std::uint8_t>& ours) {
    // The static runs the lambda on the first call only and keeps the result, even an empty one,
    // so a failure is not retried. sameBytes therefore refers to the bytes of the first caller;
    // both benchmarks serialize the same graph.
    static const std::optional<MonoFigures> figures = [&]() -> std::optional<MonoFigures> {
        namespace mono = quorvel::Testing;
        if (!mono::MonoAvailable())
            return std::nullopt;
        // The optional lets a failed construction be caught while the folder outlives the try
        // block. It is removed when the lambda returns, after the save has been read back.
        std::optional<mono::ScratchFolder> folder;
        try {
            folder.emplace("qv-save-bench");
        } catch (const std::runtime_error&) {
            return std::nullopt;
        }
        const std::filesystem::path program = folder->Path() / "bench.exe";
        const std::filesystem::path save = folder->Path() / "bench.save";
        if (!mono::CompileSaveReference(folder->Path(), program, true).Succeeded())
            return std::nullopt;
        // The sizes come from the same constants as BenchSave, so both sides work on equal numbers
        // of models and members.
        const mono::CommandResult run = mono::RunCommand(
            "mono " + mono::ShellQuote(program) + " bench " + std::to_string(kModels) + " " +
            std::to_string(kMembers) + " " + std::to_string(kMonoIterations) + " " + mono::ShellQuote(save));
        MonoFigures parsed;
        // All three numbers must parse, and the output must begin with serialize_ms=; other text
        // ahead of it counts as failure.
        if (!run.Succeeded() ||
            std::sscanf(run.output.c_str(), "serialize_ms=%lf deserialize_ms=%lf bytes=%lf",
                        &parsed.serializeMs, &parsed.deserializeMs, &parsed.bytes) != 3)
            return std::nullopt;
        std::ifstream in(save, std::ios::binary);
        // A file that cannot be opened reads as empty and so compares unequal to a non-empty save.
        const std::vector<std::uint8_t> theirs{std::istreambuf_iterator<char>(in),
                                               std::istreambuf_iterator<char>()};
        parsed.sameBytes = theirs == ours;
        return parsed;
    }();
    return figures;
}

// `oursMs`: our time per iteration, measured around the loop (the figure of the time column).
void Report(benchmark::State& state, double oursMs, const std::vector<std::uint8_t>& written, bool write) {
    state.counters["bytes"] = static_cast<double>(written.size());
    state.counters["ours_ms"] = oursMs;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written.size()));
    // The caller has already worked out oursMs, so compiling and running the child does not add to
    // it.
    const auto& mono = Mono(written);
    if (!mono)
        return;
    const double monoMs = write ? mono->serializeMs : mono->deserializeMs;
    state.counters["mono_ms"] = monoMs;
    state.counters["mono_bytes"] = mono->bytes;
    state.counters["same_bytes"] = mono->sameBytes ? 1 : 0;
    // Above 1 means ours is faster: 30 ms for Mono against 10 ms for ours gives 3.
    state.counters["speedup"] = monoMs / oursMs;
}

double MillisecondsPerIteration(std::chrono::steady_clock::time_point start, const benchmark::State& state) {
    const std::chrono::duration<double, std::milli> total = std::chrono::steady_clock::now() - start;
    // The floor of 1 avoids a division by zero when no iteration ran.
    return total.count() / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_SaveWrite_1000x20(benchmark::State& state) {
    const SaveSerializer serializer;
    const engine::Boxed save = BenchSave();
    // Declared outside the loop so that the last result is still there for Report.
    std::vector<std::uint8_t> bytes;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        bytes = serializer.Serialize(save);
        benchmark::DoNotOptimize(bytes.data());
    }
    Report(state, MillisecondsPerIteration(start, state), bytes, true);
}
BENCHMARK(BM_SaveWrite_1000x20)->Unit(benchmark::kMillisecond);

void BM_SaveRead_1000x20(benchmark::State& state) {
    const SaveSerializer serializer;
    const std::vector<std::uint8_t> bytes = serializer.Serialize(BenchSave());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The graph goes out of scope within the iteration, so releasing it is timed along with
        // reading it.
        engine::Boxed read = serializer.Deserialize(bytes, "bench.save");
        benchmark::DoNotOptimize(read);
    }
    Report(state, MillisecondsPerIteration(start, state), bytes, false);
}
BENCHMARK(BM_SaveRead_1000x20)->Unit(benchmark::kMillisecond);

} // namespace
