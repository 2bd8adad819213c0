// EngineObjectPool<T>: the base of every pool of engine objects (components, data assets). It keeps the
// idle elements itself, last released first reused, creates new ones from a template on demand, destroys
// released elements beyond the configuration's maxSize, refuses to take an idle element back when
// collectionCheck is on, and tells elements that implement IPoolElement (with abstractionSupport) when
// they are created, handed out, taken back and destroyed. Derived pools give the four element steps
// (CreateObject, OnGetObject, OnReleaseObject, DestroyObject).
//
// Elements are engine objects owned by the engine; the pool holds safe references to its idle ones, so an
// idle element destroyed behind the pool's back is dropped (and no longer counted) instead of being
// handed out. Destroying a pool destroys nothing: its idle elements stay where they are parked (Clear
// first to get rid of them), and the pool links of its elements read empty from then on.
#pragma once

#include "engine/app/Log.h"
#include "engine/assets/AssetCopy.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/pooling/IPool.h"
#include "framework/pooling/PoolConfig.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <ranges>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvel::Pooling::Runtime {

namespace detail {
// "pool_test.Enemy" for a declared type, the C++ name otherwise.
std::string TypeLabel(const engine::TypeInfo& type);
// The dynamic type of an element, for messages.
std::string ElementTypeLabel(const IPoolElement& element);
// The checks of a configuration when a pool is made.
void CheckConfig(const PoolConfig& config);
[[noreturn]] void ThrowDoubleRelease();
[[noreturn]] void ThrowInvalidCast(const IPoolElement& element, const engine::TypeInfo& type);
} // namespace detail

template <class T> class EngineObjectPool;

// What Get(element) returns: releases the element to its pool when it goes out of scope (or at Dispose),
// unless the element or the pool is gone by then.
template <class T> class PooledObject {
public:
    PooledObject(T* element, EngineObjectPool<T>& pool)
        : element_(element), pool_(&pool), link_(pool.WeakSelf()) {}
    PooledObject(PooledObject&& other) noexcept
        : element_(std::exchange(other.element_, nullptr)), pool_(other.pool_),
          link_(std::move(other.link_)) {}
    PooledObject& operator=(PooledObject&& other) noexcept {
        if (this != &other) {
            Dispose();
            element_ = std::exchange(other.element_, nullptr);
            pool_ = other.pool_;
            link_ = std::move(other.link_);
        }
        return *this;
    }
    PooledObject(const PooledObject&) = delete;
    PooledObject& operator=(const PooledObject&) = delete;
    // A failing release is written to the log (a destructor must not throw).
    ~PooledObject() {
        try {
            Dispose();
        } catch (const std::exception& error) {
            engine::Log::Exception(error);
        }
    }

    T* Get() const { return element_.Get(); }

    // Releases the element now (once).
    void Dispose() {
        T* element = std::exchange(element_, nullptr).Get();
        if (element != nullptr && !link_.expired()) {
            pool_->Release(element);
        }
    }

private:
    engine::Ref<T> element_;
    EngineObjectPool<T>* pool_;
    std::weak_ptr<IPool> link_;
};

