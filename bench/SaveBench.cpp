// Writing and reading a save of 1000 data models x 20 members (one entry per model, each a member-save array
// of mixed states: numbers, texts, booleans and lists), ours beside the reference serializer, Mono's binary
// formatter, on the same graph. Mono runs as a child process that times its own serialize and deserialize
// loops (tests/framework/saving/mono/SaveReference.cs, `bench`); its figures are reported as counters
// (mono_ms, speedup), with the file sizes and whether both wrote the same bytes. Without Mono the counters
// are left out.
#include "framework/saving/SaveSerializer.h"
#include "framework/saving/SaveValues.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>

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

constexpr int kModels = 1000;
constexpr int kMembers = 20;
constexpr int kMonoIterations = 20;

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
                data = (m + i) % 2 == 0;
                break;
            case 4:
                data = "text-" + std::to_string(m) + "-" + std::to_string(i);
                break;
            case 5:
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
        entries.emplace_back(Guid(m, 999999), BoxMemberSaves(std::move(saves)));
    }
    return BoxEntries(std::move(entries));
}

struct MonoFigures {
    double serializeMs = 0;
    double deserializeMs = 0;
    double bytes = 0;
    bool sameBytes = false;
};

std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool Run(const std::string& command, std::string* output = nullptr) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return false;
    std::string text;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        text.append(buffer, count);
    const int status = pclose(pipe);
    if (output != nullptr)
        *output = text;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Compiles the reference program and runs its benchmark once per process.
const std::optional<MonoFigures>& Mono(const std::vector<std::uint8_t>& ours) {
    static const std::optional<MonoFigures> figures = [&]() -> std::optional<MonoFigures> {
        if (!Run("command -v mono") || !Run("command -v mcs"))
            return std::nullopt;
        const std::filesystem::path sources =
            std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/framework/saving/mono";
        std::string folder = (std::filesystem::temp_directory_path() / "qv-save-bench-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr)
            return std::nullopt;
        const std::string out = folder + "/";
        auto source = [&](const char* name) { return Quote((sources / name).string()); };
        const bool built =
            Run("mcs -nologo -target:library -out:" + Quote(out + "engine.dll") + " " +
                source("Engine.cs")) &&
            Run("mcs -nologo -target:library -out:" + Quote(out + "quorvel.MVVM.Runtime.dll") + " " +
                source("MVVM.cs")) &&
            Run("mcs -nologo -target:library -r:" + Quote(out + "engine.dll") +
                " -out:" + Quote(out + "quorvel.Saving.Runtime.dll") + " " + source("Saving.cs")) &&
            Run("mcs -nologo -optimize+ -r:" + Quote(out + "engine.dll") + " -r:" +
                Quote(out + "quorvel.MVVM.Runtime.dll") + " -r:" + Quote(out + "quorvel.Saving.Runtime.dll") +
                " -out:" + Quote(out + "bench.exe") + " " + source("SaveReference.cs"));
        std::optional<MonoFigures> result;
        std::string text;
        if (built && Run("mono " + Quote(out + "bench.exe") + " bench " + std::to_string(kModels) + " " +
                             std::to_string(kMembers) + " " + std::to_string(kMonoIterations) + " " +
                             Quote(out + "bench.save"),
                         &text)) {
            MonoFigures parsed;
            if (std::sscanf(text.c_str(), "serialize_ms=%lf deserialize_ms=%lf bytes=%lf",
                            &parsed.serializeMs, &parsed.deserializeMs, &parsed.bytes) == 3) {
                std::ifstream in(out + "bench.save", std::ios::binary);
                const std::vector<std::uint8_t> theirs{std::istreambuf_iterator<char>(in),
                                                       std::istreambuf_iterator<char>()};
                parsed.sameBytes = theirs == ours;
                result = parsed;
            }
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        return result;
    }();
    return figures;
}

// `oursMs`: our time per iteration, measured around the loop (the figure of the time column).
void Report(benchmark::State& state, double oursMs, const std::vector<std::uint8_t>& written, bool write) {
    state.counters["bytes"] = static_cast<double>(written.size());
    state.counters["ours_ms"] = oursMs;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written.size()));
    const auto& mono = Mono(written);
    if (!mono)
        return;
    const double monoMs = write ? mono->serializeMs : mono->deserializeMs;
    state.counters["mono_ms"] = monoMs;
    state.counters["mono_bytes"] = mono->bytes;
    state.counters["same_bytes"] = mono->sameBytes ? 1 : 0;
    state.counters["speedup"] = monoMs / oursMs;
}

double MillisecondsPerIteration(std::chrono::steady_clock::time_point start, const benchmark::State& state) {
    const std::chrono::duration<double, std::milli> total = std::chrono::steady_clock::now() - start;
    return total.count() / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_SaveWrite_1000x20(benchmark::State& state) {
    const SaveSerializer serializer;
    const engine::Boxed save = BenchSave();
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
        engine::Boxed read = serializer.Deserialize(bytes, "bench.save");
        benchmark::DoNotOptimize(read);
    }
    Report(state, MillisecondsPerIteration(start, state), bytes, false);
}
BENCHMARK(BM_SaveRead_1000x20)->Unit(benchmark::kMillisecond);

} // namespace
