// The bench program's only replacement of the global allocation functions: each one counts and then
// allocates with malloc. The array and nothrow forms of the library call these, so they count too.
#include "AllocationCounter.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {
// Updated from whichever thread allocates, so it is atomic. Relaxed order is enough because only
// the total is read and no other data is published through it.
std::atomic<std::uint64_t> allocations{0};

// The trace: a fixed store, so that recording allocates nothing itself.
constexpr int kFrames = 14;
// 65536 stacks. Past that Record drops the stack while the allocation is still counted, so a long
// trace describes its first 65536 allocations.
constexpr std::size_t kMaxSamples = 1 << 16;
struct Sample {
    std::array<void*, kFrames> frames;
    int depth;
};
std::atomic<bool> tracing{false};
// One flag per thread: an operator new reached from inside backtrace finds it set and returns from
// Record instead of recursing, while other threads go on recording.
thread_local bool recording = false;
// Made by the first enabled AllocationTrace and reused by later ones; Record touches it only while
// tracing is true.
Sample* samples = nullptr;
std::size_t sampleCount = 0;

void Record() {
    if (!tracing.load(std::memory_order_relaxed) || recording || sampleCount >= kMaxSamples) {
        return;
    }
    recording = true;
    Sample& sample = samples[sampleCount++];
    // The depth is the number of frames filled, at most 14. Deeper stacks lose their outermost
    // callers, so allocations that agree in the innermost 14 frames are reported as one stack.
    sample.depth = backtrace(sample.frames.data(), kFrames);
    recording = false;
}

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    Record();
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // give a non-null pointer even for size 0.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    Record();
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + align - 1) / align * align;
    // Size 20 with alignment 16 gives 35 / 16 * 16 = 32. Size 0 rounds to 0, so one whole
    // alignment unit is requested instead.
    if (void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded)) {
        return p;
    }
    throw std::bad_alloc();
}
} // namespace

std::uint64_t bench::AllocationCount() noexcept {
    return allocations.load(std::memory_order_relaxed);
}

// Only the presence of the variable matters, not its value. Traces share one store and one flag,
// so they must follow each other, not overlap: a second one would reset the first one's samples,
// and its end would stop both.
bench::AllocationTrace::AllocationTrace(const char* what)
    : what_(what), on_(std::getenv("QV_BENCH_TRACE_ALLOCATIONS") != nullptr) {
    if (!on_) {
        return;
    }
    if (samples == nullptr) {
        // Taken with malloc, not new, so the store does not add to the count.
        samples = static_cast<Sample*>(std::malloc(sizeof(Sample) * kMaxSamples));
        void* warm[2];
        backtrace(warm, 2); // loads the unwinder now, not inside a traced allocation
    }
    sampleCount = 0;
    tracing.store(true);
}

bench::AllocationTrace::~AllocationTrace() {
    if (!on_) {
        return;
    }
    // Recording stops before the report, because the map, vectors and strings below allocate
    // through operator new and would add samples to the store being read.
    tracing.store(false);
    // Frame 0 is Record, 1 Allocate, 2 operator new: the stack starts at its caller.
    std::map<std::vector<void*>, int> counts;
    for (std::size_t i = 0; i < sampleCount; ++i) {
        const Sample& s = samples[i];
        // The min keeps the start from passing the end when fewer than three frames were captured.
        // A full stack of 14 leaves 11 addresses as the key, and identical stacks add up under it.
        counts[std::vector<void*>(s.frames.begin() + std::min(3, s.depth), s.frames.begin() + s.depth)]++;
    }
    std::vector<std::pair<int, std::vector<void*>>> sorted;
    for (const auto& [stack, count] : counts) {
        sorted.emplace_back(count, stack);
    }
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::fprintf(stderr, "== allocations during %s: %zu, %zu call stacks\n", what_, sampleCount,
                 sorted.size());
    for (std::size_t k = 0; k < std::min<std::size_t>(sorted.size(), 25); ++k) {
        const auto& [count, stack] = sorted[k];
        std::fprintf(stderr, "-- %d x\n", count);
        // The names come back as a single malloc block, so one free releases them all. On null the
        // loop prints no frames.
        char** names = backtrace_symbols(stack.data(), static_cast<int>(stack.size()));
        for (std::size_t f = 0; f < stack.size() && names != nullptr; ++f) {
            std::string line = names[f];
            // "program(mangled+0x12) [0x...]": demangle the name part.
            const std::size_t open = line.find('('), plus = line.find('+', open);
            // For "prog(_Z3foov+0x12)" open is 4 and plus is 12, which cuts out the 7 characters
            // "_Z3foov". In "prog(+0x12)" plus is open + 1, there is no name, and the line is
            // printed as it is.
            if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
                int status = 0;
                char* plain = abi::__cxa_demangle(line.substr(open + 1, plus - open - 1).c_str(), nullptr,
                                                  nullptr, &status);
                // Names that are not mangled C++, such as main, give a nonzero status and keep the
                // raw line.
                if (status == 0 && plain != nullptr) {
                    line = plain;
                }
                std::free(plain);
            }
            std::fprintf(stderr, "     %.160s\n", line.c_str());
        }
        std::free(names);
    }
}

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// free also releases memory from aligned_alloc, so the aligned forms need no separate path.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
