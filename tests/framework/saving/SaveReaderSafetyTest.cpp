// The save reader against damaged and hostile files: each fault is a SaveFileError naming the file, the
// byte offset and what is wrong, found before anything large is allocated; nothing else escapes, whatever
// the bytes.
#include "SaveTestSupport.h"

#include "framework/saving/SaveFileError.h"
#include "framework/saving/SaveFormat.h"
#include "framework/saving/SaveSerializer.h"
#include "framework/saving/SaveValues.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace quorvel::Saving::Runtime {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Records by hand, for files no writer makes.
class Stream {
public:
    Stream& U8(std::uint8_t value) {
        bytes.push_back(value);
        return *this;
    }
    // Little-endian, shifted as unsigned: 1 gives 01 00 00 00 and -1 gives FF FF FF FF.
    Stream& I32(std::int32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
        return *this;
    }
    // The length goes first, seven bits a byte from the low end, with the high bit set while more
    // follow: 200 becomes C8 01. The do loop gives an empty text its single 0 byte. The text
    // itself goes in unchecked, so ill-formed UTF-8 can be stored.
    Stream& Str(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        do {
            const auto group = static_cast<std::uint8_t>(length & 0x7F);
            length >>= 7;
            U8(length ? group | 0x80 : group);
        } while (length);
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // One type byte and four Int32s make 17 bytes, so the first record after the header starts at
    // offset 17. The root id defaults to 1, which the cases give their outermost record.
    Stream& Header(std::int32_t root = 1) { return U8(0).I32(root).I32(-1).I32(1).I32(0); }
    Stream& End() { return U8(11); }
    // An object[] record of the given length.
    Stream& Objects(std::int32_t id, std::int32_t length) { return U8(16).I32(id).I32(length); }
    Stream& Ref(std::int32_t id) { return U8(9).I32(id); }
    Stream& Library(std::int32_t id, std::string_view name) { return U8(12).I32(id).Str(name); }
    std::size_t Size() const { return bytes.size(); }

    Bytes bytes;
};

const std::string kSaving = LibraryOfModule("quorvel.Saving.Runtime");

// An entry array record header with one full Entry record (key, value) to follow.
Stream& EntryArray(Stream& s, std::int32_t length) {
    // The library record has to come first, since the array names library 2. The array itself
    // takes id 1, the default root, so entries need other ids.
    return s.Library(2, kSaving)
        .U8(7)
        .I32(1)
        .U8(0)
        .I32(1)
        .I32(length)
        .U8(4)
        .Str(AdaptableSaveEntry::TypeName)
        .I32(2);
}
// Ends after the member types and the library id; the caller appends the two member values, first
// the key, then the value.
Stream& EntryRecord(Stream& s, std::int32_t id) {
    return s.U8(5)
        .I32(id)
        .Str(AdaptableSaveEntry::TypeName)
        .I32(2)
        .Str("key")
        .Str("value")
        .U8(1)
        .U8(2)
        .I32(2);
}

struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
    std::size_t offset; // SaveFileError::kNoOffset: not checked
};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    auto add = [&](const char* name, Stream s, const char* reason,
                   std::size_t offset = SaveFileError::kNoOffset) {
        cases.push_back({name, std::move(s.bytes), reason, offset});
    };
    // Expected offsets count from the start of the stream: 17 for the header, then 9 for an
    // object[] record, so what follows such an array is at 26.
    add("empty", Stream(), "the file is empty", 0);
    add("no header", Stream().U8(16), "does not start with a SerializedStreamHeader", 0);
    add("version", Stream().U8(0).I32(1).I32(-1).I32(2).I32(0), "unsupported format version 2.0", 9);
    add("no end", Stream().Header().Objects(1, 0), "without a MessageEnd record", 26);
    add("trailing", Stream().Header().Objects(1, 0).End().U8(0), "1 bytes of trailing data", 27);
    // Here and in the next two cases the error is expected at the length or count itself (17 + 1 +
    // 4 = 22), not at the data it announces. The text's prefix FF FF FF 7F means 268435455 bytes;
    // the class name adds 11 bytes, which puts the member count at 33.
    add("huge primitive array", Stream().Header().U8(15).I32(1).I32(0x7FFFFFFF).U8(8).End(),
        "runs past the end", 22);
    add("huge string", Stream().Header().U8(6).I32(1).U8(0xFF).U8(0xFF).U8(0xFF).U8(0x7F),
        "runs past the end", 22);
    add("huge member count", Stream().Header().U8(4).I32(1).Str("System.Foo").I32(0x7FFFFFFF),
        "exceeds the bytes left", 33);
    // A run of nulls takes five bytes however long it is, so the bytes left cannot bound this
    // array; the limit on the total number of elements has to.
    add("null flood", Stream().Header().Objects(1, 0x7FFFFFFF).U8(14).I32(0x7FFFFFFF).End(),
        "elements in all", 22);
    add("null run overruns", Stream().Header().Objects(1, 2).U8(13).U8(3).End(), "overruns its array", 26);
    add("dangling reference", Stream().Header().Objects(1, 1).Ref(7).End(),
        "object id 7, which the stream never defines", 26);
    add("duplicate id", Stream().Header().Objects(1, 1).U8(6).I32(1).Str("x").End(),
        "object id 1 is defined twice", 17);
    add("cycle", Stream().Header().Objects(1, 1).Ref(1).End(), "contains itself", 17);
    {
        // Each array refers to the next by id and the records stand side by side, so the nesting
        // shows only once the references are followed.
        Stream deep = Stream().Header();
        for (int i = 1; i <= 100; ++i) {
            deep.Objects(i, 1);
            if (i < 100)
                deep.Ref(i + 1);
            else
                deep.U8(10);
        }
        add("deep values", deep.End(), "values are nested more than 64 deep");
    }
    {
        // Here each array's element is the next array record itself, so the nesting already shows
        // while the records are read.
        Stream deep = Stream().Header();
        for (int i = 1; i <= 100; ++i)
            deep.Objects(i, 1);
        deep.U8(10);
        add("deep records", deep.End(), "records are nested more than 64 deep");
    }
    // Type byte, id, length and element type take 10 bytes, which puts the first element at 27.
    add("boolean byte", Stream().Header().U8(15).I32(1).I32(1).U8(1).U8(2).End(), "neither 0 nor 1", 27);
    add("boxed byte", Stream().Header().Objects(1, 1).U8(8).U8(2).U8(7).End(),
        "a value of type Byte, which save files do not store", 26);
    add("byte array", Stream().Header().U8(15).I32(1).I32(1).U8(2).U8(7).End(), "an array of Byte", 17);
    add("library first", Stream().Header().U8(5).I32(1).Str("A").I32(0).I32(5), "library id 5 is used before",
        28);
    {
        // A List<Int32> whose _items refers to array 2, defined after it with four elements, while
        // _size claims five.
        Stream s = Stream().Header();
        s.U8(4)
            .I32(1)
            .Str(Format::ListClassName(Format::Item::Int32))
            .I32(3)
            .Str("_items")
            .Str("_size")
            .Str("_version")
            .U8(7)
            .U8(0)
            .U8(0)
            .U8(8)
            .U8(8)
            .U8(8)
            .Ref(2)
            .I32(5)
            .I32(5);
        s.U8(15).I32(2).I32(4).U8(8).I32(1).I32(2).I32(3).I32(4);
        add("list size", s.End(), "'_size' of 5 exceeds its backing array of 4");
    }
    {
        Stream s = Stream().Header();
        EntryArray(s, 1);
        EntryRecord(s, -3).U8(10).U8(10);
        add("null key", s.End(), "the key of an entry is null");
    }
    {
        Stream s = Stream().Header();
        EntryArray(s, 1);
        s.U8(5).I32(-3).Str(AdaptableSaveEntry::TypeName).I32(1).Str("key").U8(1).I32(2).U8(10);
        add("entry layout", s.End(), "must have exactly the members 'key' and 'value'");
    }
    {
        // The first entry is whole, with key k and a null value; the second slot holds a null
        // record where an entry must stand.
        Stream s = Stream().Header();
        EntryArray(s, 2);
        EntryRecord(s, -3).U8(6).I32(4).Str("k").U8(10);
        s.U8(10);
        add("entry not inline", s.End(), "element 1 of an array of an AdaptableSave+Entry is ObjectNull");
    }
    {
        Stream s = Stream().Header();
        EntryArray(s, 0x10000000);
        add("huge entry array", s.End(), "runs past the end");
    }
    return cases;
}

