// ComponentPool<T>: a pool of clones of a template object, handed out by one of their components. New
// elements are cloned under the pool's parent; a handed-out element is activated (and stays where it is:
// the caller places it); a released one is deactivated and moved back under the parent; a destroyed one
// goes with its whole object. Without a parent the pool parks its elements under a new
// "<template name>_pool" object of PoolParentProvider.
//
// ComponentPool<> is the pool of the general component type.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "framework/pooling/EngineObjectPool.h"
#include "framework/pooling/PoolConfig.h"
#include "framework/pooling/PoolParentProvider.h"

#include <type_traits>

namespace quorvel::Pooling::Runtime {

template <class T = engine::Component> class ComponentPool : public EngineObjectPool<T> {
    static_assert(std::is_base_of_v<engine::Component, T>, "a component pool hands out components");

public:
    // ArgumentNullException for a null template.
    ComponentPool(T* objectSource, engine::Transform* parent, const PoolConfig& config)
        : EngineObjectPool<T>(RequireSource(objectSource), config),
          _parent(parent != nullptr ? parent : PoolParentProvider::GetParent(objectSource->Name())) {}
    explicit ComponentPool(T* objectSource, engine::Transform* parent = nullptr)
        : ComponentPool(objectSource, parent, PoolConfig::Default()) {}

    // Where elements are made and parked.
    engine::Transform* Parent() const { return _parent.Get(); }

    // Whether a released element moves back under the parent (true at construction).
    bool ParentOnRelease() const { return setParentOnRelease_; }
    void SetParentOnRelease(bool value) { setParentOnRelease_ = value; }

protected:
    T* CreateObject() override {
        const T* source = this->ObjectSource();
        if (source == nullptr) {
            throw engine::InvalidOperationException(this->ToString() + ": the template has been destroyed.");
        }
        return engine::Instantiate(source, Parent());
    }
    void OnGetObject(T& element) override { element.GetGameObject()->SetActive(true); }
    void OnReleaseObject(T& element) override {
        element.GetGameObject()->SetActive(false);
        if (setParentOnRelease_) {
            element.GetTransform()->SetParent(Parent());
        }
    }
    void DestroyObject(T& element) override { engine::Destroy(element.GetGameObject()); }
    const char* PoolKind() const override { return "ComponentPool"; }

private:
    static T* RequireSource(T* objectSource) {
        if (objectSource == nullptr) {
            throw engine::ArgumentNullException("A component pool needs a template to clone.",
                                                "objectSource");
        }
        return objectSource;
    }

    engine::Ref<engine::Transform> _parent;
    bool setParentOnRelease_ = true;
};

} // namespace quorvel::Pooling::Runtime
