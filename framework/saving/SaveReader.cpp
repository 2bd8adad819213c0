// The save reader: MS-NRBF bytes straight to a save graph. Records are read in one pass; a class record is
// matched against the storable classes when its layout is declared (an unknown class fails right there,
// before any of its values is read), references to objects defined later are patched once the whole
// stream is read, and the value graph is then checked for cycles and depth. The stream-level reading (header,
// record loop, numbers, strings, libraries, null runs) is nrbf/StreamCursor.h, shared with the graph reader.
#include "framework/saving/SaveSerializer.h"

#include "framework/saving/AdaptableClass.h"
#include "framework/saving/SaveFileError.h"
#include "framework/saving/SaveFormat.h"
#include "framework/saving/SaveValues.h"
#include "framework/saving/nrbf/StreamCursor.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>

namespace quorvel::Saving::Runtime {
namespace {

using namespace Format;
using Nrbf::BinaryArrayType;
using Nrbf::HexByte;
using Nrbf::IsClassRecord;
using Nrbf::IsObjectRecord;

// Turns the bytes into a graph of Boxed values in two phases. While the stream runs, the record
// and array readers put each value they make into values_ and bind its object id in the id tables;
// a slot that refers to an id not yet defined is noted as a Fixup with a pointer to it. After that
// ResolveFixups fills the noted slots, the lists and the class fields, in that order, and
// CheckGraph walks the edges collected on the way. A Val's kind says what its data pointer really
// points to, so casts of data go by it.
enum class ValKind : std::uint8_t {
    EntryArray,
    MemberSaveArray,
    ObjectArray,
    ItemArray,
    List,
    Surrogate,
    Storable
};

// A value made from a record (everything but strings, which stay views of the input until used).
struct Val {
    engine::Boxed boxed; // made on first use for item arrays (most are lists' backing arrays, never boxed)
    ValKind kind;
    // Meaningful for item arrays and lists; the other kinds carry Int32 as a filler.
    Item item = Item::Int32;
    // Elements of an array as read, spare capacity included; FillList measures a list's '_size'
    // against it. Lists leave it at 0.
    std::size_t length = 0;
    void* data = nullptr; // the vector (arrays, lists) or the AdaptableClass (storable)
    // Where the value's record starts, kept so that CheckGraph can name a byte long after the
    // reading.
    std::size_t offset = 0;
    std::shared_ptr<void> items; // item arrays: the vector, until boxed (null when read into a list)
    std::uint32_t listUses = 0;  // item arrays: lists backed by it
    // The number is that of kNoOwner, which is declared further down.
    std::uint32_t ownerList = 0xFFFFFFFFu; // item arrays read straight into a list: that list
};

// One primitive with its wire type, which says which member of the union holds the value. Types
// that ReadPrimitive merely skips set the type and nothing else.
struct Prim {
    PrimitiveType type = PrimitiveType::Null;
    union {
        bool b;
        std::int32_t i;
        std::int64_t l;
        float f;
        double d;
    };
    Prim() : l(0) {}
};

// Str and Val stand for content already read in place. Ref carries just an id, whose record may
// come before or after the slot.
enum class Tag : std::uint8_t { Null, Prim, Str, Val, Ref };

// A member or element value as read: inline primitives, strings and values, or a reference.
struct Slot {
    // Null is the default, so ReadSlot can return a fresh slot for an ObjectNull record.
    Tag tag = Tag::Null;
    Prim prim;
    std::uint32_t a = 0; // Str: offset; Val: index
    std::uint32_t b = 0; // Str: length
    std::int32_t id = 0; // Ref
    std::size_t at = 0;  // where the slot's bytes start
};

// What a class record is read as, settled once per layout by Classify. Entry and MemberSave are
// accepted inside arrays of their kind and refused anywhere else.
enum class ClassKind : std::uint8_t { Entry, MemberSave, List, Surrogate, Storable };

// The declaration of one member, also used by ReadArray for the element type. The names are views
// of the input bytes, so they hold as long as those do. `prim` is filled for Primitive and
// PrimitiveArray, `className` for SystemClass and Class.
struct MemberDesc {
    std::string_view name;
    BinaryType type = BinaryType::Object;
    PrimitiveType prim = PrimitiveType::Null;
    std::string_view className;
};

// The header of a class record with what Classify found out about it. It is kept for the whole
// read, because later ClassWithId records name it by id and carry nothing but values.
struct Layout {
    ClassKind kind = ClassKind::Entry;
    std::string name; // after the binder
    // False for records that list member names without types; their members are then all read as
    // records, and type errors show up when a value is used.
    bool typed = true;
    std::vector<MemberDesc> members;
    // Index of 'key' or 'guid'. CheckPair allows exactly two members, so the other index is the
    // value's.
    int textMember = -1;     // Entry / MemberSave
    Item item = Item::Int32; // List
    int itemsMember = -1;
    int sizeMember = -1;
    const SurrogateBase* surrogate = nullptr;
    const engine::TypeInfo* type = nullptr; // Storable
    std::vector<int> fieldOfMember; // Storable: index into StorableMembers, -1 when the class lacks it
};

// Grouped by when ResolveFixups handles them: Boxed and String in the first pass, ListItems next,
// the two field kinds last.
enum class FixKind : std::uint8_t { Boxed, String, ListItems, FieldList, FieldValue };

// Work put off until the stream is read. `target` is a raw address, so what it points into must
// not move or grow before then; arrays are therefore made at full length before their elements are
// read. For list and field fixups `owner` is the index of the source value instead, with kNoOwner
// meaning that it is found by id.
struct Fixup {
    FixKind kind;
    std::int32_t id;
    std::uint32_t owner; // Val index that holds the slot (edges), or kNoOwner
    std::size_t at;
    void* target;        // Boxed*, std::string*, field; or the list's Val index (ListItems)
    std::uint32_t extra; // ListItems: size; Field*: field kind
};

constexpr std::uint32_t kNoOwner = std::numeric_limits<std::uint32_t>::max();

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0 when it does not start with one;
// `valid` gets the length of its longest well-formed prefix (what one replacement character stands for).
std::size_t Utf8Sequence(std::string_view text, std::size_t& valid) {
    // `text` must not be empty, since the lead byte is read at once; Utf8Text tests that before
    // each call.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    // At least one byte counts as consumed even when the lead is bad, so Utf8Text moves on with
    // each replacement.
    valid = 1;
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80; // the range of the second byte, which the lead narrows
    std::uint8_t high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing beyond U+10FFFF
    } else
        return 0;
    // A failure at byte i leaves `valid` at the bytes accepted before it. For E2 82 41 the 82 fits
    // (valid = 2) and the 41 does not, so the result is 0 and the first two bytes share one
    // replacement character; the 41 is then read as "A".
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= text.size())
            return 0;
        const std::uint8_t next = byte(i);
        // The narrowed range holds for the second byte only; later ones may be anything from 80 to
        // BF.
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF))
            return 0;
        valid = i + 1;
    }
    return length;
}

// Text as the program keeps it: UTF-8. A file may hold any bytes; each ill-formed sequence becomes U+FFFD,
// as the reference reader's decoder makes it, so that no text the game shows or writes out is broken.
std::string Utf8Text(std::string_view bytes) {
    // First a walk without copying: well-formed text, the usual case, is then copied once as a
    // whole. `i` stops at the first ill-formed sequence.
    std::size_t valid = 0;
    std::size_t i = 0;
    for (std::size_t length = 0; i < bytes.size() && (length = Utf8Sequence(bytes.substr(i), valid)) != 0;)
        i += length;
    if (i == bytes.size())
        return std::string(bytes);
    // The part already checked is taken over as it is, and the loop goes on from the bad sequence.
    std::string text(bytes.substr(0, i));
    while (i < bytes.size()) {
        if (const std::size_t length = Utf8Sequence(bytes.substr(i), valid); length != 0) {
            text.append(bytes.substr(i, length));
            i += length;
        } else {
            // These three bytes are U+FFFD in UTF-8.
            text.append("\xEF\xBF\xBD");
            i += valid;
        }
    }
    return text;
}

// Knows two kinds: whatever is not Entry is named as a member save, so callers pass one of these
// two.
std::string_view ClassKindName(ClassKind kind) {
    return kind == ClassKind::Entry ? "an AdaptableSave+Entry" : "a DataModel+MemberSave";
}

// An object id of the stream.
struct Obj {
    // An entry can exist and still be Undefined, because the table grew past its id or a list is
    // waiting for it. Finding an entry is therefore not enough; callers test the kind too.
    enum Kind : std::uint8_t { Undefined, String, Value } kind = Undefined;
    std::uint32_t a = 0; // String: offset; Value: index
    std::uint32_t b = 0; // String: length
    // Before its record: the list (index + 1) that refers to it as its backing array (kMany: several), so
    // that the array's items are read straight into that list.
    std::uint32_t awaitedBy = 0;
};
// Marks a backing array that several lists wait for; it then gets a vector of its own.
constexpr std::uint32_t kMany = std::numeric_limits<std::uint32_t>::max();

// The reader's tables, kept from one read to the next (start-up loads file after file, and fresh large
// blocks per read cost more than the reading itself): emptied after each read, and given back when a read
// made them larger than a typical save needs.
struct Tables {
    // Indexed by object id.
    std::vector<Obj> dense;
    std::vector<Val> values;
    std::vector<Fixup> fixups;
    // Pairs of value indexes, container first and contained value second, for CheckGraph.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    bool inUse = false;

