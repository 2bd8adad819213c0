// Free lists of small blocks by size class, for objects made and dropped every frame (coroutine frames,
// tween states), so that steady play does not touch the heap: a released block goes on its class's list
// and the next request of that class takes it. Blocks above the largest class go straight to the heap.
// Main thread only, like the engine; pooled blocks are kept for the life of the program. Under the address
// sanitizer every block comes from the heap, so a use after release is still caught.
#pragma once

#include <array>
#include <cstddef>
#include <new>

namespace engine {

template <std::size_t ClassBytes, std::size_t Classes> class SizeClassPool {
    static_assert(ClassBytes >= sizeof(void*) && ClassBytes % alignof(std::max_align_t) == 0);

public:
    void* Allocate(std::size_t size) {
        const std::size_t index = ClassOf(size);
        if (!kPooling || index >= Classes) {
            return ::operator new(size);
        }
        if (Block* block = free_[index]) {
            free_[index] = block->next;
            return block;
        }
        return ::operator new((index + 1) * ClassBytes);
    }

    // `size` is the size given to Allocate.
    void Free(void* pointer, std::size_t size) noexcept {
        if (pointer == nullptr) {
            return;
        }
        const std::size_t index = ClassOf(size);
        if (!kPooling || index >= Classes) {
            ::operator delete(pointer);
            return;
        }
        auto* block = static_cast<Block*>(pointer);
        block->next = free_[index];
        free_[index] = block;
    }

private:
    struct Block {
        Block* next;
    };

#if defined(__SANITIZE_ADDRESS__)
    static constexpr bool kPooling = false;
#else
    static constexpr bool kPooling = true;
#endif

    // Size 0 wraps to a class beyond the last, so it goes to the heap.
    static constexpr std::size_t ClassOf(std::size_t size) { return (size + ClassBytes - 1) / ClassBytes - 1; }

    std::array<Block*, Classes> free_{};
};

} // namespace engine
