// Item types, list class names and storable layouts shared by the save writer and reader.
#include "framework/saving/SaveFormat.h"

#include "framework/saving/AdaptableClass.h"
#include "framework/saving/SaveSerializer.h"
#include "framework/saving/nrbf/ShapeBuilder.h"

#include <array>
#include <unordered_map>

namespace quorvel::Saving::Runtime::Format {
namespace {

// Holds the fixed tables and switches by which the save writer and reader agree on item types,
// list class names and field kinds. An Item is the hub: names, wire types, byte sizes and list
// classes are all mapped to or from it. Storable classes are looked up in the type registry by
// FindStorableType, and StorableMembers turns their declared fields into a cached list. The names
// here stand in the order of the Item enum, since an Item's number is used as the index.
constexpr std::array<std::string_view, kItemCount> kItemNames = {"Boolean", "Int32",  "Int64",
                                                                 "Single",  "Double", "String"};

} // namespace

std::string_view ItemName(Item item) {
    return kItemNames[static_cast<std::size_t>(item)];
}

std::optional<Item> ItemOfName(std::string_view name) {
    for (int i = 0; i < kItemCount; ++i)
        if (kItemNames[static_cast<std::size_t>(i)] == name)
            return static_cast<Item>(i);
    return std::nullopt;
}

// String leaves the switch by break and takes the return below it, so a value outside the enum
// would also come out as String.
PrimitiveType PrimitiveOf(Item item) {
    switch (item) {
    case Item::Boolean:
        return PrimitiveType::Boolean;
    case Item::Int32:
        return PrimitiveType::Int32;
    case Item::Int64:
        return PrimitiveType::Int64;
    case Item::Single:
        return PrimitiveType::Single;
    case Item::Double:
        return PrimitiveType::Double;
    case Item::String:
        break;
    }
    return PrimitiveType::String;
}

std::optional<Item> ItemOfPrimitive(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean:
        return Item::Boolean;
    case PrimitiveType::Int32:
        return Item::Int32;
    case PrimitiveType::Int64:
        return Item::Int64;
    case PrimitiveType::Single:
        return Item::Single;
    case PrimitiveType::Double:
        return Item::Double;
    case PrimitiveType::String:
        return Item::String;
    default:
        return std::nullopt;
    }
}

// Bytes one item takes in a primitive array. Strings have no fixed size; the 1 is a filler, and
// the reader turns String away before it asks.
std::size_t ItemSize(Item item) {
    switch (item) {
    case Item::Boolean:
        return 1;
    case Item::Int32:
    case Item::Single:
        return 4;
    case Item::Int64:
    case Item::Double:
        return 8;
    case Item::String:
        break;
    }
    return 1;
}

// The names are built once, on the first call, and handed out by reference from then on.
const std::string& ListClassName(Item item) {
    static const std::array<std::string, kItemCount> names = [] {
        std::array<std::string, kItemCount> made;
        for (int i = 0; i < kItemCount; ++i)
            made[static_cast<std::size_t>(i)] =
                Nrbf::ListClassName("System." + std::string(kItemNames[static_cast<std::size_t>(i)]));
        return made;
    }();
    return names[static_cast<std::size_t>(item)];
}

// Parses "…List`1[[System.Int32, mscorlib, …]]": the prefix goes, the text up to the first comma
// ("Int32") is the item, and the library after it has to start with mscorlib, whatever version
// follows.
std::optional<Item> ItemOfListClass(std::string_view name) {
    constexpr std::string_view prefix = "System.Collections.Generic.List`1[[System.";
    if (!name.starts_with(prefix) || !name.ends_with("]]"))
        return std::nullopt;
    const std::string_view rest = name.substr(prefix.size());
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    // Leaves out the comma and the closing "]]". For a rest of "Int32, mscorlib]]" (17 characters,
    // comma at 5) this takes 9 characters from 6 on, " mscorlib".
    const std::string_view library = rest.substr(comma + 1, rest.size() - comma - 3);
    if (library.find_first_not_of(' ') == std::string_view::npos ||
        !library.substr(library.find_first_not_of(' ')).starts_with("mscorlib"))
        return std::nullopt;
    return ItemOfName(rest.substr(0, comma));
}