    void Release() {
        values.clear(); // drops the read values: the graph belongs to the caller now
        fixups.clear();
        edges.clear();
        dense.clear();
        // clear() keeps the memory, and swapping with an empty vector gives it back. Up to 65,536
        // slots are kept for the next read; the id table below may keep 262,144.
        if (values.capacity() > (1u << 16))
            std::vector<Val>().swap(values);
        if (fixups.capacity() > (1u << 16))
            std::vector<Fixup>().swap(fixups);
        if (edges.capacity() > (1u << 16))
            std::vector<std::pair<std::uint32_t, std::uint32_t>>().swap(edges);
        if (dense.capacity() > (1u << 18))
            std::vector<Obj>().swap(dense);
        inUse = false;
    }
};

// The tables of this thread, or, for a read inside a read, a set of its own.
class TablesLease {
public:
    // A read started while another runs on this thread, say by a stored class's constructor, finds
    // the shared set in use and must not touch it, since the outer read still holds references
    // into it.
    TablesLease() {
        // One set per thread, so reads on different threads need no lock.
        static thread_local Tables shared;
        if (shared.inUse) {
            own_ = std::make_unique<Tables>();
            tables_ = own_.get();
        } else {
            tables_ = &shared;
        }
        tables_->inUse = true;
    }
    // Runs when a read throws, too, so a failed file does not leave the shared set marked as in
    // use.
    ~TablesLease() { tables_->Release(); }
    TablesLease(const TablesLease&) = delete;
    TablesLease& operator=(const TablesLease&) = delete;
    Tables& Get() { return *tables_; }

private:
    std::unique_ptr<Tables> own_;
    Tables* tables_ = nullptr;
};

// Reads one stream: built for its bytes, run once, then dropped. It derives from
// StreamCursor<Reader>, which moves through the bytes, and supplies the base with its error texts
// and Fail. Indexes, not pointers, name entries of values_, because that vector moves when it
// grows.
class Reader : Nrbf::StreamCursor<Reader> {
public:
    // elementCap_ bounds the elements of all arrays together and denseLimit_ the ids kept in the
    // vector, both in proportion to the input: 1,000 bytes give at most 5,096 elements and a
    // vector for ids below 1,016. The Limits of the serializer can lower the first further.
    Reader(const SaveSerializer& serializer, std::span<const std::uint8_t> bytes, std::string_view source)
        : StreamCursor(bytes, serializer.ReadLimits().maxDepth), serializer_(serializer), source_(source),
          elementCap_(std::min(serializer.ReadLimits().maxArrayElements, bytes.size() + 4096)),
          denseLimit_(bytes.size() + 16), dense_(lease_.Get().dense), values_(lease_.Get().values),
          fixups_(lease_.Get().fixups), edges_(lease_.Get().edges) {
        // A guess of one value per 48 bytes: 4,800 bytes reserve 116 places. The upper bound
        // matches what Release keeps, and the vector still grows when the guess is too low.
        values_.reserve(std::min<std::size_t>(bytes.size() / 48 + 16, 1u << 16));
        fixups_.reserve(std::min<std::size_t>(bytes.size() / 48 + 16, 1u << 16));
        dense_.reserve(std::min(denseLimit_, bytes.size() / 16 + 64));
    }

    // Runs before the lease gives the tables back, so values_ is still filled when BreakCycles
    // needs it.
    ~Reader() {
        if (!finished_)
            BreakCycles();
    }

    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The order is fixed: the root needs the finished id table, the fixups need all objects
    // defined, and CheckGraph needs the edges that the fixups add.
    engine::Boxed Run() {
        const std::int32_t rootId = ReadStream([this] { ReadObjectRecord(); });
        engine::Boxed root;
        const Obj* object = Find(rootId);
        // An id that was merely referred to has an entry but no value. The fault is placed at byte
        // 1, where the header keeps the root id, right after its record type.
        if (object == nullptr || object->kind == Obj::Undefined)
            Fail("the root object id " + std::to_string(rootId) + " is not defined in the stream", 1);
        // Taken before the fixups run. An entry array boxed here shares its vector with values_,
        // so slots patched later show up in the root as well.
        if (object->kind == Obj::String)
            root = engine::Boxed(TextValue(object->a, object->b));
        else
            root = BoxedOf(object->a);
        ResolveFixups();
        CheckGraph();
        // Set last: as long as it is false, the destructor clears the arrays, and the root shares
        // them.
        finished_ = true;
        return root;
    }

private:
    friend StreamCursor;

    // ---- faults, worded for a player's bug report ----

    [[noreturn, gnu::noinline, gnu::cold]] void Fail(const std::string& reason, std::size_t at) const {
        throw SaveFileError(std::string(source_), at, reason);
    }

    static std::string RecordName(std::uint8_t wire) {
        return wire <= 17 ? Nrbf::ToString(static_cast<RecordType>(wire))
                          : "an unknown record type " + HexByte(wire);
    }
    // This and the texts below are worded here for StreamCursor, which reaches them through the
    // friend declaration.
    static std::string EmptyReason() { return "the file is empty: no SerializedStreamHeader"; }
    static std::string NotAStreamReason(const std::string& found) {
        return "the stream does not start with a SerializedStreamHeader (found " + found +
               "): this is not a save file";
    }
    static std::string NoMessageEndReason() {
        return "the stream ends without a MessageEnd record (the file is truncated)";
    }
    static std::string TopLevelReason(const std::string& record) {
        return record + " cannot stand at the top level of a stream";
    }
    static std::string TrailingReason(std::size_t count) {
        return std::to_string(count) + " bytes of trailing data after the MessageEnd record";
    }
    static std::string TruncatedReason(std::string_view what, std::size_t needed, std::size_t left) {
        return "the stream ends inside " + std::string(what) + " (" + std::to_string(needed) +
               " bytes needed, " + std::to_string(left) + " left): the file is truncated";
    }
    static std::string LengthTruncatedReason(std::string_view what) {
        return "the stream ends inside the length of " + std::string(what) + ": the file is truncated";
    }
    static std::string LengthRangeReason(std::string_view what) {
        return "the length prefix of " + std::string(what) + " is out of range";
    }
    static std::string StringPastEndReason(std::string_view what, std::uint32_t length, std::size_t left) {
        return std::string(what) + " of " + std::to_string(length) +
               " bytes runs past the end of the stream (" + std::to_string(left) +
               " bytes left): the file is truncated";
    }
    static std::string NestingReason(std::size_t maxDepth) {
        return "records are nested more than " + std::to_string(maxDepth) + " deep";
    }
    static std::string NullRunReason(std::int64_t run) { return "a null run of " + std::to_string(run); }
    static std::string NullOverrunReason(std::int64_t run, std::size_t left) {
        return "a null run of " + std::to_string(run) + " overruns its array (" + std::to_string(left) +
               " elements left)";
    }

    // ---- values ----

    // A string record's text as a value of the graph (names and keys of the format are compared as bytes).
    std::string TextValue(std::uint32_t offset, std::uint32_t length) const {
        return Utf8Text(Text(offset, length));
    }

    // A primitive of the given wire type (values of types that save files do not store are read and kept
    // only as their type, so that a member the program no longer has can be skipped).
    Prim ReadPrimitive(PrimitiveType type, std::size_t at) {
        // `at` is where the value's record starts and serves the messages; the bytes themselves
        // are taken from pos_.
        Prim prim;
        prim.type = type;
        switch (type) {
        case PrimitiveType::Boolean: {
            const std::uint8_t byte = U8("a Boolean");
            if (byte > 1)
                Fail("a Boolean byte " + HexByte(byte) + " is neither 0 nor 1", at);
            prim.b = byte == 1;
            break;
        }
        case PrimitiveType::Int32:
            prim.i = Little<std::int32_t>("an Int32");
            break;
        case PrimitiveType::Int64:
            prim.l = Little<std::int64_t>("an Int64");
            break;
        case PrimitiveType::Single:
            prim.f = Little<float>("a Single");
            break;
        case PrimitiveType::Double:
            prim.d = Little<double>("a Double");
            break;
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            // Need checks that the bytes are there before pos_ is moved past them, as it must for
            // each skipped type.
            Need(1, "a " + Nrbf::ToString(type));
            pos_ += 1;
            break;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            Need(2, "an " + Nrbf::ToString(type));
            pos_ += 2;
            break;
        case PrimitiveType::UInt32:
            Need(4, "a UInt32");
            pos_ += 4;
            break;
        case PrimitiveType::UInt64:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            Need(8, "a " + Nrbf::ToString(type));
            pos_ += 8;
            break;
        case PrimitiveType::Decimal:
            // A Decimal is written as text with a length in front, so it is passed over like a
            // string.
            StringBytes("a Decimal");
            break;
        case PrimitiveType::Char: {
            const std::uint8_t first = U8("a Char");
            // A Char is stored in UTF-8 and its first byte tells how many follow: 0 below 80, 2
            // from E0 on, otherwise 1. The euro sign E2 82 AC has first byte E2, so two more bytes
            // are skipped.
            const std::size_t extra = first < 0x80 ? 0 : first >= 0xE0 ? 2 : 1;
            Need(extra, "a Char");
            pos_ += extra;
            break;
        }
        default:
            // Null and String have no inline primitive form; a text comes as a record of its own.
            Fail("no value of primitive type " + Nrbf::ToString(type), at);
        }
        return prim;
    }

    // The place where types that ReadPrimitive skips are refused. A UInt32 in a member the class
    // no longer has does no harm, while the same value in an entry ends here.
    engine::Boxed ToBoxed(const Prim& prim, std::size_t at) const {
        switch (prim.type) {
        case PrimitiveType::Boolean:
            return prim.b;
        case PrimitiveType::Int32:
            return prim.i;
        case PrimitiveType::Int64:
            return prim.l;
        case PrimitiveType::Single:
            return prim.f;
        case PrimitiveType::Double:
            return prim.d;
        default:
            Fail("a value of type " + Nrbf::ToString(prim.type) +
                     ", which save files do not store (they hold Boolean, Int32, Int64, Single and Double)",
                 at);
        }
    }

