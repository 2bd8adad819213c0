// The built-in field adapters: booleans, integers of every width, reals, text, declared enumerations and
// classes held by value, std::vector, std::array and fixed arrays, and owned polymorphic values
// (std::unique_ptr / std::shared_ptr of a base, stored with "$type"). Included by TypeRegistry.h.
#pragma once

#include "engine/core/Field.h"
#include "engine/core/Serialization.h"
#include "engine/core/TypeRegistry.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine {

namespace detail {

// Connects C++ field types to the type-erased FieldType interface. FieldTypeOf<T> hands out the
// one AdaptedFieldType<T>, which casts the void pointer back to T and forwards to FieldAdapter<T>.
// List and array adapters go through FieldTypeOf again for their items, so nested types recurse
// until they reach a plain value, a declared class or an owned pointer. Declared classes are
// handed to the registry's field functions, while owned pointers first look up the dynamic type.
// List items are read and written inside a FieldScope, so a message names the index that failed.
template <class T>
concept Reflected = ReflectAccess<T>::value;

// Detects the optional Copy of an adapter. One whose signature does not accept these arguments
// counts as absent, without a compile error, and plain assignment is used instead.
template <class T>
concept AdapterHasCopy = requires(T& dst, const T& src, const CopyContext& ctx) {
    FieldAdapter<T>::Copy(dst, src, ctx);
};

// The same detection for VisitReferences. Without a matching one the type counts as holding no
// references, so an adapter for a type that does hold some must define it or the visitor is not
// told of them.
template <class T>
concept AdapterHasVisit = requires(T& value, const ReferenceVisitor& visit) {
    FieldAdapter<T>::VisitReferences(value, visit);
};

// The void pointers must address an object of exactly type T: a static_cast from void* neither
// checks the type nor adjusts the address, so a pointer to a derived object is not a valid
// argument.
template <class T> class AdaptedFieldType final : public FieldType {
public:
    std::type_index CppType() const override { return std::type_index(typeid(T)); }
    std::string Describe() const override { return FieldAdapter<T>::Describe(); }
    void Read(void* value, const Json& json, ReadContext& ctx) const override {
        FieldAdapter<T>::Read(*static_cast<T*>(value), json, ctx);
    }
    Json Write(const void* value, WriteContext& ctx) const override {
        return FieldAdapter<T>::Write(*static_cast<const T*>(value), ctx);
    }
    void Copy(void* dst, const void* src, const CopyContext& ctx) const override {
        // The branch not taken is discarded at compile time, so the assignment is not compiled for
        // a T whose adapter has Copy. That is what lets move-only types such as std::unique_ptr,
        // and built-in arrays, be fields.
        if constexpr (AdapterHasCopy<T>) {
            FieldAdapter<T>::Copy(*static_cast<T*>(dst), *static_cast<const T*>(src), ctx);
        } else {
            *static_cast<T*>(dst) = *static_cast<const T*>(src);
        }
    }
    void VisitReferences(void* value, const ReferenceVisitor& visit) const override {
        if constexpr (AdapterHasVisit<T>) {
            FieldAdapter<T>::VisitReferences(*static_cast<T*>(value), visit);
        } else {
            (void)value;
            (void)visit;
        }
    }
};

// Shared by the enumeration adapter: names or numbers in files, names when writing.
std::int64_t ReadEnumValue(const TypeInfo& type, const Json& json, ReadContext& ctx);
Json WriteEnumValue(const TypeInfo& type, std::int64_t value);
std::string DescribeType(const TypeInfo& type);

std::int64_t ReadSignedInteger(const Json& json, std::int64_t min, std::int64_t max, ReadContext& ctx);
std::uint64_t ReadUnsignedInteger(const Json& json, std::uint64_t max, ReadContext& ctx);
double ReadReal(const Json& json, ReadContext& ctx);
Json WriteReal(double value);
Json WriteReal(float value);
bool ReadBool(const Json& json, ReadContext& ctx);
void ReadString(std::string& value, const Json& json, ReadContext& ctx);
// Checks that `json` is an array (of exactly `count` items when count is given) and returns its size;
// null reads as an empty list.
std::size_t ReadListSize(const Json& json, ReadContext& ctx, std::size_t exactCount = SIZE_MAX);

// Helpers of the owned polymorphic adapters.
template <class B> std::unique_ptr<B> ReadOwned(const Json& json, ReadContext& ctx) {
    if (json.is_null()) {
        return nullptr;
    }
    const TypeInfo& base = EnsureDeclared<B>();
    PolymorphicValue read = ReadPolymorphic(base, json, ctx);
    // The instance pointer addresses the object as its own type, while the result must address its
    // B part. With multiple inheritance the two addresses can differ, so the conversion goes
    // through the type information instead of a direct static_cast from void*.
    void* asBase = read.type->CastTo(read.instance.get(), base);
    // Ownership is given up only after the cast, so an exception before this point still frees the
    // object. The returned pointer deletes through B, which therefore needs a virtual destructor
    // whenever the value is of a derived type.
    read.instance.release();
    return std::unique_ptr<B>(static_cast<B*>(asBase));
}

template <class B> std::unique_ptr<B> CopyOwned(const B* src, const CopyContext& ctx) {
    if (src == nullptr) {
        return nullptr;
    }
    // The copy follows the dynamic type, not B, so a derived value held through a base pointer is
    // not sliced.
    auto [type, self] = DynamicInstance(src);
    if (type == nullptr) {
        // Thrown directly because a CopyContext, unlike the read and write contexts, knows no file
        // or field position to report.
        throw ContentError("cannot copy a value of undeclared type '" +
                           engine::CppTypeName(std::type_index(typeid(*src))) + "'");
    }
    // Owns the new object until the release below, so an exception from CopyFields also frees the
    // half-filled copy.
    TypeInfo::Instance made = type->Create();
    CopyFields(*type, made.get(), self, ctx);
    void* asBase = type->CastTo(made.get(), TypeRegistry::Of<B>());
    made.release();
    return std::unique_ptr<B>(static_cast<B*>(asBase));
}

template <class B> Json WriteOwned(const B* value, WriteContext& ctx) {
    // Written as JSON null, which ReadOwned turns back into an empty pointer.
    if (value == nullptr) {
        return nullptr;
    }
    auto [type, self] = DynamicInstance(value);
    if (type == nullptr) {
        ctx.Fail("cannot write a value of undeclared type '" +
                 engine::CppTypeName(std::type_index(typeid(*value))) + "'");
    }
    Json out = Json::object();
    // Set before the fields because Json keeps insertion order, so the type name comes first in
    // the written object.
    out["$type"] = type->Name();
    Json fields = WriteFields(*type, self, ctx);
    // Fields are moved up beside the type name instead of being nested: fields {"x": 1} of type
    // "A.B" give {"$type": "A.B", "x": 1}.
    for (auto& [key, item] : fields.items()) {
        out[key] = std::move(item);
    }
    return out;
}

template <class B> void VisitOwned(B* value, const ReferenceVisitor& visit) {
    auto [type, self] = DynamicInstance(value);
    // An undeclared dynamic type is skipped silently here, whereas copying or writing it is an
    // error.
    if (type != nullptr) {
        engine::VisitReferences(*type, self, visit);
    }
}

} // namespace detail