TEST(SaveReaderSafety, MalformedFilesAreErrorsNamingFileOffsetAndReason) {
    const SaveSerializer serializer;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        try {
            serializer.Deserialize(c.bytes, "/saves/save/X.save");
            ADD_FAILURE() << "read without an error";
        } catch (const SaveFileError& error) {
            EXPECT_NE(error.Reason().find(c.reason), std::string::npos) << error.what();
            EXPECT_EQ(error.Source(), "/saves/save/X.save");
            EXPECT_TRUE(std::string(error.what()).starts_with("/saves/save/X.save: ")) << error.what();
            if (c.offset != SaveFileError::kNoOffset)
                EXPECT_EQ(error.Offset(), c.offset) << error.what();
            else
                EXPECT_LE(error.Offset(), c.bytes.size()) << error.what();
        }
    }
}

TEST(SaveReaderSafety, EveryTruncationIsAnErrorNeverACrash) {
    const SaveSerializer serializer;
    const Bytes whole = serializer.Serialize(Testing::EveryKind());
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_THROW(serializer.Deserialize(part, "cut.save"), SaveFileError) << "cut at " << length;
    }
}

TEST(SaveReaderSafety, CorruptedBytesGiveSaveFileErrorsOrAGraphNothingElse) {
    const SaveSerializer serializer;
    const Bytes whole = serializer.Serialize(Testing::EveryKind());
    // The fixed seed repeats the same noise from run to run with the same standard library.
    std::mt19937 random(20240229);
    std::uniform_int_distribution<std::size_t> position(0, whole.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    int errors = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes bad = whole;
        // One to three bytes are overwritten: round 5 gives 1 + 5 % 3 = 3. A draw may repeat a
        // position or the byte already there.
        for (int flips = 1 + round % 3; flips > 0; --flips)
            bad[position(random)] = static_cast<std::uint8_t>(byte(random));
        try {
            serializer.Deserialize(bad, "noise.save");
        } catch (const SaveFileError&) {
            ++errors;
        } catch (const std::exception& other) {
            ADD_FAILURE() << "round " << round << ": " << other.what();
        }
    }
    // A changed byte can still leave a readable graph, so errors are not expected in every round;
    // the floor shows that the noise does reach the reader's checks.
    EXPECT_GT(errors, 1000);
}

