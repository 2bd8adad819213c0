// Writing then reading gives back the same graph: every value kind in every kind of slot, sharing and
// cycles, array shapes; and the record forms the writer chooses (null runs, ClassWithId, libraries once).
#include "framework/saving/nrbf/Describe.h"
#include "framework/saving/nrbf/GraphReader.h"
#include "framework/saving/nrbf/GraphWriter.h"
#include "framework/saving/nrbf/NrbfError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace quorvel::Saving::Nrbf {
namespace {

// Size of the header record that opens the stream: one record-type byte and four 32-bit integers,
// 1 + 4 * 4 = 17. The byte positions checked below count from here.
constexpr std::size_t kAfterHeader = 17;
// Has 60 characters, so its length prefix takes one byte. The offsets in the ClassRecords test
// count on that; a name of 128 bytes or more would need a second prefix byte and shift them.
const std::string kLibrary = "Tests, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// The result is a separate graph, so a test that keeps references to the objects read must first
// keep the returned graph in a variable.
Graph RoundTrip(const Graph& graph) {
    return ReadGraph(WriteGraph(graph));
}

// Copies count bytes starting at from. There is no range check: from + count must not exceed
// bytes.size().
std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t count) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
            bytes.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

// One row of the value table. The name becomes part of the test name, so it must be unique and
// made of letters, digits or underscores.
struct Kind {
    const char* name;
    Primitive value;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the row name where it
// would otherwise dump the bytes of the struct.
void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.name;
}

