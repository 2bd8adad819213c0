// PoolElementBehaviour: its type declaration and the return to the pool.
#include "framework/pooling/PoolElementBehaviour.h"

#include "engine/core/TypeRegistry.h"

QV_TYPE(quorvel::Pooling::Runtime::PoolElementBehaviour, "quorvel.Pooling.Runtime.PoolElementBehaviour")
    .Base<engine::Component>()
    .Interface<quorvel::Pooling::Runtime::IPoolElement>()
    .Abstract();

namespace quorvel::Pooling::Runtime {

void PoolElementBehaviour::ReturnToPool() {
    if (IPool* pool = Pool()) {
        pool->Release(*this);
    }
}

} // namespace quorvel::Pooling::Runtime
