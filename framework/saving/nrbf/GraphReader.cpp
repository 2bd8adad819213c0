// MS-NRBF reader: records to Graph, with every length checked against the bytes left and forward
// references resolved once the whole stream is read. The stream-level reading is StreamCursor.h.
#include "framework/saving/nrbf/GraphReader.h"

#include "framework/saving/nrbf/NrbfError.h"
#include "framework/saving/nrbf/StreamCursor.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace quorvel::Saving::Nrbf {
namespace {

// "a ClassWithId", "an Int32": field descriptions for messages, made once.
template <class Enum> std::string_view Described(Enum value) {
    // Built on the first call for each enum type and kept for the life of the program, so the
    // returned views stay valid. The 19 entries cover the primitive types 0 to 18.
    static const auto names = [] {
        std::array<std::string, 19> table;
        for (std::size_t i = 0; i < table.size(); ++i) {
            const std::string name = ToString(static_cast<Enum>(i));
            table[i] = (std::string("AEIOU").find(name[0]) != std::string::npos ? "an " : "a ") + name;
        }
        return table;
    }();
    const auto index = static_cast<std::size_t>(value);
    return index < names.size() ? std::string_view(names[index]) : std::string_view("a value");
}

// Fewest bytes a value of the type takes, to bound array lengths by the bytes left.
std::size_t MinimumSize(PrimitiveType type) {
    // A Char takes one to three bytes and a Decimal at least its length prefix, so both fall under
    // the default of 1. The result must not be zero, because ReadPrimitiveElements divides by it.
    switch (type) {
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
        return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
        return 4;
    case PrimitiveType::Double:
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
        return 8;
    default:
        return 1;
    }
}

// Builds the graph while the records are read. Forward references are left as null slots in
// fixups_, and Run fills them once the stream has ended. The graph is moved out at the end, so a
// Reader serves one run.
class Reader : StreamCursor<Reader> {
public:
    Reader(std::span<const std::uint8_t> bytes, const ReadOptions& options)
        : StreamCursor(bytes, options.maxDepth), options_(options) {}

    Graph Run() {
        // Records at top level do not stand in a typed slot, hence false: they are not marked as
        // value types.
        const std::int32_t rootId = ReadStream([this] { ReadObjectRecord(false); });
        for (const Fixup& fixup : fixups_) {
            // By now every id in the stream is registered, so one that is still missing is an
            // error, reported at the reference that named it.
            const auto found = ids_.find(fixup.id);
            if (found == ids_.end())
                Fail("reference to object id " + std::to_string(fixup.id) +
                         ", which the stream never defines",
                     fixup.offset);
            SetSlot(fixup.owner, fixup.index, Value(*found->second));
        }
        // The root can be looked up only now, as its record may come anywhere after the header.
        // The reported offset 1 is the root id field, right behind the header's record type byte.
        const auto root = ids_.find(rootId);
        if (root == ids_.end())
            Fail("root object id " + std::to_string(rootId) + " is not defined in the stream", 1);
        graph_.SetRoot(Value(*root->second));
        // An object that is referred to by its id has an identity: a class, even where it stood inline (the
        // writer writes value types inline in every slot, so a shared one would come back as copies).
        referenced_.insert(rootId);
        // This has to wait for the end of the stream, since the reference to an inline object may
        // come long after the object was read and marked.
        for (const std::int32_t id : referenced_)
            if (const auto found = ids_.find(id);
                found != ids_.end() && found->second->Kind() == ObjectKind::Class)
                static_cast<ClassObject*>(found->second)->SetValueType(false);
        return std::move(graph_);
    }

private:
    // Names the slot by owner and index rather than by a pointer to the value, because an array's
    // elements can move while it grows. The offset is kept for the error message.
    struct Fixup {
        Object* owner;
        std::size_t index;
        std::int32_t id;
        std::size_t offset;
    };

    // The base class calls back into this class, whose members are private, so it needs friend
    // access.
    friend StreamCursor;

    // ---- faults ----

    [[noreturn]] void Fail(const std::string& what, std::size_t offset) const {
        throw NrbfError(what, offset);
    }

