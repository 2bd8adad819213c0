// BlockPool and PoolAllocator: the storage of tweens, sequences and handle states. Blocks of one size are
// carved from slabs that only grow; the free block at the lowest address is handed out first, so objects
// made one after another lie in address order even after many have come and gone, and an engine walking
// them in push order streams through memory. Blocks of more than half a cache line take whole, aligned
// lines. After warm-up, making and ending tweens touches no heap. Main thread only, like the rest of the
// tween engine.
//
// `std::allocate_shared<T>(PoolAllocator<T>{}, ...)` places the object together with its shared-pointer
// control block in one block of the pool for that size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace quorvel::Tweening::Runtime {

class BlockPool {
public:
    BlockPool(std::size_t blockSize, std::size_t alignment);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // The free block at the lowest address.
    void* Allocate();
    // `block` must come from this pool's Allocate.
    void Deallocate(void* block) noexcept;

    std::size_t BlockSize() const noexcept { return blockSize_; }
    // Blocks carved so far, and how many of them are free.
    std::size_t CountAll() const noexcept { return countAll_; }
    std::size_t CountFree() const noexcept { return countFree_; }

    // The process-wide pool of blocks of that size and alignment. It is never destroyed, so shared
    // pointers released during static destruction still find it.
    template <std::size_t Size, std::size_t Alignment> static BlockPool& Shared() {
        static BlockPool* const pool = MakeShared(Size, Alignment);
        return *pool;
    }

private:
    struct Slab {
        std::byte* memory;
        std::size_t bytes;
        std::size_t alignment;
        std::size_t blocks;
        std::size_t freeCount;
        std::size_t firstFreeWord;       // no free block before this word of `free`
        std::vector<std::uint64_t> free; // one bit per block, set while free
    };

    static BlockPool* MakeShared(std::size_t size, std::size_t alignment);
    void Grow();

    std::size_t blockSize_;
    std::size_t alignment_;
    std::size_t nextSlabBlocks_ = 32;
    // Ordered by address.
    std::vector<Slab> slabs_;
    std::size_t countAll_ = 0;
    std::size_t countFree_ = 0;
};

template <class T> class PoolAllocator {
public:
    using value_type = T;

    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {} // NOLINT(google-explicit-constructor)

    T* allocate(std::size_t n) {
        if (n == 1) {
            return static_cast<T*>(Pool().Allocate());
        }
        return std::allocator<T>{}.allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n == 1) {
            Pool().Deallocate(p);
        } else {
            std::allocator<T>{}.deallocate(p, n);
        }
    }

    static BlockPool& Pool() { return BlockPool::Shared<sizeof(T), alignof(T)>(); }

    template <class U> friend bool operator==(const PoolAllocator&, const PoolAllocator<U>&) noexcept {
        return true;
    }
};

// Destroys an object made by MakePooled and gives its block back.
template <class T> struct PooledDelete {
    void operator()(T* object) const noexcept {
        if (object != nullptr) {
            object->~T();
            PoolAllocator<T>::Pool().Deallocate(object);
        }
    }
};

template <class T> using PooledPtr = std::unique_ptr<T, PooledDelete<T>>;

// A T in a block of the shared pool of its size.
template <class T, class... Args> PooledPtr<T> MakePooled(Args&&... args) {
    void* block = PoolAllocator<T>::Pool().Allocate();
    try {
        return PooledPtr<T>(::new (block) T(std::forward<Args>(args)...));
    } catch (...) {
        PoolAllocator<T>::Pool().Deallocate(block);
        throw;
    }
}

} // namespace quorvel::Tweening::Runtime
