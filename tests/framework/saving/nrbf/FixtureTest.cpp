// Files written by the reference runtime (tests/fixtures/nrbf, made by mono/NrbfReference.cs): read with the
// values the runtime itself reads from them, written back byte for byte, and rebuilt from scratch with the
// shape helpers to the same bytes.
#include "NrbfTestSupport.h"
#include "SampleGraphs.h"
#include "SemanticDump.h"

#include "framework/saving/nrbf/Describe.h"
#include "framework/saving/nrbf/GraphReader.h"
#include "framework/saving/nrbf/GraphWriter.h"
#include "framework/saving/nrbf/ShapeBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quorvel::Saving::Nrbf {
namespace {

using Testing::FirstDifference;
using Testing::LoadFixture;

// Reads the text dump stored beside a fixture. A file that cannot be opened gives an empty string
// instead of an exception, so the comparison in the test fails and shows the missing text.
std::string ReferenceDump(const std::string& name) {
    std::ifstream file(std::string(QV_SOURCE_DIR) + "/tests/fixtures/nrbf/" + name + ".txt");
    std::stringstream text;
    text << file.rdbuf();
    std::string dump = text.str();
    // Line ends at the end of the file are dropped, both kinds, so a dump ending in "\r\n"
    // compares equal to one without. Line ends inside the text stay.
    while (!dump.empty() && (dump.back() == '\n' || dump.back() == '\r'))
        dump.pop_back();
    return dump;
}

class FixtureSample : public ::testing::TestWithParam<std::string> {};

TEST_P(FixtureSample, WritesBackTheSameBytes) {
    const auto bytes = LoadFixture(GetParam());
    // FirstDifference returns empty text for equal bytes, so a failure prints the first differing
    // byte and its position.
    EXPECT_EQ(FirstDifference(bytes, WriteGraph(ReadGraph(bytes))), "");
}

// The .txt beside each file is what the runtime printed after reading it.
TEST_P(FixtureSample, ReadsTheValuesTheRuntimeReads) {
    // The graph is a temporary that lives until the end of the whole expression, long enough for
    // SemanticDump to walk from its root and return a string of its own.
    EXPECT_EQ(Testing::SemanticDump(ReadGraph(LoadFixture(GetParam())).Root()), ReferenceDump(GetParam()));
}

// The last argument names each test after its sample, so the names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Samples, FixtureSample, ::testing::ValuesIn(Testing::kSampleNames),
                         [](const auto& info) { return info.param; });

// ---- the same graphs built with the helpers ----

class BuiltSample : public ::testing::TestWithParam<Testing::SampleGraph> {};

TEST_P(BuiltSample, WritesTheRuntimesBytes) {
    Graph graph;
    GetParam().build(graph);
    // The texts after the comparison are evaluated only when it fails, so the fixture is read and
    // described only then.
    EXPECT_EQ(FirstDifference(LoadFixture(GetParam().fixture), WriteGraph(graph)), "")
        << "built:   " << Describe(graph)
        << "\nfixture: " << Describe(ReadGraph(LoadFixture(GetParam().fixture)));
}

INSTANTIATE_TEST_SUITE_P(Samples, BuiltSample, ::testing::ValuesIn(Testing::BuiltSamples()),
                         [](const auto& info) { return info.param.fixture; });

// ---- reading with the helpers ----

TEST(FixtureValues, DictionaryEntriesReadThroughTheHelpers) {
    const Graph graph = ReadGraph(LoadFixture("dictionary"));
    const auto entries = ReadDictionary(graph.Root());
    // An assertion, not an expectation, because the lines below index up to entry 11.
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries[0].key, "count");
    EXPECT_EQ(entries[0].value, Value(42));
    EXPECT_EQ(ReadString(entries[2].value), "wheel");
    EXPECT_EQ(ReadPrimitives(entries[4].value, PrimitiveType::Int32), (std::vector<Primitive>{1, 2, 3}));
    EXPECT_EQ(ReadPrimitives(entries[5].value, PrimitiveType::Int32),
              (std::vector<Primitive>{10, 20, 30, 40, 50}));
    EXPECT_EQ(ReadStrings(entries[6].value),
              (std::vector<std::optional<std::string>>{"fast", std::nullopt, "red"}));
    EXPECT_TRUE(entries[7].value.IsNull());
    // Entry 8 is itself a dictionary, so its value goes through ReadDictionary again.
    EXPECT_EQ(ReadDictionary(entries[8].value).at(0).value, Value(2));
    EXPECT_EQ(entries[9].value.AsClass()->Get("child").AsClass()->Get("level"), Value(2));
    EXPECT_EQ(entries[11].value, Value(std::int64_t{1} << 40));
}

TEST(FixtureValues, SharedObjectsStayOneObject) {
    // The references and pointers below lead into this graph, so it has to stay in a local that
    // outlives them.
    const Graph graph = ReadGraph(LoadFixture("shared"));
    const ArrayObject& items = *graph.Root().AsArray();
    const ClassObject& a = *items.At(0).AsClass();
    const ClassObject& b = *items.At(1).AsClass();
    // Addresses are compared, not contents: a and b point at each other, and equal copies would
    // not pass. The object at index 8 is the shortest cycle, one that refers to itself.
    EXPECT_EQ(a.Get("next").AsClass(), &b);
    EXPECT_EQ(b.Get("next").AsClass(), &a);
    EXPECT_EQ(items.At(2), items.At(3)) << "one string object referred to twice";
    EXPECT_EQ(a.Get("payload"), items.At(4));
    EXPECT_EQ(items.At(5), items.At(6));
    const ClassObject& self = *items.At(8).AsClass();
    EXPECT_EQ(self.Get("next"), items.At(8));
}

TEST(FixtureValues, InlineStructsAreValueTypes) {
    const Graph graph = ReadGraph(LoadFixture("structs"));
    const ClassObject& holder = *graph.Root().AsClass();
    EXPECT_FALSE(holder.IsValueType());
    // The same question is asked for three places: a struct in a field, a struct as an array
    // element, and a struct boxed in an object field. Only the first two are value types.
    EXPECT_TRUE(holder.Get("pair").AsClass()->IsValueType());
    EXPECT_TRUE(holder.Get("pairs").AsArray()->At(0).AsClass()->IsValueType());
    EXPECT_FALSE(holder.Get("boxed").AsClass()->IsValueType()) << "a boxed struct is referenced, not inline";
}

} // namespace
} // namespace quorvel::Saving::Nrbf
