// The reference graphs of save values, the every-kind sample and file helpers of the save tests.
#include "SaveTestSupport.h"

#include "framework/saving/SaveFormat.h"
#include "framework/saving/SaveValues.h"
#include "framework/saving/nrbf/GraphWriter.h"
#include "framework/saving/nrbf/ShapeBuilder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>

using quorvel::Saving::Runtime::AdaptedValueAttribute;
using quorvel::Saving::Runtime::AdaptedValueProviderAttribute;

// Produces the expected side of the save tests: a sample value, its object graph and bytes, and a
// readable dump. The registration here makes Profile visible to reflection, with default values on
// some fields and a provider method for volume. EveryKind builds a value full of edge cases;
// GraphBuilder walks a boxed value recursively into a Graph, which WriteGraph turns into bytes,
// and Dumper walks it into text. Both walkers recognise lists, arrays and storable objects by
// address, so that one object reached twice stays one object. The remaining helpers compare byte
// vectors and read or write files.
QV_TYPE(quorvel::Saving::Runtime::Testing::Profile, "quorvel.Saving.Tests.Profile")
    .Module("quorvel.Saving.Tests")
    .Base<quorvel::Saving::Runtime::AdaptableClass>()
    .Field("name", &Self::name)
    .Attribute(AdaptedValueAttribute("Player"))
    .Field("level", &Self::level)
    .Attribute(AdaptedValueAttribute(1))
    .Field("score", &Self::score)
    .Field("volume", &Self::volume)
    .Field("ratio", &Self::ratio)
    .Field("tutorial", &Self::tutorial)
    .Attribute(AdaptedValueAttribute(true))
    .Field("spawn", &Self::spawn)
    .Field("cell", &Self::cell)
    .Field("facing", &Self::facing)
    .Field("unlocked", &Self::unlocked)
    .Field("tags", &Self::tags)
    .Method("DefaultVolume", &Self::DefaultVolume)
    .Attribute(AdaptedValueProviderAttribute("volume", &Self::DefaultVolume));

namespace quorvel::Saving::Runtime::Testing {
namespace {

using namespace Nrbf;
using Format::Item;

// Turns a boxed value into objects of one graph. An instance serves a single graph, because made_
// remembers objects that were created there.
class GraphBuilder {
public:
    explicit GraphBuilder(Graph& graph) : shapes_(graph) {}

