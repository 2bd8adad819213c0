// Notification cost of engine::CallbackList beside its plain peer, a loop over a vector of
// std::function, for 1, 8 and 64 subscribers; "allocs/notify" is the heap allocations per notification.
#include "AllocationCounter.h"

#include "engine/core/CallbackList.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

// The handler does next to nothing, so the measured time is mostly the cost of reaching it.
struct Subscriber {
    int total = 0;
    void OnValue(int v) { total += v; }
};

// Reads the scope at the moment of the call, so it has to run straight after the timed loop,
// before anything else allocates. kAvgIterations divides by the iteration count: 2000 allocations
// in 1000 iterations show as 2.
void ReportAllocations(benchmark::State& state, const bench::AllocationScope& scope) {
    state.counters["allocs/notify"] =
        benchmark::Counter(static_cast<double>(scope.Allocations()), benchmark::Counter::kAvgIterations);
}

void BM_CallbackList_Invoke(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    // Sized once and not grown afterwards, since the list is given pointers to the elements.
    std::vector<Subscriber> subscribers(count);
    engine::CallbackList<void(int)> list;
    for (Subscriber& s : subscribers) {
        list.Add(&s, &Subscriber::OnValue);
    }
    // Starts after the subscriptions, so what Add allocates stays out of allocs/notify.
    const bench::AllocationScope scope;
    for (auto _ : state) {
        list.Invoke(1);
    }
    ReportAllocations(state, scope);
    // Marks the subscribers as used, so that the compiler does not drop the additions as dead
    // work.
    benchmark::DoNotOptimize(subscribers.data());
}

void BM_CallbackList_InvokeLambdas(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Subscriber> subscribers(count);
    engine::CallbackList<void(int)> list;
    for (Subscriber& s : subscribers) {
        // The capture holds the element's address, not the loop variable. The lambda has the same
        // body as in the std::function benchmark, so the two differ in the container and its
        // dispatch.
        list.Add(&s, [p = &s](int v) { p->OnValue(v); });
    }
    const bench::AllocationScope scope;
    for (auto _ : state) {
        list.Invoke(1);
    }
    ReportAllocations(state, scope);
    benchmark::DoNotOptimize(subscribers.data());
}

void BM_StdFunctionVector_Invoke(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Subscriber> subscribers(count);
    std::vector<std::function<void(int)>> list;
    for (Subscriber& s : subscribers) {
        list.emplace_back([p = &s](int v) { p->OnValue(v); });
    }
    const bench::AllocationScope scope;
    for (auto _ : state) {
        // One iteration calls the whole vector, matching one Invoke, so the times compare directly
        // at equal subscriber counts.
        for (const auto& f : list) {
            f(1);
        }
    }
    ReportAllocations(state, scope);
    benchmark::DoNotOptimize(subscribers.data());
}

// Subscribing copies the immutable list; shown so the trade against cheap notification is visible.
void BM_CallbackList_AddRemove(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    // One more than is subscribed: with an argument of 8 there are 9 elements, and the last is the
    // one added and removed while 8 stay in the list.
    std::vector<Subscriber> subscribers(count + 1);
    engine::CallbackList<void(int)> list;
    for (std::size_t i = 0; i < count; ++i) {
        list.Add(&subscribers[i], &Subscriber::OnValue);
    }
    Subscriber& extra = subscribers.back();
    for (auto _ : state) {
        list.Add(&extra, &Subscriber::OnValue);
        // Taking out what was just added brings the list back to its starting length, so each
        // iteration does equal work. The reported time is for the pair, not for one call.
        list.Remove(&extra, &Subscriber::OnValue);
    }
}

} // namespace

// Each Arg is the value the function reads as state.range(0).
BENCHMARK(BM_CallbackList_Invoke)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_CallbackList_InvokeLambdas)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_StdFunctionVector_Invoke)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_CallbackList_AddRemove)->Arg(1)->Arg(8)->Arg(64);
