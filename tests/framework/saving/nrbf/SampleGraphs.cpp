// Builds the reference program's samples member for member, as the runtime lays them out.
#include "SampleGraphs.h"

#include "NrbfTestSupport.h"

#include "framework/saving/nrbf/ShapeBuilder.h"

#include <limits>
#include <utility>

namespace quorvel::Saving::Nrbf::Testing {
namespace {

// Builds graphs in memory that hold the same objects as the reference program's samples, plus one
// graph that covers the primitive kinds and edge values. Small helpers make one record or array
// each through a ShapeBuilder, and the Build functions combine them and finish by setting the
// graph's root. Objects are passed by reference, so using one in two places makes both refer to
// the same object. Sharing, slot types and numeric literal types are all part of what is compared,
// so changing any of them changes the bytes written.
constexpr PrimitiveType kInt32 = PrimitiveType::Int32;
// The '+' is the runtime's notation for a nested type, so Entry is declared inside AdaptableSave.
const std::string kEntry = "quorvel.Saving.Runtime.AdaptableSave+Entry";
const std::string kMemberSave = "quorvel.MVVM.Runtime.DataModel+MemberSave";
const std::string kRecord = "quorvel.Tests.Record";
const std::string kNode = "quorvel.Tests.Node";

// Makes one key/value struct. The value slot is typed as object, so it takes any kind of value and
// a struct put there is boxed, while the key goes through Literal, which gives equal texts the
// same string object.
ClassObject& Entry(ShapeBuilder& shapes, const std::string& key, Value value) {
    return shapes.Struct(kEntry, kReferenceLibrary)
        .Add("key", MemberType::ForString(), Value(shapes.Literal(key)))
        .Add("value", MemberType::ForObject(), std::move(value));
}

ArrayObject& Entries(ShapeBuilder& shapes, const std::vector<Value>& entries) {
    return shapes.ClassArray(kEntry, kReferenceLibrary, entries);
}

// The engine's math types, as their surrogates write them.
ClassObject& Engine(ShapeBuilder& shapes, const std::string& type, const std::vector<Primitive>& components) {
    // Components are matched to names by position, so there may be at most four: three give x, y,
    // z and a quaternion adds w. The slot type comes from the component itself, which makes the
    // members of {4, 0, -2} Int32 and those of {1.0f, 2.5f, -3.0f} Single.
    static const char* const kNames[] = {"x", "y", "z", "w"};
    ClassObject& object = shapes.Struct("engine." + type, kReferenceLibrary);
    for (std::size_t i = 0; i < components.size(); ++i)
        object.Add(kNames[i], MemberType::ForPrimitive(components[i].Type()), components[i]);
    return object;
}

// A null for values or child still leaves the slot with its declared type; the leaf record in
// BuildDictionary relies on this for both.
ClassObject& Record(ShapeBuilder& shapes, const std::string& name, std::int32_t level, Value values,
                    Value child) {
    return shapes.Class(kRecord, kReferenceLibrary)
        .Add("name", MemberType::ForString(), Value(shapes.Literal(name)))
        .Add("level", MemberType::ForPrimitive(kInt32), level)
        .Add("values", MemberType::ForPrimitiveArray(PrimitiveType::Single), std::move(values))
        .Add("child", MemberType::ForClass(kRecord, kReferenceLibrary), std::move(child));
}

ArrayObject& DataModels(ShapeBuilder& shapes) {
    // The return type is spelled out so that the struct reference becomes a Value, ready for the
    // array's element list.
    auto memberSave = [&](const std::string& guid, Value data) -> Value {
        return shapes.Struct(kMemberSave, kReferenceLibrary)
            .Add("guid", MemberType::ForString(), Value(shapes.Literal(guid)))
            .Add("data", MemberType::ForObject(), std::move(data));
    };
    // The four data values are an Int32, a string, a list and a Single, so one object-typed slot
    // is seen with different kinds of content.
    ArrayObject& members =
        shapes.ClassArray(kMemberSave, kReferenceLibrary,
                          {memberSave("0d4e5f60-7a8b-4c9d-8e0f-1a2b3c4d5e6f", 3),
                           memberSave("1e5f6071-8b9c-4dae-9f10-2b3c4d5e6f70", shapes.Literal("Ada")),
                           memberSave("2f607182-9cad-4ebf-a021-3c4d5e6f7081", shapes.List(kInt32, {1, 2, 3})),
                           memberSave("30718293-adbe-4fc0-b132-4d5e6f708192", 0.5f)});
    // The second model has an empty member array, not null, so it is still an array record with
    // its element class.
    return Entries(shapes, {Entry(shapes, "6f1c2a9e-0b7d-4c1e-9a55-3f2d8e7b6a10", members),
                            Entry(shapes, "7a2b3c4d-5e6f-4a70-8b91-a2b3c4d5e6f7",
                                  shapes.ClassArray(kMemberSave, kReferenceLibrary, {}))});
}

void BuildDictionary(Graph& graph) {
    ShapeBuilder shapes(graph);
    // The leaf is built first because the root record takes it as its child.
    ClassObject& leaf = Record(shapes, "leaf", 2, nullptr, nullptr);
    ClassObject& root =
        Record(shapes, "root", 1, shapes.PrimitiveArray(PrimitiveType::Single, {0.5f, -1.0f}), leaf);
    // Literal types choose the stored kind: 0.25 is a Double and 12.5f a Single. The value for
    // "big" starts as a 64-bit one because shifting a 32-bit int by 40 is undefined. With twelve
    // keys the table size is 17, the size that ShapeBuilderTest expects from 8 to 17 keys.
    graph.SetRoot(shapes.Dictionary({
        {"count", 42},
        {"ratio", 0.25},
        {"name", shapes.Literal("wheel")},
        {"enabled", true},
        {"levels", shapes.PrimitiveArray(kInt32, {1, 2, 3})},
        {"scores", shapes.List(kInt32, {10, 20, 30, 40, 50})},
        {"tags", shapes.StringList({shapes.Literal("fast"), nullptr, shapes.Literal("red")})},
        {"nothing", nullptr},
        {"nested", shapes.Dictionary({{"depth", 2}, {"label", shapes.Literal("inner")}})},
        {"record", root},
        {"speed", 12.5f},
        {"big", std::int64_t{1} << 40},
    }));
}

void BuildContainer(Graph& graph) {
    ShapeBuilder shapes(graph);
    graph.SetRoot(Entries(
        shapes, {Entry(shapes, "music", true), Entry(shapes, "coins", 250), Entry(shapes, "volume", 0.75f),
                 Entry(shapes, "player", shapes.Literal("Ada")),
                 Entry(shapes, "spawn", Engine(shapes, "Vector3", {1.0f, 2.5f, -3.0f})),
                 Entry(shapes, "facing", Engine(shapes, "Quaternion", {0.0f, 0.7071068f, 0.0f, 0.7071068f})),
                 Entry(shapes, "cell", Engine(shapes, "Vector3Int", {4, 0, -2}))}));
}

void BuildPackage(Graph& graph) {
    ShapeBuilder shapes(graph);
    // Packages nest: the value of an outer entry is itself an array of entries, and "EMPTY" holds
    // an array with no entries instead of null.
    graph.SetRoot(Entries(
        shapes,
        {Entry(shapes, "STATS", Entries(shapes, {Entry(shapes, "best", 12.5f), Entry(shapes, "runs", 7)})),
         Entry(shapes, "MODELS", DataModels(shapes)), Entry(shapes, "EMPTY", Entries(shapes, {}))}));
}

void BuildLists(Graph& graph) {
    ShapeBuilder shapes(graph);
    // A list made from a collection has a backing array of exactly its size, and version 0.
    ClassObject& copied = graph.AddClass(ListClassName("System.Int32"));
    copied.Add("_items", MemberType::ForPrimitiveArray(kInt32), shapes.PrimitiveArray(kInt32, {7, 8, 9}))
        .Add("_size", MemberType::ForPrimitive(kInt32), 3)
        .Add("_version", MemberType::ForPrimitive(kInt32), 0);
    // The two empty Int32 lists share one backing array, the five-item list has eight slots, and
    // the last list has no spare slot.
    graph.SetRoot(shapes.ObjectArray(
        {shapes.List(kInt32, {}), shapes.List(kInt32, {}), shapes.List(kInt32, {1, 2, 3, 4, 5}),
         shapes.StringList({shapes.Literal("a"), nullptr, shapes.Literal("b")}),
         shapes.List(PrimitiveType::Boolean, {true, false}), shapes.StringList({}),
         shapes.List(PrimitiveType::Single, {}), copied}));
}

// The next and payload slots are declared without values, because nodes that point at each other
// must exist before they can be linked; BuildShared fills them with Set.
ClassObject& Node(ShapeBuilder& shapes, const std::string& name) {
    return shapes.Class(kNode, kReferenceLibrary)
        .Add("name", MemberType::ForString(), Value(shapes.Literal(name)))
        .Add("next", MemberType::ForClass(kNode, kReferenceLibrary))
        .Add("payload", MemberType::ForObject());
}

void BuildShared(Graph& graph) {
    ShapeBuilder shapes(graph);
    ClassObject& a = Node(shapes, "a");
    ClassObject& b = Node(shapes, "b");
    ClassObject& self = Node(shapes, "self");
    ArrayObject& numbers = shapes.PrimitiveArray(kInt32, {5, 6});
    ClassObject& boxed = shapes.Struct("quorvel.Tests.Pair", kReferenceLibrary);
    // The vector sits in a slot typed with its own class, so it is stored inline. The pair itself
    // is used in object slots, so it is boxed and can be shared.
    boxed.Add("a", MemberType::ForPrimitive(kInt32), 9)
        .Add("v", MemberType::ForClass("engine.Vector3", kReferenceLibrary),
             Engine(shapes, "Vector3", {1.0f, 1.0f, 1.0f}));
    // Makes a cycle of two nodes and one node that points to itself, so a reader must resolve
    // references to objects whose members are still being read.
    a.Set("next", b);
    a.Set("payload", numbers);
    b.Set("next", a);
    b.Set("payload", boxed);
    self.Set("next", self);
    self.Set("payload", shapes.Literal("shared"));
    // Repeats on purpose: numbers is also the payload of a, boxed is here twice and is the payload
    // of b, and both "shared" literals are the string that self holds. The node array is in a
    // different order from the root, so the same nodes are also reached through a class-typed
    // array.
    graph.SetRoot(
        shapes.ObjectArray({a, b, shapes.Literal("shared"), shapes.Literal("shared"), numbers, boxed, boxed,
                            shapes.ClassArray(kNode, kReferenceLibrary, {b, a, self}), self}));
}

} // namespace

// Pairs a builder with the base name of its fixture file, so the two must describe the same graph.
// The list is made on first use and then kept, which lets callers hold the reference. Each builder
// sets the root, so give it a fresh graph.
const std::vector<SampleGraph>& BuiltSamples() {
    static const std::vector<SampleGraph> samples = {
        {"dictionary", BuildDictionary},
        {"empty_dictionary", [](Graph& graph) { graph.SetRoot(ShapeBuilder(graph).Dictionary({})); }},
        {"container", BuildContainer},
        {"datamodel",
         [](Graph& graph) {
             ShapeBuilder shapes(graph);
             graph.SetRoot(DataModels(shapes));
         }},
        {"package", BuildPackage},
        {"lists", BuildLists},
        {"shared", BuildShared},
    };
    return samples;
}

void BuildEveryKind(Graph& graph) {
    ShapeBuilder shapes(graph);
    // Values sit at edges: chars of one, two and three UTF-8 bytes, the lowest decimal, NaN,
    // infinity, negative zeros and a subnormal. The unsigned integers of 16, 32 and 64 bits exceed
    // the signed maximum of their width, so a reader that mixes up signedness gives another
    // number.
    const std::vector<Primitive> values = {
        true,
        false,
        std::uint8_t{200},
        char16_t{u'z'},
        char16_t{0x00FC},
        char16_t{0x4E2D},
        Decimal{"-79228162514264337593543950335"},
        Decimal{"0.0001"},
        -1.0 / 3.0,
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -0.0,
        std::int16_t{-300},
        std::int32_t{-70000},
        std::int64_t{-5'000'000'000},
        std::int8_t{-7},
        3.25f,
        -0.0f,
        std::numeric_limits<float>::denorm_min(),
        TimeSpan{-123456789},
        DateTime::FromTicks(638'000'000'000'000'000, 1),
        DateTime::FromTicks(1, 0),
        std::uint16_t{60000},
        std::uint32_t{4'000'000'000u},
        std::uint64_t{18'000'000'000'000'000'000u},
    };
    // The same values are used twice, first boxed in object slots, then as pairs in an array of
    // their own kind.
    std::vector<Value> boxed(values.begin(), values.end());
    std::vector<Value> arrays;
    arrays.reserve(values.size());
    for (const Primitive& value : values)
        arrays.emplace_back(shapes.PrimitiveArray(value.Type(), {value, value}));
    // Each step adds a run of nulls and then a number that ends it: 1, null, 1, null, null, 2 and
    // so on, 1520 elements in all. Runs of 255 and 256 lie on both sides of what a one-byte run
    // count can hold.
    std::vector<Value> runs = {1};
    for (int length : {1, 2, 255, 256, 1000}) {
        runs.resize(runs.size() + static_cast<std::size_t>(length));
        runs.emplace_back(length);
    }
    ClassObject& typed =
        Record(shapes, "typed", -1, shapes.PrimitiveArray(PrimitiveType::Single, {}), nullptr);
    // The child's own child is typed again, closing a cycle through class-typed slots; that is why
    // typed is first built with a null child. The 300-character name needs a two-byte length
    // prefix, as one byte reaches only 127.
    typed.Set("child", Record(shapes, std::string(300, 'x'), 0, nullptr, typed));
    // The two accented strings are equal in text but made by separate String calls, unlike
    // literals. The 20000-character string at the end needs a three-byte length prefix, since two
    // bytes reach 16383.
    graph.SetRoot(shapes.ObjectArray({
        shapes.ObjectArray(boxed),
        shapes.ObjectArray(arrays),
        shapes.ObjectArray(runs),
        shapes.StringArray(
            {nullptr, shapes.String("caf\xC3\xA9"), shapes.String("caf\xC3\xA9"), nullptr, nullptr}),
        typed,
        shapes.Dictionary(
            {{"list", shapes.List(PrimitiveType::Double, {0.5, 1.5})},
             {"strings", shapes.StringList({shapes.String(""), nullptr})},
             {"inner", shapes.Dictionary({{"v", Engine(shapes, "Vector3", {0.0f, -0.0f, 1e-30f})}})},
             {"entries", Entries(shapes, {Entry(shapes, "k", nullptr)})}}),
        shapes.String(std::string(20000, 'y')),
    }));
}

} // namespace quorvel::Saving::Nrbf::Testing
