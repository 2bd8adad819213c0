// The untyped value ("an untyped object"): what members hand out as their state, what save files hold
// and what format items print. A Boxed is null, a boolean, a 32/64-bit integer, a 32/64-bit real, a
// text, a vector or rotation, a list or array, a record (type name + ordered named members), or any
// other C++ value wrapped with a type name.
//
// Semantics:
// - Scalars, text, vectors and rotations are values: copying a Boxed copies them, and equality compares
//   them (reals: NaN equals NaN and +0 equals -0, as the values' own equality does; vectors and rotations
//   compare their components exactly). Values of different kinds are never equal (Int32 1 != Int64 1).
// - Lists, arrays and records are shared: a Boxed refers to the live std::vector or record, copies
//   refer to the same one, and equality is identity. A collection's live list boxed twice is equal.
// - Reading is exact, as unboxing is: Get<T>() throws InvalidCastException ("Unable to cast object of
//   type 'Int64' to type 'Int32'.") unless the value is exactly a T, and NullReferenceException when it
//   is null. As<T>() is the non-throwing view (nullptr when not a T).
#pragma once

#include "engine/core/Errors.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Boxed;
class BoxedRecord;

enum class BoxedKind {
    Null,
    Bool,
    Int32,
    Int64,
    Float,
    Double,
    Text,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    List,   // a growable list: std::vector<T> shared by reference
    Array,  // a fixed-length array, same storage; kept apart because save files tell them apart
    Record, // a type name and ordered named members
    Other,  // any other C++ value, wrapped with a type name
};

// The type name Boxed reports for a C++ type: "Boolean", "Int32", "Int64", "Single", "Double", "String",
// "Vector2", "Vector3", "Vector4", "Quaternion", "Object" for Boxed itself. Other types have no default
// name; whoever boxes them gives one.
template <typename T> constexpr std::string_view BoxedTypeNameOf() {
    if constexpr (std::is_same_v<T, bool>) {
        return "Boolean";
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        return "Int32";
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return "Int64";
    } else if constexpr (std::is_same_v<T, float>) {
        return "Single";
    } else if constexpr (std::is_same_v<T, double>) {
        return "Double";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "String";
    } else if constexpr (std::is_same_v<T, Vector2>) {
        return "Vector2";
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return "Vector3";
    } else if constexpr (std::is_same_v<T, Vector4>) {
        return "Vector4";
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        return "Quaternion";
    } else if constexpr (std::is_same_v<T, Boxed>) {
        return "Object";
    } else {
        return {};
    }
}

namespace detail {

// A shared std::vector<T> seen without its element type (lists and arrays).
class BoxedSequence {
public:
    virtual ~BoxedSequence() = default;
    virtual const std::type_info& VectorType() const noexcept = 0;
    virtual const void* Identity() const noexcept = 0;
    virtual std::size_t Count() const noexcept = 0;
    virtual Boxed At(std::size_t index) const = 0;

    const std::string& ElementTypeName() const noexcept { return elementTypeName_; }
    bool IsArray() const noexcept { return isArray_; }

protected:
    BoxedSequence(std::string elementTypeName, bool isArray)
        : elementTypeName_(std::move(elementTypeName)), isArray_(isArray) {}

private:
    std::string elementTypeName_;
    bool isArray_;
};

template <typename T> class BoxedSequenceOf;

// Any other value: its C++ type, its type name, its equality and its text.
class BoxedOther {
public:
    virtual ~BoxedOther() = default;
    virtual const std::type_info& ValueType() const noexcept = 0;
    virtual bool Equals(const BoxedOther& other) const = 0;
    virtual std::string ToString() const = 0;
    const std::string& TypeName() const noexcept { return typeName_; }

protected:
    explicit BoxedOther(std::string typeName) : typeName_(std::move(typeName)) {}

private:
    std::string typeName_;
};

template <typename T> class BoxedOtherOf;

template <typename T> struct IsSharedVector : std::false_type {};
template <typename E> struct IsSharedVector<std::shared_ptr<std::vector<E>>> : std::true_type {
    using Element = E;
};

// A readable name of a C++ type that has no boxed type name (for error messages).
std::string UnboxedTypeName(const std::type_info& type);
[[noreturn]] void ThrowBoxedCast(std::string_view from, std::string_view to);
[[noreturn]] void ThrowBoxedNull(std::string_view to);

} // namespace detail

class Boxed {
public:
    Boxed() noexcept = default;
    Boxed(std::nullptr_t) noexcept {}
    Boxed(bool value) noexcept : value_(value) {}
    Boxed(std::int32_t value) noexcept : value_(value) {}
    Boxed(std::int64_t value) noexcept : value_(value) {}
    Boxed(float value) noexcept : value_(value) {}
    Boxed(double value) noexcept : value_(value) {}
    Boxed(std::string value) noexcept : value_(std::move(value)) {}
    Boxed(std::string_view value) : value_(std::string(value)) {}
    Boxed(const char* value) : value_(std::string(value)) {}
    Boxed(Vector2 value) noexcept : value_(value) {}
    Boxed(Vector3 value) noexcept : value_(value) {}
    Boxed(Vector4 value) noexcept : value_(value) {}
    Boxed(Quaternion value) noexcept : value_(value) {}
    Boxed(std::shared_ptr<BoxedRecord> record) noexcept;
    // Pointers would otherwise turn into booleans.
    template <typename T> Boxed(T*) = delete;