    // Simple kinds are settled by the switch. The others are recognised by their held type, and
    // containers call this method again for their items.
    Value Of(const engine::Boxed& value) {
        switch (value.Kind()) {
        // A default-constructed Value stands for null.
        case engine::BoxedKind::Null:
            return {};
        case engine::BoxedKind::Bool:
            return value.Get<bool>();
        case engine::BoxedKind::Int32:
            return value.Get<std::int32_t>();
        case engine::BoxedKind::Int64:
            return value.Get<std::int64_t>();
        case engine::BoxedKind::Float:
            return value.Get<float>();
        case engine::BoxedKind::Double:
            return value.Get<double>();
        case engine::BoxedKind::Text:
            return Text(value.Get<std::string>());
        case engine::BoxedKind::Vector3: {
            const auto v = value.Get<engine::Vector3>();
            return Engine("Vector3", {v.x, v.y, v.z});
        }
        case engine::BoxedKind::Quaternion: {
            const auto q = value.Get<engine::Quaternion>();
            return Engine("Quaternion", {q.x, q.y, q.z, q.w});
        }
        default:
            break;
        }
        // Vector3Int has no case in the switch, so it is found by its type. Its integer components
        // give integer members, where the other two structs get float members.
        if (const auto* cell = value.As<engine::Vector3Int>())
            return Engine("Vector3Int", {cell->x, cell->y, cell->z});
        // Entries, member saves and object arrays are sequences too, so they must be tested before
        // IsSequence. Sequence handles only the item types that ItemOfName knows and would throw
        // for them.
        if (const auto* entries = AsEntries(value))
            return Shared(entries->get(), [&] {
                // This function runs only on the first visit to the list. Each entry becomes a
                // struct of its own with a key and a value, and the value may again be any
                // supported kind.
                std::vector<Value> items;
                for (const auto& entry : **entries)
                    items.push_back(Pair(AdaptableSaveEntry::TypeName, "quorvel.Saving.Runtime", "key",
                                         "value", entry.key, entry.value));
                return &shapes_.ClassArray(AdaptableSaveEntry::TypeName,
                                           LibraryOfModule("quorvel.Saving.Runtime"), items);
            });
        if (const auto* saves = AsMemberSaves(value))
            return Shared(saves->get(), [&] {
                std::vector<Value> items;
                for (const auto& save : **saves)
                    items.push_back(Pair(std::string(kMemberSaveTypeName), "quorvel.MVVM.Runtime", "guid",
                                         "data", save.guid, save.data));
                return &shapes_.ClassArray(std::string(kMemberSaveTypeName),
                                           LibraryOfModule("quorvel.MVVM.Runtime"), items);
            });
        if (const auto* objects = value.As<std::shared_ptr<std::vector<engine::Boxed>>>())
            return Shared(objects->get(), [&] {
                std::vector<Value> items;
                for (const auto& item : **objects)
                    items.push_back(Of(item));
                return &shapes_.ObjectArray(items);
            });
        if (const auto* object = value.As<std::shared_ptr<AdaptableClass>>())
            return Shared(object->get(), [&] { return &Storable(**object); });
        if (value.IsSequence())
            return Sequence(value);
        // An unsupported type stops the test here instead of producing a reference that silently
        // lacks a value.
        throw std::invalid_argument("no reference graph for " + value.TypeName());
    }

private:
    // Texts are separate objects, except the runtime's one empty string.
    Value Text(const std::string& text) {
        return text.empty() ? shapes_.Literal(text) : shapes_.String(text);
    }

    // Returns the object already made for this address, or makes it on the first visit. The key is
    // the address of the vector or object itself, not of its elements, so two empty lists stay two
    // objects. A value must not contain itself, because the slot is filled only when make returns.
    template <class Make> Value Shared(const void* key, Make make) {
        // Making the object can add further slots through nested values. A std::map keeps this
        // reference valid while it grows, which a vector or a rehashing table of flat slots would
        // not.
        auto& slot = made_[key];
        if (slot == nullptr)
            slot = make();
        return Value(*slot);
    }

    // The parameters text and data are the names of the two members, such as "guid" and "data".
    // The first is typed as a string and the second as an object, so that it can take a value of
    // any kind, null included.
    Value Pair(const std::string& type, const std::string& module, const char* text, const char* data,
               const std::string& key, const engine::Boxed& value) {
        // The chained calls run from left to right, so the struct is made first, then the key
        // text, then whatever the value needs. The objects of the graph thus come in a fixed
        // order.
        return shapes_.Struct(type, LibraryOfModule(module))
            .Add(text, MemberType::ForString(), Text(key))
            .Add(data, MemberType::ForObject(), Of(value));
    }

    // Takes the member names by position, so at most four components fit. The type of each member
    // comes from its component.
    ClassObject& Engine(const std::string& type, const std::vector<Primitive>& components) {
        static const char* const kNames[] = {"x", "y", "z", "w"};
        ClassObject& object = shapes_.Struct("engine." + type, EngineLibrary());
        for (std::size_t i = 0; i < components.size(); ++i)
            object.Add(kNames[i], MemberType::ForPrimitive(components[i].Type()), components[i]);
        return object;
    }

    // The cast matters for vector<bool>, whose elements are packed bits: Primitive receives a real
    // bool, whatever the iterator yields.
    template <class T> std::vector<Primitive> Primitives(const std::vector<T>& items) {
        std::vector<Primitive> out;
        for (const auto& item : items)
            out.emplace_back(static_cast<T>(item));
        return out;
    }

    // Items go through Text one by one, so a list of "" and "red" refers to the common empty
    // string and to a new object for "red".
    std::vector<Value> Strings(const std::vector<std::string>& items) {
        std::vector<Value> out;
        for (const auto& item : items)
            out.push_back(Text(item));
        return out;
    }

