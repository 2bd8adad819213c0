// Getting and releasing a pooled clone of a small template (ComponentPool: activate, then deactivate and
// park it) beside its peer, cloning the template and destroying the clone each time. The template is a
// root with a component and `range(0)` children with a component each, one of them holding a reference
// into the tree (remapped by every clone). "allocs/iter" is the heap allocations per get-and-release.
#include "AllocationCounter.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/time/Host.h"
#include "framework/pooling/ComponentPool.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace pool_bench {

class Spinner final : public engine::Component {
    QV_REFLECT();

public:
    float _speed = 2.0f;
    engine::Ref<engine::Transform> _wheel;
    int enables = 0;
    void OnEnable() override { ++enables; }
};

} // namespace pool_bench

QV_TYPE(pool_bench::Spinner, "pool_bench.Spinner")
    .Base<engine::Component>()
    .Field("_speed", &Self::_speed)
    .Field("_wheel", &Self::_wheel);

namespace {

using pool_bench::Spinner;

// A root with a Spinner pointing at its first child, and `children` children with a Spinner each.
Spinner* MakeTemplate(std::int64_t children) {
    engine::GameObject* root = engine::GameObject::Create("Crate");
    auto* spinner = root->AddComponent<Spinner>();
    for (std::int64_t i = 0; i < children; ++i) {
        engine::GameObject* child =
            engine::GameObject::Create("Wheel" + std::to_string(i), root->GetTransform());
        child->AddComponent<Spinner>();
        if (i == 0) {
            spinner->_wheel = child->GetTransform();
        }
    }
    return spinner;
}

void ReportAllocations(benchmark::State& state, const bench::AllocationScope& scope) {
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(scope.Allocations()), benchmark::Counter::kAvgIterations);
}

void BM_ComponentPool_GetRelease(benchmark::State& state) {
    engine::Host host;
    Spinner* source = MakeTemplate(state.range(0));
    quorvel::Pooling::Runtime::ComponentPool<Spinner> pool(source);
    pool.Release(pool.Get()); // the first clone is made outside the loop: the pool reuses it
    const bench::AllocationScope scope;
    for (auto _ : state) {
        Spinner* element = pool.Get();
        benchmark::DoNotOptimize(element);
        pool.Release(element);
    }
    ReportAllocations(state, scope);
}

void BM_Instantiate_Destroy(benchmark::State& state) {
    engine::Host host;
    Spinner* source = MakeTemplate(state.range(0));
    const bench::AllocationScope scope;
    for (auto _ : state) {
        Spinner* clone = engine::Instantiate(source);
        benchmark::DoNotOptimize(clone);
        engine::DestroyImmediate(clone->GetGameObject());
    }
    ReportAllocations(state, scope);
}

} // namespace

BENCHMARK(BM_ComponentPool_GetRelease)->Arg(2)->Arg(8);
BENCHMARK(BM_Instantiate_Destroy)->Arg(2)->Arg(8);
