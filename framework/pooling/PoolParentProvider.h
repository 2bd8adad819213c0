// PoolParentProvider: where pooled scene objects are parked. Every pool's parent object hangs under one
// persistent root object, "pools_v2", made (and kept across scene changes) on first use in the running
// engine, so parked elements survive scene changes.
#pragma once

#include "engine/core/Transform.h"

#include <string_view>

namespace quorvel::Pooling::Runtime {

class PoolParentProvider {
public:
    PoolParentProvider() = delete;

    // The transform of "pools_v2".
    static engine::Transform* BaseParent();
    // A new object "<poolItemName>_pool" under the base parent: every call makes a new one, so two pools
    // of templates with the same name get separate parents of the same name.
    static engine::Transform* GetParent(std::string_view poolItemName);
    // Moves `parent` under the base parent (keeping its world pose). ArgumentNullException for null.
    static void RegisterParent(engine::Transform* parent);
};

} // namespace quorvel::Pooling::Runtime