    // 17 is the last record type with a name; higher bytes get a wording of their own.
    static std::string RecordName(std::uint8_t wire) {
        return wire <= 17 ? ToString(static_cast<RecordType>(wire)) : "unknown record type " + HexByte(wire);
    }
    static std::string EmptyReason() { return "empty stream: no SerializedStreamHeader"; }
    static std::string NotAStreamReason(const std::string& found) {
        return "stream does not start with a SerializedStreamHeader (found " + found + ")";
    }
    static std::string NoMessageEndReason() { return "stream ends without MessageEnd"; }
    static std::string TopLevelReason(const std::string& record) {
        return record + " cannot stand at top level";
    }
    static std::string TrailingReason(std::size_t count) {
        return std::to_string(count) + " bytes of trailing data after MessageEnd";
    }
    static std::string TruncatedReason(std::string_view what, std::size_t needed, std::size_t left) {
        return "stream ends inside " + std::string(what) + ": " + std::to_string(needed) + " bytes needed, " +
               std::to_string(left) + " left";
    }
    static std::string LengthTruncatedReason(std::string_view what) {
        return "stream ends inside the length of " + std::string(what);
    }
    static std::string LengthRangeReason(std::string_view what) {
        return "length prefix of " + std::string(what) + " is out of range";
    }
    static std::string StringPastEndReason(std::string_view what, std::uint32_t length, std::size_t left) {
        return std::string(what) + " of " + std::to_string(length) + " bytes exceeds the " +
               std::to_string(left) + " bytes left";
    }
    static std::string NestingReason(std::size_t maxDepth) {
        return "records nested more than " + std::to_string(maxDepth) + " deep";
    }
    static std::string NullRunReason(std::int64_t run) { return "null run of " + std::to_string(run); }
    static std::string NullOverrunReason(std::int64_t run, std::size_t left) {
        return "null run of " + std::to_string(run) + " overruns the array (" + std::to_string(left) +
               " elements left)";
    }

    // ---- values ----

    std::string String(std::string_view what) { return std::string(StringView(what)); }

