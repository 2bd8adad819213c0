// GenericDataAssetPool<T>: one shared pool of blank instances per data-asset type, made with the default
// configuration when the type is first used in the running engine (a new engine starts with new pools).
#pragma once

#include "engine/time/Host.h"
#include "framework/pooling/DataAssetPool.h"
#include "framework/pooling/EngineObjectPool.h"

namespace quorvel::Pooling::Runtime {

template <class T> class GenericDataAssetPool {
public:
    GenericDataAssetPool() = delete;

    static T* Get() { return Pool().Get(); }
    [[nodiscard]] static PooledObject<T> Get(T*& value) { return Pool().Get(value); }
    static void Release(T* toRelease) { Pool().Release(toRelease); }

    // The type's pool in the running engine (InvalidOperationException without one).
    static DataAssetPool<T>& Pool() { return engine::Host::Current().Service<Holder>().pool; }

private:
    struct Holder {
        DataAssetPool<T> pool;
    };
};

} // namespace quorvel::Pooling::Runtime