    // A live list: the Boxed refers to the vector itself, so changes through either side are seen by both.
    template <typename E>
    static Boxed List(std::shared_ptr<std::vector<E>> items,
                      std::string elementTypeName = std::string(BoxedTypeNameOf<E>()));
    // A fixed-length array (same storage as a list; save files tell the two apart).
    template <typename E>
    static Boxed Array(std::shared_ptr<std::vector<E>> items,
                       std::string elementTypeName = std::string(BoxedTypeNameOf<E>()));
    // A new record with the given members, in order.
    static Boxed Record(std::string typeName,
                        std::initializer_list<std::pair<std::string, Boxed>> members = {});
    // Any other copyable value under a type name; equality is the value's own == when it has one, else
    // identity of the boxed copy.
    template <typename T> static Boxed Wrap(T value, std::string typeName);
    // Boxes a C++ value the natural way: scalars, text, vectors and Boxed as themselves, shared vectors as
    // lists, shared records as records, anything else wrapped under its element type name (when given).
    template <typename T> static Boxed From(T value, std::string typeName = {});

    BoxedKind Kind() const noexcept;
    bool IsNull() const noexcept { return value_.index() == 0; }
    explicit operator bool() const noexcept { return !IsNull(); }
    // "Int32", "String", "List<Int32>", "Int32[]", a record's or a wrapped value's type name; "null".
    std::string TypeName() const;

    template <typename T> bool Is() const noexcept { return As<T>() != nullptr; }
    // The value when it is exactly a T, else nullptr. For lists and arrays T is
    // std::shared_ptr<std::vector<E>>.
    template <typename T> const T* As() const noexcept;
    template <typename T> const T& Get() const;

    bool IsNumber() const noexcept;
    // The value of an integer or real kind as a double; InvalidCastException for other kinds.
    double ToDouble() const;

    // Lists and arrays, whatever their element type.
    bool IsSequence() const noexcept;
    std::size_t SequenceCount() const;              // InvalidCastException when not a list or array
    Boxed SequenceAt(std::size_t index) const;      // IndexOutOfRangeException outside the sequence
    const std::string& SequenceElementType() const; // as given when boxed

    // Records: the shared record (null when this is not a record).
    const std::shared_ptr<BoxedRecord>& AsRecord() const noexcept;
    BoxedRecord& GetRecord() const; // InvalidCastException when not a record

    // Text form with the invariant number printer: "" for null, "True"/"False", numbers as
    // ToInvariantString prints them, vectors as their ToString, lists, arrays and records as their type name.
    std::string ToString() const;

    friend bool operator==(const Boxed& a, const Boxed& b) noexcept;

private:
    using Storage =
        std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string, Vector2,
                     Vector3, Vector4, Quaternion, std::shared_ptr<const detail::BoxedSequence>,
                     std::shared_ptr<BoxedRecord>, std::shared_ptr<const detail::BoxedOther>>;

    template <typename E>
    static Boxed Sequence(std::shared_ptr<std::vector<E>> items, std::string elementTypeName, bool isArray);

    Storage value_;
};

// A record: a type name and named members in a fixed order (a serialised class or struct).
class BoxedRecord {
public:
    struct Member {
        std::string name;
        Boxed value;
    };

    explicit BoxedRecord(std::string typeName) : typeName_(std::move(typeName)) {}

    const std::string& TypeName() const noexcept { return typeName_; }
    const std::vector<Member>& Members() const noexcept { return members_; }
    std::size_t MemberCount() const noexcept { return members_.size(); }

    bool Has(std::string_view name) const noexcept { return Find(name) != nullptr; }
    const Boxed* Find(std::string_view name) const noexcept;
    Boxed* Find(std::string_view name) noexcept;
    // KeyNotFoundException naming the record type and the member when there is no such member.
    const Boxed& Get(std::string_view name) const;
    // Replaces the member's value, or appends a new member at the end.
    void Set(std::string_view name, Boxed value);

private:
    std::string typeName_;
    std::vector<Member> members_;
};