    // Decodes one UTF-8 sequence that must fit a single UTF-16 unit. The bytes C3 A9 give 3 from
    // the lead and 0x29 from the continuation: (3 << 6) | 0x29 = 0xE9. Errors are reported at the
    // lead byte.
    char16_t ReadChar() {
        const std::size_t at = pos_;
        const std::uint8_t first = U8("a Char");
        if (first < 0x80)
            return first;
        std::size_t extra = 0;
        std::uint32_t code = 0;
        // Lead bytes C0 and C1 are left out because they could only spell values below 0x80, which
        // have a one-byte form.
        if (first >= 0xC2 && first <= 0xDF) {
            extra = 1;
            code = first & 0x1F;
        } else if (first >= 0xE0 && first <= 0xEF) {
            extra = 2;
            code = first & 0x0F;
        } else {
            // Reached by stray continuation bytes and by leads from F0 up, whose characters need
            // two UTF-16 units.
            Fail("Char is not a UTF-8 sequence of one UTF-16 unit (lead byte " + HexByte(first) + ")", at);
        }
        for (std::size_t i = 0; i < extra; ++i) {
            const std::uint8_t next = U8("a Char");
            // A continuation byte has the top bits 10 and carries six bits of the code.
            if ((next & 0xC0) != 0x80)
                Fail("Char has a bad UTF-8 continuation byte " + HexByte(next), at);
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses three-byte forms of values that fit in two bytes, and surrogate halves: ED A0 80
        // decodes to 0xD800 and fails here.
        if ((extra == 2 && code < 0x800) || (code >= 0xD800 && code <= 0xDFFF))
            Fail("Char is not a valid UTF-8 sequence", at);
        return static_cast<char16_t>(code);
    }

    // Reads a bare value with no record type in front; the caller must already know the type from
    // the member info, the array or a typed record.
    Primitive ReadPrimitive(PrimitiveType type) {
        const std::string_view what = Described(type);
        switch (type) {
        case PrimitiveType::Boolean: {
            const std::size_t at = pos_;
            const std::uint8_t byte = U8(what);
            // Accepting other bytes as true would lose the original byte, since the value keeps
            // just a bool.
            if (byte > 1)
                Fail("Boolean byte " + HexByte(byte) + " is neither 0 nor 1", at);
            return byte == 1;
        }
        case PrimitiveType::Byte:
            return U8(what);
        case PrimitiveType::Char:
            return ReadChar();
        case PrimitiveType::Decimal: {
            const std::size_t at = pos_;
            // The number is kept as its text after a syntax check, so no digits are lost in a
            // conversion.
            std::string text = String(what);
            if (!IsDecimalText(text))
                Fail("Decimal text '" + text + "' is not a number", at);
            return Decimal{std::move(text)};
        }
        case PrimitiveType::Double:
            return Little<double>(what);
        case PrimitiveType::Int16:
            return Little<std::int16_t>(what);
        case PrimitiveType::Int32:
            return Little<std::int32_t>(what);
        case PrimitiveType::Int64:
            return Little<std::int64_t>(what);
        case PrimitiveType::SByte:
            return Little<std::int8_t>(what);
        case PrimitiveType::Single:
            return Little<float>(what);
        case PrimitiveType::TimeSpan:
            // The wrapper keeps this apart from a plain Int64 with the same bits, as values
            // compare by type too. DateTime does the same over an unsigned 64-bit value.
            return TimeSpan{Little<std::int64_t>(what)};
        case PrimitiveType::DateTime:
            return DateTime{Little<std::uint64_t>(what)};
        case PrimitiveType::UInt16:
            return Little<std::uint16_t>(what);
        case PrimitiveType::UInt32:
            return Little<std::uint32_t>(what);
        case PrimitiveType::UInt64:
            return Little<std::uint64_t>(what);
        case PrimitiveType::Null:
        case PrimitiveType::String:
            break;
        }
        // Null and String end up here, as does any value outside the enum: they have no bare form.
        Fail("no value of primitive type " + ToString(type), pos_);
    }

    // ---- type info ----

    BinaryType ReadBinaryType() {
        // Taken before the byte is consumed, so that the error points at the byte itself.
        const std::size_t at = pos_;
        const std::uint8_t wire = U8("member type info");
        if (wire > 7)
            Fail("unknown binary type " + HexByte(wire), at);
        return static_cast<BinaryType>(wire);
    }

    // The additional info of a binary type.
    void ReadTypeInfo(MemberType& type) {
        // How many bytes follow depends on the kind, so a wrong branch here would shift everything
        // read after it.
        switch (type.binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            type.primitiveType = ReadValuePrimitiveType(type.binaryType == BinaryType::Primitive
                                                            ? "the primitive type of a Primitive"
                                                            : "the primitive type of a PrimitiveArray");
            break;
        case BinaryType::SystemClass:
            type.className = String("a class name");
            break;
        case BinaryType::Class: {
            type.className = String("a class name");
            const std::size_t at = pos_;
            // Resolves the id to the library's full name, so the finished type does not depend on
            // ids of this stream.
            type.library = Library(I32("a library id"), at);
            break;
        }
        // String, Object, ObjectArray and StringArray have no additional info, so nothing is
        // consumed.
        default:
            break;
        }
    }

    // ---- objects ----

    void Register(std::int32_t id, Object& object, std::size_t at) {
        if (id == 0)
            Fail("object id 0 is not allowed", at);
        // emplace leaves an existing entry alone and reports it, so a second definition cannot
        // silently redirect earlier references.
        if (!ids_.emplace(id, &object).second)
            Fail("object id " + std::to_string(id) + " is defined twice", at);
    }

    void CountElements(std::int32_t length, std::size_t at) {
        // Adds up over the whole stream: with a limit of 100, arrays of 60 and 50 elements fail at
        // the second. The limit matters most for null runs, where a few bytes can stand for many
        // elements. The length must not be negative, or the cast would make it huge.
        totalElements_ += static_cast<std::size_t>(length);
        if (totalElements_ > options_.maxArrayElements)
            Fail("arrays hold more than " + std::to_string(options_.maxArrayElements) + " elements in all",
                 at);
    }

    void SetSlot(Object* owner, std::size_t index, Value value) {
        // The array branch does not check the index, so the slot must already exist; ReadElements
        // appends it before it reads the value. Strings have no slots and must not be passed.
        if (owner->Kind() == ObjectKind::Class)
            static_cast<ClassObject*>(owner)->SetValueAt(index, std::move(value));
        else
            static_cast<ArrayObject*>(owner)->Elements()[index] = std::move(value);
    }

    Object& ReadObjectRecord(bool valueTypeSlot) {
        const std::size_t at = pos_;
        // Held until this function returns, so records read recursively from here count as nested
        // deeper.
        DepthGuard depth(*this, at);
        // Read without a bounds check: the caller must have made sure that a byte is left, as
        // ReadSlot does by peeking.
        const auto type = static_cast<RecordType>(bytes_[pos_++]);
        const std::string_view what = Described(type);
        switch (type) {
        case RecordType::ClassWithId: {
            const std::int32_t id = I32(what);
            const std::size_t metaAt = pos_;
            const std::int32_t metadataId = I32(what);
            const auto layout = layouts_.find(metadataId);
            // Unlike an object reference, this one cannot wait for a later record: the layout says
            // how many values follow and how to read them.
            if (layout == layouts_.end())
                Fail("ClassWithId refers to metadata id " + std::to_string(metadataId) +
                         ", which no earlier class record defines",
                     metaAt);
            // The layout is shared, not copied; a later change to one object makes its own copy
            // first.
            ClassObject& object = graph_.AddClass(layout->second);
            return FinishClass(object, id, at, valueTypeSlot);
        }
        case RecordType::SystemClassWithMembers:
        case RecordType::ClassWithMembers:
        case RecordType::SystemClassWithMembersAndTypes:
        case RecordType::ClassWithMembersAndTypes: {
            const bool typed = type == RecordType::SystemClassWithMembersAndTypes ||
                               type == RecordType::ClassWithMembersAndTypes;
            const bool system = type == RecordType::SystemClassWithMembers ||
                                type == RecordType::SystemClassWithMembersAndTypes;
            auto layout = std::make_shared<ClassLayout>();
            const std::int32_t id = I32(what);
            layout->name = String("a class name");
            const std::size_t countAt = pos_;
            const std::int32_t count = Count("the member count");
            // Every name takes at least its length prefix, so more members than bytes left is
            // impossible. Checked before the resize, a count of a million with 200 bytes left
            // fails without allocating.
            if (static_cast<std::size_t>(count) > Remaining())
                Fail("member count " + std::to_string(count) + " exceeds the bytes left", countAt);
            layout->hasMemberTypes = typed;
            layout->members.resize(static_cast<std::size_t>(count));
            for (auto& member : layout->members)
                member.name = String("a member name");
            if (typed) {
                // The stream stores all names, then all kinds, then the extra info, hence separate
                // loops. For x: Single and s: String, the bytes after the names are 0 and 1, then
                // a lone 11 for x.
                for (auto& member : layout->members)
                    member.type.binaryType = ReadBinaryType();
                for (auto& member : layout->members)
                    ReadTypeInfo(member.type);
            }
            // System classes have no library id in the stream. Their library stays empty, which is
            // what IsSystemClass tests.
            if (!system) {
                const std::size_t libraryAt = pos_;
                layout->library = Library(I32("a library id"), libraryAt);
            }
            ClassObject& object = graph_.AddClass(std::move(layout));
            return FinishClass(object, id, at, valueTypeSlot);
        }
        case RecordType::BinaryObjectString: {
            const std::int32_t id = I32(what);
            StringObject& object = graph_.AddString(String("a string"));
            Register(id, object, at);
            return object;
        }
        case RecordType::ArraySinglePrimitive: {
            const std::int32_t id = I32(what);
            const std::size_t lengthAt = pos_;
            const std::int32_t length = Count("an array length");
            const PrimitiveType elementType =
                ReadValuePrimitiveType("the element type of an ArraySinglePrimitive");
            ArrayObject& array = graph_.AddArray(MemberType::ForPrimitive(elementType));
            Register(id, array, at);
            ReadPrimitiveElements(array, length, lengthAt);
            return array;
        }
        case RecordType::ArraySingleObject:
        case RecordType::ArraySingleString: {
            const std::int32_t id = I32(what);
            const std::size_t lengthAt = pos_;
            const std::int32_t length = Count("an array length");
            // Counted before any element is read. Here the bytes left give no bound on the length,
            // because one null run can fill many elements.
            CountElements(length, lengthAt);
            ArrayObject& array = graph_.AddArray(
                type == RecordType::ArraySingleObject ? MemberType::ForObject() : MemberType::ForString());
            // Registered before the elements are read, so an element can refer back to its own
            // array.
            Register(id, array, at);
            ReadElements(array, length);
            return array;
        }
        case RecordType::BinaryArray: {
            const std::int32_t id = I32(what);
            const std::size_t shapeAt = pos_;
            const std::uint8_t shape = U8(what);
            if (shape > 5)
                Fail("unknown BinaryArray type " + HexByte(shape), shapeAt);
            const std::size_t rankAt = pos_;
            const std::int32_t rank = I32(what);
            // Lengths and bounds are stored per dimension, and the code below reads one of each.
            if (rank != 1)
                Fail("BinaryArray of rank " + std::to_string(rank) +
                         ": only single-dimension arrays are supported",
                     rankAt);
            const std::size_t lengthAt = pos_;
            const std::int32_t length = Count("an array length");
            std::int32_t lowerBound = 0;
            // Shapes 3 to 5 are the offset forms, and only they store a lower bound; for the
            // others it stays 0.
            if (shape >= 3)
                lowerBound = I32(what);
            MemberType elementType;
            elementType.binaryType = ReadBinaryType();
            ReadTypeInfo(elementType);
            // Remembered here because elementType is moved into the array on the next line.
            const bool primitive = elementType.binaryType == BinaryType::Primitive;
            ArrayObject& array =
                graph_.AddArray(std::move(elementType), static_cast<BinaryArrayType>(shape), lowerBound);
            Register(id, array, at);
            // Primitive elements are packed without record headers, whereas other elements are
            // full records, so the two need different loops.
            if (primitive)
                ReadPrimitiveElements(array, length, lengthAt);
            else {
                CountElements(length, lengthAt);
                ReadElements(array, length);
            }
            return array;
        }
        default:
            break;
        }
        Fail(RecordName(static_cast<std::uint8_t>(type)) + " is not an object record", at);
    }

    ClassObject& FinishClass(ClassObject& object, std::int32_t id, std::size_t at, bool valueTypeSlot) {
        // Comes before the member values, so that a member can refer back to this object and close
        // a cycle.
        Register(id, object, at);
        // Also done for ClassWithId, so a later ClassWithId may name the id of any earlier class
        // object, not just the one that spelled out the members.
        layouts_.emplace(id, object.Layout());
        if (valueTypeSlot)
            object.SetValueType(true);
        // Every member value takes at least one byte, either a primitive or a record type, so a
        // shorter rest cannot hold them.
        const std::size_t count = object.MemberCount();
        if (count > Remaining())
            Fail("class " + object.Name() + " needs at least " + std::to_string(count) +
                     " bytes for its member values, " + std::to_string(Remaining()) + " left",
                 pos_);
        const bool typed = object.HasMemberTypes();
        for (std::size_t i = 0; i < count; ++i) {
            const MemberType& type = object.MemberAt(i).type;
            // Only typed primitive members are stored bare. In an untyped class every value is a
            // record, primitives included, and goes through ReadSlot.
            if (typed && type.binaryType == BinaryType::Primitive)
                object.SetValueAt(i, ReadPrimitive(type.primitiveType));
            else
                object.SetValueAt(i, ReadSlot(object, i, "a member value"));
        }
        return object;
    }

    void ReadPrimitiveElements(ArrayObject& array, std::int32_t length, std::size_t lengthAt) {
        const PrimitiveType type = array.ElementType().primitiveType;
        // Dividing the bytes left avoids an overflow that multiplying the length could cause. Ten
        // Int32 values with 39 bytes left fail, as 39 / 4 = 9. Passing this check also bounds the
        // reserve below.
        if (static_cast<std::size_t>(length) > Remaining() / MinimumSize(type))
            Fail("array of " + std::to_string(length) + " " + ToString(type) + " values exceeds the " +
                     std::to_string(Remaining()) + " bytes left",
                 lengthAt);
        CountElements(length, lengthAt);
        auto& elements = array.Elements();
        elements.reserve(static_cast<std::size_t>(length));
        for (std::int32_t i = 0; i < length; ++i)
            elements.emplace_back(ReadPrimitive(type));
    }

    void ReadElements(ArrayObject& array, std::int32_t length) {
        const auto total = static_cast<std::size_t>(length);
        // The declared length alone does not set the reservation; long null runs may still make
        // the vector grow past it.
        array.Elements().reserve(std::min(total, Remaining()));
        while (array.Size() < total) {
            SkipLibraries();
            const std::uint8_t wire = Peek("an array element");
            // The room left is passed on as the limit for a run: with 2 of 5 elements read, a run
            // may cover at most 3.
            const std::size_t left = total - array.Size();
            if (IsNullRunRecord(wire)) {
                // Elements added by resize are default values, which are null.
                array.Elements().resize(array.Size() + ReadNullRun(left));
                continue;
            }
            const std::size_t index = array.Size();
            // The slot must exist before its value is read, since a forward reference records this
            // index for Run to fill in later. Until then it holds null.
            array.Elements().emplace_back();
            Value value = ReadSlot(array, index, "an array element");
            array.Elements()[index] = std::move(value);
        }
    }

    // Untyped classes answer false, because the member types in their layout were not read from
    // the stream.
    static bool IsClassSlot(const Object& owner, std::size_t index) {
        if (owner.Kind() == ObjectKind::Array)
            return static_cast<const ArrayObject&>(owner).ElementType().IsClassSlot();
        const auto& object = static_cast<const ClassObject&>(owner);
        return object.HasMemberTypes() && object.MemberAt(index).type.IsClassSlot();
    }

    // A value that is a record: null, reference, boxed primitive or an inline object.
    Value ReadSlot(Object& owner, std::size_t index, const char* what) {
        // Library records may stand in front of a value; they are consumed here so that the peek
        // below sees the value's own record.
        SkipLibraries();
        const std::size_t at = pos_;
        const std::uint8_t wire = Peek(what);
        switch (static_cast<RecordType>(wire)) {
        case RecordType::ObjectNull:
            ++pos_;
            return {};
        case RecordType::MemberReference: {
            ++pos_;
            const std::int32_t id = I32("a MemberReference");
            // Noted for backward and forward references alike, since Run clears the value-type
            // mark of every class named this way.
            referenced_.insert(id);
            const auto found = ids_.find(id);
            if (found != ids_.end())
                return Value(*found->second);
            // A forward reference: the caller stores the returned null, and Run replaces it with
            // the object.
            fixups_.push_back({&owner, index, id, at});
            return {};
        }
        case RecordType::MemberPrimitiveTyped:
            ++pos_;
            // A boxed primitive names its own type first; the inner call reads that type byte and
            // the outer one the value.
            return ReadPrimitive(ReadValuePrimitiveType("the type of a MemberPrimitiveTyped"));
        // ReadElements handles null runs before it calls this method, so one that gets here stands
        // in a single slot, where a run has no meaning.
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple:
            Fail(RecordName(wire) + " outside an array", at);
        default:
            break;
        }
        // Inline in a slot typed with a class: a value type, as the writer puts one (inline in an object
        // slot, it is a class that this stream wrote early).
        if (IsObjectRecord(wire))
            return Value(ReadObjectRecord(IsClassSlot(owner, index)));
        Fail(RecordName(wire) + " where " + what + " was expected", at);
    }

    ReadOptions options_;
    std::size_t totalElements_ = 0;
    Graph graph_;
    // Borrowed pointers into graph_. Its objects keep their addresses as it grows, so the entries
    // stay valid during the run.
    std::unordered_map<std::int32_t, Object*> ids_;
    // Keyed by the id of the class object, not by a separate numbering; each entry shares
    // ownership with the objects that use the layout.
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassLayout>> layouts_;
    std::vector<Fixup> fixups_;
    std::unordered_set<std::int32_t> referenced_; // ids that MemberReferences (or the header) name
};

} // namespace

// Each call has its own Reader, so ids and limits do not carry over between streams. On an error
// the partly built graph is destroyed with the Reader and the caller gets just the exception.
Graph ReadGraph(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    return Reader(bytes, options).Run();
}

} // namespace quorvel::Saving::Nrbf
