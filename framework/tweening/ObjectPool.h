// ObjectPool<T>: a pool of reusable instances for the tween engine's pooled parts (modules, timers). The
// instances live in the pool's own slabs, side by side; the pool owns them all, handed out or idle.
//
// - Get: an idle instance (the most recently released first) or a new default-constructed one; onGet runs.
// - Release: onRelease runs, then the instance becomes idle; beyond `maxSize` idle instances it is
//   destroyed instead (onDestroy, then its destructor). With the collection check, releasing an instance
//   that is already idle, or one that did not come from this pool, throws InvalidOperationException.
// Main thread only. A process-wide pool should be immortal (never destroyed) when instances may be
// released during static destruction; a destroyed pool destroys its idle instances only.
#pragma once

#include "engine/core/Errors.h"
#include "framework/tweening/BlockPool.h"

#include <cstddef>
#include <functional>
#include <new>
#include <utility>
#include <vector>

namespace quorvel::Tweening::Runtime {

template <class T> class ObjectPool {
public:
    using Action = std::function<void(T&)>;

    struct Settings {
        Action onGet;
        Action onRelease;
        Action onDestroy;
        bool collectionCheck = true;
        std::size_t defaultCapacity = 10;
        std::size_t maxSize = 10000;
    };

    ObjectPool() : ObjectPool(Settings{}) {}
    explicit ObjectPool(Settings settings)
        : settings_(std::move(settings)), blocks_(Offset + sizeof(T), Alignment) {
        idle_.reserve(settings_.defaultCapacity);
    }
    ~ObjectPool() {
        for (T* instance : idle_) {
            Destroy(instance);
        }
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    T* Get() {
        T* instance = nullptr;
        if (!idle_.empty()) {
            instance = idle_.back();
            idle_.pop_back();
            HeaderOf(instance)->idle = false;
        } else {
            instance = Make();
        }
        ++countActive_;
        if (settings_.onGet) {
            settings_.onGet(*instance);
        }
        return instance;
    }

    void Release(T* instance) {
        if (instance == nullptr) {
            throw engine::ArgumentNullException("Cannot release a null instance to the pool.", "instance");
        }
        Header* header = HeaderOf(instance);
        if (settings_.collectionCheck) {
            if (header->owner != this) {
                throw engine::InvalidOperationException(
                    "Trying to release an object that does not belong to this pool.");
            }
            if (header->idle) {
                throw engine::InvalidOperationException(
                    "Trying to release an object that has already been released to the pool.");
            }
        }
        if (settings_.onRelease) {
            settings_.onRelease(*instance);
        }
        --countActive_;
        if (idle_.size() < settings_.maxSize) {
            header->idle = true;
            idle_.push_back(instance);
        } else {
            Destroy(instance);
        }
    }

    std::size_t CountAll() const noexcept { return countActive_ + idle_.size(); }
    std::size_t CountActive() const noexcept { return countActive_; }
    std::size_t CountInactive() const noexcept { return idle_.size(); }

    // Whether the instance is idle in this pool (false for a handed-out one).
    bool IsIdle(const T* instance) const {
        const Header* header = HeaderOf(const_cast<T*>(instance));
        return header->owner == this && header->idle;
    }

private:
    struct Header {
        const ObjectPool* owner;
        bool idle;
    };
    static constexpr std::size_t Alignment = alignof(T) > alignof(Header) ? alignof(T) : alignof(Header);
    static constexpr std::size_t Offset = (sizeof(Header) + alignof(T) - 1) / alignof(T) * alignof(T);

    static Header* HeaderOf(T* instance) {
        return std::launder(reinterpret_cast<Header*>(reinterpret_cast<std::byte*>(instance) - Offset));
    }

    T* Make() {
        void* block = blocks_.Allocate();
        ::new (block) Header{this, false};
        try {
            return ::new (static_cast<std::byte*>(block) + Offset) T();
        } catch (...) {
            blocks_.Deallocate(block);
            throw;
        }
    }

    void Destroy(T* instance) {
        if (settings_.onDestroy) {
            settings_.onDestroy(*instance);
        }
        Header* header = HeaderOf(instance);
        instance->~T();
        header->~Header();
        blocks_.Deallocate(header);
    }

    Settings settings_;
    BlockPool blocks_;
    std::vector<T*> idle_;
    std::size_t countActive_ = 0;
};

} // namespace quorvel::Tweening::Runtime