const std::vector<StorableMember>& StorableMembers(const engine::TypeInfo& type) {
    struct Cached {
        std::uint64_t generation = 0;
        std::vector<StorableMember> members;
    };
    // Keyed by the type's address. References to mapped values survive a rehash, so a returned
    // list stays put while other types are added, until its own entry is rebuilt.
    static std::unordered_map<const engine::TypeInfo*, Cached> cache;
    Cached& cached = cache[&type];
    const std::uint64_t generation = engine::TypeRegistry::Generation();
    // Rebuilds when the registry has changed since the list was made. The second test catches a
    // new entry when the registry's generation is itself 0, the value a new entry starts with.
    if (cached.generation != generation || (cached.members.empty() && !type.Fields().empty())) {
        std::vector<StorableMember> members;
        for (const engine::FieldInfo* field : type.Fields()) {
            const auto kind = StorableFieldKindOf(field->Type().CppType());
            if (!kind)
                throw SerializationException("Field '" + field->Name() + "' of '" + type.Name() +
                                             "' cannot be stored: " + field->Type().Describe() +
                                             " is not a storable field type.");
            members.push_back({field, *kind});
        }
        // Stored after the loop has passed, so a field that cannot be stored throws without
        // leaving half a list in the cache.
        cached.members = std::move(members);
        cached.generation = generation;
    }
    return cached.members;
}

// AdaptableClass itself is refused as well as abstract types and enums, so a result is a concrete
// class derived from it.
const engine::TypeInfo* FindStorableType(std::string_view fullName) {
    const engine::TypeInfo* type = engine::TypeRegistry::Find(fullName);
    if (type == nullptr || type->IsAbstract() || type->IsEnum() ||
        !type->IsAssignableTo(engine::TypeRegistry::Of<AdaptableClass>()) ||
        type == &engine::TypeRegistry::Of<AdaptableClass>())
        return nullptr;
    return type;
}

// Relies on the order of StorableFieldKind: the primitive kinds come first and end with Double.
// IsListField relies on the lists being last, from BoolList on, so a new kind has to be placed
// with both tests in mind.
bool IsPrimitiveField(StorableFieldKind kind) {
    return kind <= StorableFieldKind::Double;
}

PrimitiveType PrimitiveOfField(StorableFieldKind kind) {
    switch (kind) {
    case StorableFieldKind::Bool:
        return PrimitiveType::Boolean;
    case StorableFieldKind::Int32:
        return PrimitiveType::Int32;
    case StorableFieldKind::Int64:
        return PrimitiveType::Int64;
    case StorableFieldKind::Single:
        return PrimitiveType::Single;
    case StorableFieldKind::Double:
        return PrimitiveType::Double;
    default:
        return PrimitiveType::Null;
    }
}

bool IsListField(StorableFieldKind kind) {
    return kind >= StorableFieldKind::BoolList;
}

// Ask IsListField first: any kind without a case here, list or not, comes out as String.
Item ItemOfListField(StorableFieldKind kind) {
    switch (kind) {
    case StorableFieldKind::BoolList:
        return Item::Boolean;
    case StorableFieldKind::Int32List:
        return Item::Int32;
    case StorableFieldKind::Int64List:
        return Item::Int64;
    case StorableFieldKind::SingleList:
        return Item::Single;
    case StorableFieldKind::DoubleList:
        return Item::Double;
    default:
        return Item::String;
    }
}

bool IsStructField(StorableFieldKind kind) {
    return kind == StorableFieldKind::Vector3 || kind == StorableFieldKind::Vector3Int ||
           kind == StorableFieldKind::Quaternion;
}

std::string_view StructTypeOfField(StorableFieldKind kind) {
    switch (kind) {
    case StorableFieldKind::Vector3:
        return "engine.Vector3";
    case StorableFieldKind::Vector3Int:
        return "engine.Vector3Int";
    case StorableFieldKind::Quaternion:
        return "engine.Quaternion";
    default:
        return {};
    }
}

} // namespace quorvel::Saving::Runtime::Format
