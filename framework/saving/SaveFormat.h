// Internals shared by the save writer and reader: the item types of lists and arrays, the runtime's list
// class names, and the storable classes' declared layout. Not part of the public API.
#pragma once

#include "engine/core/TypeRegistry.h"
#include "framework/saving/StorableField.h"
#include "framework/saving/nrbf/Enumerations.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace quorvel::Saving::Runtime::Format {

using Nrbf::BinaryType;
using Nrbf::PrimitiveType;
using Nrbf::RecordType;

// Items of lists and arrays that save files hold.
enum class Item : std::uint8_t { Boolean, Int32, Int64, Single, Double, String };
inline constexpr int kItemCount = 6;

// The C++ type of an item: f(std::type_identity<T>{}) with T bool, std::int32_t, std::int64_t, float, double
// or std::string; returns what f returns. One switch for everything typed by item (vectors made, copied,
// resized, boxed, written).
template <class F> decltype(auto) VisitItem(Item item, F&& f) {
    switch (item) {
    case Item::Boolean:
        return f(std::type_identity<bool>{});
    case Item::Int32:
        return f(std::type_identity<std::int32_t>{});
    case Item::Int64:
        return f(std::type_identity<std::int64_t>{});
    case Item::Single:
        return f(std::type_identity<float>{});
    case Item::Double:
        return f(std::type_identity<double>{});
    case Item::String:
        break;
    }
    return f(std::type_identity<std::string>{});
}

// "Boolean", "Int32", ... (also the element type names of Boxed lists).
std::string_view ItemName(Item item);
std::optional<Item> ItemOfName(std::string_view boxedElementName);
// The wire type of a value item (not String).
PrimitiveType PrimitiveOf(Item item);
std::optional<Item> ItemOfPrimitive(PrimitiveType type);
std::size_t ItemSize(Item item);

// "System.Collections.Generic.List`1[[System.Int32, mscorlib, ...]]".
const std::string& ListClassName(Item item);
// The item of a list class name (any runtime library version), nullopt for other classes.
std::optional<Item> ItemOfListClass(std::string_view className);

// One declared field of a storable class, as a member of its class record.
struct StorableMember {
    const engine::FieldInfo* field;
    StorableFieldKind kind;
};
// The storable fields of a declared AdaptableClass type, in declaration order (inherited first).
// SerializationException (writing) naming a field of a type that cannot be stored.
const std::vector<StorableMember>& StorableMembers(const engine::TypeInfo& type);
// The declared storable class of a full name, or null (undeclared, abstract, or not an AdaptableClass).
const engine::TypeInfo* FindStorableType(std::string_view fullName);

// Field kinds by their place in the file.
bool IsPrimitiveField(StorableFieldKind kind);
PrimitiveType PrimitiveOfField(StorableFieldKind kind);
bool IsListField(StorableFieldKind kind);
Item ItemOfListField(StorableFieldKind kind);
bool IsStructField(StorableFieldKind kind); // Vector3, Vector3Int, Quaternion
std::string_view StructTypeOfField(StorableFieldKind kind);

} // namespace quorvel::Saving::Runtime::Format
