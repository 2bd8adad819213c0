// Member notification cost: a Property<int> write through a handle that notifies 1, 8 and 64 typed
// subscribers, beside the same subscribers on a plain loop over std::function, Boost.Signals2 and
// sigc++; a write of an equal value (no one is notified); subscribing plus unsubscribing.
// "allocs/notify" is the heap allocations per write.
#include "AllocationCounter.h"

#include "framework/mvvm/DataModel.h"
#include "framework/mvvm/Property.h"
#include "framework/mvvm/members/PropertyMembers.h"

#include <benchmark/benchmark.h>
#include <boost/signals2/signal.hpp>
#include <sigc++/sigc++.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using quorvel::MVVM::Runtime::DataModel;
using quorvel::MVVM::Runtime::Property;
using quorvel::MVVM::Runtime::Members::IntProperty;

struct Subscriber {
    int total = 0;
    void OnValue(int, int newValue) { total += newValue; }
};

void ReportAllocations(benchmark::State& state, const bench::AllocationScope& scope) {
    state.counters["allocs/notify"] =
        benchmark::Counter(static_cast<double>(scope.Allocations()), benchmark::Counter::kAvgIterations);
}

// A model with one int member and a handle to it.
struct MoneyModel {
    MoneyModel() : money(model.AddMember<IntProperty>("Money")), handle(&money) {}
    DataModel model;
    IntProperty& money;
    Property<int> handle;
};

// The subscribers of every peer: a small lambda that forwards to the subscriber's method.
auto Forwarder(Subscriber& s) {
    return [p = &s](int oldValue, int newValue) { p->OnValue(oldValue, newValue); };
}

void BM_PropertyWrite_Notify(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Subscriber> subscribers(count);
    MoneyModel m;
    for (Subscriber& s : subscribers) {
        m.handle.ValueChanged().Add(&s, Forwarder(s));
    }
    int value = 0;
    const bench::AllocationScope scope;
    for (auto _ : state) {
        m.handle.SetValue(++value);
    }
    ReportAllocations(state, scope);
    benchmark::DoNotOptimize(subscribers.data());
}

// The same with member-function callbacks, the form game components subscribe with.
void BM_PropertyWrite_NotifyMethods(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Subscriber> subscribers(count);
    MoneyModel m;
    for (Subscriber& s : subscribers) {
        m.handle.ValueChanged().Add(&s, &Subscriber::OnValue);
    }
    int value = 0;
    const bench::AllocationScope scope;
    for (auto _ : state) {
        m.handle.SetValue(++value);
    }
    ReportAllocations(state, scope);
    benchmark::DoNotOptimize(subscribers.data());
}

void BM_PlainLoop_Notify(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Subscriber> subscribers(count);
    std::vector<std::function<void(int, int)>> list;
    for (Subscriber& s : subscribers) {
        list.emplace_back(Forwarder(s));
    }
    int value = 0;
    const bench::AllocationScope scope;
    for (auto _ : state) {
        const int old = value;
        benchmark::DoNotOptimize(++value);
        for (const auto& f : list) {
            f(old, value);
        }
    }
    ReportAllocations(state, scope);
    benchmark::DoNotOptimize(subscribers.data());
}

void BM_Signals2_Notify(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Subscriber> subscribers(count);
    boost::signals2::signal<void(int, int)> signal;
    for (Subscriber& s : subscribers) {
        signal.connect(Forwarder(s));
    }
    int value = 0;
    const bench::AllocationScope scope;
    for (auto _ : state) {
        const int old = value;
        benchmark::DoNotOptimize(++value);
        signal(old, value);
    }
    ReportAllocations(state, scope);
    benchmark::DoNotOptimize(subscribers.data());
}

void BM_Sigc_Notify(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Subscriber> subscribers(count);
    sigc::signal<void(int, int)> signal;
    for (Subscriber& s : subscribers) {
        signal.connect(Forwarder(s));
    }
    int value = 0;
    const bench::AllocationScope scope;
    for (auto _ : state) {
        const int old = value;
        benchmark::DoNotOptimize(++value);
        signal.emit(old, value);
    }
    ReportAllocations(state, scope);
    benchmark::DoNotOptimize(subscribers.data());
}

// The game writes some values every physics step; an equal value must cost next to nothing.
void BM_PropertyWrite_Equal(benchmark::State& state) {
    std::vector<Subscriber> subscribers(8);
    MoneyModel m;
    for (Subscriber& s : subscribers) {
        m.handle.ValueChanged().Add(&s, &Subscriber::OnValue);
    }
    m.handle.SetValue(5);
    int same = 5;
    const bench::AllocationScope scope;
    for (auto _ : state) {
        benchmark::DoNotOptimize(same);
        m.handle.SetValue(same);
    }
    ReportAllocations(state, scope);
}

// Subscribing copies the immutable list; shown beside the notification it makes cheap.
void BM_Property_SubscribeUnsubscribe(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<Subscriber> subscribers(count + 1);
    MoneyModel m;
    for (std::size_t i = 0; i < count; ++i) {
        m.handle.ValueChanged().Add(&subscribers[i], &Subscriber::OnValue);
    }
    Subscriber& extra = subscribers.back();
    for (auto _ : state) {
        m.handle.ValueChanged().Add(&extra, &Subscriber::OnValue);
        m.handle.ValueChanged().Remove(&extra, &Subscriber::OnValue);
    }
}

} // namespace

BENCHMARK(BM_PropertyWrite_Notify)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_PropertyWrite_NotifyMethods)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_PlainLoop_Notify)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_Signals2_Notify)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_Sigc_Notify)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_PropertyWrite_Equal);
BENCHMARK(BM_Property_SubscribeUnsubscribe)->Arg(1)->Arg(8)->Arg(64);
