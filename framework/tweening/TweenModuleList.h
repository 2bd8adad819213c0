// TweenModuleList: the modules of one tween, in order, owned by it. Room for two modules is inside the
// list itself (the tween's own storage), so a typical tween reaches its modules without another pointer
// hop and needs no list from elsewhere; more modules move to a heap array (owned here) that grows by
// doubling. 24 bytes.
// Clear() disposes every module in order (back to their pools) and keeps the storage for reuse.
#pragma once

#include "framework/tweening/ITweenModule.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace quorvel::Tweening::Runtime {

class TweenModuleList {
public:
    TweenModuleList() noexcept : _inline {nullptr, nullptr} {}
    ~TweenModuleList() {
        Clear();
        if (OnHeap()) {
            std::default_delete<ITweenModule* []> {}(_heap);
        }
    }
    TweenModuleList(const TweenModuleList&) = delete;
    TweenModuleList& operator=(const TweenModuleList&) = delete;

    void Add(TweenModulePtr module) {
        if (_count == _capacity) {
            Grow();
        }
        Data()[_count++] = module.release();
    }

    // Disposes every module in list order and empties the list.
    void Clear() {
        // Disposal may run module code; the list is emptied first so that nothing sees half of it.
        const std::uint32_t count = _count;
        _count = 0;
        ITweenModule** data = Data();
        for (std::uint32_t i = 0; i < count; ++i) {
            TweenModuleRelease{}(data[i]);
        }
    }

    std::size_t Count() const noexcept { return _count; }
    bool Empty() const noexcept { return _count == 0; }
    ITweenModule& operator[](std::size_t index) const noexcept { return *Data()[index]; }
    ITweenModule* const* begin() const noexcept { return Data(); }
    ITweenModule* const* end() const noexcept { return Data() + _count; }
    // The first module, or null (for prefetching).
    const ITweenModule* First() const noexcept { return _count != 0 ? Data()[0] : nullptr; }

private:
    static constexpr std::uint32_t InlineCapacity = 2;

    bool OnHeap() const noexcept { return _capacity > InlineCapacity; }
    ITweenModule** Data() noexcept { return OnHeap() ? _heap : _inline; }
    ITweenModule* const* Data() const noexcept { return OnHeap() ? _heap : _inline; }

    void Grow() {
        const std::uint32_t capacity = _capacity * 2;
        auto grown = std::make_unique<ITweenModule*[]>(capacity);
        ITweenModule** data = Data();
        for (std::uint32_t i = 0; i < _count; ++i) {
            grown[i] = data[i];
        }
        if (OnHeap()) {
            std::default_delete<ITweenModule* []> {}(_heap);
        }
        _heap = grown.release();
        _capacity = capacity;
    }

    std::uint32_t _count = 0;
    std::uint32_t _capacity = InlineCapacity;
    // The inline room, or (beyond two modules) the heap array this list owns.
    union {
        ITweenModule* _inline[InlineCapacity];
        ITweenModule** _heap;
    };
};

} // namespace quorvel::Tweening::Runtime
