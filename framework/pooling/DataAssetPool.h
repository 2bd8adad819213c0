// DataAssetPool<T>: a pool of run-time data-asset instances: copies of a template asset, or, without one,
// new blank instances of T (T must then be a declared, non-abstract data-asset type). Getting and
// releasing do nothing to the instance beyond the pool callbacks; destroyed ones go at the end of the
// frame.
//
// DataAssetPool<> is the pool of the general data-asset type.
#pragma once

#include "engine/assets/AssetCopy.h"
#include "engine/assets/DataAsset.h"
#include "framework/pooling/EngineObjectPool.h"
#include "framework/pooling/PoolConfig.h"

#include <type_traits>

namespace quorvel::Pooling::Runtime {

template <class T = engine::DataAsset> class DataAssetPool : public EngineObjectPool<T> {
    static_assert(std::is_base_of_v<engine::DataAsset, T>, "a data-asset pool hands out data assets");

public:
    // Blank instances.
    explicit DataAssetPool(const PoolConfig& config = PoolConfig::Default())
        : EngineObjectPool<T>(nullptr, config), _createClearObject(true) {}
    // Copies of `objectSource`; a null template means blank instances.
    explicit DataAssetPool(T* objectSource, const PoolConfig& config = PoolConfig::Default())
        : EngineObjectPool<T>(objectSource, config), _createClearObject(objectSource == nullptr) {}

    // True when the pool makes blank instances.
    bool CreatesClearObjects() const { return _createClearObject; }

protected:
    T* CreateObject() override {
        if (_createClearObject) {
            return engine::CreateAsset<T>();
        }
        return EngineObjectPool<T>::CreateObject();
    }
    const char* PoolKind() const override { return "DataAssetPool"; }

private:
    bool _createClearObject;
};

} // namespace quorvel::Pooling::Runtime
