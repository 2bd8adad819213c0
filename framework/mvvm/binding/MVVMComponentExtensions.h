// MVVMComponentExtensions: reading components of a given class out of model properties that hold any
// component.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/mvvm/CollectionProperty.h"
#include "framework/mvvm/Property.h"

#include <vector>

namespace quorvel::MVVM::Runtime {

class MVVMComponentExtensions {
public:
    MVVMComponentExtensions() = delete;

    // The handle's component when it is a T, else null (also without member).
    template <class T> static T* GetComponent(const Property<engine::Ref<engine::Component>>& handle) {
        return handle.HasReference() ? dynamic_cast<T*>(handle.Value().Get()) : nullptr;
    }
    // The same; true when a live T was found.
    template <class T>
    static bool TryGetComponent(const Property<engine::Ref<engine::Component>>& handle, T*& component) {
        component = GetComponent<T>(handle);
        return component != nullptr;
    }
    // The components of the list that are a T, in list order.
    template <class T>
    static std::vector<T*> GetComponents(const CollectionProperty<engine::Ref<engine::Component>>& handle) {
        std::vector<T*> out;
        for (const engine::Ref<engine::Component>& item : handle.Value()) {
            if (T* match = dynamic_cast<T*>(item.Get())) {
                out.push_back(match);
            }
        }
        return out;
    }
};

} // namespace quorvel::MVVM::Runtime