    // The result type is the common base Object, so that Shared can store lists and arrays in the
    // same table.
    template <class T> Object* ListOrArray(const std::vector<T>& items, bool array, PrimitiveType type) {
        // Strings are objects and have to be passed as Values, while the other item types are
        // stored as primitives with their type. The cast on one branch gives the conditional a
        // common pointer type.
        if constexpr (std::is_same_v<T, std::string>)
            return array ? static_cast<Object*>(&shapes_.StringArray(Strings(items)))
                         : &shapes_.StringList(Strings(items));
        else
            return array ? static_cast<Object*>(&shapes_.PrimitiveArray(type, Primitives(items)))
                         : &shapes_.List(type, Primitives(items));
    }

    // Lists and arrays both hold a shared vector and differ only in the kind of the box. VisitItem
    // turns the item type known at run time into the template parameter T that is needed to read
    // the vector.
    Value Sequence(const engine::Boxed& value) {
        const bool array = value.Kind() == engine::BoxedKind::Array;
        const auto item = Format::ItemOfName(value.SequenceElementType());
        if (!item)
            throw std::invalid_argument("no reference graph for " + value.TypeName());
        return Format::VisitItem(*item, [&]<class T>(std::type_identity<T>) -> Value {
            const auto& items = value.Get<std::shared_ptr<std::vector<T>>>();
            // Keyed by the vector, so boxing the same vector twice as a list gives one object. A
            // vector should not be boxed both as a list and as an array in one value, since the
            // shape met first would serve both.
            return Shared(items.get(),
                          [&] { return ListOrArray(*items, array, Format::PrimitiveOf(*item)); });
        });
    }

    // Writes the members in the order of StorableMembers. The declared type of a member follows
    // from the kind of its field, not from the value it holds at the moment.
    ClassObject& Storable(const AdaptableClass& object) {
        // The parameter has the base type, so the actual type and the matching address are looked
        // up first. Field addresses are computed from that pair.
        const auto [type, self] = engine::DynamicInstance(&object);
        ClassObject& record = shapes_.Class(type->Name(), LibraryOfModule(type->ModuleName()));
        for (const Format::StorableMember& member : Format::StorableMembers(*type)) {
            // Kept: the builder remembers objects by address.
            const engine::Boxed& field =
                keepAlive_.emplace_back(GetFieldValue(member.kind, type->FieldAddress(*member.field, self)));
            const std::string& name = member.field->Name();
            // Of creates no object for a primitive, so calling it twice here adds nothing to the
            // graph. For strings and lists it is called once.
            if (Format::IsPrimitiveField(member.kind))
                record.Add(name, MemberType::ForPrimitive(Format::PrimitiveOfField(member.kind)),
                           Of(field).AsPrimitive() ? *Of(field).AsPrimitive() : Primitive(false));
            else if (member.kind == StorableFieldKind::String)
                record.Add(name, MemberType::ForString(), Of(field));
            else if (Format::IsListField(member.kind))
                record.Add(
                    name,
                    MemberType::ForSystemClass(Format::ListClassName(Format::ItemOfListField(member.kind))),
                    Of(field));
            else
                record.Add(name,
                           MemberType::ForClass(std::string(Format::StructTypeOfField(member.kind)),
                                                EngineLibrary()),
                           Of(field));
        }
        return record;
    }