// The object is created on first use, which C++ makes thread-safe, and has no data members: its
// behaviour is fixed entirely by T. Callers can therefore hold on to the reference.
template <class T> const FieldType& FieldTypeOf() {
    static const detail::AdaptedFieldType<T> type;
    return type;
}

// Declared enumerations (by name or number) and declared classes held by value.
template <class T, class Enable> struct FieldAdapter {
    // Reached only when no specialisation matches T, so an unsupported field type stops the build
    // with instructions instead of an error deep inside the registry.
    static_assert(std::is_enum_v<T> || detail::Reflected<T>,
                  "no field adapter for this type: declare the class with QV_REFLECT() and QV_TYPE, the "
                  "enumeration with QV_ENUM, or specialise engine::FieldAdapter");

    static std::string Describe() { return detail::DescribeType(EnsureDeclared<T>()); }

    static void Read(T& value, const Json& json, ReadContext& ctx) {
        if constexpr (std::is_enum_v<T>) {
            // Enumerations pass through std::int64_t whatever their underlying type, so one
            // non-template helper serves them all.
            value = static_cast<T>(detail::ReadEnumValue(TypeRegistry::Of<T>(), json, ctx));
        } else {
            // A class held by value is exactly a T, so the static type is enough to find its
            // fields and no "$type" is stored, unlike with owned pointers.
            ReadFields(EnsureDeclared<T>(), &value, json, ctx);
        }
    }
    static Json Write(const T& value, WriteContext& ctx) {
        if constexpr (std::is_enum_v<T>) {
            (void)ctx;
            return detail::WriteEnumValue(TypeRegistry::Of<T>(), static_cast<std::int64_t>(value));
        } else {
            return WriteFields(EnsureDeclared<T>(), &value, ctx);
        }
    }
    static void Copy(T& dst, const T& src, const CopyContext& ctx) {
        if constexpr (std::is_enum_v<T>) {
            (void)ctx;
            dst = src;
        } else {
            // Goes field by field instead of using T's assignment so that ctx reaches nested
            // references and can point them at the copied objects.
            CopyFields(EnsureDeclared<T>(), &dst, &src, ctx);
        }
    }
    static void VisitReferences(T& value, const ReferenceVisitor& visit) {
        if constexpr (!std::is_enum_v<T>) {
            engine::VisitReferences(EnsureDeclared<T>(), &value, visit);
        } else {
            (void)value;
            (void)visit;
        }
    }
};