// The initializer's C++ type chooses the primitive type, hence the explicit std::uint8_t, char16_t
// and so on. The rows lean to limits and awkward encodings: the three chars take one, two and
// three bytes in UTF-8. The NaN rows can pass only if Value equality does not use plain
// floating-point comparison, under which a NaN differs from itself.
const std::vector<Kind> kKinds = {
    {"BooleanTrue", true},
    {"BooleanFalse", false},
    {"Byte", std::uint8_t{255}},
    {"CharAscii", char16_t{u'A'}},
    {"CharTwoBytes", char16_t{0x00E9}},
    {"CharThreeBytes", char16_t{0xFFFD}},
    {"Decimal", Decimal{"-12.50"}},
    {"DecimalLarge", Decimal{"79228162514264337593543950335"}},
    {"Double", -1.0 / 3.0},
    {"DoubleNaN", std::bit_cast<double>(0xFFF8000000000001ull)},
    {"DoubleNegativeZero", -0.0},
    {"DoubleInfinity", -std::numeric_limits<double>::infinity()},
    {"Int16", std::int16_t{-32768}},
    {"Int32", std::numeric_limits<std::int32_t>::min()},
    {"Int64", std::numeric_limits<std::int64_t>::max()},
    {"SByte", std::int8_t{-128}},
    {"Single", 0.1f},
    {"SingleNaN", std::bit_cast<float>(0xFFC00000u)},
    {"SingleNegativeZero", -0.0f},
    {"SingleDenormal", std::numeric_limits<float>::denorm_min()},
    {"TimeSpan", TimeSpan{-864000000000}},
    {"DateTimeUtc", DateTime::FromTicks(638'000'000'000'000'000, 1)},
    {"DateTimeLocal", DateTime::FromTicks(3'155'378'975'999'999'999, 2)},
    {"UInt16", std::uint16_t{65535}},
    {"UInt32", std::numeric_limits<std::uint32_t>::max()},
    {"UInt64", std::numeric_limits<std::uint64_t>::max()},
};

class ValueKind : public ::testing::TestWithParam<Kind> {};

// The same value boxed in an object member, in a member of its own type, boxed in object[], and in T[].
TEST_P(ValueKind, SurvivesEverySlot) {
    const Primitive& value = GetParam().value;
    Graph graph;
    // Two elements, so that reading the first with the wrong width would also spoil the second.
    ArrayObject& typedArray = graph.AddArray(MemberType::ForPrimitive(value.Type()));
    typedArray.Add(value).Add(value);
    ArrayObject& objects = graph.AddArray(MemberType::ForObject());
    objects.Add(value);
    ClassObject& holder = graph.AddClass("Tests.Holder", kLibrary);
    // An Object slot has to carry the primitive's type beside the value, while a typed slot has
    // its type in the class record and is followed by the bare value. The two forms take different
    // paths through writer and reader.
    holder.Add("boxed", MemberType::ForObject(), value)
        .Add("typed", MemberType::ForPrimitive(value.Type()), value)
        .Add("array", MemberType::ForPrimitiveArray(value.Type()), typedArray)
        .Add("objects", MemberType::ForObjectArray(), objects);
    graph.SetRoot(holder);

    const Graph back = RoundTrip(graph);
    const ClassObject& read = *back.Root().AsClass();
    EXPECT_EQ(read.Get("boxed"), Value(value));
    EXPECT_EQ(read.Get("typed"), Value(value));
    EXPECT_EQ(read.Get("array").AsArray()->Elements(), (std::vector<Value>{value, value}));
    EXPECT_EQ(read.Get("objects").AsArray()->At(0), Value(value));
    // Compares the whole graph, which also covers what the single checks above leave out, such as
    // declared member types and class names.
    EXPECT_EQ(Describe(back), Describe(graph));
}

INSTANTIATE_TEST_SUITE_P(Table, ValueKind, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StringValues, LengthPrefixGrowsWithTheText) {
    // 7-bit groups: 127 bytes fit one length byte, 128 need two, 16384 three.
    for (const auto& [length, prefix] : std::vector<std::pair<std::size_t, std::size_t>>{
             {0, 1}, {127, 1}, {128, 2}, {16383, 2}, {16384, 3}}) {
        Graph graph;
        graph.SetRoot(graph.AddString(std::string(length, 'q')));
        const auto bytes = WriteGraph(graph);
        // After the header come the record type and object id (1 + 4 bytes), the length prefix,
        // the text and the one-byte end record. For length 128 that is 17 + 5 + 2 + 128 + 1 = 153.
        EXPECT_EQ(bytes.size(), kAfterHeader + 5 + prefix + length + 1) << length;
        EXPECT_EQ(ReadGraph(bytes).Root().AsString()->Text().size(), length);
    }
    Graph graph;
    // UTF-8 sequences of two, three and four bytes. The spaces between them also matter to the
    // compiler: a hex escape runs on through any hex digits that follow it.
    graph.SetRoot(graph.AddString("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x97"));
    EXPECT_EQ(RoundTrip(graph).Root().AsString()->Text(), graph.Root().AsString()->Text());
}

TEST(SharedObjects, StayOneObjectAcrossCycles) {
    Graph graph;
    ClassObject& node = graph.AddClass("Tests.Node", kLibrary);
    StringObject& name = graph.AddString("loop");
    // The same string sits in a String slot and in an Object slot, and the node refers to itself
    // while its own members are still being read.
    node.Add("name", MemberType::ForString(), name)
        .Add("self", MemberType::ForClass("Tests.Node", kLibrary), node)
        .Add("alias", MemberType::ForObject(), name);
    ArrayObject& root = graph.AddArray(MemberType::ForObject());
    // The root holds the node twice and also itself, so one element is a reference to the array
    // that is still being filled.
    root.Add(node).Add(node).Add(name).Add(root);
    graph.SetRoot(root);

    const Graph back = RoundTrip(graph);
    const ArrayObject& items = *back.Root().AsArray();
    const ClassObject* read = items.At(0).AsClass();
    // Stops the test here if the element is not a class object, since the lines below dereference
    // the pointer.
    ASSERT_NE(read, nullptr);
    // These checks compare addresses, not contents: an equal but separate copy would fail.
    EXPECT_EQ(items.At(1).AsClass(), read);
    EXPECT_EQ(read->Get("self").AsClass(), read);
    EXPECT_EQ(read->Get("name").AsString(), read->Get("alias").AsString());
    EXPECT_EQ(items.At(2).AsString(), read->Get("name").AsString());
    EXPECT_EQ(items.At(3).AsArray(), &items);
    EXPECT_EQ(Describe(back), Describe(graph));
    // Node, string and root array. A reference turned into a copy would raise the count.
    EXPECT_EQ(back.ObjectCount(), 3u);
}

TEST(ValueTypes, InlineInTheirClassSlotsAndBoxedInObjectSlots) {
    Graph graph;
    ClassObject& point = graph.AddClass("Tests.Point", kLibrary);
    point.SetValueType(true);
    point.Add("x", MemberType::ForPrimitive(PrimitiveType::Int32), 1);
    ClassObject& holder = graph.AddClass("Tests.Holder", kLibrary);
    // One point goes into both slots. The slot of its own class takes it inline, without an
    // identity others can refer to; the Object slot takes it as a referenced record. Reading
    // therefore gives two objects where one was written.
    holder.Add("inline", MemberType::ForClass("Tests.Point", kLibrary), point)
        .Add("boxed", MemberType::ForObject(), point);
    graph.SetRoot(holder);

    const auto bytes = WriteGraph(graph);
    const Graph back = ReadGraph(bytes);
    const ClassObject& read = *back.Root().AsClass();
    EXPECT_TRUE(read.Get("inline").AsClass()->IsValueType());
    EXPECT_FALSE(read.Get("boxed").AsClass()->IsValueType()) << "a boxed copy is a referenced object";
    EXPECT_NE(read.Get("inline").AsClass(), read.Get("boxed").AsClass());
    // Since one point has become two, the graphs are not compared with Describe. Writing the
    // result again must give the same bytes instead.
    EXPECT_EQ(WriteGraph(back), bytes);
}

TEST(NullRuns, CoalescedAsTheReferenceWriterDoes) {
    using Case = std::pair<std::size_t, std::vector<std::uint8_t>>;
    // One null is a single byte. A run up to 255 has a one-byte count after 0x0D, and a longer one
    // a four-byte little-endian count after 0x0E: 256 is 0x100, giving 0, 1, 0, 0, and 70000 is
    // 0x11170, giving 0x70, 0x11, 1, 0.
    for (const auto& [count, expected] : std::vector<Case>{{1, {0x0A}},
                                                           {2, {0x0D, 2}},
                                                           {255, {0x0D, 255}},
                                                           {256, {0x0E, 0, 1, 0, 0}},
                                                           {70000, {0x0E, 0x70, 0x11, 1, 0}}}) {
        Graph graph;
        ArrayObject& array = graph.AddArray(MemberType::ForObject());
        // Resizing adds default values, which count as nulls.
        array.Elements().resize(count);
        graph.SetRoot(array);
        const auto bytes = WriteGraph(graph);
        // The array record starts with its type, id and length, 1 + 4 + 4 = 9 bytes, so the null
        // run begins right after them.
        EXPECT_EQ(Slice(bytes, kAfterHeader + 9, expected.size()), expected) << count;
        EXPECT_EQ(RoundTrip(graph).Root().AsArray()->Size(), count);
    }
}

TEST(ArrayShapes, BinaryArraysKeepShapeAndBounds) {
    Graph graph;
    // With lower bound 5 the three elements have the indexes 5, 6 and 7.
    ArrayObject& offset = graph.AddArray(MemberType::ForString(), BinaryArrayType::SingleOffset, 5);
    offset.Add(graph.AddString("five")).Add(nullptr).Add(nullptr);
    ArrayObject& inner = graph.AddArray(MemberType::ForPrimitive(PrimitiveType::Int16));
    inner.Add(std::int16_t{3});
    ArrayObject& jagged =
        graph.AddArray(MemberType::ForPrimitiveArray(PrimitiveType::Int16), BinaryArrayType::Jagged);
    // The same inner array stands on both sides of the nulls, so a miscounted null would move the
    // second reference.
    jagged.Add(inner).Add(nullptr).Add(nullptr).Add(inner);
    ArrayObject& root = graph.AddArray(MemberType::ForObject());
    root.Add(offset).Add(jagged);
    graph.SetRoot(root);

    const auto bytes = WriteGraph(graph);
    const Graph back = ReadGraph(bytes);
    EXPECT_EQ(Describe(back), Describe(graph));
    const ArrayObject& readOffset = *back.Root().AsArray()->At(0).AsArray();
    EXPECT_EQ(readOffset.Shape(), BinaryArrayType::SingleOffset);
    EXPECT_EQ(readOffset.LowerBound(), 5);
    // Jagged arrays write each null on its own.
    const std::vector<std::uint8_t> twoNulls = {0x0A, 0x0A};
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), twoNulls.begin(), twoNulls.end()), bytes.end());
}