    ShapeBuilder shapes_;
    // Address of a source value to its object in the graph. The pointers are not owned here, and a
    // null slot means the object is still to be made.
    std::map<const void*, Object*> made_;
    // Holds the copies of field values until the graph is built. If one were freed, a later list
    // could get the same address and be taken for it in made_. A deque is used because adding at
    // its end leaves references to earlier elements valid.
    std::deque<engine::Boxed> keepAlive_;
};

// Writes a value as text in two passes. Count numbers the composites and counts how often each is
// reached; Print then writes them. One pass would not do, because the label of a shared object
// stands at its first appearance, before the second one is met.
class Dumper {
public:
    std::string Run(const engine::Boxed& root) {
        Count(root);
        Print(root);
        // Moves the text out, so an instance is good for one run only.
        return std::move(text_);
    }

private:
    // The identity of a composite (lists, arrays, storable objects), null for values without one.
    static const void* Identity(const engine::Boxed& value) {
        // Storable objects are not sequences, so they are tested before the check below that
        // returns null.
        if (const auto* object = value.As<std::shared_ptr<AdaptableClass>>())
            return object->get();
        if (!value.IsSequence())
            return nullptr;
        if (const auto* entries = AsEntries(value))
            return entries->get();
        if (const auto* saves = AsMemberSaves(value))
            return saves->get();
        if (const auto* objects = value.As<std::shared_ptr<std::vector<engine::Boxed>>>())
            return objects->get();
        const auto item = Format::ItemOfName(value.SequenceElementType());
        return Format::VisitItem(item.value_or(Item::Int32),
                                 [&]<class T>(std::type_identity<T>) -> const void* {
                                     return value.Get<std::shared_ptr<std::vector<T>>>().get();
                                 });
    }

    static bool IsStruct(const engine::Boxed& value) {
        return value.Kind() == engine::BoxedKind::Vector3 || value.Kind() == engine::BoxedKind::Quaternion ||
               value.Is<engine::Vector3Int>();
    }

    // A field's value, the same Boxed each time (list fields are copied out once).
    const engine::Boxed& FieldValue(StorableFieldKind kind, const void* address) {
        auto found = fields_.find(address);
        // GetFieldValue copies a list field, and another copy would have another address. Print
        // would then look up an identity that Count never stored, and seen_.at would throw.
        if (found == fields_.end())
            found = fields_.emplace(address, GetFieldValue(kind, address)).first;
        return found->second;
    }

    // Children in order, each with whether it sits inline (a struct in a struct-typed slot).
    std::vector<std::pair<engine::Boxed, bool>> Children(const engine::Boxed& value) {
        // Texts such as entry keys and GUIDs are left out, as only values can be composites. A
        // scalar has no children and gives an empty list.
        std::vector<std::pair<engine::Boxed, bool>> out;
        if (const auto* entries = AsEntries(value)) {
            for (const auto& entry : **entries)
                out.emplace_back(entry.value, false);
            return out;
        }
        if (const auto* saves = AsMemberSaves(value)) {
            for (const auto& save : **saves)
                out.emplace_back(save.data, false);
            return out;
        }
        if (const auto* object = value.As<std::shared_ptr<AdaptableClass>>()) {
            const auto [type, self] = engine::DynamicInstance(object->get());
            for (const Format::StorableMember& member : Format::StorableMembers(*type))
                out.emplace_back(FieldValue(member.kind, type->FieldAddress(*member.field, self)),
                                 Format::IsStructField(member.kind));
            return out;
        }
        if (value.IsSequence())
            for (std::size_t i = 0; i < value.SequenceCount(); ++i)
                out.emplace_back(value.SequenceAt(i), false);
        return out;
    }

    // Numbers composites in the order they are first reached, starting at 1. For a root with a
    // boxed Vector3 and then one list used twice, the root is 1, the struct 2 and the list 3, so
    // the dump shows the list as "#3=" and later "@3".
    void Count(const engine::Boxed& value, bool inlined = false) {
        // Null, texts, numbers and bools get no number, so repeating one of them never leads to a
        // reference in the dump.
        if (value.IsNull() || value.Kind() == engine::BoxedKind::Text || value.IsNumber() ||
            value.Kind() == engine::BoxedKind::Bool)
            return;
        if (!inlined) {
            const void* key = Identity(value);
            if (key != nullptr) {
                auto found = seen_.find(key);
                // A repeated visit raises the reference count and stops. The children were counted
                // the first time, and a second walk would make them look shared.
                if (found != seen_.end()) {
                    ++found->second.second;
                    return;
                }
                seen_[key] = {static_cast<int>(++composites_), 1};
            } else {
                ++composites_; // a boxed struct: a composite of its own, reached once
            }
        }
        // Entry and member-save children are the pairs themselves: inline structs holding the values.
        if (AsEntries(value) || AsMemberSaves(value)) {
            for (const auto& [child, inl] : Children(value))
                Count(child, false);
            return;
        }
        // A struct in a field of a storable object is passed as inlined and takes no number, while
        // a boxed struct in an object array takes one.
        for (const auto& [child, inl] : Children(value))
            Count(child, inl);
    }

