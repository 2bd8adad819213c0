// The non-generic parts of the handles and their declarations.
#include "framework/mvvm/CollectionProperty.h"
#include "framework/mvvm/DataModelMemberReference.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"

#include "engine/core/Errors.h"

// Registers the untyped handle types and implements the handle code that needs no value type. Each
// assignment casts the target to the handle's member kind, then asks the virtual Accepts, so a
// typed handle can narrow what it admits. SetReference and SetMemberObject differ on a misfit: the
// first empties the handle, the second keeps the old member and returns false.
QV_TYPE(quorvel::MVVM::Runtime::DataModelMemberReference, "quorvel.MVVM.Runtime.DataModelMemberReference")
    .Module("quorvel.MVVM.Runtime")
    .Abstract();
QV_TYPE(quorvel::MVVM::Runtime::Property<>, "quorvel.MVVM.Runtime.Property")
    .Module("quorvel.MVVM.Runtime")
    .Base<quorvel::MVVM::Runtime::DataModelMemberReference>();
QV_TYPE(quorvel::MVVM::Runtime::CollectionProperty<>, "quorvel.MVVM.Runtime.CollectionProperty")
    .Module("quorvel.MVVM.Runtime")
    .Base<quorvel::MVVM::Runtime::Property<>>();
QV_TYPE(quorvel::MVVM::Runtime::Event<>, "quorvel.MVVM.Runtime.Event")
    .Module("quorvel.MVVM.Runtime")
    .Base<quorvel::MVVM::Runtime::DataModelMemberReference>();

namespace quorvel::MVVM::Runtime {

// Looks up the dynamic type, so a typed handle reports its own declared name; an undeclared type
// falls back to its C++ name.
std::string DataModelMemberReference::ToString() const {
    const engine::TypeInfo* type = engine::TypeRegistry::DynamicTypeOf(*this);
    return type != nullptr && type->IsDeclared() ? type->Name() : engine::CppTypeName(typeid(*this));
}

void DataModelMemberReference::ThrowNoMember() const {
    throw engine::NullReferenceException(ToString() + " points at no member");
}

// A null, a member of another kind and one refused by Accepts all end as an empty handle, with no
// signal to the caller.
void Property<void>::SetReference(IDataModelMember* member) {
    auto* property = dynamic_cast<DataModelProperty<>*>(member);
    _property =
        engine::Ref<DataModelProperty<>>(property != nullptr && Accepts(*property) ? property : nullptr);
}

bool Property<void>::Accepts(const DataModelProperty<>&) const {
    return true;
}

bool Property<void>::SetMemberObject(engine::Object* target) {
    if (target == nullptr) {
        _property.Reset();
        return true;
    }
    auto* property = dynamic_cast<DataModelProperty<>*>(target);
    // Tested before _property is touched, so a refused target leaves the handle as it was.
    if (property == nullptr || !Accepts(*property)) {
        return false;
    }
    _property = engine::Ref<DataModelProperty<>>(property);
    return true;
}

void Event<void>::SetReference(IDataModelMember* member) {
    auto* event = dynamic_cast<DataModelEvent<>*>(member);
    _event = engine::Ref<DataModelEvent<>>(event != nullptr && Accepts(*event) ? event : nullptr);
}

// Event<T> overrides this to admit only DataModelEvent<T>, which its unchecked cast in Typed()
// depends on.
bool Event<void>::Accepts(const DataModelEvent<>&) const {
    return true;
}

bool Event<void>::SetMemberObject(engine::Object* target) {
    if (target == nullptr) {
        // Null counts as a valid target: it clears the handle and reports success.
        _event.Reset();
        return true;
    }
    auto* event = dynamic_cast<DataModelEvent<>*>(target);
    if (event == nullptr || !Accepts(*event)) {
        return false;
    }
    _event = engine::Ref<DataModelEvent<>>(event);
    return true;
}

} // namespace quorvel::MVVM::Runtime
