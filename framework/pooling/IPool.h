// IPool and IPoolElement: what a pool and its elements know of each other. An element that implements
// IPoolElement is told when its pool creates, hands out, takes back and destroys it, and holds a link to
// the pool so that it can return itself (PoolElementBehaviour::ReturnToPool). The link reads empty once
// the pool is gone, so an element never calls into a destroyed pool.
#pragma once

#include <memory>

namespace quorvel::Pooling::Runtime {

class IPoolElement;

class IPool {
public:
    virtual ~IPool() = default;
    IPool(const IPool&) = delete;
    IPool& operator=(const IPool&) = delete;

    // Puts the element back into the pool. It must be of the pool's element type (InvalidCastException
    // otherwise).
    virtual void Release(IPoolElement& element) = 0;

    // A link that reads empty once this pool is destroyed.
    std::weak_ptr<IPool> WeakSelf() const { return self_; }

protected:
    IPool() : self_(this, [](IPool*) {}) {}

private:
    // Owns nothing: it only tells the links whether the pool still exists.
    std::shared_ptr<IPool> self_;
};

// An element's link to its pool (what implementations of IPoolElement store).
class PoolLink {
public:
    IPool* Get() const { return link_.lock().get(); }
    void Set(IPool* pool) { link_ = pool != nullptr ? pool->WeakSelf() : std::weak_ptr<IPool>(); }

private:
    std::weak_ptr<IPool> link_;
};

class IPoolElement {
public:
    virtual ~IPoolElement() = default;

    // The pool that last created or took back the element; null when none or when it is gone.
    virtual IPool* Pool() const = 0;
    virtual void SetPool(IPool* pool) = 0;

    // Made by the pool (its Pool is set just before).
    virtual void OnCreateInPool() = 0;
    // Handed out.
    virtual void OnGetInPool() = 0;
    // Taken back.
    virtual void OnReleaseInPool() = 0;
    // About to be destroyed by the pool (beyond its maximum size, or cleared).
    virtual void OnDisposeInPool() = 0;

protected:
    IPoolElement() = default;
    IPoolElement(const IPoolElement&) = default;
    IPoolElement& operator=(const IPoolElement&) = default;
};

} // namespace quorvel::Pooling::Runtime
