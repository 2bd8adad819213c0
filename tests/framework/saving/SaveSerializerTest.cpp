// The save serializer against the record-graph library (it writes what the reference writer writes for the
// same graph, byte for byte), the reference fixtures, round trips of every kind of value, and binders.
#include "SaveTestSupport.h"

#include "framework/saving/SaveFileError.h"
#include "framework/saving/SaveSerializer.h"
#include "framework/saving/SaveValues.h"
#include "framework/saving/nrbf/GraphWriter.h"
#include "framework/saving/nrbf/ShapeBuilder.h"

#include <gtest/gtest.h>

namespace quorvel::Saving::Runtime {
namespace {

using Testing::FirstDifference;

TEST(SaveSerializer, WritesWhatTheReferenceWriterWrites) {
    const SaveSerializer serializer;
    const engine::Boxed value = Testing::EveryKind();
    EXPECT_EQ(FirstDifference(Testing::ReferenceBytes(value), serializer.Serialize(value)), "");
}

TEST(SaveSerializer, ReadsBackWhatItWrote) {
    const SaveSerializer serializer;
    const engine::Boxed value = Testing::EveryKind();
    const auto bytes = serializer.Serialize(value);
    const engine::Boxed read = serializer.Deserialize(bytes, "every-kind.save");
    EXPECT_EQ(Testing::ReferenceDump(read), Testing::ReferenceDump(value));
    // Written again, it is the same stream: sharing and layout survived the round trip.
    EXPECT_EQ(FirstDifference(bytes, serializer.Serialize(read)), "");
}

// What would not read back is refused when written, before any file is touched: a value containing itself,
// and values nested deeper than the reader takes. Shared values are fine.
TEST(SaveSerializer, WritesOnlyWhatReadsBack) {
    const SaveSerializer serializer;
    auto loop = std::make_shared<std::vector<engine::Boxed>>(1);
    (*loop)[0] = engine::Boxed::Array(loop);
    try {
        serializer.Serialize(BoxEntries(Entries{{"loop", engine::Boxed::Array(loop)}}));
        FAIL();
    } catch (const SerializationException& error) {
        EXPECT_STREQ(error.what(), "Cannot store a value that contains itself.");
    }
    loop->clear(); // breaks the cycle the test made

    auto nest = [](std::size_t levels) {
        engine::Boxed value = 1;
        for (std::size_t i = 1; i < levels; ++i)
            value = BoxEntries(Entries{{"in", value}});
        return value;
    };
    const std::size_t limit = serializer.ReadLimits().maxDepth;
    EXPECT_NO_THROW(serializer.Deserialize(serializer.Serialize(nest(limit + 1)), "deep.save"))
        << "the innermost Int32 is no record of its own";
    EXPECT_THROW(serializer.Serialize(BoxEntries(Entries{{"deeper", nest(limit + 1)}})),
                 SerializationException);

    auto shared = std::make_shared<Entries>(Entries{{"x", 1}});
    const engine::Boxed twice = BoxEntries(Entries{{"a", BoxEntries(shared)}, {"b", BoxEntries(shared)}});
    const engine::Boxed read = serializer.Deserialize(serializer.Serialize(twice), "shared.save");
    EXPECT_EQ((**AsEntries(read))[0].value, (**AsEntries(read))[1].value) << "still one object";
}

// The reference serializer's own files (tests/fixtures/saving/reference, written by mono/SaveReference.cs)
// read to the values its dump shows, and written back to the same bytes where the runtime shared no
// strings between slots.
TEST(SaveSerializer, ReadsTheReferenceFixtures) {
    const SaveSerializer serializer;
    const std::string folder = std::string(QV_SOURCE_DIR) + "/tests/fixtures/saving/reference/";
    for (const std::string name : {"container", "models", "package", "shared", "profile"}) {
        SCOPED_TRACE(name);
        const auto bytes = Testing::ReadBytes(folder + name + ".save");
        const engine::Boxed read = serializer.Deserialize(bytes, name + ".save");
        std::string dump = Testing::ReadFile(folder + name + ".txt");
        while (!dump.empty() && dump.back() == '\n')
            dump.pop_back();
        EXPECT_EQ(Testing::ReferenceDump(read), dump);
        if (name != "shared") {
            EXPECT_EQ(FirstDifference(bytes, serializer.Serialize(read)), "");
        }
    }
}

// A binder changes the names a file carries: written into the reference program's one library, a save
// is the very file that program wrote (tests/fixtures/nrbf); read back, the names map to our types.
class OneLibrary final : public SerializationBinder {
public:
    std::optional<std::pair<std::string, std::string>> BindToName(std::string_view,
                                                                  std::string_view typeName) const override {
        return std::make_pair(
            std::string("NrbfReference, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"),
            std::string(typeName));
    }
    std::optional<std::string> BindToType(std::string_view, std::string_view typeName) const override {
        if (typeName == "Legacy.Entry")
            return std::string(AdaptableSaveEntry::TypeName);
        return std::nullopt;
    }
};

TEST(SaveBinder, NamesTheLibrariesAFileCarriesAndMapsOldNames) {
    const OneLibrary binder;
    SaveSerializer serializer;
    serializer.SetBinder(&binder);
    for (const std::string name : {"container", "datamodel", "package"}) {
        SCOPED_TRACE(name);
        const auto bytes =
            Testing::ReadBytes(std::string(QV_SOURCE_DIR) + "/tests/fixtures/nrbf/" + name + ".bin");
        EXPECT_EQ(Testing::FirstDifference(bytes, serializer.Serialize(serializer.Deserialize(bytes, name))),
                  "");
    }
    // A file that names the entry type by an old name.
    Nrbf::Graph graph;
    Nrbf::ShapeBuilder shapes(graph);
    graph.SetRoot(shapes.ClassArray("Legacy.Entry", "Legacy, Version=1.0.0.0",
                                    {shapes.Struct("Legacy.Entry", "Legacy, Version=1.0.0.0")
                                         .Add("key", Nrbf::MemberType::ForString(), shapes.String("a"))
                                         .Add("value", Nrbf::MemberType::ForObject(), 1)}));
    const auto old = Nrbf::WriteGraph(graph);
    EXPECT_THROW(SaveSerializer().Deserialize(old, "old.save"), SaveFileError);
    const engine::Boxed read = serializer.Deserialize(old, "old.save");
    ASSERT_NE(AsEntries(read), nullptr);
    EXPECT_EQ((**AsEntries(read))[0].value, engine::Boxed(1));
}

} // namespace
} // namespace quorvel::Saving::Runtime
