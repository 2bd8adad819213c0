// Tween engine: one frame of the per-frame engine (EngineBase::UpdateTweens, called directly) for 1,000,
// 10,000 and 100,000 running tweens, each with one minimal position module (reads its start position on
// activation, writes start + (end - start) * eased progress into a contiguous array of positions), beside
// a plain structure-of-arrays loop doing the same arithmetic (time, clamped raw progress, the ease called
// through a function pointer, the interpolated position). "Scrambled" runs the same tick after ten rounds
// of stopping a random half of the tweens and pushing new tweens for the same targets, so slots, tweens,
// modules and targets are no longer in push order. Counters: "time/tween" (per tween per frame) and
// "allocs/tick" (heap allocations per frame; the pools are warm before measuring).
#include "AllocationCounter.h"

#include "engine/assets/DataAsset.h"
#include "engine/math/Vector3.h"
#include "engine/time/Host.h"
#include "framework/tweening/Easing.h"
#include "framework/tweening/ITweenModule.h"
#include "framework/tweening/ObjectPool.h"
#include "framework/tweening/Tween.h"
#include "framework/tweening/TweenEngines.h"
#include "framework/tweening/TweeningProjectSettings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace quorvel::Tweening::Runtime;
using engine::Vector3;

constexpr float FrameDelta = 1.0f / 60.0f;
constexpr float LongDuration = 1.0e6f; // nothing ends while measuring

class BenchPositionModule final : public ITweenModule {
public:
    static ObjectPool<BenchPositionModule>& Pool() {
        static auto* const pool = new ObjectPool<BenchPositionModule>( // NOLINT: immortal, like module pools
            ObjectPool<BenchPositionModule>::Settings{.maxSize = 1'000'000});
        return *pool;
    }
    static TweenModulePtr Get(Vector3* target, Vector3 to) {
        BenchPositionModule* module = Pool().Get();
        module->_target = target;
        module->_to = to;
        return TweenModulePtr(module);
    }

    bool RelativeValues() const override { return false; }
    void Activate(Tween&) override { _from = *_target; }
    void OnUpdate(float progress) override { *_target = _from + (_to - _from) * progress; }
    void OnLoopCompleted() override {}
    std::unique_ptr<ITweenModule> Copy() const override {
        return std::make_unique<BenchPositionModule>(*this);
    }
    TweenModulePtr CopyPooled() const override { return Get(_target, _to); }
    void Dispose() override { Pool().Release(this); }

private:
    Vector3* _target = nullptr;
    Vector3 _from;
    Vector3 _to;
};

// A fresh engine with the run-time tween engines sized for the largest case.
class TweenWorld {
public:
    explicit TweenWorld(std::size_t count) : host_(engine::Host::ClockKind::Virtual), positions_(count * 2) {
        settings_.SetUpdateCapacity(static_cast<std::int32_t>(count * 2));
        engine::EnableAsset(settings_);
        TweenEngines::InitRuntimeEngines();
        engine_ = dynamic_cast<TweenEngines::EngineBase*>(&TweenEngines::GetEngine(UpdateType::Update));
    }
    ~TweenWorld() {
        host_.Shutdown();
        engine::DisableAsset(settings_);
    }

    TweenHandle Push(std::size_t index) {
        TweenHandle handle = Tween::Create(LongDuration).SetEase(&Easing::Quadratic::Out);
        handle.AddModule(BenchPositionModule::Get(&positions_[index], Vector3(1.0f, 2.0f, 3.0f)));
        handle.Push(UpdateType::Update);
        return handle;
    }

    TweenEngines::EngineBase& Engine() { return *engine_; }
    const std::vector<Vector3>& Positions() const { return positions_; }

private:
    engine::Host host_;
    TweeningProjectSettings settings_;
    TweenEngines::EngineBase* engine_ = nullptr;
    std::vector<Vector3> positions_;
};

// "time/tween": seconds per tween per frame (printed with an SI prefix: "13.2n" is 13.2 ns).
void ReportTime(benchmark::State& state, std::size_t count) {
    state.counters["time/tween"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// "allocs/tick": heap allocations per frame, counted over 100 more frames outside the timed loop (so the
// benchmark library's own allocations do not count).
template <class Tick> void ReportAllocations(benchmark::State& state, Tick&& tick) {
    const bench::AllocationScope scope;
    for (int i = 0; i < 100; ++i) {
        tick();
    }
    state.counters["allocs/tick"] = static_cast<double>(scope.Allocations()) / 100.0;
}

void RunTicks(benchmark::State& state, TweenWorld& world, std::size_t count) {
    auto tick = [&] { world.Engine().UpdateTweens(FrameDelta, FrameDelta); };
    tick(); // warm
    for (auto _ : state) {
        tick();
    }
    ReportTime(state, count);
    ReportAllocations(state, tick);
    benchmark::DoNotOptimize(world.Positions().data());
}

void BM_TweenEngine_Tick(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    TweenWorld world(count);
    for (std::size_t i = 0; i < count; ++i) {
        world.Push(i);
    }
    RunTicks(state, world, count);
}

void BM_TweenEngine_TickScrambled(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    TweenWorld world(count);
    std::vector<TweenHandle> handles;
    handles.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        handles.push_back(world.Push(i));
    }
    std::mt19937 random(12345);
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) {
        order[i] = i;
    }
    for (int round = 0; round < 10; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (std::size_t k = 0; k < count / 2; ++k) {
            handles[order[k]].StopIfAlive();
        }
        world.Engine().UpdateTweens(0.0f, 0.0f); // the stopped ones finish and free their slots
        for (std::size_t k = 0; k < count / 2; ++k) {
            handles[order[k]] = world.Push(order[k]);
        }
    }
    RunTicks(state, world, count);
}

// The same work without tweens: one array per field, the ease through a function pointer.
void BM_PlainSoA_Tick(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<float> time(count, 0.0f);
    std::vector<float> duration(count, LongDuration);
    std::vector<Ease::Function> ease(count, &Easing::Quadratic::Out);
    std::vector<float> fromX(count, 0.0f), fromY(count, 0.0f), fromZ(count, 0.0f);
    std::vector<float> toX(count, 1.0f), toY(count, 2.0f), toZ(count, 3.0f);
    std::vector<float> x(count), y(count), z(count);
    std::vector<std::uint8_t> completed(count, 0);
    auto tick = [&] {
        for (std::size_t i = 0; i < count; ++i) {
            time[i] += FrameDelta;
            float raw = time[i] / duration[i];
            raw = raw < 0.0f ? 0.0f : (raw > 1.0f ? 1.0f : raw);
            const float p = ease[i](raw);
            x[i] = fromX[i] + (toX[i] - fromX[i]) * p;
            y[i] = fromY[i] + (toY[i] - fromY[i]) * p;
            z[i] = fromZ[i] + (toZ[i] - fromZ[i]) * p;
            completed[i] = raw >= 1.0f;
        }
        benchmark::ClobberMemory();
    };
    for (auto _ : state) {
        tick();
    }
    ReportTime(state, count);
    ReportAllocations(state, tick);
    benchmark::DoNotOptimize(x.data());
    benchmark::DoNotOptimize(completed.data());
}

} // namespace

BENCHMARK(BM_TweenEngine_Tick)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_TweenEngine_TickScrambled)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_PlainSoA_Tick)->Arg(1000)->Arg(10000)->Arg(100000);