    void Quote(const std::string& text) {
        text_ += '"';
        for (std::size_t i = 0; i < text.size();) {
            // Made unsigned first, because plain char may be signed and bytes from 0x80 up would
            // then be negative in the comparisons below.
            const auto c = static_cast<unsigned char>(text[i]);
            std::uint32_t code = c;
            std::size_t length = 1;
            if (c >= 0xF0) {
                code = c & 0x07;
                length = 4;
            } else if (c >= 0xE0) {
                code = c & 0x0F;
                length = 3;
            } else if (c >= 0xC0) {
                code = c & 0x1F;
                length = 2;
            }
            // Each following byte adds its lower six bits. The second condition stops at the end
            // of a text that breaks off inside a character.
            for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
                code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            i += length;
            auto unit = [&](std::uint32_t u) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "\\u%04X", u);
                text_ += hex;
            };
            if (code == '"' || code == '\\')
                text_ += '\\', text_ += static_cast<char>(code);
            else if (code < 0x20 || code > 0x7e) {
                // Codes above FFFF need a surrogate pair. For F0 9F 9A 80 the code is 1F680; less
                // 10000 that leaves F680, whose upper bits give D83D and whose lower ten bits give
                // DE80.
                if (code > 0xFFFF) {
                    unit(0xD800 + ((code - 0x10000) >> 10));
                    unit(0xDC00 + ((code - 0x10000) & 0x3FF));
                } else
                    unit(code);
            } else
                text_ += static_cast<char>(code);
        }
        text_ += '"';
    }