template <class T> class EngineObjectPool : public IPool {
    static_assert(std::is_base_of_v<engine::Object, T>, "pools keep engine objects");

public:
    using ElementType = T;

    // `objectSource` may be null for pools that make blank instances. Throws ArgumentException for a
    // maxSize of 0 or less and ArgumentOutOfRangeException for a negative defaultCapacity.
    EngineObjectPool(T* objectSource, const PoolConfig& config)
        : objectSource_(objectSource), config_(config), _abstractionSupport(config.abstractionSupport) {
        detail::CheckConfig(config);
        idle_.reserve(static_cast<std::size_t>(config.defaultCapacity));
    }
    ~EngineObjectPool() override = default;

    // The most recently released idle element, or a new one.
    T* Get() {
        DropDestroyedOnTop();
        T* element = nullptr;
        if (idle_.empty()) {
            element = CreateObject();
            if (element == nullptr) {
                throw engine::InvalidOperationException(ToString() + ": CreateObject made no element.");
            }
            ++countAll_;
            if (IPoolElement* aware = Aware(*element)) {
                aware->SetPool(this);
                aware->OnCreateInPool();
            }
        } else {
            element = idle_.back().Get();
            idle_.pop_back();
        }
        if (IPoolElement* aware = Aware(*element)) {
            aware->OnGetInPool();
        }
        OnGetObject(*element);
        return element;
    }

    // Get(), with a scope value that releases the element when it goes.
    [[nodiscard]] PooledObject<T> Get(T*& element) {
        element = Get();
        return PooledObject<T>(element, *this);
    }

    // Takes the element back; beyond maxSize idle elements it is destroyed instead. With collectionCheck,
    // an element that is already idle raises InvalidOperationException.
    void Release(T* element) {
        if (element == nullptr) {
            throw engine::ArgumentNullException("Cannot release a null element to " + ToString() + ".",
                                                "element");
        }
        if (config_.collectionCheck) {
            // One pass over the idle elements: the check, and the ones destroyed from outside go.
            PruneIdle();
            if (std::find(idle_.begin(), idle_.end(), engine::Ref<T>(element)) != idle_.end()) {
                detail::ThrowDoubleRelease();
            }
        }
        if (IPoolElement* aware = Aware(*element)) {
            aware->SetPool(this);
            aware->OnReleaseInPool();
        }
        OnReleaseObject(*element);
        if (static_cast<std::int32_t>(idle_.size()) < config_.maxSize) {
            idle_.emplace_back(element);
        } else {
            --countAll_;
            DestroyStep(*element);
        }
    }

    // Each element in order.
    template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<const R>, T*> void
    Release(const R& elements) {
        for (T* element : elements) {
            Release(element);
        }
    }

    // The element must be a T (InvalidCastException otherwise).
    void Release(IPoolElement& element) override {
        T* typed = dynamic_cast<T*>(&element);
        if (typed == nullptr) {
            detail::ThrowInvalidCast(element, engine::EnsureDeclared<T>());
        }
        Release(typed);
    }

    // Destroys the idle elements (oldest first); elements handed out are not affected.
    virtual void Clear() {
        PruneIdle();
        std::vector<engine::Ref<T>> idle = std::move(idle_);
        idle_.clear();
        for (const engine::Ref<T>& ref : idle) {
            if (T* element = ref.Get()) {
                --countAll_;
                DestroyStep(*element);
            }
        }
    }

    // Idle elements.
    std::int32_t CountInactive() const {
        PruneIdle();
        return static_cast<std::int32_t>(idle_.size());
    }
    // Elements made and not destroyed by the pool.
    std::int32_t CountAll() const {
        PruneIdle();
        return countAll_;
    }
    // Handed out.
    std::int32_t CountActive() const { return CountAll() - CountInactive(); }

    // The template, or null.
    T* ObjectSource() const { return objectSource_.Get(); }
    const PoolConfig& Config() const { return config_; }

    // "ComponentPool<pool_test.Enemy> of 'Enemy'", for messages.
    std::string ToString() const {
        const T* source = objectSource_.Get();
        return std::string(PoolKind()) + "<" + detail::TypeLabel(engine::EnsureDeclared<T>()) + "> " +
               (source != nullptr ? "of '" + source->Name() + "'" : std::string("of blank instances"));
    }

protected:
    // A clone of the template (its whole object for a component, a copy for a data asset).
    virtual T* CreateObject() {
        const T* source = objectSource_.Get();
        if (source == nullptr) {
            throw engine::InvalidOperationException(ToString() + ": the template is missing or destroyed.");
        }
        if constexpr (std::is_base_of_v<engine::Component, T>) {
            return engine::Instantiate(source);
        } else if constexpr (std::is_base_of_v<engine::DataAsset, T>) {
            return engine::InstantiateAsset(*source);
        } else {
            throw engine::NotSupportedException(ToString() + ": objects of this type cannot be cloned.");
        }
    }
    virtual void OnGetObject(T& element) { (void)element; }
    virtual void OnReleaseObject(T& element) { (void)element; }
    // Destroys the engine object (at the end of the frame).
    virtual void DestroyObject(T& element) { engine::Destroy(&element); }
    virtual const char* PoolKind() const { return "EngineObjectPool"; }

    // For pools that destroy handed-out elements themselves: one element less made.
    void ForgetElement() const { --countAll_; }

private:
    IPoolElement* Aware(T& element) const {
        return _abstractionSupport ? dynamic_cast<IPoolElement*>(&element) : nullptr;
    }

    void DestroyStep(T& element) {
        if (IPoolElement* aware = Aware(element)) {
            aware->OnDisposeInPool();
        }
        DestroyObject(element);
    }

    // Idle elements destroyed from outside are no longer the pool's (and never handed out).
    void DropDestroyedOnTop() {
        while (!idle_.empty() && !idle_.back()) {
            idle_.pop_back();
            --countAll_;
        }
    }
    void PruneIdle() const {
        const std::size_t gone = std::erase_if(idle_, [](const engine::Ref<T>& ref) { return !ref; });
        countAll_ -= static_cast<std::int32_t>(gone);
    }

    engine::Ref<T> objectSource_;
    PoolConfig config_;
    bool _abstractionSupport;
    mutable std::vector<engine::Ref<T>> idle_;
    mutable std::int32_t countAll_ = 0;
};

} // namespace quorvel::Pooling::Runtime
