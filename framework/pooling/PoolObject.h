// PoolObject: a pool declared as a data asset: a template component, the component type the pool hands
// out and a configuration. Init (run by the pooling settings' start-up, before the first scene) builds a
// ComponentPool<> of the template parked under a new "<template name>_pool" object of
// PoolParentProvider; Get<T>/Release<T> hand elements out as T and take them back.
//
// Content form (the template is referred to by the local id of its component):
//
//     {"$type": "quorvel.Pooling.Runtime.PoolObject", "$guid": "...",
//      "_serializedTargetType": {"_type": "Game.Scripts.Enemy", "_assembly": "Game.Scripts"},
//      "_elementTemplate": "templates/Enemy.template.json#enemy",
//      "_config": {"maxSize": 64}}
//
// A new asset hands out the general component type with PoolConfig::Default().
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/core/SerializableType.h"
#include "framework/pooling/ComponentPool.h"
#include "framework/pooling/PoolConfig.h"

#include <memory>
#include <type_traits>

namespace quorvel::Pooling::Runtime {

class PoolObject final : public engine::DataAsset {
    QV_REFLECT();

public:
    PoolObject();
    ~PoolObject() override;

    // Builds the pool. Throws InvalidOperationException "Pool element prefab is null!" without a
    // template and "Pool target type not found. Serialized type data: {0}" when the target type does not
    // resolve. A template that is not of the target type is reported to the log (Get then returns
    // nothing). Running Init again clears the earlier pool's idle elements and builds a new pool.
    void Init();

    // An element as a T. InvalidOperationException "Invalid requested type {0}. Pool target type is {1}."
    // when T is neither the target type nor derived from it; null when the template is not a T (the pool
    // is left untouched then).
    template <class T> T* Get() {
        static_assert(std::is_base_of_v<engine::Component, T>, "a pool object hands out components");
        CheckRequestedType(engine::EnsureDeclared<T>());
        ComponentPool<>& pool = BuiltPool();
        if (dynamic_cast<T*>(pool.ObjectSource()) == nullptr) {
            return nullptr;
        }
        return dynamic_cast<T*>(pool.Get());
    }

    // The same type test, then the element goes back to the pool.
    template <class T> void Release(T* element) {
        static_assert(std::is_base_of_v<engine::Component, T>, "a pool object hands out components");
        CheckRequestedType(engine::EnsureDeclared<T>());
        BuiltPool().Release(element);
    }

    // The resolved target type; null when it does not resolve.
    const engine::TypeInfo* TargetType() const;
    const Core::Runtime::SerializableType& SerializedTargetType() const { return _serializedTargetType; }
    engine::Component* ElementTemplate() const { return _elementTemplate.Get(); }
    const PoolConfig& Config() const { return _config; }
    // The pool Init built, or null.
    ComponentPool<>* Pool() const { return _pool.get(); }

    // For tools and tests that build pool assets in code.
    void SetTargetType(const engine::TypeInfo& type);
    void SetElementTemplate(engine::Component* element) { _elementTemplate = element; }
    void SetConfig(const PoolConfig& config) { _config = config; }

protected:
    // Resolves the target type again.
    void OnAfterLoad() override;

private:
    void CheckRequestedType(const engine::TypeInfo& requested) const;
    ComponentPool<>& BuiltPool() const;

    Core::Runtime::SerializableType _serializedTargetType;
    engine::Ref<engine::Component> _elementTemplate;
    PoolConfig _config;
    const engine::TypeInfo* _targetType = nullptr;
    std::unique_ptr<ComponentPool<>> _pool;
};

} // namespace quorvel::Pooling::Runtime