template <> struct FieldAdapter<bool> {
    static std::string Describe() { return "a boolean"; }
    static void Read(bool& value, const Json& json, ReadContext& ctx) { value = detail::ReadBool(json, ctx); }
    static Json Write(bool value, WriteContext&) { return value; }
};

// The type traits count bool as integral, so it is excluded here and left to its own adapter.
// Character types do match and are stored as numbers.
template <class T>
struct FieldAdapter<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static std::string Describe() { return "an integer"; }
    static void Read(T& value, const Json& json, ReadContext& ctx) {
        if constexpr (std::is_signed_v<T>) {
            // The helper gets the range of T itself, -128 to 127 for std::int8_t, because its
            // 64-bit result is narrowed to T straight away.
            value = static_cast<T>(detail::ReadSignedInteger(json, std::numeric_limits<T>::min(),
                                                             std::numeric_limits<T>::max(), ctx));
        } else {
            // Unsigned types need a separate helper: std::uint64_t reaches 18446744073709551615,
            // which std::int64_t cannot hold.
            value = static_cast<T>(detail::ReadUnsignedInteger(json, std::numeric_limits<T>::max(), ctx));
        }
    }
    static Json Write(T value, WriteContext&) { return value; }
};

template <class T> struct FieldAdapter<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static std::string Describe() { return "a number"; }
    static void Read(T& value, const Json& json, ReadContext& ctx) {
        value = static_cast<T>(detail::ReadReal(json, ctx));
    }
    static Json Write(T value, WriteContext&) {
        // A float goes to its own overload because widening exposes its rounding: 0.1f as a double
        // prints as 0.10000000149011612.
        if constexpr (std::is_same_v<T, float>) {
            return detail::WriteReal(value);
        } else {
            return detail::WriteReal(static_cast<double>(value));
        }
    }
};

template <> struct FieldAdapter<std::string> {
    static std::string Describe() { return "a string"; }
    static void Read(std::string& value, const Json& json, ReadContext& ctx) {
        detail::ReadString(value, json, ctx);
    }
    static Json Write(const std::string& value, WriteContext&) { return value; }
};

