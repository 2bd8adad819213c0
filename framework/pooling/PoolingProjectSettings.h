// PoolingProjectSettings: the settings asset (shown as "Pooling") listing the pool containers whose pools
// are built before the first scene loads (the start-up step InitializePools).
//
// Content form (preloaded, see content/preload.json):
//
//     {"$type": "quorvel.Pooling.Runtime.PoolingProjectSettings", "$guid": "...",
//      "_containers": ["pools/Pools.asset.json"]}
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/core/ProjectSettingsAsset.h"
#include "framework/pooling/PoolObjectsContainer.h"

#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::Pooling::Runtime {

class PoolingProjectSettings final : public Core::Runtime::ProjectSettingsAsset<PoolingProjectSettings> {
    QV_REFLECT();

public:
    using List = std::vector<engine::Ref<PoolObjectsContainer>>;

    const List& Containers() const { return _containers; }
    void SetContainers(List containers) { _containers = std::move(containers); }

    // The start-up step: PoolObjectsContainer::Init on each container of the loaded settings in index
    // order. An empty entry stops start-up with InvalidOperationException "PoolObjectsContainer at index
    // {0} is null! Check your project settings." (the containers before it are initialised, those after it
    // are not). Without a loaded settings asset it writes NoSettingsMessage as a warning and builds nothing.
    static void InitializePools();

    static constexpr std::string_view NoSettingsMessage =
        "PoolingProjectSettings: no pooling settings asset is loaded, so no pool asset is initialised. List "
        "the pooling settings asset in the content's preload list (preload.json).";

private:
    List _containers;
};

} // namespace quorvel::Pooling::Runtime
