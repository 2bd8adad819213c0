// PoolElementBehaviour: the base of components that take part in their pool's life: they hear when the
// pool creates, hands out, takes back and destroys them (all empty by default) and can return themselves
// (ReturnToPool). An element made by a pool without abstraction support has no pool, so ReturnToPool does
// nothing.
#pragma once

#include "engine/core/Component.h"
#include "framework/pooling/IPool.h"

namespace quorvel::Pooling::Runtime {

class PoolElementBehaviour : public engine::Component, public IPoolElement {
public:
    IPool* Pool() const override { return pool_.Get(); }
    void SetPool(IPool* pool) override { pool_.Set(pool); }

    void OnCreateInPool() override {}
    void OnGetInPool() override {}
    void OnReleaseInPool() override {}
    void OnDisposeInPool() override {}

    // Releases this element to its pool; nothing when it has none.
    void ReturnToPool();

protected:
    PoolElementBehaviour() = default;

private:
    PoolLink pool_;
};

} // namespace quorvel::Pooling::Runtime