TEST(ClassRecords, LaterObjectsOfAClassPointAtTheFirstRecord) {
    Graph graph;
    // The return type must be spelled out: plain auto deduction would drop the reference and
    // return a copy instead of the object held by the graph.
    auto make = [&](int value) -> ClassObject& {
        return graph.AddClass("Tests.Item", kLibrary)
            .Add("v", MemberType::ForPrimitive(PrimitiveType::Int32), value);
    };
    // Created before the two items but placed last in the root. The items still get ids 2 and 3
    // below, so ids do not follow the order of creation.
    ClassObject& other = graph.AddClass("Tests.Item", kLibrary);
    other.Add("w", MemberType::ForString());
    ArrayObject& root = graph.AddArray(MemberType::ForObject());
    root.Add(make(1)).Add(make(2)).Add(other);
    graph.SetRoot(root);
    const auto bytes = WriteGraph(graph);

    // header, array (1 + 8 + 3 references of 5), library, full record, ClassWithId, full record again.
    std::size_t at = kAfterHeader + 9 + 15;
    // Here at is 17 + 9 + 15 = 41.
    EXPECT_EQ(bytes[at], static_cast<std::uint8_t>(RecordType::BinaryLibrary));
    // Skips record type and library id (5), the length prefix (1) and the 60 characters of the
    // name, to 107.
    at += 5 + 1 + kLibrary.size();
    EXPECT_EQ(bytes[at], static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes));
    // Record type, object id, name prefix, the 10 characters of Tests.Item, member count, member
    // name with prefix, member kind, primitive type, library id, and the Int32 value: 32 bytes, to
    // 139.
    at += 1 + 4 + 1 + 10 + 4 + 2 + 1 + 1 + 4 + 4;
    EXPECT_EQ(Slice(bytes, at, 9), (std::vector<std::uint8_t>{0x01, 3, 0, 0, 0, 2, 0, 0, 0}))
        << "ClassWithId of id 3 pointing at the record of id 2";
    // The ClassWithId record is 9 bytes, and the item's Int32 value follows it without any type
    // information.
    at += 9 + 4;
    EXPECT_EQ(bytes[at], static_cast<std::uint8_t>(RecordType::ClassWithMembersAndTypes))
        << "same class name, other members: a full record again";
    // Counts raw bytes, not records, so no id, length or value in this graph may equal the library
    // record's number. Adding objects until an id reaches 12 would break the check.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), static_cast<std::uint8_t>(RecordType::BinaryLibrary)),
              1);
    EXPECT_EQ(Describe(ReadGraph(bytes)), Describe(graph));
}

