// Path sampling cost: GetPointAtDistance over the whole of a 50-point path (local and world space, at the
// default resolution of 1 and at 16 chords per segment), the query the tween path module runs every tick.
#include "framework/paths/Path.h"

#include "engine/math/Vector3.h"
#include "engine/time/Host.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

using quorvel::Paths::Runtime::Path;

// A wavy open path of 50 points; the distances walk it in steps that never land on a point.
void BM_PathGetPointAtDistance(benchmark::State& state) {
    engine::Host host;
    Path* path = Path::Create();
    for (std::int32_t i = 0; i < 50; ++i) {
        const float x = static_cast<float>(i);
        path->AddPoint(x, std::sin(x * 0.5f) * 2.0f, std::cos(x * 0.3f));
    }
    path->SetResolution(static_cast<std::int32_t>(state.range(0)));
    const bool useGlobal = state.range(1) != 0;
    const float length = path->Length();
    float distance = 0.0f;
    for (auto _ : state) {
        distance += 0.731f;
        if (distance > length) {
            distance -= length;
        }
        benchmark::DoNotOptimize(path->GetPointAtDistance(distance, false, useGlobal));
    }
    state.SetLabel(useGlobal ? "world" : "local");
}

BENCHMARK(BM_PathGetPointAtDistance)
    ->ArgNames({"resolution", "global"})
    ->Args({1, 0})
    ->Args({16, 0})
    ->Args({16, 1});

} // namespace
