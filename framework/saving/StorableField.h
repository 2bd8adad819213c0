// The field types a storable class (AdaptableClass) may declare, and how the serializer and the adapted
// defaults read and write them through the untyped value.
//
// | C++ field type                                      | in the file                      |
// |-----------------------------------------------------|----------------------------------|
// | bool, int32_t, int64_t, float, double               | Boolean, Int32, Int64, Single, Double |
// | std::string                                         | String                           |
// | engine::Vector3, engine::Vector3Int, engine::Quaternion | engine.Vector3 / ... (inline, through the
// surrogates) | | std::vector of bool, int32_t, int64_t, float, double, std::string | List`1 of that type |
#pragma once

#include "engine/core/Boxed.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <typeindex>

namespace quorvel::Saving::Runtime {

enum class StorableFieldKind : std::uint8_t {
    Bool,
    Int32,
    Int64,
    Single,
    Double,
    String,
    Vector3,
    Vector3Int,
    Quaternion,
    BoolList,
    Int32List,
    Int64List,
    SingleList,
    DoubleList,
    StringList,
};

// The kind of a C++ field type, or nullopt when such a field cannot be stored.
std::optional<StorableFieldKind> StorableFieldKindOf(std::type_index cppType);
// "Int32", "List<String>", "Vector3".
std::string_view StorableFieldKindName(StorableFieldKind kind);

// The field's value as an untyped value (lists as a new list holding a copy of the items).
engine::Boxed GetFieldValue(StorableFieldKind kind, const void* field);
// Stores an untyped value of exactly the field's type (lists: a list of the same item type, copied; text
// also accepts null, as empty). engine::ArgumentException "Object of type 'Int32' cannot be converted to
// type 'Single'." otherwise.
void SetFieldValue(StorableFieldKind kind, void* field, const engine::Boxed& value);

} // namespace quorvel::Saving::Runtime
