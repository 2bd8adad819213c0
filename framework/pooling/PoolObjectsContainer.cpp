// PoolObjectsContainer: its declaration and the initialisation of its pools.
#include "framework/pooling/PoolObjectsContainer.h"

#include "engine/core/Errors.h"
#include "engine/core/Format.h"

#include <cstddef>

QV_TYPE(quorvel::Pooling::Runtime::PoolObjectsContainer, "quorvel.Pooling.Runtime.PoolObjectsContainer")
    .Base<engine::DataAsset>()
    .Field("_poolObjects", &Self::_poolObjects);

namespace quorvel::Pooling::Runtime {

void PoolObjectsContainer::Init() {
    // A copy: an Init must not change which entries are walked.
    const List poolObjects = _poolObjects;
    for (std::size_t i = 0; i < poolObjects.size(); ++i) {
        PoolObject* pool = poolObjects[i].Get();
        if (pool == nullptr) {
            throw engine::InvalidOperationException(engine::Format(
                "PoolObject at index {0} of container '{1}' is null! Check your pool containers.", i,
                Name()));
        }
        pool->Init();
    }
}

} // namespace quorvel::Pooling::Runtime