    // The prefix keeps the type visible, so that an i32:1 and an i64:1 differ in the dump.
    void Scalar(const engine::Boxed& value) {
        char text[40];
        switch (value.Kind()) {
        case engine::BoxedKind::Bool:
            text_ += value.Get<bool>() ? "true" : "false";
            return;
        case engine::BoxedKind::Int32:
            text_ += "i32:" + std::to_string(value.Get<std::int32_t>());
            return;
        case engine::BoxedKind::Int64:
            text_ += "i64:" + std::to_string(value.Get<std::int64_t>());
            return;
        case engine::BoxedKind::Float:
            // Floats are written as their bits, since decimal text could hide a difference. This
            // way -0.0f is f32:80000000 and not equal to 0, and a NaN shows its exact pattern.
            std::snprintf(text, sizeof text, "f32:%08X", std::bit_cast<std::uint32_t>(value.Get<float>()));
            text_ += text;
            return;
        case engine::BoxedKind::Double:
            // The cast matches the format, which expects unsigned long long, while std::uint64_t
            // may be another type of the same size.
            std::snprintf(text, sizeof text, "f64:%016llX",
                          static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value.Get<double>())));
            text_ += text;
            return;
        default:
            text_ += "?";
        }
    }

    // Gives the engine structs the same names that GraphBuilder writes for them, independent of
    // what TypeName returns for their boxes.
    std::string TypeOf(const engine::Boxed& value) const {
        if (value.Kind() == engine::BoxedKind::Vector3)
            return "engine.Vector3";
        if (value.Kind() == engine::BoxedKind::Quaternion)
            return "engine.Quaternion";
        if (value.Is<engine::Vector3Int>())
            return "engine.Vector3Int";
        return value.TypeName();
    }

    // Components are boxed again and go through Scalar. Vector3(1, 2.5, -3) becomes
    // engine.Vector3{x=f32:3F800000, y=f32:40200000, z=f32:C0400000}, and a Vector3Int shows i32
    // components.
    void Struct(const engine::Boxed& value) {
        text_ += TypeOf(value) + "{";
        static const char* const kNames[] = {"x", "y", "z", "w"};
        std::vector<engine::Boxed> parts;
        if (const auto* v = value.As<engine::Vector3>())
            parts = {v->x, v->y, v->z};
        else if (const auto* q = value.As<engine::Quaternion>())
            parts = {q->x, q->y, q->z, q->w};
        else if (const auto* c = value.As<engine::Vector3Int>())
            parts = {std::int32_t{c->x}, std::int32_t{c->y}, std::int32_t{c->z}};
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0)
                text_ += ", ";
            text_ += std::string(kNames[i]) + "=";
            Scalar(parts[i]);
        }
        text_ += "}";
    }

    // Writes one entry or member save with its two member names. The pair itself never gets a
    // number, in line with Count, which goes straight to the value.
    void Pair(const std::string& type, const char* textName, const char* valueName, const std::string& key,
              const engine::Boxed& value) {
        text_ += type + "{" + textName + "=";
        Quote(key);
        text_ += std::string(", ") + valueName + "=";
        Print(value);
        text_ += "}";
    }

    // Has to reach the same composites as Count, because each one it labels is looked up in the
    // table filled there.
    void Print(const engine::Boxed& value, bool inlined = false) {
        if (value.IsNull()) {
            text_ += "null";
            return;
        }
        if (value.Kind() == engine::BoxedKind::Text) {
            Quote(value.Get<std::string>());
            return;
        }
        if (value.IsNumber() || value.Kind() == engine::BoxedKind::Bool) {
            Scalar(value);
            return;
        }
        // Structs leave here, before the lookup: they have no identity, so seen_ holds no entry
        // for them.
        if (IsStruct(value)) {
            Struct(value);
            return;
        }
        if (!inlined) {
            const void* key = Identity(value);
            const auto& [number, references] = seen_.at(key);
            // From the second appearance on, only the number is written, not the content.
            if (printed_.contains(key)) {
                text_ += "@" + std::to_string(number);
                return;
            }
            // Entered before the content is printed, so a reference from inside the composite back
            // to itself would come out as a number and not recurse.
            printed_.insert(key);
            // Only composites reached more than once carry a label. The others still used up a
            // number, so the labels in a dump can have gaps.
            if (references > 1)
                text_ += "#" + std::to_string(number) + "=";
        }
        if (const auto* entries = AsEntries(value)) {
            text_ += "[";
            for (std::size_t i = 0; i < (*entries)->size(); ++i) {
                text_ += i > 0 ? ", " : "";
                Pair(AdaptableSaveEntry::TypeName, "key", "value", (**entries)[i].key, (**entries)[i].value);
            }
            text_ += "]";
            return;
        }
        if (const auto* saves = AsMemberSaves(value)) {
            text_ += "[";
            for (std::size_t i = 0; i < (*saves)->size(); ++i) {
                text_ += i > 0 ? ", " : "";
                Pair(std::string(kMemberSaveTypeName), "guid", "data", (**saves)[i].guid, (**saves)[i].data);
            }
            text_ += "]";
            return;
        }
        if (const auto* object = value.As<std::shared_ptr<AdaptableClass>>()) {
            const auto [type, self] = engine::DynamicInstance(object->get());
            text_ += type->Name() + "{";
            bool first = true;
            for (const Format::StorableMember& member : Format::StorableMembers(*type)) {
                text_ += first ? "" : ", ";
                first = false;
                text_ += member.field->Name() + "=";
                Print(FieldValue(member.kind, type->FieldAddress(*member.field, self)),
                      Format::IsStructField(member.kind));
            }
            text_ += "}";
            return;
        }
        // Lists and arrays with the same items must differ in the dump, so a list of 9 is
        // List[i32:9] and an array of 9 is [i32:9].
        text_ += value.Kind() == engine::BoxedKind::List ? "List[" : "[";
        for (std::size_t i = 0; i < value.SequenceCount(); ++i) {
            text_ += i > 0 ? ", " : "";
            Print(value.SequenceAt(i));
        }
        text_ += "]";
    }

    std::string text_;
    // Identity to its number and the count of references. Count fills it, and Print only reads it.
    std::map<const void*, std::pair<int, int>> seen_;
    std::set<const void*> printed_;
    std::size_t composites_ = 0;
    // Field values by field address. It owns the copied lists, which keeps their addresses unique
    // for as long as the dump runs.
    std::map<const void*, engine::Boxed> fields_;
};

} // namespace

