// PoolConfig: how a pool keeps its idle elements: the storage reserved at creation, the most idle elements
// it keeps, whether releasing an idle element again is an error, and whether elements that implement
// IPoolElement hear the pool's callbacks. A value record; a new one holds the defaults of Default().
//
// Content form: {"defaultCapacity": 10, "maxSize": 10000, "collectionCheck": true,
//                "abstractionSupport": true} (fields left out keep these values).
#pragma once

#include "engine/core/TypeRegistry.h"

#include <cstdint>

namespace quorvel::Pooling::Runtime {

struct PoolConfig {
    QV_REFLECT();

    // Storage reserved for idle elements when the pool is made; no element is made in advance.
    std::int32_t defaultCapacity = 10;
    // The most idle elements the pool keeps; elements released beyond it are destroyed. Must be positive.
    std::int32_t maxSize = 10000;
    // Releasing an element that is already idle raises the double-release error.
    bool collectionCheck = true;
    // Elements that implement IPoolElement get the pool callbacks and a link to their pool.
    bool abstractionSupport = true;

    // Capacity 10, at most 10000 idle elements, checked releases, callbacks on.
    static constexpr PoolConfig Default() { return PoolConfig{}; }

    friend bool operator==(const PoolConfig&, const PoolConfig&) = default;
};

} // namespace quorvel::Pooling::Runtime
