// PoolObjectsContainer: a data asset grouping pool assets, listed by the pooling settings; Init
// initialises its pools in array order.
//
// Content form: {"$type": "quorvel.Pooling.Runtime.PoolObjectsContainer", "$guid": "...",
//                "_poolObjects": ["pools/Enemy.asset.json", "pools/Spark.asset.json"]}
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/pooling/PoolObject.h"

#include <utility>
#include <vector>

namespace quorvel::Pooling::Runtime {

class PoolObjectsContainer final : public engine::DataAsset {
    QV_REFLECT();

public:
    using List = std::vector<engine::Ref<PoolObject>>;

    // PoolObject::Init on each entry in order. An empty entry stops with InvalidOperationException
    // "PoolObject at index {0} of container '{1}' is null! Check your pool containers."; the entries
    // before it are initialised.
    void Init();

    const List& PoolObjects() const { return _poolObjects; }
    void SetPoolObjects(List poolObjects) { _poolObjects = std::move(poolObjects); }

private:
    List _poolObjects;
};

} // namespace quorvel::Pooling::Runtime