// A new Dumper for each call, so numbers start at 1 and equal values with equal sharing give equal
// text.
std::string ReferenceDump(const engine::Boxed& value) {
    return Dumper().Run(value);
}

// The table of known addresses lasts for this call only, so sharing is found within one value and
// not between two calls.
void BuildGraph(const engine::Boxed& value, Graph& graph) {
    GraphBuilder builder(graph);
    graph.SetRoot(builder.Of(value));
}

std::vector<std::uint8_t> ReferenceBytes(const engine::Boxed& value) {
    Graph graph;
    BuildGraph(value, graph);
    return WriteGraph(graph);
}

// Returns a new value on each call that mixes limits, empty and null values, nested entries and
// shared objects. The vector in shared is used four times: in a member save, in the object array
// and under two list keys. In a dump its first use reads #2=List[i32:4, i32:5, i32:6] and the
// later ones @2.
engine::Boxed EveryKind() {
    auto shared = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{4, 5, 6});
    auto profile = std::make_shared<Profile>();
    profile->name = "Ada \xC3\xA9";
    profile->level = 7;
    profile->score = std::numeric_limits<std::int64_t>::min();
    // Negative zero compares equal to zero, so only a check of the bits notices when its sign is
    // lost.
    profile->volume = -0.0f;
    profile->ratio = std::numeric_limits<double>::infinity();
    profile->tutorial = true;
    profile->spawn = engine::Vector3(1, 2, 3);
    profile->cell = engine::Vector3Int(-1, 0, 1);
    profile->facing = engine::Quaternion(0, 0, 0, 1);
    profile->unlocked = {1, 2};
    profile->tags = {"", "red"};
    // One save per case: number, text, shared list, null, and lists of strings and bools. The null
    // save keeps its GUID, so a member without data must still appear.
    MemberSaves saves = {
        {"0d4e5f60-7a8b-4c9d-8e0f-1a2b3c4d5e6f", std::int32_t{3}},
        {"1e5f6071-8b9c-4dae-9f10-2b3c4d5e6f70", engine::Boxed(std::string("caf\xC3\xA9 \xE2\x82\xAC"))},
        {"2f607182-9cad-4ebf-a021-3c4d5e6f7081", engine::Boxed::List(shared)},
        {"30718293-adbe-4fc0-b132-4d5e6f708192", engine::Boxed()},
        {"41829304-becf-40d1-8243-5e6f70819203",
         engine::Boxed::List(
             std::make_shared<std::vector<std::string>>(std::vector<std::string>{"a", "", "b"}))},
        {"5293a415-cfd0-41e2-9354-6f7081920314", engine::Boxed::List(std::make_shared<std::vector<bool>>(
                                                     std::vector<bool>{true, false, true, true, false}))},
    };
    // Mixes a boxed number, two nulls in a row, a text and the shared list, so item types differ
    // within one array and a run of nulls is covered.
    auto objects = std::make_shared<std::vector<engine::Boxed>>(std::vector<engine::Boxed>{
        std::int32_t{1}, engine::Boxed(), engine::Boxed(), std::string("x"), engine::Boxed::List(shared)});
    // The order of the entries decides the numbers in the dump. "list.empty" and "list.empty2"
    // hold two separate vectors and must stay two objects, while "list.int" and "list.int.again"
    // must stay one. The entry with the rocket text has characters of one to four bytes plus
    // quotes, which reaches the branches of Quote.
    return BoxEntries(Entries{
        {"true", true},
        {"false", false},
        {"int.min", std::numeric_limits<std::int32_t>::min()},
        {"int.max", std::numeric_limits<std::int32_t>::max()},
        {"long.max", std::numeric_limits<std::int64_t>::max()},
        {"float.nan", std::numeric_limits<float>::quiet_NaN()},
        {"float.-0", -0.0f},
        {"float.max", std::numeric_limits<float>::max()},
        {"double.-inf", -std::numeric_limits<double>::infinity()},
        {"double.denormal", std::numeric_limits<double>::denorm_min()},
        {"double.nan", std::numeric_limits<double>::quiet_NaN()},
        {"text", std::string("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80 \"q\"")},
        {"", std::string()},
        {"null", engine::Boxed()},
        {"list.int", engine::Boxed::List(shared)},
        {"list.int.again", engine::Boxed::List(shared)},
        {"list.empty", engine::Boxed::List(std::make_shared<std::vector<std::int32_t>>())},
        {"list.empty2", engine::Boxed::List(std::make_shared<std::vector<std::int32_t>>())},
        {"list.string.empty", engine::Boxed::List(std::make_shared<std::vector<std::string>>())},
        {"list.long", engine::Boxed::List(std::make_shared<std::vector<std::int64_t>>(
                          std::vector<std::int64_t>{1, -1, std::numeric_limits<std::int64_t>::min()}))},
        {"list.float",
         engine::Boxed::List(std::make_shared<std::vector<float>>(std::vector<float>{0.5f, -0.0f}))},
        {"list.double",
         engine::Boxed::List(std::make_shared<std::vector<double>>(std::vector<double>{1e300}))},
        {"array.int",
         engine::Boxed::Array(std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{9}))},
        {"array.string",
         engine::Boxed::Array(std::make_shared<std::vector<std::string>>(std::vector<std::string>{"s", ""}))},
        {"objects", engine::Boxed::Array(objects)},
        {"spawn", engine::Vector3(1, 2.5f, -3)},
        {"facing", engine::Quaternion(0, 0.7071068f, 0, 0.7071068f)},
        {"cell", BoxVector3Int(engine::Vector3Int(4, 0, -2))},
        {"models",
         BoxEntries(Entries{{"6f1c2a9e-0b7d-4c1e-9a55-3f2d8e7b6a10", BoxMemberSaves(saves)},
                            {"7a2b3c4d-5e6f-4a70-8b91-a2b3c4d5e6f7", BoxMemberSaves(MemberSaves{})}})},
        {"nested", BoxEntries(Entries{{"inner", BoxEntries(Entries{{"deep", 1.5}})},
                                      {"empty", BoxEntries(Entries{})}})},
        {"profile", AdaptableClass::Box(profile)},
    });
}