namespace detail {

template <typename T> class BoxedSequenceOf final : public BoxedSequence {
public:
    BoxedSequenceOf(std::shared_ptr<std::vector<T>> items, std::string elementTypeName, bool isArray)
        : BoxedSequence(std::move(elementTypeName), isArray), items_(std::move(items)) {}

    const std::type_info& VectorType() const noexcept override { return typeid(std::vector<T>); }
    const void* Identity() const noexcept override { return items_.get(); }
    std::size_t Count() const noexcept override { return items_->size(); }
    Boxed At(std::size_t index) const override {
        if (index >= items_->size()) {
            throw IndexOutOfRangeException();
        }
        return Boxed::From(static_cast<T>((*items_)[index]), ElementTypeName());
    }
    const std::shared_ptr<std::vector<T>>& Items() const noexcept { return items_; }

private:
    std::shared_ptr<std::vector<T>> items_;
};

template <typename T> class BoxedOtherOf final : public BoxedOther {
public:
    BoxedOtherOf(T value, std::string typeName) : BoxedOther(std::move(typeName)), value_(std::move(value)) {}

    const std::type_info& ValueType() const noexcept override { return typeid(T); }
    bool Equals(const BoxedOther& other) const override {
        if (&other == this) {
            return true;
        }
        if constexpr (std::equality_comparable<T>) {
            if (other.ValueType() == typeid(T)) {
                return value_ == static_cast<const BoxedOtherOf&>(other).value_;
            }
        }
        return false;
    }
    std::string ToString() const override {
        if constexpr (requires(const T& v) {
                          { v.ToString() } -> std::convertible_to<std::string>;
                      }) {
            return value_.ToString();
        } else {
            return TypeName();
        }
    }
    const T& Value() const noexcept { return value_; }

private:
    T value_;
};

template <typename T>
inline constexpr bool IsBoxedScalar =
    std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> ||
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
    std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> ||
    std::is_same_v<T, Quaternion>;

} // namespace detail

template <typename E>
Boxed Boxed::Sequence(std::shared_ptr<std::vector<E>> items, std::string elementTypeName, bool isArray) {
    if (!items) {
        return Boxed();
    }
    if (elementTypeName.empty()) {
        throw ArgumentException("A list of a type without a boxed type name needs the element type name.",
                                "elementTypeName");
    }
    Boxed boxed;
    boxed.value_ = std::shared_ptr<const detail::BoxedSequence>(
        std::make_shared<detail::BoxedSequenceOf<E>>(std::move(items), std::move(elementTypeName), isArray));
    return boxed;
}

template <typename E> Boxed Boxed::List(std::shared_ptr<std::vector<E>> items, std::string elementTypeName) {
    return Sequence(std::move(items), std::move(elementTypeName), false);
}

template <typename E> Boxed Boxed::Array(std::shared_ptr<std::vector<E>> items, std::string elementTypeName) {
    return Sequence(std::move(items), std::move(elementTypeName), true);
}

template <typename T> Boxed Boxed::Wrap(T value, std::string typeName) {
    if (typeName.empty()) {
        throw ArgumentException("A wrapped value needs a type name.", "typeName");
    }
    Boxed boxed;
    boxed.value_ = std::shared_ptr<const detail::BoxedOther>(
        std::make_shared<detail::BoxedOtherOf<T>>(std::move(value), std::move(typeName)));
    return boxed;
}

template <typename T> Boxed Boxed::From(T value, std::string typeName) {
    if constexpr (std::is_same_v<T, Boxed>) {
        return value;
    } else if constexpr (detail::IsBoxedScalar<T> || std::is_same_v<T, std::shared_ptr<BoxedRecord>>) {
        return Boxed(std::move(value));
    } else if constexpr (detail::IsSharedVector<T>::value) {
        using E = typename detail::IsSharedVector<T>::Element;
        return List(std::move(value),
                    typeName.empty() ? std::string(BoxedTypeNameOf<E>()) : std::move(typeName));
    } else {
        return Wrap(std::move(value), std::move(typeName));
    }
}

template <typename T> const T* Boxed::As() const noexcept {
    if constexpr (detail::IsBoxedScalar<T> || std::is_same_v<T, std::shared_ptr<BoxedRecord>>) {
        return std::get_if<T>(&value_);
    } else if constexpr (detail::IsSharedVector<T>::value) {
        using E = typename detail::IsSharedVector<T>::Element;
        const auto* sequence = std::get_if<std::shared_ptr<const detail::BoxedSequence>>(&value_);
        if (sequence == nullptr || (*sequence)->VectorType() != typeid(std::vector<E>)) {
            return nullptr;
        }
        return &static_cast<const detail::BoxedSequenceOf<E>&>(**sequence).Items();
    } else {
        const auto* other = std::get_if<std::shared_ptr<const detail::BoxedOther>>(&value_);
        if (other == nullptr || (*other)->ValueType() != typeid(T)) {
            return nullptr;
        }
        return &static_cast<const detail::BoxedOtherOf<T>&>(**other).Value();
    }
}

template <typename T> const T& Boxed::Get() const {
    if (const T* value = As<T>()) {
        return *value;
    }
    std::string target(BoxedTypeNameOf<T>());
    if (target.empty()) {
        if constexpr (detail::IsSharedVector<T>::value) {
            using E = typename detail::IsSharedVector<T>::Element;
            const std::string_view element = BoxedTypeNameOf<E>();
            target =
                "List<" + (element.empty() ? detail::UnboxedTypeName(typeid(E)) : std::string(element)) + ">";
        } else if constexpr (std::is_same_v<T, std::shared_ptr<BoxedRecord>>) {
            target = "Record";
        } else {
            target = detail::UnboxedTypeName(typeid(T));
        }
    }
    if (IsNull()) {
        detail::ThrowBoxedNull(target);
    }
    detail::ThrowBoxedCast(TypeName(), target);
}

} // namespace engine
