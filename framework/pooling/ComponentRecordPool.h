// ComponentRecordPool<T>: a component pool that also lists the elements it has handed out and not taken
// back, in the order they were handed out, so that they can all be released (ReleaseAll) or destroyed
// (Clear) at once. A record pool destroyed while it still lists elements reports
// "Active elements in {0} were not released!" to the log.
//
// ComponentRecordPool<> is the record pool of the general component type.
#pragma once

#include "engine/app/Log.h"
#include "engine/core/Format.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "framework/pooling/ComponentPool.h"
#include "framework/pooling/PoolConfig.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quorvel::Pooling::Runtime {

template <class T = engine::Component> class ComponentRecordPool : public ComponentPool<T> {
public:
    ComponentRecordPool(T* objectSource, engine::Transform* parent, const PoolConfig& config)
        : ComponentPool<T>(objectSource, parent, config) {}
    explicit ComponentRecordPool(T* objectSource, engine::Transform* parent = nullptr)
        : ComponentPool<T>(objectSource, parent) {}

    ~ComponentRecordPool() override {
        DropDestroyed();
        if (!_activeElements.empty()) {
            engine::Log::Error(engine::Format("Active elements in {0} were not released!", this->ToString()));
        }
    }

    // Handed out and not yet released, in the order they were handed out.
    const std::vector<engine::Ref<T>>& ActiveElements() const {
        DropDestroyed();
        return _activeElements;
    }

    // Releases every listed element with the full release steps (callbacks and the maxSize rule).
    void ReleaseAll() {
        const std::vector<engine::Ref<T>> active = std::move(_activeElements);
        _activeElements.clear();
        for (const engine::Ref<T>& ref : active) {
            if (T* element = ref.Get()) {
                this->Release(element);
            } else {
                this->ForgetElement();
            }
        }
        _activeElements.clear();
    }

    // Destroys the listed elements (the component pool's destroy step, no callbacks), then the idle ones.
    void Clear() override {
        const std::vector<engine::Ref<T>> active = std::move(_activeElements);
        _activeElements.clear();
        for (const engine::Ref<T>& ref : active) {
            if (T* element = ref.Get()) {
                ComponentPool<T>::DestroyObject(*element);
            }
            this->ForgetElement();
        }
        ComponentPool<T>::Clear();
    }

protected:
    void OnGetObject(T& element) override {
        _activeElements.emplace_back(&element);
        ComponentPool<T>::OnGetObject(element);
    }
    void OnReleaseObject(T& element) override {
        Unlist(element);
        ComponentPool<T>::OnReleaseObject(element);
    }
    void DestroyObject(T& element) override {
        Unlist(element);
        ComponentPool<T>::DestroyObject(element);
    }
    const char* PoolKind() const override { return "ComponentRecordPool"; }

private:
    void Unlist(T& element) {
        const auto found =
            std::find(_activeElements.begin(), _activeElements.end(), engine::Ref<T>(&element));
        if (found != _activeElements.end()) {
            _activeElements.erase(found);
        }
    }
    // Elements destroyed from outside while handed out are no longer the pool's.
    void DropDestroyed() const {
        const auto gone = std::erase_if(_activeElements, [](const engine::Ref<T>& ref) { return !ref; });
        for (std::size_t i = 0; i < gone; ++i) {
            this->ForgetElement();
        }
    }

    mutable std::vector<engine::Ref<T>> _activeElements;
};

} // namespace quorvel::Pooling::Runtime
