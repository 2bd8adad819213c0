// Heap allocation counting for benchmarks: the bench program replaces the global operator new once
// (AllocationCounter.cpp), and every benchmark reads the count around the code it measures.
#pragma once

#include <cstdint>

namespace bench {

// Number of global operator new calls (all forms) made by the program so far, on any thread.
std::uint64_t AllocationCount() noexcept;

// Allocations made since construction; typical use: report AllocationsSince() / iterations.
class AllocationScope {
public:
    AllocationScope() noexcept : start_(AllocationCount()) {}
    std::uint64_t Allocations() const noexcept { return AllocationCount() - start_; }

private:
    std::uint64_t start_;
};

// For finding what still allocates: while one is alive and QV_BENCH_TRACE_ALLOCATIONS is set in the
// environment, the call stack of every allocation is kept; at its end the most frequent stacks are written
// to the standard error with their counts. Otherwise it does nothing.
class AllocationTrace {
public:
    explicit AllocationTrace(const char* what);
    ~AllocationTrace();
    AllocationTrace(const AllocationTrace&) = delete;
    AllocationTrace& operator=(const AllocationTrace&) = delete;

private:
    const char* what_;
    bool on_;
};

} // namespace bench