TEST(ClassRecords, UntypedRecordsWriteEveryValueAsARecord) {
    Graph graph;
    ClassObject& object = graph.AddClass("Tests.Loose", kLibrary);
    // Both members are declared Object because this record form stores names without types,
    // leaving the reader no declared type to restore.
    object.Add("n", MemberType::ForObject(), 4).Add("s", MemberType::ForObject(), graph.AddString("x"));
    object.SetHasMemberTypes(false);
    graph.SetRoot(object);
    const auto bytes = WriteGraph(graph);
    EXPECT_NE(std::find(bytes.begin(), bytes.end(), static_cast<std::uint8_t>(RecordType::ClassWithMembers)),
              bytes.end());
    const Graph back = ReadGraph(bytes);
    // The search above ignores record boundaries; this flag shows that the reader really met the
    // untyped form.
    EXPECT_FALSE(back.Root().AsClass()->HasMemberTypes());
    EXPECT_EQ(Describe(back), Describe(graph));
}

struct BadGraph {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture; they get both graphs
    // as arguments. The second one supplies objects that do not belong to the graph being written.
    void (*build)(Graph&, Graph& other);
    const char* message;
};

void PrintTo(const BadGraph& bad, std::ostream* out) {
    *out << bad.name;
}

// Each message is a fragment looked for inside the reason, so it has to be specific enough to tell
// one failure from another.
const std::vector<BadGraph> kBadGraphs = {
    {"NullRoot", [](Graph&, Graph&) {}, "root of the graph must be an object"},
    {"PrimitiveRoot", [](Graph& g, Graph&) { g.SetRoot(5); }, "root of the graph must be an object"},
    {"ForeignObject",
     [](Graph& g, Graph& other) { g.SetRoot(g.AddArray(MemberType::ForObject()).Add(other.AddString("x"))); },
     "not part of the graph"},
    {"TypedMemberHoldsOtherType",
     [](Graph& g, Graph&) {
         g.SetRoot(g.AddClass("C").Add("m", MemberType::ForPrimitive(PrimitiveType::Int32), 1.5));
     },
     "member 'm' of class C is declared Int32 but holds Double 1.5"},
    {"TypedMemberHoldsNull",
     [](Graph& g, Graph&) {
         // The value is left out, which makes the member null; a primitive slot has no way to
         // store that.
         g.SetRoot(g.AddClass("C").Add("m", MemberType::ForPrimitive(PrimitiveType::Int32)));
     },
     "is declared Int32 but holds null"},
    {"PrimitiveArrayHoldsOtherType",
     [](Graph& g, Graph&) {
         g.SetRoot(g.AddArray(MemberType::ForPrimitive(PrimitiveType::Int32)).Add(true));
     },
     "array of Int32 holds Boolean true"},
    {"ValueTypeContainsItself",
     [](Graph& g, Graph&) {
         ClassObject& s = g.AddClass("S");
         s.SetValueType(true);
         // An inline value has no id to refer back to, so this cycle could only be written as
         // endless nesting.
         s.Add("me", MemberType::ForSystemClass("S"), s);
         g.SetRoot(g.AddArray(MemberType::ForSystemClass("S")).Add(s));
     },
     "value-type object of class S contains itself"},
    {"SharedValueTypesExplode",
     [](Graph& g, Graph&) {
         // Each level holds the next one twice: 2^60 inline copies if nothing stopped it.
         ClassObject* next = nullptr;
         // The innermost object holds two nulls. Three levels would already give 1 + 2 + 4 = 7
         // inline copies, and each further level doubles the count and adds one. There is no cycle
         // here, so the check for self-containment does not catch it and another limit must.
         for (int level = 0; level < 60; ++level) {
             ClassObject& s = g.AddClass("S");
             s.SetValueType(true);
             s.Add("a", MemberType::ForSystemClass("S"), Value::Of(next))
                 .Add("b", MemberType::ForSystemClass("S"), Value::Of(next));
             next = &s;
         }
         g.SetRoot(g.AddArray(MemberType::ForSystemClass("S")).Add(*next));
     },
     "inline copies do not end"},
    {"BadDecimal",
     [](Graph& g, Graph&) { g.SetRoot(g.AddArray(MemberType::ForObject()).Add(Decimal{"1,5"})); },
     "Decimal text '1,5' is not a number"},
    {"LoneSurrogate",
     [](Graph& g, Graph&) { g.SetRoot(g.AddArray(MemberType::ForObject()).Add(char16_t{0xD800})); },
     "lone surrogate"},
    {"ClassTypeWithoutLibrary",
     [](Graph& g, Graph&) { g.SetRoot(g.AddClass("C").Add("m", MemberType::ForClass("D", ""), nullptr)); },
     "needs a library name"},
    {"SingleArrayWithLowerBound",
     [](Graph& g, Graph&) { g.SetRoot(g.AddArray(MemberType::ForObject(), BinaryArrayType::Single, 3)); },
     "with lower bound 3"},
    {"EmptyClassName", [](Graph& g, Graph&) { g.SetRoot(g.AddClass("")); }, "without a class name"},
};

class UnwritableGraph : public ::testing::TestWithParam<BadGraph> {};

TEST_P(UnwritableGraph, FailsWithReason) {
    Graph graph;
    // Lives in the test rather than in the builder, so that a foreign object still exists when the
    // writer meets it.
    Graph other;
    GetParam().build(graph, other);
    try {
        WriteGraph(graph);
        // Reached only when nothing was thrown; a graph written without complaint is a failure.
        FAIL() << "written";
    } catch (const NrbfError& error) {
        EXPECT_NE(error.Reason().find(GetParam().message), std::string::npos) << error.what();
        // The error comes from the graph and not from a position in a byte stream, so it must
        // carry no offset.
        EXPECT_EQ(error.Offset(), NrbfError::kNoOffset);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, UnwritableGraph, ::testing::ValuesIn(kBadGraphs),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quorvel::Saving::Nrbf