template <class T, class A> struct FieldAdapter<std::vector<T, A>> {
    // Descriptions nest like the types, so a vector of vectors of int reads "a list of a list of
    // an integer".
    static std::string Describe() { return "a list of " + FieldAdapter<T>::Describe(); }
    static void Read(std::vector<T, A>& value, const Json& json, ReadContext& ctx) {
        // Checked before the vector is touched, so if the check throws, the old items are still
        // there.
        const std::size_t size = detail::ReadListSize(json, ctx);
        // Clearing first makes resize build every item anew, so nothing from an old item can show
        // through in the new one. T must be default-constructible for this.
        value.clear();
        value.resize(size);
        for (std::size_t i = 0; i < size; ++i) {
            ContentContext::FieldScope scope(ctx, i);
            if constexpr (std::is_same_v<T, bool>) {
                // std::vector<bool> packs its items and gives out proxies, so there is no bool to
                // point at; the item is read into a local and then assigned.
                bool item = false;
                FieldAdapter<bool>::Read(item, json[i], ctx);
                value[i] = item;
            } else {
                FieldTypeOf<T>().Read(&value[i], json[i], ctx);
            }
        }
    }
    static Json Write(const std::vector<T, A>& value, WriteContext& ctx) {
        Json out = Json::array();
        for (std::size_t i = 0; i < value.size(); ++i) {
            ContentContext::FieldScope scope(ctx, i);
            if constexpr (std::is_same_v<T, bool>) {
                // The cast turns the proxy into a real bool, so that a JSON boolean is stored.
                out.push_back(static_cast<bool>(value[i]));
            } else {
                out.push_back(FieldTypeOf<T>().Write(&value[i], ctx));
            }
        }
        return out;
    }
    static void Copy(std::vector<T, A>& dst, const std::vector<T, A>& src, const CopyContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            dst = src;
        } else {
            // Items are built anew as in Read, then filled one by one so that ctx applies to each.
            // As dst is emptied first, it must not be the same vector as src.
            dst.clear();
            dst.resize(src.size());
            for (std::size_t i = 0; i < src.size(); ++i) {
                FieldTypeOf<T>().Copy(&dst[i], &src[i], ctx);
            }
        }
    }
    static void VisitReferences(std::vector<T, A>& value, const ReferenceVisitor& visit) {
        if constexpr (!std::is_same_v<T, bool>) {
            // Iterates by reference so that a visitor that sets a slot changes the stored item,
            // not a copy of it.
            for (T& item : value) {
                FieldTypeOf<T>().VisitReferences(&item, visit);
            }
        }
    }
};

namespace detail {
// Fixed-size arrays of N items of T, stored as a list of exactly N items.
template <class T, std::size_t N> struct FixedArrayAdapter {
    static std::string Describe() {
        // For three floats this gives "a list of 3 of a number".
        return "a list of " + std::to_string(N) + " of " + FieldAdapter<T>::Describe();
    }
    static void Read(T* items, const Json& json, ReadContext& ctx) {
        // The returned size is not needed: passing N asks for exactly N items, and the loop relies
        // on that when it indexes json.
        ReadListSize(json, ctx, N);
        for (std::size_t i = 0; i < N; ++i) {
            ContentContext::FieldScope scope(ctx, i);
            // Reads over the item already in the array, whereas the vector adapter reads into
            // newly built ones.
            FieldTypeOf<T>().Read(&items[i], json[i], ctx);
        }
    }
    static Json Write(const T* items, WriteContext& ctx) {
        Json out = Json::array();
        for (std::size_t i = 0; i < N; ++i) {
            ContentContext::FieldScope scope(ctx, i);
            out.push_back(FieldTypeOf<T>().Write(&items[i], ctx));
        }
        return out;
    }
    static void Copy(T* dst, const T* src, const CopyContext& ctx) {
        for (std::size_t i = 0; i < N; ++i) {
            // Copied item by item, not as a block of memory, so that items with their own Copy,
            // such as owned pointers, are handled properly.
            FieldTypeOf<T>().Copy(&dst[i], &src[i], ctx);
        }
    }
    static void VisitReferences(T* items, const ReferenceVisitor& visit) {
        for (std::size_t i = 0; i < N; ++i) {
            FieldTypeOf<T>().VisitReferences(&items[i], visit);
        }
    }
};
} // namespace detail

