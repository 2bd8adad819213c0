// Damaged and hostile streams: every one gives an NrbfError naming the fault and its byte offset, never a
// crash, a hang or an unbounded allocation (run under the sanitizers too).
#include "NrbfTestSupport.h"

#include "framework/saving/nrbf/Describe.h"
#include "framework/saving/nrbf/GraphReader.h"
#include "framework/saving/nrbf/GraphWriter.h"
#include "framework/saving/nrbf/NrbfError.h"

#include <gtest/gtest.h>

#include <string_view>

namespace quorvel::Saving::Nrbf {
namespace {

// Little builder for hand-made streams.
class Stream {
public:
    // The other building methods end up here, and each returns the stream itself, so a whole
    // stream can be written as one chain of calls.
    Stream& Byte(std::uint8_t value) {
        bytes_.push_back(value);
        return *this;
    }
    Stream& Record(RecordType type) { return Byte(static_cast<std::uint8_t>(type)); }
    // Writes the low byte first: 7 becomes 07 00 00 00 and -1 becomes FF FF FF FF. The cast to
    // unsigned makes the shifts bring in zeros for negative values too.
    Stream& Int32(std::int32_t value) {
        for (int i = 0; i < 4; ++i)
            Byte(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        return *this;
    }
    // The length goes out as a single byte, whose top bit would announce a further length byte.
    // Texts must therefore stay at 127 bytes or fewer; "1e5" becomes 03 31 65 35.
    Stream& Text(std::string_view text) {
        Byte(static_cast<std::uint8_t>(text.size()));
        for (char c : text)
            Byte(static_cast<std::uint8_t>(c));
        return *this;
    }
    // The type byte is at offset 0, the root id at 1, the second number at 5, the major version at
    // 9 and the minor version at 13. The offsets expected for RootNotDefined (1) and BadVersion
    // (9) come from this layout.
    Stream& Header(std::int32_t rootId = 1) {
        return Record(RecordType::SerializedStreamHeader).Int32(rootId).Int32(-1).Int32(1).Int32(0);
    }
    Stream& End() { return Record(RecordType::MessageEnd); }
    // A one-member system class record whose member has the given binary type byte and info.
    Stream& ObjectClass(std::int32_t id) {
        // The record ends right after the member's type byte, which is fixed at 2 and needs no
        // further information. Whatever the caller appends next is read as the member's value. One
        // such record takes 1 + 4 + 2 + 4 + 2 + 1 = 14 bytes, so after the header a member value
        // starts at 31.
        return Record(RecordType::SystemClassWithMembersAndTypes)
            .Int32(id)
            .Text("C")
            .Int32(1)
            .Text("m")
            .Byte(2);
    }
    std::size_t Size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// One type byte and four Int32 values make 17 bytes, so this is the offset of the first record
// after the header.
constexpr std::size_t kAfterHeader = 17;

// One row of the table: a broken stream, a part of the reason the reader must give and the byte
// offset it must report.
struct Damage {
    const char* name;
    Stream stream;
    const char* message; // part of the reason
    std::size_t offset;
};

// GoogleTest finds this function by the argument's type and uses it to print a parameter, so a
// failing test shows the row's name in place of raw bytes.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

// Each record is the value of the only member of the one before it, so the depth grows by one per
// record. The first has id 1, the root; the next ones get -2, -3 and so on, which keeps the ids
// distinct. No MessageEnd follows, so a stream from here is good only for tests that expect the
// depth limit to stop the reader first.
Stream Nested(int depth) {
    Stream stream;
    stream.Header(1);
    for (int i = 0; i < depth; ++i)
        stream.ObjectClass(i == 0 ? 1 : -i - 1);
    return stream;
}

std::vector<Damage> Damages() {
    using R = RecordType;
    // A lambda with a deduced return type returns a Stream by value here, although Header returns
    // a reference. The copy is needed, since the temporary it was called on is gone after the
    // return.
    auto h = [] { return Stream().Header(); };
    // The array record starts at 17, its id at 18 and its length at 22, and the first element
    // follows at 26. The rows built on this use those offsets: 22 for a bad length, 26 for a bad
    // element record, and 28 for a bad value behind a record type and a primitive type byte.
    auto objectArray = [&](std::int32_t length) {
        return h().Record(R::ArraySingleObject).Int32(1).Int32(length);
    };
    // The expected offset is where the fault lies, not how far the reader had come. In DuplicateId
    // the first string fills bytes 17 to 23, so the second record is blamed at 24. In
    // HugePrimitiveArray the fault shows only once the element type is known, yet the length field
    // at 22 is named: 268435456 values of 4 bytes would need 1 GiB and 4 bytes are left. In
    // NoMessageEnd, as in HeaderCut, the offset is the end of the stream.
    return {
        {"EmptyStream", Stream(), "empty stream", 0},
        {"NoHeader", Stream().Record(R::BinaryLibrary).Int32(1).Text("L"),
         "does not start with a SerializedStreamHeader", 0},
        {"BadVersion", Stream().Record(R::SerializedStreamHeader).Int32(1).Int32(-1).Int32(2).Int32(0).End(),
         "unsupported format version 2.0", 9},
        {"HeaderCut", Stream().Record(R::SerializedStreamHeader).Int32(1),
         "stream ends inside the SerializedStreamHeader", 5},
        {"NoMessageEnd", h().Record(R::BinaryObjectString).Int32(1).Text("a"),
         "stream ends without MessageEnd", 24},
        {"UnknownRecord", h().Byte(0x20), "unknown record type 0x20", kAfterHeader},
        {"SecondHeader", h().Header(), "a second SerializedStreamHeader", kAfterHeader},
        {"ReferenceAtTopLevel", h().Record(R::MemberReference).Int32(1),
         "MemberReference cannot stand at top level", kAfterHeader},
        {"TrailingGarbage", h().Record(R::BinaryObjectString).Int32(1).Text("a").End().Byte(0),
         "1 bytes of trailing data after MessageEnd", 25},
        {"StringLongerThanStream", h().Record(R::BinaryObjectString).Int32(1).Byte(0x7F).Byte('a'),
         "a string of 127 bytes exceeds the 1 bytes left", 22},
        {"StringPrefixTooLong",
         h().Record(R::BinaryObjectString).Int32(1).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0x7F),
         "length prefix of a string is out of range", 22},
        {"HugeMemberCount",
         h().Record(R::SystemClassWithMembersAndTypes).Int32(1).Text("C").Int32(0x7FFFFFFF),
         "member count 2147483647 exceeds the bytes left", 24},
        {"NegativeMemberCount", h().Record(R::SystemClassWithMembersAndTypes).Int32(1).Text("C").Int32(-1),
         "the member count is negative (-1)", 24},
        {"HugePrimitiveArray",
         h().Record(R::ArraySinglePrimitive).Int32(1).Int32(0x10000000).Byte(8).Int32(5),
         "array of 268435456 Int32 values exceeds the 4 bytes left", 22},
        {"NegativeArrayLength", objectArray(-5), "an array length is negative (-5)", 22},
        {"NullRunsBeyondLimit", objectArray(0x7FFFFFFF).Record(R::ObjectNullMultiple).Int32(0x7FFFFFFF).End(),
         "arrays hold more than", 22},
        {"NullRunOverrunsArray", objectArray(3).Record(R::ObjectNullMultiple256).Byte(4).End(),
         "null run of 4 overruns the array (3 elements left)", 26},
        {"EmptyNullRun", objectArray(3).Record(R::ObjectNullMultiple256).Byte(0).End(), "null run of 0", 26},
        {"NullRunInMember", h().ObjectClass(1).Record(R::ObjectNullMultiple256).Byte(2).End(),
         "ObjectNullMultiple256 outside an array", 31},
        {"DanglingReference", objectArray(1).Record(R::MemberReference).Int32(7).End(),
         "reference to object id 7, which the stream never defines", 26},
        {"DuplicateId",
         h().Record(R::BinaryObjectString)
             .Int32(1)
             .Text("a")
             .Record(R::BinaryObjectString)
             .Int32(1)
             .Text("b")
             .End(),
         "object id 1 is defined twice", 24},
        {"RootNotDefined", Stream().Header(5).Record(R::BinaryObjectString).Int32(1).Text("a").End(),
         "root object id 5 is not defined", 1},
        {"ObjectIdZero", h().Record(R::BinaryObjectString).Int32(0).Text("a").End(),
         "object id 0 is not allowed", kAfterHeader},
        {"UnknownMetadata", h().Record(R::ClassWithId).Int32(1).Int32(9),
         "ClassWithId refers to metadata id 9", 22},
        {"UndeclaredLibrary", h().Record(R::ClassWithMembersAndTypes).Int32(1).Text("C").Int32(0).Int32(3),
         "library id 3 is used before any BinaryLibrary declares it", 28},
        {"LibraryDeclaredTwice",
         h().Record(R::BinaryLibrary).Int32(2).Text("L").Record(R::BinaryLibrary).Int32(2).Text("M"),
         "library id 2 is declared twice", 24},
        {"EmptyLibraryName", h().Record(R::BinaryLibrary).Int32(2).Text(""),
         "BinaryLibrary 2 has an empty name", kAfterHeader},
        {"UnknownBinaryType",
         h().Record(R::SystemClassWithMembersAndTypes).Int32(1).Text("C").Int32(1).Text("m").Byte(9),
         "unknown binary type 0x09", 30},
        {"NullPrimitiveMember",
         h().Record(R::SystemClassWithMembersAndTypes).Int32(1).Text("C").Int32(1).Text("m").Byte(0).Byte(17),
         "is Null, not a primitive value type", 31},
        {"RankTwoArray", h().Record(R::BinaryArray).Int32(1).Byte(2).Int32(2), "BinaryArray of rank 2", 23},
        {"UnknownArrayType", h().Record(R::BinaryArray).Int32(1).Byte(9), "unknown BinaryArray type 0x09",
         22},
        {"BadBoolean", objectArray(1).Record(R::MemberPrimitiveTyped).Byte(1).Byte(2).End(),
         "Boolean byte 0x02 is neither 0 nor 1", 28},
        {"BadDecimal", objectArray(1).Record(R::MemberPrimitiveTyped).Byte(5).Text("1e5").End(),
         "Decimal text '1e5' is not a number", 28},
        {"BadCharLead", objectArray(1).Record(R::MemberPrimitiveTyped).Byte(3).Byte(0xFF).End(),
         "Char is not a UTF-8 sequence", 28},
        {"BadCharContinuation",
         objectArray(1).Record(R::MemberPrimitiveTyped).Byte(3).Byte(0xC3).Byte(0x41).End(),
         "bad UTF-8 continuation byte 0x41", 28},
        {"BoxedString", objectArray(1).Record(R::MemberPrimitiveTyped).Byte(18).End(),
         "is String, not a primitive value type", 27},
        {"MessageEndInArray", objectArray(2).End(), "MessageEnd where an array element was expected", 26},
        {"TooDeep", Nested(200), "records nested more than 128 deep", 0}, // somewhere inside
    };
}

class DamagedStream : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedStream, FailsWithReasonAndOffset) {
    const Damage& damage = GetParam();
    try {
        // Only NrbfError is caught below. An exception of another type leaves the test body, and
        // GoogleTest counts that as a failure.
        ReadGraph(damage.stream.Bytes());
        FAIL() << "no error";
    } catch (const NrbfError& error) {
        // The table gives only a part of the reason, so text may be added around it without
        // touching the rows.
        EXPECT_NE(error.Reason().find(damage.message), std::string::npos) << error.what();
        // For the nested stream the offset depends on where in the chain the limit is hit, so it
        // is only required to lie behind the header. The 0 in its row is not compared.
        if (std::string_view(damage.name) == "TooDeep")
            EXPECT_GT(error.Offset(), kAfterHeader);
        else
            EXPECT_EQ(error.Offset(), damage.offset) << error.what();
        // The number in the message must be the one that Offset returns, so that a log line and
        // the code handling the error point at the same byte.
        EXPECT_NE(std::string(error.what()).find("at byte " + std::to_string(error.Offset())),
                  std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedStream, ::testing::ValuesIn(Damages()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DamagedStream, LimitsAreOptions) {
    const auto bytes = Testing::LoadFixture("nulls");
    // Reading with the default limits comes first and proves the file itself is good, so the error
    // on the next line can only be due to the lower element limit.
    EXPECT_NO_THROW(ReadGraph(bytes));
    EXPECT_THROW(ReadGraph(bytes, ReadOptions{.maxDepth = 128, .maxArrayElements = 100}), NrbfError);
    EXPECT_THROW(ReadGraph(Nested(10).Bytes(), ReadOptions{.maxDepth = 5}), NrbfError);
}

// Every proper prefix of a real file is a truncated stream.
class TruncatedFile : public ::testing::TestWithParam<std::string> {};

TEST_P(TruncatedFile, EveryCutFailsCleanly) {
    const auto bytes = Testing::LoadFixture(GetParam());
    // The loop starts with the empty stream and stops one byte short of the full file, which is
    // the only length that may be accepted.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        // The prefix is copied into a vector of its own instead of being passed as a part of the
        // full file. A read past the cut then leaves the allocation, where the sanitizers can see
        // it, instead of quietly finding the real next byte.
        const std::vector<std::uint8_t> cut(bytes.begin(),
                                            bytes.begin() + static_cast<std::ptrdiff_t>(length));
        try {
            ReadGraph(cut);
            // This records a failure without leaving the loop, so one run lists every length that
            // was wrongly accepted.
            ADD_FAILURE() << "prefix of " << length << " bytes was accepted";
        } catch (const NrbfError& error) {
            // An offset equal to the length is allowed, because that is where a stream that ends
            // too early is reported.
            EXPECT_LE(error.Offset(), length) << error.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, TruncatedFile, ::testing::ValuesIn(Testing::kSampleNames),
                         [](const auto& info) { return info.param; });

// Any single damaged byte either still reads (and then writes) or gives NrbfError; nothing else escapes.
// The samples with every record kind; the others mostly add long type names.
class DamagedByte : public ::testing::TestWithParam<std::string> {};

TEST_P(DamagedByte, FailsCleanlyOrReads) {
    const auto original = Testing::LoadFixture(GetParam());
    for (std::size_t at = 0; at < original.size(); ++at) {
        // The values go to the edges of what a byte can mean to the reader: zero, one, the largest
        // length that fits in one prefix byte, the same prefix with only its continuation bit set,
        // and all bits set. Each sample is read up to five times per byte, so long samples make
        // this test slow.
        for (std::uint8_t replacement : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            // Writing the value that is already there would damage nothing, so that case is left
            // out.
            if (original[at] == replacement)
                continue;
            // A fresh copy for each try keeps the damage to exactly one byte.
            auto bytes = original;
            bytes[at] = replacement;
            try {
                const Graph graph = ReadGraph(bytes);
                // Writing is inside the try block as well: a graph that was read from damaged
                // bytes must either be written or be refused with NrbfError.
                WriteGraph(graph);
            } catch (const NrbfError&) {
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, DamagedByte,
                         ::testing::Values("primitives", "arrays", "container", "shared", "nulls", "structs",
                                           "empty_dictionary"),
                         [](const auto& info) { return info.param; });

TEST(ReaderAcceptance, LibrariesMayStandBeforeAnyValue) {
    using R = RecordType;
    // A library declared inside an array, just before the element that needs it.
    const auto bytes = Stream()
                           .Header()
                           .Record(R::ArraySingleObject)
                           .Int32(1)
                           .Int32(2)
                           .Record(R::BinaryLibrary)
                           .Int32(2)
                           .Text("Lib")
                           .Record(R::ClassWithMembersAndTypes)
                           .Int32(-3)
                           .Text("S")
                           .Int32(1)
                           .Text("v")
                           .Byte(0)
                           .Byte(8)
                           .Int32(2)
                           .Int32(7)
                           .Record(R::BinaryLibrary)
                           .Int32(4)
                           .Text("Other")
                           .Record(R::ObjectNull)
                           .End()
                           .Bytes();
    const Graph graph = ReadGraph(bytes);
    const ArrayObject& array = *graph.Root().AsArray();
    // The array declares two elements while four records follow it. The two BinaryLibrary records
    // take no slot, so element 0 is the object of class S and element 1 is the null after the
    // second library.
    ASSERT_EQ(array.Size(), 2u);
    EXPECT_EQ(array.At(0).AsClass()->Library(), "Lib");
    // Behind the member types come the library id 2 and then the value 7 of v. As the member is
    // typed as a primitive, the value stands there without a record of its own.
    EXPECT_EQ(array.At(0).AsClass()->Get("v"), Value(7));
    EXPECT_TRUE(array.At(1).IsNull());
}

TEST(ReaderAcceptance, ForwardReferencesAndUntypedRecordsResolve) {
    using R = RecordType;
    // An untyped record: every value is a record, so a boxed primitive carries its type.
    const auto bytes = Stream()
                           .Header()
                           .Record(R::SystemClassWithMembers)
                           .Int32(1)
                           .Text("C")
                           .Int32(2)
                           .Text("later")
                           .Text("n")
                           .Record(R::MemberReference)
                           .Int32(5)
                           .Record(R::MemberPrimitiveTyped)
                           .Byte(8)
                           .Int32(3)
                           .Record(R::BinaryObjectString)
                           .Int32(5)
                           .Text("five")
                           .End()
                           .Bytes();
    // The member "later" refers to id 5 before the stream defines it; the string follows at top
    // level, after the object is complete. The reader therefore has to hold such references open
    // until their target has been read.
    const Graph graph = ReadGraph(bytes);
    const ClassObject& object = *graph.Root().AsClass();
    // The record declares no member types, and that fact is kept in the graph. The writer relies
    // on it to choose the same kind of record again, which the last check sees in the first byte
    // after the header.
    EXPECT_FALSE(object.HasMemberTypes());
    EXPECT_EQ(object.Get("later").AsString()->Text(), "five");
    EXPECT_EQ(object.Get("n"), Value(3));
    EXPECT_EQ(WriteGraph(graph)[kAfterHeader], static_cast<std::uint8_t>(R::SystemClassWithMembers));
}

TEST(ReaderAcceptance, AValueTypeIsAnUnsharedObjectInlineInAClassSlot) {
    using R = RecordType;
    // In a class record all the type bytes come first, then the extra information in member order:
    // a primitive type byte for kPrimitive, a class name and a library id for kClass. The library
    // id of the record itself comes last, which is why 10 appears three times in a row of fields
    // for Holder.
    constexpr std::uint8_t kPrimitive = 0;
    constexpr std::uint8_t kClass = 4;
    constexpr std::uint8_t kInt32 = 8;
    // [0] inline where an object is expected; [1] a holder with two slots typed with class S, both inline,
    // the second one also referred to by [2].
    const auto bytes = Stream()
                           .Header()
                           .Record(R::BinaryLibrary)
                           .Int32(10)
                           .Text("Lib")
                           .Record(R::ArraySingleObject)
                           .Int32(1)
                           .Int32(3)
                           .Record(R::ClassWithMembersAndTypes)
                           .Int32(2)
                           .Text("A")
                           .Int32(1)
                           .Text("v")
                           .Byte(kPrimitive)
                           .Byte(kInt32)
                           .Int32(10)
                           .Int32(1)
                           .Record(R::ClassWithMembersAndTypes)
                           .Int32(3)
                           .Text("Holder")
                           .Int32(2)
                           .Text("s")
                           .Text("t")
                           .Byte(kClass)
                           .Byte(kClass)
                           .Text("S")
                           .Int32(10)
                           .Text("S")
                           .Int32(10)
                           .Int32(10)
                           .Record(R::ClassWithMembersAndTypes)
                           .Int32(4)
                           .Text("S")
                           .Int32(1)
                           .Text("v")
                           .Byte(kPrimitive)
                           .Byte(kInt32)
                           .Int32(10)
                           .Int32(7)
                           .Record(R::ClassWithId)
                           .Int32(5)
                           .Int32(4)
                           .Int32(8)
                           .Record(R::MemberReference)
                           .Int32(5)
                           .End()
                           .Bytes();
    // The inner objects have the ids 2 for A, 3 for Holder, 4 for the first S with v = 7 and 5 for
    // the second S with v = 8. The second S is a ClassWithId record that borrows its layout from
    // object 4, so it carries only its value.
    const Graph graph = ReadGraph(bytes);
    const ArrayObject& array = *graph.Root().AsArray();
    EXPECT_FALSE(array.At(0).AsClass()->IsValueType()) << "inline in an object slot";
    const ClassObject& holder = *array.At(1).AsClass();
    // Both slots are typed with the class S and filled inline. What separates them is the
    // reference to id 5 from the last array element: an object that something else refers to has
    // an identity, so it cannot be a value type.
    EXPECT_TRUE(holder.Get("s").AsClass()->IsValueType());
    EXPECT_FALSE(holder.Get("t").AsClass()->IsValueType()) << "referred to by id";
    // Compares pointers, so the array element and the holder's slot must lead to one and the same
    // object, not to two equal ones.
    EXPECT_EQ(array.At(2).AsClass(), holder.Get("t").AsClass());
    // The writer lays value types out inline in each slot of their class; what it wrote reads back the same.
    EXPECT_EQ(Describe(ReadGraph(WriteGraph(graph))), Describe(graph));
}

} // namespace
} // namespace quorvel::Saving::Nrbf
