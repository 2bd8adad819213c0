// ComponentReference<T>: an authored choice of a component of class T, given directly or read from a
// model property (one holding a T, or one holding any component that must turn out to be a T).
//
// File form: {"_refrenceType": "MVVMPropertyReference", "_mvvmProperty": "data/M.asset.json#Camera"}.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/MemberValueTraits.h"
#include "framework/mvvm/Property.h"

#include <string>
#include <type_traits>

namespace quorvel::MVVM::Runtime {

// LinkReference is withdrawn: it yields none.
enum class ComponentReferenceType {
    DirectReference = 0,
    LinkReference = 1,
    MVVMPropertyReference = 2,
    MVVMComponentReference = 3
};

namespace detail {
[[noreturn]] void ThrowReferenceType(ComponentReferenceType type);
}

template <class T> class ComponentReference {
    static_assert(std::is_base_of_v<engine::Component, T>, "ComponentReference<T>: T must be a component");
    QV_REFLECT();

public:
    using RefrenceType = ComponentReferenceType;

    ComponentReference() { (void)declared_; }

    // By kind: the direct reference, the property's value, or the component property's value when it is
    // a T; none without member, for LinkReference, or for a component of another class. A kind outside
    // the four is an engine::ArgumentOutOfRangeException.
    T* Reference() const {
        switch (_refrenceType) {
        case RefrenceType::DirectReference:
            return _directReference.Get();
        case RefrenceType::LinkReference:
            return nullptr;
        case RefrenceType::MVVMPropertyReference:
            return _mvvmProperty.HasReference() ? _mvvmProperty.Value().Get() : nullptr;
        case RefrenceType::MVVMComponentReference:
            return _mvvmComponentProperty.HasReference()
                       ? dynamic_cast<T*>(_mvvmComponentProperty.Value().Get())
                       : nullptr;
        }
        detail::ThrowReferenceType(_refrenceType);
    }
    operator T*() const { return Reference(); }

    void SetDirectReference(T* value) {
        _directReference = value;
        _refrenceType = RefrenceType::DirectReference;
    }

    RefrenceType GetRefrenceType() const { return _refrenceType; }
    void SetRefrenceType(RefrenceType type) { _refrenceType = type; }
    Property<engine::Ref<T>>& MVVMProperty() { return _mvvmProperty; }
    Property<engine::Ref<engine::Component>>& MVVMComponentProperty() { return _mvvmComponentProperty; }

    static void QvDeclare(engine::TypeBuilder<ComponentReference>& builder) {
        builder
            .Name("quorvel.MVVM.Runtime.ComponentReference<" + MemberValueTraits<engine::Ref<T>>::TypeName() +
                  ">")
            .Module("quorvel.MVVM.Runtime")
            .Field("_refrenceType", &ComponentReference::_refrenceType)
            .Field("_directReference", &ComponentReference::_directReference)
            .Field("_mvvmProperty", &ComponentReference::_mvvmProperty)
            .Field("_mvvmComponentProperty", &ComponentReference::_mvvmComponentProperty);
    }

private:
    static inline const bool declared_ = (engine::EnsureDeclared<ComponentReference<T>>(), true);

    RefrenceType _refrenceType = RefrenceType::DirectReference;
    engine::Ref<T> _directReference;
    Property<engine::Ref<T>> _mvvmProperty;
    Property<engine::Ref<engine::Component>> _mvvmComponentProperty;
};

} // namespace quorvel::MVVM::Runtime