// Returns an empty string when both are equal. For expected 1, 2, 3 and actual 1, 9, 3 it gives
// "0x09 at 1 (expected 0x02)".
std::string FirstDifference(const std::vector<std::uint8_t>& expected,
                            const std::vector<std::uint8_t>& actual) {
    // Only the common part is compared byte by byte, so neither vector is read past its end.
    const std::size_t common = std::min(expected.size(), actual.size());
    for (std::size_t i = 0; i < common; ++i)
        if (expected[i] != actual[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "0x%02X at %zu (expected 0x%02X)", actual[i], i, expected[i]);
            return text;
        }
    // Reached only when the common part is equal. If actual is just 1, 2 where 1, 2, 3 was
    // expected, the result is "length 2 (expected 3)".
    if (expected.size() != actual.size())
        return "length " + std::to_string(actual.size()) + " (expected " + std::to_string(expected.size()) +
               ")";
    return {};
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are, where text mode may translate line ends on some
    // platforms.
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened throws, so it is not mistaken for an empty one.
    if (!in)
        throw std::runtime_error("cannot open " + path.string());
    // The stream buffer iterators take every character, white space included.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadFile(const std::filesystem::path& path) {
    const auto bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Creates the parent folders as needed and replaces an existing file as a whole.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Checked after the write, which covers a failed open as well: the stream is then already in a
    // failed state and the write does not clear it.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace quorvel::Saving::Runtime::Testing
