// BlockPool: slabs, their free bits and the process-wide pools.
#include "framework/tweening/BlockPool.h"

#include <algorithm>
#include <bit>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quorvel::Tweening::Runtime {

namespace {
// Slabs double up to this size. Slabs of this size are aligned to it and, on Linux, asked to be backed
// by huge pages: with many thousands of tweens in no particular order, a walk over them would otherwise
// spend much of its time on address translation.
constexpr std::size_t LargeSlabBytes = std::size_t{2} << 20;
constexpr std::size_t CacheLine = 64;

std::size_t RoundUp(std::size_t value, std::size_t multiple) {
    return (value + multiple - 1) / multiple * multiple;
}
} // namespace

BlockPool::BlockPool(std::size_t blockSize, std::size_t alignment)
    : alignment_(std::max<std::size_t>(alignment, 1)) {
    blockSize = std::max<std::size_t>(blockSize, 1);
    if (blockSize > CacheLine / 2) {
        // Objects of more than half a line start on a line and take whole lines, so reading one never
        // touches more lines than its size needs.
        alignment_ = std::max(alignment_, CacheLine);
        blockSize_ = RoundUp(blockSize, CacheLine);
    } else {
        blockSize_ = RoundUp(blockSize, alignment_);
    }
}

BlockPool::~BlockPool() {
    for (const Slab& slab : slabs_) {
        ::operator delete(slab.memory, slab.bytes, std::align_val_t(slab.alignment));
    }
}

BlockPool* BlockPool::MakeShared(std::size_t size, std::size_t alignment) {
    // Deliberately immortal (see Shared).
    return new BlockPool(size, alignment); // NOLINT(cppcoreguidelines-owning-memory)
}

void* BlockPool::Allocate() {
    for (Slab& slab : slabs_) {
        if (slab.freeCount == 0) {
            continue;
        }
        for (std::size_t word = slab.firstFreeWord; word < slab.free.size(); ++word) {
            if (const std::uint64_t bits = slab.free[word]; bits != 0) {
                const auto bit = static_cast<std::size_t>(std::countr_zero(bits));
                slab.free[word] = bits & (bits - 1);
                slab.firstFreeWord = word;
                --slab.freeCount;
                --countFree_;
                return slab.memory + (word * 64 + bit) * blockSize_;
            }
        }
    }
    Grow();
    return Allocate();
}

void BlockPool::Deallocate(void* block) noexcept {
    if (block == nullptr) {
        return;
    }
    auto* address = static_cast<std::byte*>(block);
    // The last slab that starts at or before the block.
    auto slab = std::upper_bound(slabs_.begin(), slabs_.end(), address,
                                 [](const std::byte* a, const Slab& s) { return a < s.memory; });
    Slab& owner = *(slab - 1);
    const auto index = static_cast<std::size_t>(address - owner.memory) / blockSize_;
    owner.free[index / 64] |= std::uint64_t{1} << (index % 64);
    owner.firstFreeWord = std::min(owner.firstFreeWord, index / 64);
    ++owner.freeCount;
    ++countFree_;
}

void BlockPool::Grow() {
    std::size_t blocks = nextSlabBlocks_;
    const std::size_t largeBlocks = std::max<std::size_t>(LargeSlabBytes / blockSize_, 1);
    if (blocks >= largeBlocks) {
        blocks = largeBlocks;
    } else {
        nextSlabBlocks_ *= 2;
    }
    const bool large = blocks == largeBlocks && blocks * blockSize_ <= LargeSlabBytes;
    const std::size_t bytes = large ? LargeSlabBytes : blocks * blockSize_;
    const std::size_t alignment =
        large ? LargeSlabBytes : std::max<std::size_t>(alignment_, __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    auto* memory = static_cast<std::byte*>(::operator new(bytes, std::align_val_t(alignment)));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (large) {
        (void)madvise(memory, bytes, MADV_HUGEPAGE); // only a hint: without huge pages nothing changes
    }
#endif
    Slab slab{memory,
              bytes,
              alignment,
              blocks,
              blocks,
              0,
              std::vector<std::uint64_t>((blocks + 63) / 64, ~std::uint64_t{0})};
    if (blocks % 64 != 0) {
        slab.free.back() = (std::uint64_t{1} << (blocks % 64)) - 1;
    }
    auto at = std::upper_bound(slabs_.begin(), slabs_.end(), memory,
                               [](const std::byte* a, const Slab& s) { return a < s.memory; });
    slabs_.insert(at, std::move(slab));
    countAll_ += blocks;
    countFree_ += blocks;
}

} // namespace quorvel::Tweening::Runtime
