// Adapted defaults of storable classes and their boxing.
#include "framework/saving/AdaptableClass.h"

#include "framework/saving/StorableField.h"

// Gives storable objects their default field values from their type registrations, and wraps such
// objects as untyped values. SetAdaptedDefaults looks up the object's dynamic type, walks its
// fields and then its methods, and sends each value through Store, which writes it into the
// field's memory. Later writes win, so the registration order decides which default a field keeps
// when several aim at it. An exception partway leaves the fields already written as they are.
QV_TYPE(quorvel::Saving::Runtime::AdaptableClass, "quorvel.Saving.Runtime.AdaptableClass")
    .Module("quorvel.Saving.Runtime")
    .Abstract();

namespace quorvel::Saving::Runtime {
namespace {

// One shared instance; each throw copies it, so the static object itself is never handed to a
// handler.
const engine::InvalidOperationException& WrongMemberType() {
    static const engine::InvalidOperationException error("Wrong member type");
    return error;
}

StorableFieldKind KindOf(const engine::FieldInfo& field, const engine::TypeInfo& type) {
    const auto kind = StorableFieldKindOf(field.Type().CppType());
    if (!kind)
        throw engine::InvalidOperationException("Field '" + field.Name() + "' of '" + type.Name() +
                                                "' has a type that cannot be stored (" +
                                                field.Type().Describe() + ").");
    return *kind;
}

// A registration that does not fit its class is a programming error, not a fault of the file being read.
void Store(StorableFieldKind kind, void* address, const engine::Boxed& value, const engine::TypeInfo& type,
           const std::string& field) {
    // Only ArgumentException is translated, to add the field and type names; other exceptions pass
    // through unchanged.
    try {
        SetFieldValue(kind, address, value);
    } catch (const engine::ArgumentException& error) {
        throw engine::InvalidOperationException("Adapted value of field '" + field + "' of '" + type.Name() +
                                                "': " + error.Message());
    }
}

void SetField(const engine::TypeInfo& type, void* self, std::string_view name, const engine::Boxed& value,
              const std::string& provider) {
    const engine::FieldInfo* field = type.FindField(name);
    if (field == nullptr)
        throw engine::InvalidOperationException("'" + type.Name() + "' has no field '" + std::string(name) +
                                                "' for the adapted value provider '" + provider + "'.");
    Store(KindOf(*field, type), type.FieldAddress(*field, self), value, type, field->Name());
}

} // namespace

void AdaptableClass::SetAdaptedDefaults() {
    const auto [type, self] = engine::DynamicInstance(this);
    // With no type there are no declared fields to walk, so the object keeps its present values.
    if (type == nullptr)
        return;
    if (type->Attribute<AdaptedValueProviderAttribute>() != nullptr)
        throw WrongMemberType();
    for (const engine::FieldInfo* field : type->Fields()) {
        void* address = type->FieldAddress(*field, self);
        if (const auto* adapted = field->Attribute<AdaptedValueAttribute>())
            Store(KindOf(*field, *type), address, adapted->value, *type, field->Name());
        if (const auto* provider = field->Attribute<AdaptedValueProviderAttribute>()) {
            // Without a getter the marked field passes on its current value, which may have been
            // set just above. For example, field a with adapted value 5 and a provider for b gives
            // b 5 too; if b comes later with its own adapted value 7, b ends as 7.
            const engine::Boxed value =
                provider->getter ? provider->getter(*this) : GetFieldValue(KindOf(*field, *type), address);
            SetField(*type, self, provider->targetFieldName, value, field->Name());
        }
    }
    for (const engine::MethodInfo* method : type->Methods()) {
        const auto* provider = method->Attribute<AdaptedValueProviderAttribute>();
        if (provider == nullptr)
            continue;
        // A method has no stored value to fall back on as a field does, so its getter is required.
        if (!provider->getter)
            throw WrongMemberType();
        SetField(*type, self, provider->targetFieldName, provider->getter(*this), method->Name());
    }
}

engine::Boxed AdaptableClass::Box(std::shared_ptr<AdaptableClass> object) {
    if (!object)
        return {};
    const engine::TypeInfo* type = engine::TypeRegistry::DynamicTypeOf(*object);
    if (type == nullptr || !type->IsDeclared())
        throw engine::ArgumentException(
            "The class '" + engine::CppTypeName(typeid(*object)) +
            "' is not declared: declare it with QV_TYPE and Base<AdaptableClass>() "
            "to store it.");
    const std::string name = type->Name();
    // Wrapped as a pointer to AdaptableClass, the type Unbox asks for before it casts down, but
    // labelled with the name of the object's actual class.
    return engine::Boxed::Wrap(std::move(object), name);
}

} // namespace quorvel::Saving::Runtime
