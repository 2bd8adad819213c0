// The runtime shapes: dictionary and list layouts and growth, and the readers' errors on other shapes.
#include "framework/saving/nrbf/ShapeBuilder.h"
#include "framework/saving/nrbf/GraphReader.h"
#include "framework/saving/nrbf/GraphWriter.h"
#include "framework/saving/nrbf/NrbfError.h"

#include <gtest/gtest.h>

namespace quorvel::Saving::Nrbf {
namespace {

// Checks the dictionaries and lists that ShapeBuilder makes against the sizes and sharing expected
// of the runtime, and checks the readers that take them apart. The tests build shapes in a fresh
// graph and inspect their members directly; one also passes the graph through the writer and
// reader. Error tests compare the exact reason text, so a changed message must be changed here
// too.
std::vector<DictionaryEntry> Numbered(std::size_t count) {
    std::vector<DictionaryEntry> entries;
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back({"k" + std::to_string(i), static_cast<std::int32_t>(i)});
    return entries;
}

TEST(DictionaryShape, TableSizeAndVersionFollowTheRuntime) {
    // Sizes the runtime reports after that many inserts into a new dictionary.
    const std::vector<std::pair<std::size_t, std::int32_t>> expected = {
        {0, 0},   {1, 3},   {3, 3},   {4, 7},     {7, 7},      {8, 17},
        {17, 17}, {18, 37}, {38, 89}, {100, 197}, {1000, 1931}};
    // The rows sit on both sides of each early growth step: three keys fill a table of 3, and the
    // fourth moves it to 7; seven fill that, and the eighth moves it to 17.
    for (const auto& [count, hashSize] : expected) {
        Graph graph;
        const ClassObject& dictionary = ShapeBuilder(graph).Dictionary(Numbered(count));
        EXPECT_EQ(dictionary.Get("HashSize"), Value(hashSize)) << count;
        // The version counts inserts, one for each distinct key.
        EXPECT_EQ(dictionary.Get("Version"), Value(static_cast<std::int32_t>(count)));
        EXPECT_EQ(dictionary.Has("KeyValuePairs"), count > 0)
            << "a dictionary that never held a key has no pairs";
    }
}

TEST(DictionaryShape, EntriesReadBackInOrder) {
    Graph graph;
    ShapeBuilder shapes(graph);
    // The keys are deliberately not in alphabetical order, so a reader that sorted them would
    // fail.
    graph.SetRoot(shapes.Dictionary({{"b", 1}, {"a", shapes.String("text")}, {"c", nullptr}}));
    const Graph back = ReadGraph(WriteGraph(graph));
    const auto entries = ReadDictionary(back.Root());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "b");
    EXPECT_EQ(entries[0].value, Value(1));
    EXPECT_EQ(ReadString(entries[1].value), "text");
    EXPECT_TRUE(entries[2].value.IsNull());
}

TEST(DictionaryShape, DictionariesShareTheComparerAndKeysAreLiterals) {
    Graph graph;
    ShapeBuilder shapes(graph);
    const ClassObject& first = shapes.Dictionary({{"key", 1}});
    const ClassObject& second = shapes.Dictionary({{"key", 2}});
    // Compares pointers, not contents: both dictionaries must refer to the same comparer object,
    // and below, the stored key must be the very object Literal returns.
    EXPECT_EQ(first.Get("Comparer").AsClass(), second.Get("Comparer").AsClass());
    EXPECT_EQ(first.Get("KeyValuePairs").AsArray()->At(0).AsClass()->Get("key").AsString(),
              &shapes.Literal("key"));
    EXPECT_THROW(shapes.Dictionary({{"x", 1}, {"x", 2}}), NrbfError);
}

TEST(ListShape, BackingArrayGrowsByDoublingFromFour) {
    // Five items pass the first four slots and double them to 8; seventeen go through 8 and 16 to
    // 32.
    for (const auto& [count, capacity] :
         std::vector<std::pair<std::size_t, std::size_t>>{{1, 4}, {4, 4}, {5, 8}, {17, 32}}) {
        Graph graph;
        std::vector<Primitive> items(count, Primitive(std::int32_t{7}));
        ClassObject& list = ShapeBuilder(graph).List(PrimitiveType::Int32, items);
        const ArrayObject& backing = *list.Get("_items").AsArray();
        EXPECT_EQ(backing.Size(), capacity) << count;
        // Looks at the last slot, which holds an item when the list is exactly full and the filler
        // zero otherwise.
        EXPECT_EQ(backing.At(capacity - 1), Value(count == capacity ? 7 : 0)) << "spare slots are zeros";
        // Reading stops at the list's size: one item in four slots reads back as {7}, without the
        // three zeros.
        EXPECT_EQ(ReadPrimitives(list, PrimitiveType::Int32), items);
    }
}

TEST(ListShape, EmptyListsOfOneTypeShareOneArray) {
    Graph graph;
    ShapeBuilder shapes(graph);
    const ClassObject& a = shapes.List(PrimitiveType::Int32, {});
    const ClassObject& b = shapes.List(PrimitiveType::Int32, {});
    const ClassObject& c = shapes.List(PrimitiveType::Single, {});
    // The empty array is shared per element type, so the Int32 lists hold the same pointer and the
    // Single list another one.
    EXPECT_EQ(a.Get("_items").AsArray(), b.Get("_items").AsArray());
    EXPECT_NE(a.Get("_items").AsArray(), c.Get("_items").AsArray());
    EXPECT_EQ(a.Name(), ListClassName("System.Int32"));
}

TEST(ShapeReaders, NameWhatTheyFoundInstead) {
    Graph graph;
    ShapeBuilder shapes(graph);
    const Value list = shapes.List(PrimitiveType::Int32, {1});
    const Value text = shapes.String("t");
    // Runs the call and returns the reason of its NrbfError. A call that does not throw yields "no
    // error", so the comparison fails with readable text; other exception types pass through and
    // fail the test.
    const auto failure = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const NrbfError& error) {
            return error.Reason();
        }
        return "no error";
    };
    EXPECT_EQ(failure([&] { ReadDictionary(list); }),
              "expected a Dictionary with string keys, found an object of class " +
                  ListClassName("System.Int32"));
    EXPECT_EQ(failure([&] { ReadPrimitives(list, PrimitiveType::Int64); }),
              "expected Int64 items, found Int32 1");
    EXPECT_EQ(failure([&] { ReadString(Value(3)); }), "expected a string, found Int32 3");
    EXPECT_EQ(failure([&] { ReadListItems(text); }), "expected a List, found a string");
    // Changes the list itself, not a copy, so it has to come after the checks that read the list
    // intact. The one-item list has four slots, which a size of 9 overruns.
    list.AsClass()->Set("_size", 9);
    EXPECT_EQ(failure([&] { ReadListItems(list); }),
              "_size 9 of " + ListClassName("System.Int32") + " exceeds its 4 items");
    // A Double is refused in an Int32 array even when its value is whole; nothing is converted.
    EXPECT_EQ(failure([&] { shapes.PrimitiveArray(PrimitiveType::Int32, {1.0}); }),
              "array of Int32 given Double 1");
}

TEST(ShapeReaders, StringsFromArraysAndLists) {
    Graph graph;
    ShapeBuilder shapes(graph);
    // A null element reads as nullopt, which keeps it apart from an empty string.
    const std::vector<std::optional<std::string>> expected = {"a", std::nullopt};
    EXPECT_EQ(ReadStrings(shapes.StringArray({shapes.String("a"), nullptr})), expected);
    EXPECT_EQ(ReadStrings(shapes.StringList({shapes.String("a"), nullptr})), expected);
}

} // namespace
} // namespace quorvel::Saving::Nrbf
