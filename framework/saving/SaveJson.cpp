// Save graphs to JSON.
#include "framework/saving/SaveJson.h"

#include "framework/saving/AdaptableClass.h"
#include "framework/saving/SaveFormat.h"
#include "framework/saving/SaveSerializer.h"
#include "framework/saving/SaveValues.h"

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace quorvel::Saving::Runtime {
namespace {

using Json = nlohmann::ordered_json;
using Format::Item;

// The shortest decimal that reads back to the same real, as a JSON number (non-finite values as text).
template <class T> Json Real(T value) {
    // NaN and the infinities have no JSON number, so they leave as text before to_chars is
    // reached.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char text[64];
    // to_chars writes the shortest form for T itself: the float 0.1f gives "0.1", which strtod
    // turns into the double 0.1. Converting the float directly would print as 0.10000000149011612.
    const auto result = std::to_chars(text, text + sizeof text, value);
    *result.ptr = '\0';
    return std::strtod(text, nullptr);
}

template <class T> Json Items(const std::vector<T>& items) {
    Json out = Json::array();
    for (const auto& item : items) {
        // Reals go through Real for their short form. The cast in the other branch gives push_back
        // a plain value even for vector<bool>, whose elements may be read as proxies.
        if constexpr (std::is_floating_point_v<T>)
            out.push_back(Real(static_cast<T>(item)));
        else
            out.push_back(static_cast<T>(item));
    }
    return out;
}

// Arrays and lists hold the same kind of vector and differ just in the label: three Int32 items
// become {"Int32[]": [1, 2, 3]} or {"List<Int32>": [1, 2, 3]}.
Json Sequence(const engine::Boxed& value) {
    const bool array = value.Kind() == engine::BoxedKind::Array;
    const auto item = Format::ItemOfName(value.SequenceElementType());
    if (!item)
        throw SerializationException("A sequence of '" + value.SequenceElementType() + "' is not storable.");
    // VisitItem turns the item into the C++ type T, which has to match the vector in the Boxed for
    // Get to find it.
    Json items = Format::VisitItem(*item, [&]<class T>(std::type_identity<T>) {
        return Items(*value.Get<std::shared_ptr<std::vector<T>>>());
    });
    const std::string name(Format::ItemName(*item));
    return Json{{array ? name + "[]" : "List<" + name + ">", std::move(items)}};
}

Json Storable(const AdaptableClass& object) {
    // Gives the object's own class and the address its fields are counted from, not those of the
    // AdaptableClass base.
    const auto [type, self] = engine::DynamicInstance(&object);
    Json out = Json::object();
    // Put in first because ordered_json keeps the order of insertion, so the class name leads its
    // fields.
    out["$type"] = type->Name();
    for (const Format::StorableMember& member : Format::StorableMembers(*type))
        out[member.field->Name()] =
            SaveToJson(GetFieldValue(member.kind, type->FieldAddress(*member.field, self)));
    return out;
}

} // namespace

// Follows containers and storable objects by recursion, so the graph has to be free of cycles; the
// reader's CheckGraph makes sure of that for graphs it returns.
Json SaveToJson(const engine::Boxed& value) {
    switch (value.Kind()) {
    case engine::BoxedKind::Null:
        return nullptr;
    case engine::BoxedKind::Bool:
        return value.Get<bool>();
    case engine::BoxedKind::Int32:
        return value.Get<std::int32_t>();
    case engine::BoxedKind::Int64:
        // A braced list holding one text-and-value pair becomes a JSON object with that key, here
        // {"Int64": 7}.
        return Json{{"Int64", value.Get<std::int64_t>()}};
    case engine::BoxedKind::Float:
        return Json{{"Single", Real(value.Get<float>())}};
    case engine::BoxedKind::Double:
        return Json{{"Double", Real(value.Get<double>())}};
    case engine::BoxedKind::Text:
        return value.Get<std::string>();
    case engine::BoxedKind::Vector3: {
        const auto v = value.Get<engine::Vector3>();
        return Json{{"Vector3", Json::array({Real(v.x), Real(v.y), Real(v.z)})}};
    }
    case engine::BoxedKind::Quaternion: {
        const auto q = value.Get<engine::Quaternion>();
        return Json{{"Quaternion", Json::array({Real(q.x), Real(q.y), Real(q.z), Real(q.w)})}};
    }
    default:
        break;
    }
    // The types from here on have no case in the switch and are told apart by what the Boxed
    // holds.
    if (const auto* cell = value.As<engine::Vector3Int>())
        return Json{{"Vector3Int", Json::array({cell->x, cell->y, cell->z})}};
    if (const auto* entries = AsEntries(value)) {
        Json out = Json::array();
        for (const AdaptableSaveEntry& entry : **entries)
            out.push_back(Json{{"key", entry.key}, {"value", SaveToJson(entry.value)}});
        return out;
    }
    if (const auto* saves = AsMemberSaves(value)) {
        Json out = Json::array();
        for (const auto& save : **saves)
            out.push_back(Json{{"guid", save.guid}, {"data", SaveToJson(save.data)}});
        return out;
    }
    // Taken before IsSequence, because Sequence knows just the six item types and would throw for
    // elements that are Boxed.
    if (const auto* objects = value.As<std::shared_ptr<std::vector<engine::Boxed>>>()) {
        Json items = Json::array();
        for (const engine::Boxed& item : **objects)
            items.push_back(SaveToJson(item));
        return Json{{"Object[]", std::move(items)}};
    }
    // A null object pointer is not followed; the value goes on to the checks below.
    if (const auto* object = value.As<std::shared_ptr<AdaptableClass>>(); object != nullptr && *object)
        return Storable(**object);
    if (value.IsSequence())
        return Sequence(value);
    throw SerializationException("A value of type '" + value.TypeName() + "' is not storable.");
}

} // namespace quorvel::Saving::Runtime