    // ---- libraries, ids ----

    // The name a (library, type) pair stands for, through the binder.
    std::string Bound(std::string_view library, std::string_view name) const {
        // The binder is asked when there is one and the library has a name; if it has no answer,
        // the name in the file stands.
        if (const SerializationBinder* binder = serializer_.Binder(); binder != nullptr && !library.empty())
            if (auto bound = binder->BindToType(library, name))
                return std::move(*bound);
        return std::string(name);
    }

    // Small positive ids index dense_; negative ones and those from denseLimit_ on are in sparse_.
    // The pointer holds until Entry or Define makes dense_ grow.
    Obj* Find(std::int32_t id) {
        if (id > 0 && static_cast<std::size_t>(id) < dense_.size())
            return &dense_[static_cast<std::size_t>(id)];
        // An id in the dense range that the vector has not reached yet cannot be in sparse_
        // either, so the lookup is spared.
        if (id > 0 && static_cast<std::size_t>(id) < denseLimit_)
            return nullptr;
        const auto found = sparse_.find(id);
        return found == sparse_.end() ? nullptr : &found->second;
    }

    // The entry of an id, made (undefined) when there is none yet.
    Obj* Entry(std::int32_t id) {
        if (id > 0 && static_cast<std::size_t>(id) < denseLimit_) {
            const auto index = static_cast<std::size_t>(id);
            // Grows to at least twice the size plus 64, held to denseLimit_, so ids that count up
            // do not resize it one by one. With an empty table and a large enough limit, id 5
            // makes 64 places and id 100 then makes 192.
            if (index >= dense_.size())
                dense_.resize(std::max(index + 1, std::min(denseLimit_, dense_.size() * 2 + 64)));
            return &dense_[index];
        }
        // Id 0 names no object, so it gets no entry; the caller has to expect null.
        return id == 0 ? nullptr : &sparse_[id];
    }

    // The list whose backing array the record of `id` will be, read straight into it; null when none or
    // several refer to it.
    Val* AwaitingList(std::int32_t id, Item item) {
        // Once the id is defined, its array has a home already and no list can be its direct
        // target.
        const Obj* object = Find(id);
        if (object == nullptr || object->kind != Obj::Undefined || object->awaitedBy == 0 ||
            object->awaitedBy == kMany)
            return nullptr;
        // awaitedBy is the index plus one, so that 0 can mean that no list waits.
        Val& list = values_[object->awaitedBy - 1];
        // With another item type the array gets its own vector, and FillList reports the mismatch
        // later. The pointer holds only until the next AddValue.
        return list.item == item ? &list : nullptr;
    }

    // Finds or makes the entry as Entry does, but refuses id 0 and an id that already has its
    // value. The caller fills in the kind at once, before anything can make dense_ grow and move
    // the entry.
    Obj& Define(std::int32_t id, std::size_t at) {
        if (id == 0)
            Fail("object id 0 is not allowed", at);
        Obj* object = nullptr;
        if (id > 0 && static_cast<std::size_t>(id) < denseLimit_) {
            const auto index = static_cast<std::size_t>(id);
            if (index >= dense_.size())
                dense_.resize(std::max(index + 1, std::min(denseLimit_, dense_.size() * 2 + 64)));
            object = &dense_[index];
        } else {
            object = &sparse_[id];
        }
        if (object->kind != Obj::Undefined)
            Fail("object id " + std::to_string(id) + " is defined twice", at);
        return *object;
    }

    void DefineString(std::int32_t id, std::uint32_t offset, std::uint32_t length, std::size_t at) {
        Obj& object = Define(id, at);
        object.kind = Obj::String;
        object.a = offset;
        object.b = length;
    }

    // May move the whole vector, so references to a Val taken before the call are dead afterwards.
    // The addresses in `data` stay good, because they point to vectors and objects outside
    // values_.
    std::uint32_t AddValue(Val value) {
        values_.push_back(std::move(value));
        return static_cast<std::uint32_t>(values_.size() - 1);
    }

    void DefineValue(std::int32_t id, std::uint32_t index, std::size_t at) {
        Obj& object = Define(id, at);
        object.kind = Obj::Value;
        object.a = index;
    }

    // Called before the memory for an array is taken. A null run of a few bytes can stand for
    // millions of elements, so the bytes left do not bound an array's length; this running total
    // does.
    void CountElements(std::size_t length, std::size_t at) {
        totalElements_ += length;
        if (totalElements_ > elementCap_)
            Fail("the arrays of the stream hold more than " + std::to_string(elementCap_) +
                     " elements in all, more than a file of this size can hold",
                 at);
    }

    // ---- slots ----

    // A member or element that is a record: null, reference, boxed primitive or an inline object.
    Slot ReadSlot(std::string_view what) {
        // Library records may stand in front of a member's record. They are passed first, so that
        // slot.at is the start of the record itself.
        SkipLibraries();
        Slot slot;
        slot.at = pos_;
        const std::uint8_t wire = Peek(what);
        switch (static_cast<RecordType>(wire)) {
        case RecordType::ObjectNull:
            ++pos_;
            return slot;
        // The id is noted and not looked up here, since the reader of the slot decides whether to
        // use the object now or to wait.
        case RecordType::MemberReference:
            ++pos_;
            slot.tag = Tag::Ref;
            slot.id = I32("a MemberReference");
            return slot;
        case RecordType::MemberPrimitiveTyped: {
            ++pos_;
            const PrimitiveType type = ReadValuePrimitiveType("the type of a MemberPrimitiveTyped");
            slot.tag = Tag::Prim;
            slot.prim = ReadPrimitive(type, slot.at);
            return slot;
        }
        // A run stands for several elements. ReadElements takes runs before it calls this, so one
        // that arrives here stands where a single value belongs.
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple:
            Fail(RecordName(wire) + " outside an array", slot.at);
        default:
            break;
        }
        if (!IsObjectRecord(wire))
            Fail(RecordName(wire) + " where " + std::string(what) + " was expected", slot.at);
        // Each nested record goes one level deeper in C++ calls as well, so the guard's limit also
        // keeps a deeply nested file from using up the stack.
        DepthGuard depth(*this, slot.at);
        return ReadObjectRecord();
    }

    Slot ReadMember(const Layout& layout, std::size_t index) {
        const MemberDesc& member = layout.members[index];
        // A member declared as a primitive is stored as bare bytes without a record type. Anything
        // else, strings included, is a record.
        if (layout.typed && member.type == BinaryType::Primitive) {
            Slot slot;
            slot.at = pos_;
            slot.tag = Tag::Prim;
            slot.prim = ReadPrimitive(member.prim, pos_);
            return slot;
        }
        return ReadSlot("a member value");
    }

    void Edge(std::uint32_t owner, std::uint32_t target) {
        // Values copied into a class field have no owner and leave no edge, because the field
        // keeps a copy and cannot close a cycle.
        if (owner != kNoOwner)
            edges_.emplace_back(owner, target);
    }

    std::string DescribeSlot(const Slot& slot) const {
        switch (slot.tag) {
        case Tag::Null:
            return "null";
        case Tag::Prim:
            return "a " + Nrbf::ToString(slot.prim.type);
        case Tag::Str:
            return "a text";
        case Tag::Val:
            return DescribeVal(values_[slot.a]);
        case Tag::Ref:
            return "a reference";
        }
        return "a value";
    }

    std::string DescribeVal(const Val& value) const {
        switch (value.kind) {
        case ValKind::EntryArray:
            return "an entry array";
        case ValKind::MemberSaveArray:
            return "a member-save array";
        case ValKind::ObjectArray:
            return "an object array";
        case ValKind::ItemArray:
            return "an array of " + std::string(ItemName(value.item));
        case ValKind::List:
            return "a list of " + std::string(ItemName(value.item));
        case ValKind::Surrogate:
        case ValKind::Storable:
            // TypeName works here because these two kinds are boxed when they are made; item
            // arrays may not be boxed yet.
            return "an object of class " + value.boxed.TypeName();
        }
        return "a value";
    }

    // A text slot (keys, GUIDs, string fields and string-array elements).
    void AssignString(const Slot& slot, std::string* target, std::string_view what, bool nullAllowed) {
        switch (slot.tag) {
        case Tag::Str:
            target->assign(TextValue(slot.a, slot.b));
            return;
        case Tag::Null:
            // Keys and guids must be there, so null is a fault for them. A null field or array
            // element becomes an empty text.
            if (nullAllowed) {
                target->clear();
                return;
            }
            Fail(std::string(what) + " is null", slot.at);
        case Tag::Ref: {
            const Obj* object = Find(slot.id);
            // The text comes later in the stream. The address is kept and filled in the first pass
            // of ResolveFixups.
            if (object == nullptr || object->kind == Obj::Undefined) {
                fixups_.push_back({FixKind::String, slot.id, kNoOwner, slot.at, target, 0});
                return;
            }
            if (object->kind != Obj::String)
                Fail(std::string(what) + " refers to " + DescribeVal(values_[object->a]) + ", not a text",
                     slot.at);
            target->assign(TextValue(object->a, object->b));
            return;
        }
        default:
            Fail(std::string(what) + " is " + DescribeSlot(slot) + ", not a text", slot.at);
        }
    }