TEST(SaveReaderSafety, TextIsUtf8WithEachBrokenSequenceReplaced) {
    // What the game shows, writes to JSON and saves again is well-formed UTF-8, whatever the file held:
    // each ill-formed sequence (its longest valid start) reads as one U+FFFD.
    const std::string fffd = "\xEF\xBF\xBD";
    // C0 can start no sequence and ED takes no A0 after it, nor F4 a 90, so there each byte is
    // replaced on its own; E2 82 is a valid start cut short and gives one mark. "b" is a separate
    // literal because \xFFb would read as one longer hex escape.
    const struct {
        const char* name;
        std::string stored;
        std::string read;
    } cases[] = {
        {"well formed", "caf\xC3\xA9 \xF0\x9F\x9A\x97", "caf\xC3\xA9 \xF0\x9F\x9A\x97"},
        {"stray byte", std::string("a\xFF") + "b", "a" + fffd + "b"},
        {"overlong form", "\xC0\xAF", fffd + fffd},
        {"surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"cut at the end", "x\xE2\x82", "x" + fffd},
        {"cut by a letter", "\xE2\x82y", fffd + "y"},
    };
    const SaveSerializer serializer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Boxed text =
            serializer.Deserialize(Stream().Header().U8(6).I32(1).Str(c.stored).End().bytes, "text.save");
        EXPECT_EQ(text.Get<std::string>(), c.read);
    }
}

} // namespace
} // namespace quorvel::Saving::Runtime