template <class T, std::size_t N> struct FieldAdapter<std::array<T, N>> {
    using Fixed = detail::FixedArrayAdapter<T, N>;
    static std::string Describe() { return Fixed::Describe(); }
    static void Read(std::array<T, N>& v, const Json& json, ReadContext& ctx) {
        // Passing the bare item pointer lets std::array and built-in arrays share one
        // implementation and one file form.
        Fixed::Read(v.data(), json, ctx);
    }
    static Json Write(const std::array<T, N>& v, WriteContext& ctx) { return Fixed::Write(v.data(), ctx); }
    static void Copy(std::array<T, N>& dst, const std::array<T, N>& src, const CopyContext& ctx) {
        Fixed::Copy(dst.data(), src.data(), ctx);
    }
    static void VisitReferences(std::array<T, N>& v, const ReferenceVisitor& visit) {
        Fixed::VisitReferences(v.data(), visit);
    }
};

// For int[2][3], T is int[3] and N is 2, so the items come back to this adapter and the file holds
// a list of 2 lists of 3 integers.
template <class T, std::size_t N> struct FieldAdapter<T[N]> {
    using Fixed = detail::FixedArrayAdapter<T, N>;
    static std::string Describe() { return Fixed::Describe(); }
    static void Read(T (&v)[N], const Json& json, ReadContext& ctx) { Fixed::Read(v, json, ctx); }
    static Json Write(const T (&v)[N], WriteContext& ctx) { return Fixed::Write(v, ctx); }
    static void Copy(T (&dst)[N], const T (&src)[N], const CopyContext& ctx) { Fixed::Copy(dst, src, ctx); }
    static void VisitReferences(T (&v)[N], const ReferenceVisitor& visit) {
        Fixed::VisitReferences(v, visit);
    }
};

// An owned value of a declared class derived from B, stored as {"$type": "Full.Name", ...fields}, or null.
template <class B, class D> struct FieldAdapter<std::unique_ptr<B, D>> {
    static std::string Describe() { return "null or " + detail::DescribeType(EnsureDeclared<B>()); }
    static void Read(std::unique_ptr<B, D>& value, const Json& json, ReadContext& ctx) {
        // The old value is destroyed only once the new one has been read in full, so a failed read
        // leaves the field as it was. ReadOwned returns a pointer with the default deleter, so D
        // must be assignable from that.
        value = detail::ReadOwned<B>(json, ctx);
    }
    static Json Write(const std::unique_ptr<B, D>& value, WriteContext& ctx) {
        return detail::WriteOwned<B>(value.get(), ctx);
    }
    static void Copy(std::unique_ptr<B, D>& dst, const std::unique_ptr<B, D>& src, const CopyContext& ctx) {
        // The copy is complete before the old value of dst is destroyed, so an exception leaves
        // dst unchanged.
        dst = detail::CopyOwned<B>(src.get(), ctx);
    }
    static void VisitReferences(std::unique_ptr<B, D>& value, const ReferenceVisitor& visit) {
        detail::VisitOwned<B>(value.get(), visit);
    }
};

// As the unique_ptr form; a copy gets its own deep copy, not a share of the source's value.
template <class B> struct FieldAdapter<std::shared_ptr<B>> {
    static std::string Describe() { return "null or " + detail::DescribeType(EnsureDeclared<B>()); }
    static void Read(std::shared_ptr<B>& value, const Json& json, ReadContext& ctx) {
        // The shared pointer takes over the new object with a fresh reference count. Other holders
        // of the previous value keep it and do not see the new one.
        value = detail::ReadOwned<B>(json, ctx);
    }
    static Json Write(const std::shared_ptr<B>& value, WriteContext& ctx) {
        // Sharing is not recorded: two fields that hold the same object each write it in full, and
        // reading the file back gives two separate objects.
        return detail::WriteOwned<B>(value.get(), ctx);
    }
    static void Copy(std::shared_ptr<B>& dst, const std::shared_ptr<B>& src, const CopyContext& ctx) {
        dst = detail::CopyOwned<B>(src.get(), ctx);
    }
    static void VisitReferences(std::shared_ptr<B>& value, const ReferenceVisitor& visit) {
        // An object shared by two visited fields is visited once for each, so a visitor can meet
        // the same reference twice.
        detail::VisitOwned<B>(value.get(), visit);
    }
};

} // namespace engine

#include "engine/core/MathFields.h"
#include "engine/core/RefField.h"