    // An object slot (entry values, member data, object[] elements).
    void AssignBoxed(const Slot& slot, engine::Boxed* target, std::uint32_t owner) {
        switch (slot.tag) {
        // Nothing to write: the callers pass a fresh Boxed, which is null already.
        case Tag::Null:
            return;
        case Tag::Prim:
            *target = ToBoxed(slot.prim, slot.at);
            return;
        case Tag::Str:
            *target = engine::Boxed(TextValue(slot.a, slot.b));
            return;
        case Tag::Val:
            *target = BoxedOf(slot.a);
            // Recorded along with the assignment, so that CheckGraph sees containment through
            // inline values as well as through references.
            Edge(owner, slot.a);
            return;
        case Tag::Ref: {
            const Obj* object = Find(slot.id);
            // This also covers a container that refers to itself: its id is not defined until its
            // content is read, so the reference waits here and the cycle is found later by
            // CheckGraph.
            if (object == nullptr || object->kind == Obj::Undefined) {
                fixups_.push_back({FixKind::Boxed, slot.id, owner, slot.at, target, 0});
                return;
            }
            if (object->kind == Obj::String) {
                *target = engine::Boxed(TextValue(object->a, object->b));
                return;
            }
            *target = BoxedOf(object->a);
            Edge(owner, object->a);
            return;
        }
        }
    }

    // ---- records ----

    Slot ReadObjectRecord() {
        const std::size_t at = pos_;
        // The caller has seen the byte and knows that it is an object record, so it is taken
        // without a check.
        const auto type = static_cast<RecordType>(bytes_[pos_++]);
        Slot slot;
        slot.at = at;
        switch (type) {
        case RecordType::BinaryObjectString: {
            const std::int32_t id = I32("a BinaryObjectString");
            const auto [offset, length] = StringBytes("a string");
            // Inline texts get their id too, because later members may refer to them instead of
            // repeating the text.
            DefineString(id, offset, length, at);
            slot.tag = Tag::Str;
            slot.a = offset;
            slot.b = length;
            return slot;
        }
        case RecordType::ArraySinglePrimitive:
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString:
        case RecordType::BinaryArray:
            slot.tag = Tag::Val;
            // ReadArray binds the array's id itself, so this path skips the DefineValue below.
            slot.a = ReadArray(type, at);
            return slot;
        default:
            break;
        }
        std::int32_t id = 0;
        // The reference outlives nested records that add layouts of their own, because layouts_ is
        // a deque and does not move its elements when it grows at the end.
        const Layout& layout = ReadClassHeader(type, at, id);
        std::uint32_t index = 0;
        switch (layout.kind) {
        case ClassKind::List:
            index = ReadList(layout, at);
            break;
        case ClassKind::Surrogate:
            index = ReadSurrogate(layout, at);
            break;
        case ClassKind::Storable:
            index = ReadStorable(layout, at);
            break;
        // Entries and member saves are structs of an array; on their own they have no place in a
        // save graph.
        default:
            Fail(std::string(ClassKindName(layout.kind)) + " outside an array of its kind", at);
        }
        // Done after the members are read. A member that refers back to this object therefore
        // finds the id undefined and becomes a fixup, not a half-built value.
        DefineValue(id, index, at);
        slot.tag = Tag::Val;
        slot.a = index;
        return slot;
    }

