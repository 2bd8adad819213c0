// AdaptableClass: the base of stored classes whose fields receive default values just before the
// serializer fills them from a file, so that a field the file lacks (one added after the file was
// written) keeps a sensible default instead of the C++ initialiser's. A class derived from it and declared
// in the type registry is storable: files may hold it, under its declared name, with its declared fields
// (StorableField.h lists the field types). Nothing else is ever built from a file.
//
// The defaults are registrations next to the class:
//
//     QV_TYPE(Game::Scripts::Profile, "Game.Scripts.Profile")
//         .Base<quorvel::Saving::Runtime::AdaptableClass>()
//         .Field("name", &Self::name).Attribute(AdaptedValueAttribute("Player"))
//         .Field("level", &Self::level).Attribute(AdaptedValueAttribute(1))
//         .Field("volume", &Self::volume)
//         .Method("DefaultVolume", &Self::DefaultVolume)
//             .Attribute(AdaptedValueProviderAttribute("volume", &Self::DefaultVolume));
//
// An AdaptedValueProviderAttribute on a field supplies that field's value; on a method (or a property's
// getter) it carries the getter it calls. One attached to the type itself, or to a method without a
// getter, is a member of the wrong kind.
#pragma once

#include "engine/core/Boxed.h"
#include "engine/core/Errors.h"
#include "engine/core/TypeRegistry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorvel::Saving::Runtime {

class AdaptableClass {
    QV_REFLECT();

public:
    virtual ~AdaptableClass() = default;

    // Sets every field marked with AdaptedValueAttribute to its value, then every field named by an
    // AdaptedValueProviderAttribute to its provider's value, walking the declared fields (inherited first)
    // and then the declared methods. Throws engine::InvalidOperationException: "Wrong member type" for a
    // provider on the type itself or on a method without a getter, and a message naming the field for a
    // provider naming no declared field or a value of another type than the field's.
    void SetAdaptedDefaults();

    // The object as an untyped value (its declared type name); null stays null. Throws
    // engine::ArgumentException when the object's class is not declared.
    static engine::Boxed Box(std::shared_ptr<AdaptableClass> object);
    // The object a value holds, as a T; null for null. engine::InvalidCastException for anything else.
    template <class T> static std::shared_ptr<T> Unbox(const engine::Boxed& value);

protected:
    AdaptableClass() = default;
    AdaptableClass(const AdaptableClass&) = default;
    AdaptableClass& operator=(const AdaptableClass&) = default;
};

// The value a field takes before a file fills it: a boolean, a 32-bit integer, a 32-bit float, a text,
// or any untyped value.
struct AdaptedValueAttribute {
    engine::Boxed value;

    explicit AdaptedValueAttribute(bool v) : value(v) {}
    explicit AdaptedValueAttribute(std::int32_t v) : value(v) {}
    explicit AdaptedValueAttribute(float v) : value(v) {}
    explicit AdaptedValueAttribute(std::string v) : value(std::move(v)) {}
    explicit AdaptedValueAttribute(const char* v) : value(std::string(v)) {}
    explicit AdaptedValueAttribute(engine::Boxed v) : value(std::move(v)) {}
};

template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};

// Marks a member that supplies the default of the field named `targetFieldName`.
struct AdaptedValueProviderAttribute {
    using Getter = std::function<engine::Boxed(const AdaptableClass& self)>;

    std::string targetFieldName;
    Getter getter; // empty for a field provider

    // On a field: the marked field's value.
    explicit AdaptedValueProviderAttribute(std::string target) : targetFieldName(std::move(target)) {}
    // On a method or a property's getter: its result, called without arguments.
    template <class C, class R>
    AdaptedValueProviderAttribute(std::string target, R (C::*method)() const)
        : targetFieldName(std::move(target)), getter([method](const AdaptableClass& self) -> engine::Boxed {
              const C& object = dynamic_cast<const C&>(self);
              using Value = std::remove_cvref_t<R>;
              if constexpr (std::is_same_v<Value, engine::Boxed>)
                  return (object.*method)();
              else if constexpr (IsVector<Value>::value)
                  return engine::Boxed::List(std::make_shared<Value>((object.*method)()));
              else
                  return engine::Boxed((object.*method)());
          }) {}
};

template <class T> std::shared_ptr<T> AdaptableClass::Unbox(const engine::Boxed& value) {
    if (value.IsNull())
        return nullptr;
    const auto* object = value.As<std::shared_ptr<AdaptableClass>>();
    std::shared_ptr<T> typed = object != nullptr ? std::dynamic_pointer_cast<T>(*object) : nullptr;
    if (!typed) {
        const engine::TypeInfo& want = engine::TypeRegistry::Of<T>();
        throw engine::InvalidCastException(
            "Unable to cast object of type '" + value.TypeName() + "' to type '" +
            (want.IsDeclared() ? want.Name() : engine::CppTypeName(typeid(T))) + "'.");
    }
    return typed;
}

} // namespace quorvel::Saving::Runtime
