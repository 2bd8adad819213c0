// Frame cost with 10, 1,000 and 10,000 running tweens, each moving the position of its own object: the
// framework's tween engine (a tween with a PositionModule on the per-frame engine of the "tween_engine"
// object) and the game's animation layer (platform/anim LocalMove). Each iteration is one whole engine
// frame (Host::RunFrame on the virtual clock: hooks, the tween pass, deferred work), so what a tween costs
// is read beside what a frame costs without any. The tweens are long, so none ends while measuring. Counters:
// "time/tween" (frame time over the tween count) and "allocs/frame".
#include "AllocationCounter.h"

#include "engine/assets/DataAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/time/Host.h"
#include "framework/tweening/Easing.h"
#include "framework/tweening/Tween.h"
#include "framework/tweening/TweenEngines.h"
#include "framework/tweening/TweenHandle.h"
#include "framework/tweening/TweeningProjectSettings.h"
#include "framework/tweening/modules/PositionModule.h"
#include "platform/anim/Tweens.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace tw = quorvel::Tweening::Runtime;
using engine::Vector3;

constexpr float kLongDuration = 1.0e6f; // nothing ends while measuring

std::vector<engine::Transform*> MakeObjects(std::int64_t count) {
    std::vector<engine::Transform*> objects;
    objects.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        engine::GameObject* object = engine::GameObject::Create("Mover");
        object->GetTransform()->SetLocalPosition(Vector3(static_cast<float>(i % 100), 0.0f, 0.0f));
        objects.push_back(object->GetTransform());
    }
    return objects;
}

void Report(benchmark::State& state, engine::Host& host, std::int64_t count) {
    state.counters["time/tween"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    const bench::AllocationScope scope;
    for (int i = 0; i < 100; ++i) {
        host.RunFrame();
    }
    state.counters["allocs/frame"] = static_cast<double>(scope.Allocations()) / 100.0;
}

void BM_FrameworkTweens_Frame(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    engine::Host host(engine::Host::ClockKind::Virtual);
    tw::TweeningProjectSettings settings;
    settings.SetUpdateCapacity(static_cast<std::int32_t>(count * 2));
    engine::EnableAsset(settings);
    tw::TweenEngines::InitRuntimeEngines();
    for (engine::Transform* target : MakeObjects(count)) {
        tw::TweenHandle handle = tw::Tween::Create(kLongDuration).SetEase(&tw::Easing::Quadratic::InOut);
        handle.AddModule(tw::PositionModule::Get(target, target->Position() + Vector3(0.0f, 2.0f, 0.0f)));
        handle.Push(tw::UpdateType::Update);
    }
    host.RunFrames(3);
    for (auto _ : state) {
        host.RunFrame();
    }
    Report(state, host, count);
    host.Shutdown();
    engine::DisableAsset(settings);
}

void BM_AnimTweens_Frame(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    engine::Host host(engine::Host::ClockKind::Virtual);
    for (engine::Transform* target : MakeObjects(count)) {
        platform::anim::LocalMoveY(target, 2.0f, kLongDuration).SetEase(platform::anim::Ease::InOutQuad);
    }
    host.RunFrames(3);
    for (auto _ : state) {
        host.RunFrame();
    }
    Report(state, host, count);
    host.Shutdown();
}

} // namespace

BENCHMARK(BM_FrameworkTweens_Frame)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimTweens_Frame)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