    // The layout of a class record (a new one, or the one a ClassWithId points at).
    const Layout& ReadClassHeader(RecordType type, std::size_t at, std::int32_t& id) {
        if (type == RecordType::ClassWithId) {
            id = I32("a ClassWithId");
            const std::size_t metaAt = pos_;
            const std::int32_t metadataId = I32("a ClassWithId");
            // Arrays of entries name the same layout again and again, so the last one is tried
            // before the map. The null test matters at the start, when lastMetadataId_ is 0 and a
            // file could name 0.
            if (metadataId == lastMetadataId_ && lastLayout_ != nullptr)
                return *lastLayout_;
            const auto found = layoutById_.find(metadataId);
            if (found == layoutById_.end())
                Fail("a ClassWithId refers to metadata id " + std::to_string(metadataId) +
                         ", which no earlier class record defines",
                     metaAt);
            lastMetadataId_ = metadataId;
            lastLayout_ = &layouts_[found->second];
            return *lastLayout_;
        }
        const bool typed = type == RecordType::SystemClassWithMembersAndTypes ||
                           type == RecordType::ClassWithMembersAndTypes;
        // System class records carry no library id, and those without types no type information;
        // these two flags decide which parts are read below.
        const bool system =
            type == RecordType::SystemClassWithMembers || type == RecordType::SystemClassWithMembersAndTypes;
        id = I32("a class record");
        const std::string_view name = StringView("a class name");
        const std::size_t countAt = pos_;
        const std::int32_t count = Count("the member count");
        // A name takes at least its length byte, so more members than bytes left cannot be real.
        // Checked before the resize: with 20 bytes left, a count of 1,000,000 fails without taking
        // memory.
        if (static_cast<std::size_t>(count) > Remaining())
            Fail("a member count of " + std::to_string(count) + " exceeds the bytes left", countAt);
        Layout layout;
        layout.typed = typed;
        layout.members.resize(static_cast<std::size_t>(count));
        for (MemberDesc& member : layout.members)
            member.name = StringView("a member name");
        if (typed) {
            // The type bytes of all members come first and the extra information follows in a
            // second run, hence two loops. Merging them would read the wrong bytes.
            for (MemberDesc& member : layout.members) {
                const std::size_t typeAt = pos_;
                const std::uint8_t wire = U8("the member type info");
                if (wire > 7)
                    Fail("unknown binary type " + HexByte(wire), typeAt);
                member.type = static_cast<BinaryType>(wire);
            }
            for (MemberDesc& member : layout.members) {
                switch (member.type) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray:
                    member.prim = ReadValuePrimitiveType("the primitive type of a member");
                    break;
                case BinaryType::SystemClass:
                    member.className = StringView("a class name");
                    break;
                case BinaryType::Class: {
                    member.className = StringView("a class name");
                    const std::size_t libraryAt = pos_;
                    // The id has to be read although just the class name is kept; otherwise the
                    // next item would start four bytes early.
                    Library(I32("a library id"), libraryAt);
                    break;
                }
                default:
                    break;
                }
            }
        }
        std::string_view library;
        if (!system) {
            const std::size_t libraryAt = pos_;
            library = Library(I32("a library id"), libraryAt);
        }
        // System classes are compared under the name in the file, others under the name the binder
        // gives.
        layout.name = system ? std::string(name) : Bound(library, name);
        Classify(layout, system, library, at);
        layouts_.push_back(std::move(layout));
        // The record's own id doubles as the metadata id under which ClassWithId records find this
        // layout.
        if (!layoutById_.emplace(id, layouts_.size() - 1).second)
            Fail("object id " + std::to_string(id) + " is defined twice", at);
        return layouts_.back();
    }

    [[noreturn]] void NotStorable(const Layout& layout, std::string_view library, std::size_t at) const {
        Fail(
            "class '" + layout.name + "'" +
                (library.empty() ? std::string() : " (library '" + std::string(library) + "')") +
                " is not a storable type: save files hold entries, member saves, lists, the engine's vectors "
                "and rotations, and declared AdaptableClass types",
            at);
    }

    // Gives the first match, or -1 when the layout has no member of that name.
    int MemberIndex(const Layout& layout, std::string_view name) const {
        for (std::size_t i = 0; i < layout.members.size(); ++i)
            if (layout.members[i].name == name)
                return static_cast<int>(i);
        return -1;
    }

    void CheckPair(Layout& layout, const char* textName, const char* valueName, std::size_t at) const {
        const int text = MemberIndex(layout, textName);
        const int value = MemberIndex(layout, valueName);
        // Two members with both names found leave no room for a third or for a name that appears
        // twice.
        if (layout.members.size() != 2 || text < 0 || value < 0)
            Fail("class '" + layout.name + "' must have exactly the members '" + textName + "' and '" +
                     valueName + "'",
                 at);
        // Without declared types there is nothing to compare; a wrong value is then caught when
        // ReadPair assigns it.
        if (layout.typed) {
            const BinaryType textType = layout.members[static_cast<std::size_t>(text)].type;
            if ((textType != BinaryType::String && textType != BinaryType::Object) ||
                layout.members[static_cast<std::size_t>(value)].type != BinaryType::Object)
                Fail("class '" + layout.name + "' declares '" + textName + "' as " +
                         Nrbf::ToString(textType) + " and '" + valueName + "' as " +
                         Nrbf::ToString(layout.members[static_cast<std::size_t>(value)].type) +
                         " (expected String and Object)",
                     at);
        }
        layout.textMember = text;
    }

    void Classify(Layout& layout, bool system, std::string_view library, std::size_t at) const {
        // The one system class that can be stored is the generic list of a known item, so this
        // branch returns without trying the others.
        if (system) {
            const auto item = ItemOfListClass(layout.name);
            if (!item)
                NotStorable(layout, library, at);
            layout.kind = ClassKind::List;
            layout.item = *item;
            // Other members, such as a version counter, are allowed and later passed over by
            // ReadList.
            layout.itemsMember = MemberIndex(layout, "_items");
            layout.sizeMember = MemberIndex(layout, "_size");
            if (layout.itemsMember < 0 || layout.sizeMember < 0)
                Fail("list class '" + layout.name + "' lacks its '_items' or '_size' member", at);
            if (layout.typed) {
                const MemberDesc& items = layout.members[static_cast<std::size_t>(layout.itemsMember)];
                const MemberDesc& size = layout.members[static_cast<std::size_t>(layout.sizeMember)];
                // Object fits any backing array, since FillList checks the real one. A specific
                // declaration has to match the item: a text array for String, a primitive array of
                // the same type for the rest.
                const bool itemsFit = items.type == BinaryType::Object ||
                                      (*item == Item::String ? items.type == BinaryType::StringArray
                                                             : items.type == BinaryType::PrimitiveArray &&
                                                                   items.prim == PrimitiveOf(*item));
                const bool sizeFits =
                    size.type == BinaryType::Object ||
                    (size.type == BinaryType::Primitive && size.prim == PrimitiveType::Int32);
                if (!itemsFit || !sizeFits)
                    Fail("list class '" + layout.name + "' declares its members with the wrong types", at);
            }
            return;
        }
        if (layout.name == AdaptableSaveEntry::TypeName) {
            layout.kind = ClassKind::Entry;
            CheckPair(layout, "key", "value", at);
            return;
        }
        if (layout.name == kMemberSaveTypeName) {
            layout.kind = ClassKind::MemberSave;
            CheckPair(layout, "guid", "data", at);
            return;
        }
        // Asked before the declared classes, so a name with a surrogate is read through it even if
        // a class of that name is declared.
        if (const SurrogateBase* surrogate = serializer_.SurrogateForType(layout.name)) {
            layout.kind = ClassKind::Surrogate;
            layout.surrogate = surrogate;
            // ReadSurrogate adds each member to a SerializationInfo of that fixed capacity, so the
            // count is checked before any is read.
            if (layout.members.size() > SerializationInfo::kCapacity)
                Fail("class '" + layout.name + "' has " + std::to_string(layout.members.size()) +
                         " members, more than its surrogate reads",
                     at);
            for (const MemberDesc& member : layout.members)
                if (layout.typed && member.type != BinaryType::Primitive)
                    Fail("member '" + std::string(member.name) + "' of class '" + layout.name +
                             "' is declared " + Nrbf::ToString(member.type) + ", not a primitive",
                         at);
            return;
        }
        if (const engine::TypeInfo* type = FindStorableType(layout.name)) {
            layout.kind = ClassKind::Storable;
            layout.type = type;
            const std::vector<StorableMember>& fields = StorableMembers(*type);
            // Starts with no member matched. What stays at -1 is read and thrown away, and a field
            // that no member names keeps its default.
            layout.fieldOfMember.assign(layout.members.size(), -1);
            for (std::size_t m = 0; m < layout.members.size(); ++m) {
                const MemberDesc& member = layout.members[m];
                for (std::size_t f = 0; f < fields.size(); ++f) {
                    if (fields[f].field->Name() != member.name)
                        continue;
                    // Fails on the declaration, before any value of the class is read, with both
                    // types in the message.
                    if (layout.typed && !Fits(member, fields[f].kind))
                        Fail("member '" + std::string(member.name) + "' of class '" + layout.name +
                                 "' is declared " + DescribeMember(member) +
                                 " in the file, but the field is " +
                                 std::string(StorableFieldKindName(fields[f].kind)),
                             at);
                    layout.fieldOfMember[m] = static_cast<int>(f);
                    break;
                }
            }
            return;
        }
        NotStorable(layout, library, at);
    }

    static std::string DescribeMember(const MemberDesc& member) {
        switch (member.type) {
        case BinaryType::Primitive:
            return Nrbf::ToString(member.prim);
        case BinaryType::SystemClass:
        case BinaryType::Class:
            return "'" + std::string(member.className) + "'";
        default:
            return Nrbf::ToString(member.type);
        }
    }

    bool Fits(const MemberDesc& member, StorableFieldKind kind) const {
        // Object says nothing about the value, so it passes here and SetFieldValue decides.
        if (member.type == BinaryType::Object)
            return true;
        if (IsPrimitiveField(kind))
            return member.type == BinaryType::Primitive && member.prim == PrimitiveOfField(kind);
        if (kind == StorableFieldKind::String)
            return member.type == BinaryType::String;
        // ItemOfListClass gives nothing for a class that is no list, and that equals no item.
        if (IsListField(kind))
            return member.type == BinaryType::SystemClass &&
                   ItemOfListClass(member.className) == ItemOfListField(kind);
        return member.type == BinaryType::Class && member.className == StructTypeOfField(kind);
    }

    // List<T>: a new list, filled from its backing array once the whole stream is read.
    std::uint32_t ReadList(const Layout& layout, std::size_t at) {
        Slot items;
        Slot size;
        // All members are read in file order to move through the stream, but just the two that
        // make up a list are kept.
        for (std::size_t m = 0; m < layout.members.size(); ++m) {
            Slot slot = ReadMember(layout, m);
            if (static_cast<int>(m) == layout.itemsMember)
                items = slot;
            else if (static_cast<int>(m) == layout.sizeMember)
                size = slot;
        }
        // A missing '_size' leaves its slot Null and is refused here with the wrong types and
        // negative counts.
        if (size.tag != Tag::Prim || size.prim.type != PrimitiveType::Int32 || size.prim.i < 0)
            Fail("the '_size' of a " + std::string(ItemName(layout.item)) + " list is not a count", size.at);
        std::int32_t itemsId = 0;
        if (items.tag == Tag::Ref)
            itemsId = items.id;
        else if (items.tag != Tag::Val)
            Fail("the '_items' of a list is " + DescribeSlot(items) + ", not its backing array", items.at);
        Val value{{}, ValKind::List, layout.item, 0, nullptr, at};
        // The vector is made empty and boxed now, so that the list can be handed to entries before
        // its items are known. FillList later changes this same vector.
        value.boxed = BoxItems(MakeItems(layout.item, 0, value.data), layout.item, false);
        const std::uint32_t index = AddValue(std::move(value));
        // Tells a backing array still to come where its items can go: the first list leaves its
        // index plus one, a second turns that into kMany. List 4 leaves 5. An array already
        // defined is left alone.
        if (items.tag == Tag::Ref)
            if (Obj* awaited = Entry(itemsId); awaited != nullptr && awaited->kind == Obj::Undefined)
                awaited->awaitedBy = awaited->awaitedBy == 0 ? index + 1 : kMany;
        // Always after the whole stream: the backing array's strings may be patched first.
        fixups_.push_back({FixKind::ListItems, itemsId, items.tag == Tag::Val ? items.a : kNoOwner, items.at,
                           reinterpret_cast<void*>(static_cast<std::uintptr_t>(index)),
                           static_cast<std::uint32_t>(size.prim.i)});
        return index;
    }

    // A new shared vector of `count` default items.
    static std::shared_ptr<void> MakeItems(Item item, std::size_t count, void*& data) {
        // The shared pointer to void still destroys the vector as its true type. `data` gets the
        // plain address, which later code casts by the item.
        return VisitItem(item, [&]<class T>(std::type_identity<T>) -> std::shared_ptr<void> {
            auto vector = std::make_shared<std::vector<T>>(count);
            data = vector.get();
            return vector;
        });
    }

    static engine::Boxed BoxItems(const std::shared_ptr<void>& items, Item item, bool array) {
        // The cast is unchecked, so the item has to be the one the vector was made with.
        return VisitItem(item, [&]<class T>(std::type_identity<T>) {
            auto vector = std::static_pointer_cast<std::vector<T>>(items);
            return array ? engine::Boxed::Array(std::move(vector)) : engine::Boxed::List(std::move(vector));
        });
    }

    // Boxes an item array on first use. The reference points into values_ and lasts until the next
    // AddValue, so callers copy from it at once.
    const engine::Boxed& BoxedOf(std::uint32_t index) {
        Val& value = values_[index];
        if (value.kind == ValKind::ItemArray && value.boxed.IsNull()) {
            if (!value.items) {
                // Read into a list, and a value of its own too: it gets a copy (taken before lists shrink to
                // their size).
                void* source = value.data;
                // The list keeps its vector and the array gets a new one. Clearing ownerList below
                // then makes FillList treat the array like one never read into a list; sharing the
                // vector would let the list's trimming shorten the array.
                value.items = MakeItems(value.item, 0, value.data);
                CopyItems(value.item, source, value.data, value.length);
                value.ownerList = kNoOwner;
            }
            value.boxed = BoxItems(value.items, value.item, true);
        }
        return value.boxed;
    }

    // `count` must not exceed the length of the source, as the end of the range is not checked.
    static void CopyItems(Item item, const void* from, void* to, std::size_t count) {
        VisitItem(item, [&]<class T>(std::type_identity<T>) {
            const auto& source = *static_cast<const std::vector<T>*>(from);
            static_cast<std::vector<T>*>(to)->assign(source.begin(),
                                                     source.begin() + static_cast<std::ptrdiff_t>(count));
        });
    }

    std::uint32_t ReadSurrogate(const Layout& layout, std::size_t at) {
        SerializationInfo info;
        for (std::size_t m = 0; m < layout.members.size(); ++m) {
            const Slot slot = ReadMember(layout, m);
            // A reference or text is refused even if the layout has no types; surrogates are fed
            // numbers found in place.
            if (slot.tag != Tag::Prim)
                Fail("member '" + std::string(layout.members[m].name) + "' of class '" + layout.name +
                         "' is " + DescribeSlot(slot) + ", not a number",
                     slot.at);
            // Single and Int32 are the two types handed on to a surrogate. Others that could be
            // read as primitives are refused with the member's name.
            switch (slot.prim.type) {
            case PrimitiveType::Single:
                info.Add(layout.members[m].name, slot.prim.f);
                break;
            case PrimitiveType::Int32:
                info.Add(layout.members[m].name, slot.prim.i);
                break;
            default:
                Fail("member '" + std::string(layout.members[m].name) + "' of class '" + layout.name +
                         "' is a " + Nrbf::ToString(slot.prim.type) + ", which its surrogate does not read",
                     slot.at);
            }
        }
        engine::Boxed value;
        // A surrogate's own exception knows neither file nor byte, so it is thrown again as a
        // SaveFileError with the class and offset.
        try {
            value = layout.surrogate->SetObjectData(info);
        } catch (const engine::Exception& error) {
            Fail("class '" + layout.name + "' cannot be read: " + error.Message(), at);
        }
        return AddValue(Val{std::move(value), ValKind::Surrogate, Item::Int32, 0, nullptr, at});
    }

    std::uint32_t ReadStorable(const Layout& layout, std::size_t at) {
        std::shared_ptr<AdaptableClass> object = layout.type->CreateAs<AdaptableClass>();
        // Defaults go in first and the file's members overwrite them, so a field added to the
        // class since the save was written keeps its default.
        object->SetAdaptedDefaults();
        const auto [type, self] = engine::DynamicInstance(object.get());
        // The same list that Classify numbered the fields from, so an index in fieldOfMember means
        // the same field here.
        const std::vector<StorableMember>& fields = StorableMembers(*type);
        for (std::size_t m = 0; m < layout.members.size(); ++m) {
            const Slot slot = ReadMember(layout, m);
            const int f = layout.fieldOfMember[m];
            // The member has been read by now, which keeps the stream in step. A reference in it
            // is dropped unresolved.
            if (f < 0)
                continue; // a member the class no longer has
            const StorableMember& field = fields[static_cast<std::size_t>(f)];
            void* address = type->FieldAddress(*field.field, self);
            const std::string what = "field '" + field.field->Name() + "' of class '" + layout.name + "'";
            if (field.kind == StorableFieldKind::String) {
                AssignString(slot, static_cast<std::string*>(address), what, true);
                continue;
            }
            // Put off even when the object is defined already: a list gets its items after the
            // stream, and the field copies them, so copying now would copy an empty list.
            if (slot.tag == Tag::Ref) {
                fixups_.push_back({IsListField(field.kind) ? FixKind::FieldList : FixKind::FieldValue,
                                   slot.id, kNoOwner, slot.at, address,
                                   static_cast<std::uint32_t>(field.kind)});
                continue;
            }
            // Here `owner` carries the list's index and the id stays unused.
            if (slot.tag == Tag::Val && IsListField(field.kind)) {
                // An inline list: its items arrive with the fixups.
                fixups_.push_back({FixKind::FieldList, 0, slot.a, slot.at, address,
                                   static_cast<std::uint32_t>(field.kind)});
                continue;
            }
            // What is left, such as numbers and vectors, is complete and can be set at once.
            engine::Boxed value;
            AssignBoxed(slot, &value, kNoOwner);
            SetField(field.kind, address, value, what, slot.at);
        }
        const std::string name = layout.type->Name();
        // Taken before the move below empties the pointer.
        void* data = object.get();
        return AddValue(
            Val{engine::Boxed::Wrap(std::move(object), name), ValKind::Storable, Item::Int32, 0, data, at});
    }

    void SetField(StorableFieldKind kind, void* address, const engine::Boxed& value, const std::string& what,
                  std::size_t at) {
        // Turns the field's refusal into a SaveFileError that says which field and where in the
        // file.
        try {
            SetFieldValue(kind, address, value);
        } catch (const engine::Exception& error) {
            Fail(what + " cannot take the value in the file: " + error.Message(), at);
        }
    }

    // ---- arrays ----

    std::uint32_t ReadArray(RecordType type, std::size_t at) {
        // The id comes first in all four array records. After it a BinaryArray describes shape,
        // rank, length and element type, while the short forms hold a length and at most a
        // primitive type.
        const std::int32_t id = I32("an array record");
        std::size_t lengthAt = pos_;
        std::int32_t length = 0;
        MemberDesc element;
        if (type == RecordType::BinaryArray) {
            const std::size_t shapeAt = pos_;
            const std::uint8_t shape = U8("a BinaryArray");
            if (shape > 5)
                Fail("unknown BinaryArray type " + HexByte(shape), shapeAt);
            // SingleOffset is a one-dimensional array with a lower bound written after the length;
            // with a bound of 0 it is read like Single.
            if (shape != static_cast<std::uint8_t>(BinaryArrayType::Single) &&
                shape != static_cast<std::uint8_t>(BinaryArrayType::SingleOffset))
                Fail("a " + Nrbf::ToString(static_cast<BinaryArrayType>(shape)) +
                         " array, which save files do not store (only single-dimension arrays)",
                     shapeAt);
            const std::size_t rankAt = pos_;
            const std::int32_t rank = I32("a BinaryArray");
            if (rank != 1)
                Fail("a BinaryArray of rank " + std::to_string(rank) +
                         ": only single-dimension arrays are stored",
                     rankAt);
            lengthAt = pos_;
            length = Count("an array length");
            if (shape == static_cast<std::uint8_t>(BinaryArrayType::SingleOffset)) {
                const std::size_t boundAt = pos_;
                if (I32("a BinaryArray") != 0)
                    Fail("an array with a lower bound other than 0, which save files do not store", boundAt);
            }
            const std::size_t typeAt = pos_;
            const std::uint8_t wire = U8("the element type of a BinaryArray");
            if (wire > 7)
                Fail("unknown binary type " + HexByte(wire), typeAt);
            element.type = static_cast<BinaryType>(wire);
            switch (element.type) {
            case BinaryType::Primitive:
                element.prim = ReadValuePrimitiveType("the element type of a BinaryArray");
                break;
            case BinaryType::String:
            case BinaryType::Object:
                break;
            // Classes as element types serve the two struct arrays of the format. The name goes
            // through the binder first, so files written under other library names still match.
            case BinaryType::Class: {
                const std::string_view name = StringView("a class name");
                const std::size_t libraryAt = pos_;
                const std::string_view library = Library(I32("a library id"), libraryAt);
                const std::string bound = Bound(library, name);
                if (bound == AdaptableSaveEntry::TypeName)
                    return Finish(id, ReadPairArray(ClassKind::Entry, length, lengthAt, at), at);
                if (bound == kMemberSaveTypeName)
                    return Finish(id, ReadPairArray(ClassKind::MemberSave, length, lengthAt, at), at);
                Fail("an array of class '" + bound + "' (library '" + std::string(library) +
                         "'), which save files do not store",
                     typeAt);
            }
            // Ends here for arrays of system classes and arrays of arrays.
            default:
                Fail("an array of " + Nrbf::ToString(element.type) +
                         " elements, which save files do not store",
                     typeAt);
            }
        } else {
            length = Count("an array length");
            if (type == RecordType::ArraySinglePrimitive) {
                element.type = BinaryType::Primitive;
                element.prim = ReadValuePrimitiveType("the element type of an ArraySinglePrimitive");
            } else {
                element.type =
                    type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
            }
        }
        const auto count = static_cast<std::size_t>(length);
        // Kept apart from the count below, because ReadPrimitiveArray first checks the length
        // against the bytes left and then counts the elements itself.
        if (element.type == BinaryType::Primitive)
            return Finish(id, ReadPrimitiveArray(element.prim, count, lengthAt, at, id), at);
        CountElements(count, lengthAt);
        // Gets the id so that ItemsFor can find a waiting list. Object arrays need none, since no
        // list type holds objects.
        if (element.type == BinaryType::String)
            return Finish(id, ReadStringArray(count, at, id), at);
        return Finish(id, ReadObjectArray(count, at), at);
    }

    // Called with the finished index, so the array's id is undefined while its elements are read,
    // and an element that refers to the array waits as a fixup.
    std::uint32_t Finish(std::int32_t id, std::uint32_t index, std::size_t at) {
        DefineValue(id, index, at);
        return index;
    }

    // An item array's vector: the awaiting list's own (resized to the array's length), or a new one.
    void ItemsFor(Val& value, std::int32_t id, std::size_t count) {
        // Must run before the array's own AddValue, which could move the list this points to.
        Val* list = AwaitingList(id, value.item);
        if (list == nullptr) {
            value.items = MakeItems(value.item, count, value.data);
            return;
        }
        value.ownerList = static_cast<std::uint32_t>(list - values_.data());
        value.data = list->data;
        // The list is longer than its real size for now: a list of 3 with a backing array of 4
        // holds 4 items until FillList trims it.
        VisitItem(value.item, [&]<class T>(std::type_identity<T>) {
            static_cast<std::vector<T>*>(value.data)->resize(count);
        });
    }

    std::uint32_t ReadPrimitiveArray(PrimitiveType type, std::size_t count, std::size_t lengthAt,
                                     std::size_t at, std::int32_t id) {
        const auto item = ItemOfPrimitive(type);
        if (!item || *item == Item::String)
            Fail("an array of " + Nrbf::ToString(type) +
                     ", which save files do not store (they hold Boolean, Int32, Int64, Single and Double "
                     "arrays)",
                 at);
        const std::size_t size = ItemSize(*item);
        // Divided, not multiplied, so a huge count cannot overflow. With 10 bytes left, Int64
        // allows 10 / 8 = 1 value and a count of 2 fails. The loops below depend on this check and
        // test no more bounds.
        if (count > Remaining() / size)
            Fail("an array of " + std::to_string(count) + " " + Nrbf::ToString(type) +
                     " values runs past the end "
                     "of the stream (" +
                     std::to_string(Remaining()) + " bytes left): the file is truncated",
                 lengthAt);
        CountElements(count, lengthAt);
        Val value{{}, ValKind::ItemArray, *item, count, nullptr, at};
        ItemsFor(value, id, count);
        // vector<bool> packs its bits and has no byte array to copy into, and the bytes have to be
        // checked anyway, so this is done one by one.
        if (*item == Item::Boolean) {
            auto& bools = *static_cast<std::vector<bool>*>(value.data);
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t byteAt = pos_;
                const std::uint8_t byte = bytes_[pos_++];
                if (byte > 1)
                    Fail("a Boolean byte " + HexByte(byte) + " is neither 0 nor 1", byteAt);
                bools[i] = byte == 1;
            }
        } else {
            VisitItem(*item, [&]<class T>(std::type_identity<T>) {
                // Keeps CopyLittle from being compiled for bool and String, whose vectors do not
                // hold plain numbers side by side.
                if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
                    CopyLittle(static_cast<std::vector<T>*>(value.data)->data(), count, size);
            });
        }
        return AddValue(std::move(value));
    }

    void CopyLittle(void* target, std::size_t count, std::size_t size) {
        // An empty vector may give a null address, which memcpy must not get even for 0 bytes.
        if (count == 0)
            return;
        // The file is little-endian. On such a machine the bytes are copied as they are; the other
        // branch reverses each item, so that with size 4 the first byte written is the fourth one
        // read.
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(target, bytes_.data() + pos_, count * size);
        } else {
            auto* out = static_cast<std::uint8_t*>(target);
            for (std::size_t i = 0; i < count; ++i)
                for (std::size_t b = 0; b < size; ++b)
                    out[i * size + b] = bytes_[pos_ + i * size + size - 1 - b];
        }
        pos_ += count * size;
    }

    // Element loop of arrays of records: null runs fill slots, everything else goes to `each`.
    template <class Each> void ReadElements(std::size_t count, Each&& each) {
        std::size_t index = 0;
        while (index < count) {
            SkipLibraries();
            const std::uint8_t wire = Peek("an array element");
            if (IsNullRunRecord(wire) || wire == static_cast<std::uint8_t>(RecordType::ObjectNull)) {
                // Nothing is written for nulls, because the array was made with null or empty
                // elements. The bound is the room left: with 5 elements and 1 read, a run of 3
                // moves to element 4, and a run of 5 would be refused.
                index += ReadNullRun(count - index);
                continue;
            }
            each(index, ReadSlot("an array element"));
            ++index;
        }
    }

    std::uint32_t ReadStringArray(std::size_t count, std::size_t at, std::int32_t id) {
        Val value{{}, ValKind::ItemArray, Item::String, count, nullptr, at};
        ItemsFor(value, id, count);
        // Refers to the vector outside the Val, so it stays good when `value` is moved into the
        // table next.
        auto& texts = *static_cast<std::vector<std::string>*>(value.data);
        const std::uint32_t index = AddValue(std::move(value));
        // Texts defined later are patched through &texts[i]; the vector keeps its length until
        // FillList runs, which is after those patches.
        ReadElements(count, [&](std::size_t i, const Slot& slot) {
            AssignString(slot, &texts[i], "element " + std::to_string(i) + " of a string array", true);
        });
        return index;
    }

    std::uint32_t ReadObjectArray(std::size_t count, std::size_t at) {
        auto items = std::make_shared<std::vector<engine::Boxed>>(count);
        std::vector<engine::Boxed>& slots = *items;
        // Added before the elements are read, because they need the array's index as the owner of
        // their edges. `slots` still refers to the same vector after the move.
        const std::uint32_t index = AddValue(Val{engine::Boxed::Array(std::move(items)), ValKind::ObjectArray,
                                                 Item::Int32, count, &slots, at});
        ReadElements(count, [&](std::size_t i, const Slot& slot) { AssignBoxed(slot, &slots[i], index); });
        return index;
    }

    // Entry[] and MemberSave[]: structs, each an inline class record.
    std::uint32_t ReadPairArray(ClassKind kind, std::int32_t length, std::size_t lengthAt, std::size_t at) {
        const auto count = static_cast<std::size_t>(length);
        // Every element is at least a ClassWithId record of nine bytes.
        if (count > Remaining() / 9)
            Fail("an array of " + std::to_string(count) + " " + std::string(ClassKindName(kind)) +
                     " records runs past the end of the stream (" + std::to_string(Remaining()) +
                     " bytes left): the file is truncated",
                 lengthAt);
        // Comes after the test against the bytes left and before either array is made.
        CountElements(count, lengthAt);
        // `text` and `value`: the pair's members; `boxed` boxes the array, which stays where it is.
        const auto readPairs = [&](auto& slots, engine::Boxed boxed, ValKind valueKind, auto text, auto value,
                                   std::string_view what) {
            const std::uint32_t index =
                AddValue(Val{std::move(boxed), valueKind, Item::Int32, count, &slots, at});
            // Each element brings its own class header, the first usually a full one and the rest
            // pointing back to it.
            for (std::size_t i = 0; i < count; ++i) {
                const Layout& layout = ReadPairHeader(kind, i);
                ReadPair(layout, &(slots[i].*text), &(slots[i].*value), what, index);
            }
            return index;
        };
        // The two kinds differ in their struct and member names; readPairs does the same work for
        // both through member pointers.
        if (kind == ClassKind::Entry) {
            auto entries = std::make_shared<Entries>(count);
            Entries& slots = *entries;
            return readPairs(slots, BoxEntries(std::move(entries)), ValKind::EntryArray,
                             &AdaptableSaveEntry::key, &AdaptableSaveEntry::value, "the key of an entry");
        }
        auto saves = std::make_shared<MemberSaves>(count);
        MemberSaves& slots = *saves;
        return readPairs(slots, BoxMemberSaves(std::move(saves)), ValKind::MemberSaveArray,
                         &MemberSaves::value_type::guid, &MemberSaves::value_type::data,
                         "the guid of a member save");
    }

    const Layout& ReadPairHeader(ClassKind kind, std::size_t index) {
        SkipLibraries();
        const std::size_t at = pos_;
        const std::uint8_t wire = Peek("an array element");
        // The elements are structs, which cannot be null or shared, so a null or a reference is a
        // fault here.
        if (!IsClassRecord(wire))
            Fail("element " + std::to_string(index) + " of an array of " + std::string(ClassKindName(kind)) +
                     " is " + RecordName(wire) + ", not an inline record",
                 at);
        ++pos_;
        DepthGuard depth(*this, at);
        std::int32_t id = 0;
        // `id` is read and dropped: the element gets no entry in the object table, and its id
        // matters just for later records that reuse the layout.
        const Layout& layout = ReadClassHeader(static_cast<RecordType>(wire), at, id);
        // A class that can be stored elsewhere is still wrong in this array, and the members read
        // next would not fit the pair.
        if (layout.kind != kind)
            Fail("element " + std::to_string(index) + " of an array of " + std::string(ClassKindName(kind)) +
                     " is an object of class '" + layout.name + "'",
                 at);
        return layout;
    }

    void ReadPair(const Layout& layout, std::string* text, engine::Boxed* value, std::string_view what,
                  std::uint32_t owner) {
        // Two passes are enough because CheckPair has refused any other count. The members are
        // taken in the file's order, which may put the value first.
        for (std::size_t m = 0; m < 2; ++m) {
            if (static_cast<int>(m) == layout.textMember) {
                // The short way is tried first, and since it reads nothing when it gives false,
                // ReadMember can start from the same byte.
                if (!InlineText(text))
                    AssignString(ReadMember(layout, m), text, what, false);
            } else if (!InlineValue(value)) {
                AssignBoxed(ReadMember(layout, m), value, owner);
            }
        }
    }

    // The common records of entries and member saves, read straight into their slot; false (nothing read)
    // for anything else, which the general path takes.
    bool InlineText(std::string* target) {
        // Six bytes are the least such a record can have: one for the type, four for the id and
        // one for the length.
        if (Remaining() < 6 || bytes_[pos_] != static_cast<std::uint8_t>(RecordType::BinaryObjectString))
            return false;
        const std::size_t at = pos_++;
        const std::int32_t id = Little<std::int32_t>("a BinaryObjectString");
        const auto [offset, length] = StringBytes("a string");
        // The id is bound here as in ReadObjectRecord, or a later reference to this key would find
        // nothing.
        DefineString(id, offset, length, at);
        target->assign(TextValue(offset, length));
        return true;
    }

    bool InlineValue(engine::Boxed* target) {
        // The record type and the primitive type take one byte each; the value's own bytes are
        // checked by ReadPrimitive.
        if (Remaining() < 2 || bytes_[pos_] != static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped))
            return false;
        const std::size_t at = pos_++;
        const PrimitiveType type = ReadValuePrimitiveType("the type of a MemberPrimitiveTyped");
        *target = ToBoxed(ReadPrimitive(type, at), at);
        return true;
    }

    // ---- after the stream ----

    const Obj& Resolve(const Fixup& fixup) {
        // By now all records are read, so an id still undefined is an error and no longer a reason
        // to wait.
        const Obj* object = Find(fixup.id);
        if (object == nullptr || object->kind == Obj::Undefined)
            Fail("a reference to object id " + std::to_string(fixup.id) + ", which the stream never defines",
                 fixup.at);
        return *object;
    }

    void ResolveFixups() {
        // Slots first, then list items (their backing arrays are complete now), then class fields that
        // copy lists (complete after that).
        for (const Fixup& fixup : fixups_) {
            // BoxedOf may have to copy an array that was read into a list, which needs the full
            // length, so this pass has to come before the lists are trimmed.
            if (fixup.kind == FixKind::Boxed) {
                const Obj& object = Resolve(fixup);
                auto* target = static_cast<engine::Boxed*>(fixup.target);
                if (object.kind == Obj::String)
                    *target = engine::Boxed(TextValue(object.a, object.b));
                else {
                    *target = BoxedOf(object.a);
                    // The edge that AssignBoxed could not record while the target was unknown.
                    // Cycles come to light through these.
                    Edge(fixup.owner, object.a);
                }
            } else if (fixup.kind == FixKind::String) {
                const Obj& object = Resolve(fixup);
                if (object.kind != Obj::String)
                    Fail("a text refers to " + DescribeVal(values_[object.a]), fixup.at);
                static_cast<std::string*>(fixup.target)->assign(TextValue(object.a, object.b));
            }
        }
        // Finds each list's backing array and counts the lists per array before any list is
        // filled, because FillList needs the final count to know whether it may take the vector
        // away.
        for (Fixup& fixup : fixups_)
            if (fixup.kind == FixKind::ListItems) {
                if (fixup.owner == kNoOwner)
                    fixup.owner = ValueOf(fixup);
                ++values_[fixup.owner].listUses;
            }
        // Lists holding another list's array copy it first; then lists holding their own shrink to size.
        for (const Fixup& fixup : fixups_)
            if (fixup.kind == FixKind::ListItems)
                FillList(fixup, false);
        // Trimming comes second: a list that borrows this one's vector may have a larger '_size'
        // and must have copied by now.
        for (const Fixup& fixup : fixups_)
            if (fixup.kind == FixKind::ListItems)
                FillList(fixup, true);
        for (const Fixup& fixup : fixups_) {
            if (fixup.kind != FixKind::FieldList && fixup.kind != FixKind::FieldValue)
                continue;
            // An inline list left its index in `owner`; a reference is looked up by id.
            const std::uint32_t source = fixup.owner != kNoOwner ? fixup.owner : ValueOf(fixup);
            const auto kind = static_cast<StorableFieldKind>(fixup.extra);
            SetField(kind, fixup.target, BoxedOf(source), "a field of a stored class", fixup.at);
        }
    }

    std::uint32_t ValueOf(const Fixup& fixup) {
        const Obj& object = Resolve(fixup);
        // Lists and class fields need a value from values_; a text has no index there.
        if (object.kind != Obj::Value)
            Fail("a reference to a text where an object was expected", fixup.at);
        return object.a;
    }

    void FillList(const Fixup& fixup, bool own) {
        // For list fixups the pointer field carries an index, turned back into a number here.
        const auto listIndex = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(fixup.target));
        Val& list = values_[listIndex];
        Val& items = values_[fixup.owner];
        // Each of the two passes handles its own lists and leaves the others: with `own` set,
        // those whose vector the array was read into.
        if ((items.ownerList == listIndex) != own)
            return;
        if (items.kind != ValKind::ItemArray || items.item != list.item)
            Fail("the '_items' of a " + std::string(ItemName(list.item)) + " list is " + DescribeVal(items),
                 fixup.at);
        const std::size_t size = fixup.extra;
        // An item count above the backing array's length would read past its end. Below it is
        // normal, as a list keeps spare places: 3 of 4 leaves the last one out.
        if (size > items.length)
            Fail("a list's '_size' of " + std::to_string(size) + " exceeds its backing array of " +
                     std::to_string(items.length),
                 fixup.at);
        if (own) {
            // Read straight into this list: it only drops the spare capacity.
            return VisitItem(list.item, [&]<class T>(std::type_identity<T>) {
                static_cast<std::vector<T>*>(list.data)->resize(size);
            });
        }
        // A backing array that only this list uses, and that is no value of its own, is taken over.
        const bool take = items.boxed.IsNull() && items.listUses == 1 && items.ownerList == kNoOwner;
        // Either takes the whole vector and cuts it to size, or copies the first `size` items and
        // leaves the array to its other users.
        VisitItem(list.item, [&]<class T>(std::type_identity<T>) {
            auto& from = *static_cast<std::vector<T>*>(items.data);
            auto& to = *static_cast<std::vector<T>*>(list.data);
            if (take) {
                to = std::move(from);
                to.resize(size);
                // The array's vector has been moved away, so its length is set to match.
                items.length = 0;
            } else {
                to.assign(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(size));
            }
        });
    }

    // Values may share values (a DAG), never contain themselves, and nest at most maxDepth deep.
    void CheckGraph() {
        // No edges means that no value holds another, so there can be neither a cycle nor any
        // depth.
        if (edges_.empty())
            return;
        const std::size_t nodes = values_.size();
        // Packs the edges by owner: the children of node n are targets[start[n]] up to start[n +
        // 1]. Edges 0→2, 0→1 and 2→1 among 3 nodes give the counts 0, 2, 0, 1, summed to start =
        // 0, 2, 2, 3, and targets = 2, 1, 1.
        std::vector<std::uint32_t> start(nodes + 1, 0);
        for (const auto& [from, to] : edges_)
            ++start[from + 1];
        for (std::size_t i = 0; i < nodes; ++i)
            start[i + 1] += start[i];
        std::vector<std::uint32_t> targets(edges_.size());
        // A copy of the starts that moves on as the places are filled, so `start` itself stays
        // intact for the walk.
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (const auto& [from, to] : edges_)
            targets[fill[from]++] = to;

        // Open means on the current path, Done that the whole subtree has been walked and its
        // depth is final.
        enum : std::uint8_t { Unseen, Open, Done };
        std::vector<std::uint8_t> state(nodes, Unseen);
        // A value without children counts 1. In the example above, node 1 has depth 1, node 2 has
        // 2 and node 0 has 3.
        std::vector<std::uint32_t> depth(nodes, 1);
        // The walk keeps its own stack instead of calling itself, so a long chain of references
        // cannot exhaust the call stack.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> stack; // node, next edge
        // Checked again although records were counted while reading: arrays that stand side by
        // side in the file and refer to each other nest in the graph without being nested as
        // records.
        const std::size_t maxDepth = serializer_.ReadLimits().maxDepth;
        for (std::uint32_t root = 0; root < nodes; ++root) {
            // Values without children are no use as a start; they are visited if some container
            // leads to them.
            if (state[root] != Unseen || start[root] == start[root + 1])
                continue;
            stack.emplace_back(root, start[root]);
            state[root] = Open;
            while (!stack.empty()) {
                auto& [node, next] = stack.back();
                if (next < start[node + 1]) {
                    const std::uint32_t child = targets[next++];
                    // An Open child is an ancestor of the node or the node itself, so this edge
                    // closes a cycle. A Done child is merely shared, which is allowed.
                    if (state[child] == Open)
                        Fail(DescribeVal(values_[child]) +
                                 " contains itself (a reference cycle); save values never "
                                 "do",
                             values_[child].offset);
                    if (state[child] == Unseen) {
                        state[child] = Open;
                        // This may move the stack and leave `node` and `next` dangling, so `next`
                        // was advanced before and the loop starts over after it.
                        stack.emplace_back(child, start[child]);
                    } else {
                        depth[node] = std::max(depth[node], depth[child] + 1);
                    }
                    continue;
                }
                state[node] = Done;
                // Copied because `node` refers to the element that is popped next.
                const std::uint32_t finished = node;
                stack.pop_back();
                if (depth[finished] > maxDepth)
                    Fail("values are nested more than " + std::to_string(maxDepth) + " deep",
                         values_[finished].offset);
                // Hands the finished depth up to the parent, which takes the largest of its
                // children plus one.
                if (!stack.empty())
                    depth[stack.back().first] = std::max(depth[stack.back().first], depth[finished] + 1);
            }
        }
    }

    // After a failure the values are dropped; a reference cycle among them would keep them alive.
    void BreakCycles() {
        // The three kinds handled here hold Boxed elements and can so keep each other alive.
        // Clearing their vectors cuts such links, and the tables' own references then go with
        // Release.
        for (Val& value : values_) {
            switch (value.kind) {
            case ValKind::ObjectArray:
                static_cast<std::vector<engine::Boxed>*>(value.data)->clear();
                break;
            case ValKind::EntryArray:
                static_cast<Entries*>(value.data)->clear();
                break;
            case ValKind::MemberSaveArray:
                static_cast<MemberSaves*>(value.data)->clear();
                break;
            default:
                break;
            }
        }
    }

    const SaveSerializer& serializer_;
    // A view of the caller's text; Fail copies it into the exception, which may outlive the read.
    std::string_view source_;
    std::size_t totalElements_ = 0;
    const std::size_t elementCap_;
    const std::size_t denseLimit_;
    bool finished_ = false;

    // Declared before dense_, values_, fixups_ and edges_, which are references into the leased
    // tables: members are built in the order of declaration, so the lease has to exist first.
    TablesLease lease_;
    std::vector<Obj>& dense_;
    // Ids outside the dense range, so that one huge or negative id costs a map entry and not a
    // vector of that length.
    std::unordered_map<std::int32_t, Obj> sparse_;
    std::vector<Val>& values_;
    // A deque, because lastLayout_ and the readers of nested classes hold references to its
    // elements while more are added.
    std::deque<Layout> layouts_;
    // From the id of a defining class record to its place in layouts_.
    std::unordered_map<std::int32_t, std::size_t> layoutById_;
    std::int32_t lastMetadataId_ = 0;
    const Layout* lastLayout_ = nullptr;
    std::vector<Fixup>& fixups_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>>& edges_;
};

} // namespace

engine::Boxed SaveSerializer::Deserialize(std::span<const std::uint8_t> bytes,
                                          std::string_view source) const {
    // The temporary Reader lasts until the result is made; its end then empties the tables, and
    // the graph lives on in the returned value.
    return Reader(*this, bytes, source).Run();
}

} // namespace quorvel::Saving::Runtime
