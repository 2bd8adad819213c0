// Field kinds of storable classes: detection by C++ type and untyped access.
#include "framework/saving/StorableField.h"

#include "engine/core/Errors.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "framework/saving/SaveValues.h"

#include <memory>
#include <string>
#include <vector>

namespace quorvel::Saving::Runtime {
namespace {

// Moves the fields of storable classes between raw memory and untyped values. StorableFieldKindOf
// turns a field's C++ type into a kind; GetFieldValue and SetFieldValue switch on that kind to
// cast a bare pointer back to the real type. The kind must therefore come from the field's own
// type, since a mismatch is undefined behaviour that nothing here can detect. Lists are copied in
// both directions, so a field and a boxed list never share items. No state is kept between calls.
template <class T> engine::Boxed BoxList(const void* field) {
    return engine::Boxed::List(std::make_shared<std::vector<T>>(*static_cast<const std::vector<T>*>(field)));
}

// Replaces all items of the field with a copy of the boxed list. The item type must match exactly:
// a boxed list of std::int32_t given to an Int64List field throws. The check comes before the
// assignment, so a rejected value leaves the field as it was.
template <class T> void SetList(void* field, const engine::Boxed& value, StorableFieldKind kind) {
    const auto* list = value.As<std::shared_ptr<std::vector<T>>>();
    // Two cases are refused: the box holds something other than this list type, or it holds the
    // right pointer type but that pointer is empty and could not be dereferenced below.
    if (list == nullptr || !*list)
        throw engine::ArgumentException("Object of type '" + value.TypeName() +
                                        "' cannot be converted to type '" +
                                        std::string(StorableFieldKindName(kind)) + "'.");
    *static_cast<std::vector<T>*>(field) = **list;
}

// Even a widening conversion is refused: a boxed std::int32_t 5 offered to an Int64 field throws
// instead of being stored as 5. As in SetList, the field is untouched when this throws.
template <class T> void SetScalar(void* field, const engine::Boxed& value, StorableFieldKind kind) {
    const T* scalar = value.As<T>();
    if (scalar == nullptr)
        throw engine::ArgumentException("Object of type '" + value.TypeName() +
                                        "' cannot be converted to type '" +
                                        std::string(StorableFieldKindName(kind)) + "'.");
    *static_cast<T*>(field) = *scalar;
}

} // namespace

// Compares exact types, so size alone is not enough: where std::int64_t is long, a long long field
// yields nullopt. A new kind needs a test here and a case in each of the three switches below.
std::optional<StorableFieldKind> StorableFieldKindOf(std::type_index type) {
    using K = StorableFieldKind;
    if (type == typeid(bool))
        return K::Bool;
    if (type == typeid(std::int32_t))
        return K::Int32;
    if (type == typeid(std::int64_t))
        return K::Int64;
    if (type == typeid(float))
        return K::Single;
    if (type == typeid(double))
        return K::Double;
    if (type == typeid(std::string))
        return K::String;
    if (type == typeid(engine::Vector3))
        return K::Vector3;
    if (type == typeid(engine::Vector3Int))
        return K::Vector3Int;
    if (type == typeid(engine::Quaternion))
        return K::Quaternion;
    if (type == typeid(std::vector<bool>))
        return K::BoolList;
    if (type == typeid(std::vector<std::int32_t>))
        return K::Int32List;
    if (type == typeid(std::vector<std::int64_t>))
        return K::Int64List;
    if (type == typeid(std::vector<float>))
        return K::SingleList;
    if (type == typeid(std::vector<double>))
        return K::DoubleList;
    if (type == typeid(std::vector<std::string>))
        return K::StringList;
    return std::nullopt;
}

// These names go into the error texts of SetList and SetScalar. They are string literals, so the
// returned view stays valid for the whole run.
std::string_view StorableFieldKindName(StorableFieldKind kind) {
    switch (kind) {
    case StorableFieldKind::Bool:
        return "Boolean";
    case StorableFieldKind::Int32:
        return "Int32";
    case StorableFieldKind::Int64:
        return "Int64";
    case StorableFieldKind::Single:
        return "Single";
    case StorableFieldKind::Double:
        return "Double";
    case StorableFieldKind::String:
        return "String";
    case StorableFieldKind::Vector3:
        return "Vector3";
    case StorableFieldKind::Vector3Int:
        return "Vector3Int";
    case StorableFieldKind::Quaternion:
        return "Quaternion";
    case StorableFieldKind::BoolList:
        return "List<Boolean>";
    case StorableFieldKind::Int32List:
        return "List<Int32>";
    case StorableFieldKind::Int64List:
        return "List<Int64>";
    case StorableFieldKind::SingleList:
        return "List<Single>";
    case StorableFieldKind::DoubleList:
        return "List<Double>";
    case StorableFieldKind::StringList:
        return "List<String>";
    }
    // Every enumerator returns above, so only a value cast from some other number gets here.
    return "?";
}

// The cast in each case decides which type the box will hold, and SetFieldValue later accepts only
// that same type for the kind.
engine::Boxed GetFieldValue(StorableFieldKind kind, const void* field) {
    switch (kind) {
    case StorableFieldKind::Bool:
        return *static_cast<const bool*>(field);
    case StorableFieldKind::Int32:
        return *static_cast<const std::int32_t*>(field);
    case StorableFieldKind::Int64:
        return *static_cast<const std::int64_t*>(field);
    case StorableFieldKind::Single:
        return *static_cast<const float*>(field);
    case StorableFieldKind::Double:
        return *static_cast<const double*>(field);
    case StorableFieldKind::String:
        return *static_cast<const std::string*>(field);
    case StorableFieldKind::Vector3:
        return *static_cast<const engine::Vector3*>(field);
    case StorableFieldKind::Vector3Int:
        // The box made here has to answer to As<engine::Vector3Int>(), because SetScalar reads it
        // that way when the value is written back.
        return BoxVector3Int(*static_cast<const engine::Vector3Int*>(field));
    case StorableFieldKind::Quaternion:
        return *static_cast<const engine::Quaternion*>(field);
    case StorableFieldKind::BoolList:
        // The packed std::vector<bool> needs no path of its own, because BoxList copies the whole
        // vector and never takes the address of an item.
        return BoxList<bool>(field);
    case StorableFieldKind::Int32List:
        return BoxList<std::int32_t>(field);
    case StorableFieldKind::Int64List:
        return BoxList<std::int64_t>(field);
    case StorableFieldKind::SingleList:
        return BoxList<float>(field);
    case StorableFieldKind::DoubleList:
        return BoxList<double>(field);
    case StorableFieldKind::StringList:
        return BoxList<std::string>(field);
    }
    // For a number that is no enumerator the field is not read and the result is a
    // default-constructed box.
    return {};
}

// The template argument picks the type to write, while `kind` is passed on only to name the target
// in the error text, so the two must agree in each case. A number that is no enumerator matches no
// case and leaves the field unchanged without an error.
void SetFieldValue(StorableFieldKind kind, void* field, const engine::Boxed& value) {
    switch (kind) {
    case StorableFieldKind::Bool:
        return SetScalar<bool>(field, value, kind);
    case StorableFieldKind::Int32:
        return SetScalar<std::int32_t>(field, value, kind);
    case StorableFieldKind::Int64:
        return SetScalar<std::int64_t>(field, value, kind);
    case StorableFieldKind::Single:
        return SetScalar<float>(field, value, kind);
    case StorableFieldKind::Double:
        return SetScalar<double>(field, value, kind);
    case StorableFieldKind::String:
        // Has to come before SetScalar, which finds no std::string in a null box and would throw.
        // Text is the only kind with this exception: null for a number, a vector or a list is an
        // error.
        if (value.IsNull()) {
            static_cast<std::string*>(field)->clear();
            return;
        }
        return SetScalar<std::string>(field, value, kind);
    case StorableFieldKind::Vector3:
        return SetScalar<engine::Vector3>(field, value, kind);
    case StorableFieldKind::Vector3Int:
        return SetScalar<engine::Vector3Int>(field, value, kind);
    case StorableFieldKind::Quaternion:
        return SetScalar<engine::Quaternion>(field, value, kind);
    case StorableFieldKind::BoolList:
        return SetList<bool>(field, value, kind);
    case StorableFieldKind::Int32List:
        return SetList<std::int32_t>(field, value, kind);
    case StorableFieldKind::Int64List:
        return SetList<std::int64_t>(field, value, kind);
    case StorableFieldKind::SingleList:
        return SetList<float>(field, value, kind);
    case StorableFieldKind::DoubleList:
        return SetList<double>(field, value, kind);
    case StorableFieldKind::StringList:
        return SetList<std::string>(field, value, kind);
    }
}

} // namespace quorvel::Saving::Runtime
