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

} // namespace bench
