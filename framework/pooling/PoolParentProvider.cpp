// PoolParentProvider: the persistent "pools_v2" root and the per-pool parent objects under it.
#include "framework/pooling/PoolParentProvider.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/Scene.h"

#include <string>

namespace quorvel::Pooling::Runtime {

namespace {
// Empty once the engine that made it has shut down, so a new engine gets a new root.
engine::Ref<engine::Transform> baseParent;
} // namespace

engine::Transform* PoolParentProvider::BaseParent() {
    if (engine::Transform* existing = baseParent.Get()) {
        return existing;
    }
    engine::GameObject* root = engine::GameObject::Create("pools_v2");
    engine::KeepAcrossScenes(root);
    baseParent = root->GetTransform();
    return root->GetTransform();
}

engine::Transform* PoolParentProvider::GetParent(std::string_view poolItemName) {
    engine::GameObject* parent =
        engine::GameObject::Create(std::string(poolItemName) + "_pool", BaseParent());
    return parent->GetTransform();
}

void PoolParentProvider::RegisterParent(engine::Transform* parent) {
    if (parent == nullptr) {
        throw engine::ArgumentNullException("The pool parent to register is null.", "parent");
    }
    parent->SetParent(BaseParent());
}

} // namespace quorvel::Pooling::Runtime
