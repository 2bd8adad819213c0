// What members need to know about a value type T: how callbacks take it, its equality (the one every
// write tests before notifying), its hash, boxing to and from the untyped value, whether it accepts
// "none", whether it can be saved, and its full type name for messages.
//
// Equality: numbers and booleans by value, where a real NaN equals NaN and +0 equals -0; text by
// content; engine objects (Ref<T>) by identity; any other type by its own operator==.
#pragma once

#include "engine/assets/AnimationCurve.h"
#include "engine/core/Boxed.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Serialization.h"
#include "engine/core/TypeRegistry.h"

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

namespace quorvel::MVVM::Runtime {

// The payload type of events without payload.
struct Void {
    friend bool operator==(Void, Void) = default;
};

namespace detail {

template <class T> struct IsRef : std::false_type {};
template <class U> struct IsRef<engine::Ref<U>> : std::true_type { using Target = U; };

template <class T> struct IsSmartPointer : std::false_type {};
template <class U> struct IsSmartPointer<std::shared_ptr<U>> : std::true_type {};
template <class U> struct IsSmartPointer<std::unique_ptr<U>> : std::true_type {};

template <class T>
concept Hashable = requires(const T& value) {
    { std::hash<T>{}(value) } -> std::convertible_to<std::size_t>;
};

// The full name of a C++ type: its declared name, else its C++ name with '.' for '::'.
inline std::string DeclaredOrCppName(std::type_index type) {
    const engine::TypeInfo* info = engine::TypeRegistry::Find(type);
    if (info != nullptr && info->IsDeclared()) {
        return info->Name();
    }
    std::string name = engine::CppTypeName(type);
    for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1)) {
        name.replace(at, 2, ".");
    }
    return name;
}

} // namespace detail

// How callbacks and writes take a T: small scalars and engine references by value, the rest by const
// reference.
template <class T>
using ParamOf = std::conditional_t<std::is_scalar_v<T> || detail::IsRef<T>::value, T, const T&>;

// Whether members of value type T may save their value (plain serialisable values, never references to
// engine objects). Specialise for a further plain value type the save files can hold.
template <class T>
struct CanSaveValue : std::bool_constant<std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> ||
                                         std::is_same_v<T, std::int64_t> || std::is_same_v<T, float> ||
                                         std::is_same_v<T, double> || std::is_same_v<T, std::string>> {};

template <class T> struct MemberValueTraits {
    // True for types whose values may be "none" (text, engine objects, curves, pointers): an untyped
    // null is accepted for them and reads as the empty value.
    static constexpr bool AcceptsNull = std::is_same_v<T, std::string> || detail::IsRef<T>::value ||
                                        std::is_same_v<T, engine::AnimationCurve> || std::is_pointer_v<T> ||
                                        detail::IsSmartPointer<T>::value;

    static bool Equals(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>) {
            return a == b || (std::isnan(a) && std::isnan(b));
        } else {
            static_assert(std::equality_comparable<T>,
                          "member value types need operator== (the equality tested before notifying)");
            return a == b;
        }
    }

    static std::size_t Hash(const T& value) {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(value)) {
                return 0x7ff8u;
            }
            return value == T(0) ? std::hash<T>{}(T(0)) : std::hash<T>{}(value);
        } else if constexpr (detail::IsRef<T>::value) {
            return value.Hash();
        } else if constexpr (detail::Hashable<T>) {
            return std::hash<T>{}(value);
        } else {
            // Consistent with any equality; types without a hash of their own all share one bucket.
            (void)value;
            return 0;
        }
    }

    // "Int32", "String", "engine.Camera", ...
    static std::string TypeName() {
        if constexpr (std::is_same_v<T, Void>) {
            return "Void";
        } else if constexpr (!engine::BoxedTypeNameOf<T>().empty()) {
            return std::string(engine::BoxedTypeNameOf<T>());
        } else if constexpr (detail::IsRef<T>::value) {
            return detail::DeclaredOrCppName(typeid(typename detail::IsRef<T>::Target));
        } else {
            return detail::DeclaredOrCppName(typeid(T));
        }
    }

    static engine::Boxed Box(const T& value) {
        if constexpr (engine::detail::IsBoxedScalar<T>) {
            return engine::Boxed(value);
        } else if constexpr (detail::IsRef<T>::value) {
            if (value.IsUnset()) {
                return engine::Boxed();
            }
            // Every engine reference is boxed as a Ref<Object>, so that unboxing can follow the class
            // hierarchy (a camera is accepted where a component is expected).
            const engine::Object* object = value.Get();
            return engine::Boxed::Wrap(engine::Ref<engine::Object>(value),
                                       object != nullptr ? object->TypeName() : TypeName());
        } else if constexpr (std::is_pointer_v<T> || detail::IsSmartPointer<T>::value) {
            return value == nullptr ? engine::Boxed() : engine::Boxed::Wrap(value, TypeName());
        } else {
            return engine::Boxed::Wrap(value, TypeName());
        }
    }

    // The T an untyped value holds. Throws engine::InvalidCastException for another type, and for null
    // unless the type accepts none.
    static T Unbox(const engine::Boxed& boxed) {
        if (boxed.IsNull()) {
            if constexpr (AcceptsNull) {
                return T();
            } else {
                throw engine::InvalidCastException("Null object cannot be converted to a value type.");
            }
        }
        if constexpr (detail::IsRef<T>::value) {
            using Target = typename detail::IsRef<T>::Target;
            const auto* ref = boxed.As<engine::Ref<engine::Object>>();
            if (ref == nullptr) {
                engine::detail::ThrowBoxedCast(boxed.TypeName(), TypeName());
            }
            engine::Object* object = ref->Get();
            if (object == nullptr) {
                return T();
            }
            auto* typed = dynamic_cast<Target*>(object);
            if (typed == nullptr) {
                engine::detail::ThrowBoxedCast(boxed.TypeName(), TypeName());
            }
            return T(typed);
        } else if constexpr (engine::detail::IsBoxedScalar<T>) {
            return boxed.Get<T>();
        } else {
            if (const T* value = boxed.As<T>()) {
                return *value;
            }
            engine::detail::ThrowBoxedCast(boxed.TypeName(), TypeName());
        }
    }
};

// A member's value type at run time: its identity and its full name.
class ValueType {
public:
    template <class T> static ValueType Of() { return ValueType(typeid(T), &MemberValueTraits<T>::TypeName); }

    std::type_index Id() const { return id_; }
    std::string Name() const { return name_(); }

    friend bool operator==(const ValueType& a, const ValueType& b) { return a.id_ == b.id_; }

private:
    ValueType(std::type_index id, std::string (*name)()) : id_(id), name_(name) {}

    std::type_index id_;
    std::string (*name_)();
};

// The full type name of an engine object's class ("quorvel.MVVM.Runtime.Members.IntProperty").
inline std::string FullTypeName(const engine::Object& object) {
    const engine::TypeInfo* type = engine::TypeRegistry::DynamicTypeOf(object);
    return type != nullptr && type->IsDeclared() ? type->Name() : object.TypeName();
}

} // namespace quorvel::MVVM::Runtime
