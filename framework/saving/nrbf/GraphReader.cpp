// MS-NRBF reader: records to Graph, with every length checked against the bytes left and forward
// references resolved once the whole stream is read.
#include "framework/saving/nrbf/GraphReader.h"

#include "framework/saving/nrbf/NrbfError.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace quorvel::Saving::Nrbf {
namespace {

std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

std::string RecordName(std::uint8_t wire) {
    return wire <= 17 ? ToString(static_cast<RecordType>(wire)) : "unknown record type " + Hex(wire);
}

// "a ClassWithId", "an Int32": field descriptions for messages, made once.
template <class Enum> std::string_view Described(Enum value) {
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

bool IsObjectRecord(std::uint8_t wire) {
    switch (static_cast<RecordType>(wire)) {
    case RecordType::ClassWithId:
    case RecordType::SystemClassWithMembers:
    case RecordType::ClassWithMembers:
    case RecordType::SystemClassWithMembersAndTypes:
    case RecordType::ClassWithMembersAndTypes:
    case RecordType::BinaryObjectString:
    case RecordType::BinaryArray:
    case RecordType::ArraySinglePrimitive:
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString:
        return true;
    default:
        return false;
    }
}

// Fewest bytes a value of the type takes, to bound array lengths by the bytes left.
std::size_t MinimumSize(PrimitiveType type) {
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

class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, const ReadOptions& options)
        : bytes_(bytes), options_(options) {}

    Graph Run() {
        const std::int32_t rootId = ReadHeader();
        for (;;) {
            const std::size_t at = pos_;
            if (Remaining() == 0)
                Fail("stream ends without MessageEnd", at);
            const std::uint8_t type = bytes_[pos_];
            if (type == static_cast<std::uint8_t>(RecordType::MessageEnd)) {
                ++pos_;
                break;
            }
            if (type == static_cast<std::uint8_t>(RecordType::BinaryLibrary))
                ReadLibrary();
            else if (IsObjectRecord(type))
                ReadObjectRecord(false);
            else if (type == static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
                Fail("a second SerializedStreamHeader", at);
            else if (type <= 17)
                Fail(RecordName(type) + " cannot stand at top level", at);
            else
                Fail(RecordName(type), at);
        }
        if (Remaining() != 0)
            Fail(std::to_string(Remaining()) + " bytes of trailing data after MessageEnd", pos_);

        for (const Fixup& fixup : fixups_) {
            const auto found = ids_.find(fixup.id);
            if (found == ids_.end())
                Fail("reference to object id " + std::to_string(fixup.id) +
                         ", which the stream never defines",
                     fixup.offset);
            SetSlot(fixup.owner, fixup.index, Value(*found->second));
        }
        const auto root = ids_.find(rootId);
        if (root == ids_.end())
            Fail("root object id " + std::to_string(rootId) + " is not defined in the stream", 1);
        graph_.SetRoot(Value(*root->second));
        // An object that is referred to by its id has an identity: a class, even where it stood inline (the
        // writer writes value types inline in every slot, so a shared one would come back as copies).
        referenced_.insert(rootId);
        for (const std::int32_t id : referenced_)
            if (const auto found = ids_.find(id);
                found != ids_.end() && found->second->Kind() == ObjectKind::Class)
                static_cast<ClassObject*>(found->second)->SetValueType(false);
        return std::move(graph_);
    }

private:
    struct Fixup {
        Object* owner;
        std::size_t index;
        std::int32_t id;
        std::size_t offset;
    };

    class DepthGuard {
    public:
        DepthGuard(Reader& reader, std::size_t at) : reader_(reader) {
            if (++reader_.depth_ > reader_.options_.maxDepth)
                reader_.Fail(
                    "records nested more than " + std::to_string(reader_.options_.maxDepth) + " deep", at);
        }
        ~DepthGuard() { --reader_.depth_; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;

    private:
        Reader& reader_;
    };

    // ---- bytes ----

    [[noreturn]] void Fail(const std::string& what, std::size_t offset) const {
        throw NrbfError(what, offset);
    }

    std::size_t Remaining() const { return bytes_.size() - pos_; }

    void Need(std::size_t count, std::string_view what) const {
        if (Remaining() < count)
            Fail("stream ends inside " + std::string(what) + ": " + std::to_string(count) +
                     " bytes needed, " + std::to_string(Remaining()) + " left",
                 pos_);
    }

    std::uint64_t Bits(std::size_t size, std::string_view what) {
        Need(size, what);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= static_cast<std::uint64_t>(bytes_[pos_ + i]) << (8 * i);
        pos_ += size;
        return value;
    }

    std::uint8_t U8(std::string_view what) { return static_cast<std::uint8_t>(Bits(1, what)); }
    std::int32_t I32(std::string_view what) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Bits(4, what)));
    }

    std::uint8_t Peek(std::string_view what) const {
        Need(1, what);
        return bytes_[pos_];
    }

    // A count that must not be negative.
    std::int32_t Count(std::string_view what) {
        const std::size_t at = pos_;
        const std::int32_t value = I32(what);
        if (value < 0)
            Fail(std::string(what) + " is negative (" + std::to_string(value) + ")", at);
        return value;
    }

    // LengthPrefixedString: 7-bit groups, low first, at most five bytes.
    std::string String(std::string_view what) {
        const std::size_t at = pos_;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            if (Remaining() == 0)
                Fail("stream ends inside the length of " + std::string(what), pos_);
            const std::uint8_t byte = bytes_[pos_++];
            if (i == 4 && byte > 0x07)
                Fail("length prefix of " + std::string(what) + " is out of range", at);
            length |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * i);
            if ((byte & 0x80) == 0)
                break;
        }
        if (length > Remaining())
            Fail(std::string(what) + " of " + std::to_string(length) + " bytes exceeds the " +
                     std::to_string(Remaining()) + " bytes left",
                 at);
        std::string text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
        pos_ += length;
        return text;
    }

    char16_t ReadChar() {
        const std::size_t at = pos_;
        const std::uint8_t first = U8("a Char");
        if (first < 0x80)
            return first;
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if (first >= 0xC2 && first <= 0xDF) {
            extra = 1;
            code = first & 0x1F;
        } else if (first >= 0xE0 && first <= 0xEF) {
            extra = 2;
            code = first & 0x0F;
        } else {
            Fail("Char is not a UTF-8 sequence of one UTF-16 unit (lead byte " + Hex(first) + ")", at);
        }
        for (std::size_t i = 0; i < extra; ++i) {
            const std::uint8_t next = U8("a Char");
            if ((next & 0xC0) != 0x80)
                Fail("Char has a bad UTF-8 continuation byte " + Hex(next), at);
            code = (code << 6) | (next & 0x3F);
        }
        if ((extra == 2 && code < 0x800) || (code >= 0xD800 && code <= 0xDFFF))
            Fail("Char is not a valid UTF-8 sequence", at);
        return static_cast<char16_t>(code);
    }

    Primitive ReadPrimitive(PrimitiveType type) {
        const std::string_view what = Described(type);
        switch (type) {
        case PrimitiveType::Boolean: {
            const std::size_t at = pos_;
            const std::uint8_t byte = U8(what);
            if (byte > 1)
                Fail("Boolean byte " + Hex(byte) + " is neither 0 nor 1", at);
            return byte == 1;
        }
        case PrimitiveType::Byte:
            return U8(what);
        case PrimitiveType::Char:
            return ReadChar();
        case PrimitiveType::Decimal: {
            const std::size_t at = pos_;
            std::string text = String(what);
            if (!IsDecimalText(text))
                Fail("Decimal text '" + text + "' is not a number", at);
            return Decimal{std::move(text)};
        }
        case PrimitiveType::Double:
            return std::bit_cast<double>(Bits(8, what));
        case PrimitiveType::Int16:
            return static_cast<std::int16_t>(Bits(2, what));
        case PrimitiveType::Int32:
            return static_cast<std::int32_t>(Bits(4, what));
        case PrimitiveType::Int64:
            return static_cast<std::int64_t>(Bits(8, what));
        case PrimitiveType::SByte:
            return static_cast<std::int8_t>(Bits(1, what));
        case PrimitiveType::Single:
            return std::bit_cast<float>(static_cast<std::uint32_t>(Bits(4, what)));
        case PrimitiveType::TimeSpan:
            return TimeSpan{static_cast<std::int64_t>(Bits(8, what))};
        case PrimitiveType::DateTime:
            return DateTime{Bits(8, what)};
        case PrimitiveType::UInt16:
            return static_cast<std::uint16_t>(Bits(2, what));
        case PrimitiveType::UInt32:
            return static_cast<std::uint32_t>(Bits(4, what));
        case PrimitiveType::UInt64:
            return Bits(8, what);
        case PrimitiveType::Null:
        case PrimitiveType::String:
            break;
        }
        Fail("no value of primitive type " + ToString(type), pos_);
    }

    PrimitiveType ReadValuePrimitiveType(std::string_view what) {
        const std::size_t at = pos_;
        const std::uint8_t wire = U8(what);
        if (!IsValuePrimitive(wire))
            Fail(std::string(what) + " is " + ToString(static_cast<PrimitiveType>(wire)) +
                     ", not a primitive value type",
                 at);
        return static_cast<PrimitiveType>(wire);
    }

    // ---- header, libraries, type info ----

    std::int32_t ReadHeader() {
        if (bytes_.empty())
            Fail("empty stream: no SerializedStreamHeader", 0);
        if (bytes_[0] != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
            Fail("stream does not start with a SerializedStreamHeader (found " + RecordName(bytes_[0]) + ")",
                 0);
        ++pos_;
        const std::int32_t rootId = I32("the SerializedStreamHeader");
        I32("the SerializedStreamHeader"); // header id: only remoting headers use it
        const std::size_t versionAt = pos_;
        const std::int32_t major = I32("the SerializedStreamHeader");
        const std::int32_t minor = I32("the SerializedStreamHeader");
        if (major != 1 || minor != 0)
            Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor),
                 versionAt);
        return rootId;
    }

    void ReadLibrary() {
        const std::size_t at = pos_++;
        const std::int32_t id = I32("a BinaryLibrary");
        std::string name = String("a library name");
        if (name.empty())
            Fail("BinaryLibrary " + std::to_string(id) + " has an empty name", at);
        if (!libraries_.emplace(id, std::move(name)).second)
            Fail("library id " + std::to_string(id) + " is declared twice", at);
    }

    void SkipLibraries() {
        while (Remaining() > 0 && bytes_[pos_] == static_cast<std::uint8_t>(RecordType::BinaryLibrary))
            ReadLibrary();
    }

    const std::string& Library(std::int32_t id, std::size_t at) const {
        const auto found = libraries_.find(id);
        if (found == libraries_.end())
            Fail("library id " + std::to_string(id) + " is used before any BinaryLibrary declares it", at);
        return found->second;
    }

    BinaryType ReadBinaryType() {
        const std::size_t at = pos_;
        const std::uint8_t wire = U8("member type info");
        if (wire > 7)
            Fail("unknown binary type " + Hex(wire), at);
        return static_cast<BinaryType>(wire);
    }

    // The additional info of a binary type.
    void ReadTypeInfo(MemberType& type) {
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
            type.library = Library(I32("a library id"), at);
            break;
        }
        default:
            break;
        }
    }

    // ---- objects ----

    void Register(std::int32_t id, Object& object, std::size_t at) {
        if (id == 0)
            Fail("object id 0 is not allowed", at);
        if (!ids_.emplace(id, &object).second)
            Fail("object id " + std::to_string(id) + " is defined twice", at);
    }

    void CountElements(std::int32_t length, std::size_t at) {
        totalElements_ += static_cast<std::size_t>(length);
        if (totalElements_ > options_.maxArrayElements)
            Fail("arrays hold more than " + std::to_string(options_.maxArrayElements) + " elements in all",
                 at);
    }

    void SetSlot(Object* owner, std::size_t index, Value value) {
        if (owner->Kind() == ObjectKind::Class)
            static_cast<ClassObject*>(owner)->SetValueAt(index, std::move(value));
        else
            static_cast<ArrayObject*>(owner)->Elements()[index] = std::move(value);
    }

    Object& ReadObjectRecord(bool valueTypeSlot) {
        const std::size_t at = pos_;
        DepthGuard depth(*this, at);
        const auto type = static_cast<RecordType>(bytes_[pos_++]);
        const std::string_view what = Described(type);
        switch (type) {
        case RecordType::ClassWithId: {
            const std::int32_t id = I32(what);
            const std::size_t metaAt = pos_;
            const std::int32_t metadataId = I32(what);
            const auto layout = layouts_.find(metadataId);
            if (layout == layouts_.end())
                Fail("ClassWithId refers to metadata id " + std::to_string(metadataId) +
                         ", which no earlier class record defines",
                     metaAt);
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
            if (static_cast<std::size_t>(count) > Remaining())
                Fail("member count " + std::to_string(count) + " exceeds the bytes left", countAt);
            layout->hasMemberTypes = typed;
            layout->members.resize(static_cast<std::size_t>(count));
            for (auto& member : layout->members)
                member.name = String("a member name");
            if (typed) {
                for (auto& member : layout->members)
                    member.type.binaryType = ReadBinaryType();
                for (auto& member : layout->members)
                    ReadTypeInfo(member.type);
            }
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
            CountElements(length, lengthAt);
            ArrayObject& array = graph_.AddArray(
                type == RecordType::ArraySingleObject ? MemberType::ForObject() : MemberType::ForString());
            Register(id, array, at);
            ReadElements(array, length);
            return array;
        }
        case RecordType::BinaryArray: {
            const std::int32_t id = I32(what);
            const std::size_t shapeAt = pos_;
            const std::uint8_t shape = U8(what);
            if (shape > 5)
                Fail("unknown BinaryArray type " + Hex(shape), shapeAt);
            const std::size_t rankAt = pos_;
            const std::int32_t rank = I32(what);
            if (rank != 1)
                Fail("BinaryArray of rank " + std::to_string(rank) +
                         ": only single-dimension arrays are supported",
                     rankAt);
            const std::size_t lengthAt = pos_;
            const std::int32_t length = Count("an array length");
            std::int32_t lowerBound = 0;
            if (shape >= 3)
                lowerBound = I32(what);
            MemberType elementType;
            elementType.binaryType = ReadBinaryType();
            ReadTypeInfo(elementType);
            const bool primitive = elementType.binaryType == BinaryType::Primitive;
            ArrayObject& array =
                graph_.AddArray(std::move(elementType), static_cast<BinaryArrayType>(shape), lowerBound);
            Register(id, array, at);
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
        Register(id, object, at);
        layouts_.emplace(id, object.Layout());
        if (valueTypeSlot)
            object.SetValueType(true);
        const std::size_t count = object.MemberCount();
        if (count > Remaining())
            Fail("class " + object.Name() + " needs at least " + std::to_string(count) +
                     " bytes for its member values, " + std::to_string(Remaining()) + " left",
                 pos_);
        const bool typed = object.HasMemberTypes();
        for (std::size_t i = 0; i < count; ++i) {
            const MemberType& type = object.MemberAt(i).type;
            if (typed && type.binaryType == BinaryType::Primitive)
                object.SetValueAt(i, ReadPrimitive(type.primitiveType));
            else
                object.SetValueAt(i, ReadSlot(object, i, "a member value"));
        }
        return object;
    }

    void ReadPrimitiveElements(ArrayObject& array, std::int32_t length, std::size_t lengthAt) {
        const PrimitiveType type = array.ElementType().primitiveType;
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
        array.Elements().reserve(std::min(total, Remaining()));
        while (array.Size() < total) {
            SkipLibraries();
            const std::size_t at = pos_;
            const std::uint8_t wire = Peek("an array element");
            const std::size_t left = total - array.Size();
            if (wire == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256) ||
                wire == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple)) {
                ++pos_;
                const std::int64_t count =
                    wire == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256) ? U8("a null run")
                                                                                         : I32("a null run");
                if (count < 1)
                    Fail("null run of " + std::to_string(count), at);
                if (static_cast<std::uint64_t>(count) > left)
                    Fail("null run of " + std::to_string(count) + " overruns the array (" +
                             std::to_string(left) + " elements left)",
                         at);
                array.Elements().resize(array.Size() + static_cast<std::size_t>(count));
                continue;
            }
            const std::size_t index = array.Size();
            array.Elements().emplace_back();
            Value value = ReadSlot(array, index, "an array element");
            array.Elements()[index] = std::move(value);
        }
    }

    static bool IsClassSlot(const Object& owner, std::size_t index) {
        if (owner.Kind() == ObjectKind::Array)
            return static_cast<const ArrayObject&>(owner).ElementType().IsClassSlot();
        const auto& object = static_cast<const ClassObject&>(owner);
        return object.HasMemberTypes() && object.MemberAt(index).type.IsClassSlot();
    }

    // A value that is a record: null, reference, boxed primitive or an inline object.
    Value ReadSlot(Object& owner, std::size_t index, const char* what) {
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
            referenced_.insert(id);
            const auto found = ids_.find(id);
            if (found != ids_.end())
                return Value(*found->second);
            fixups_.push_back({&owner, index, id, at});
            return {};
        }
        case RecordType::MemberPrimitiveTyped:
            ++pos_;
            return ReadPrimitive(ReadValuePrimitiveType("the type of a MemberPrimitiveTyped"));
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

    std::span<const std::uint8_t> bytes_;
    ReadOptions options_;
    std::size_t pos_ = 0;
    std::size_t depth_ = 0;
    std::size_t totalElements_ = 0;
    Graph graph_;
    std::unordered_map<std::int32_t, Object*> ids_;
    std::unordered_map<std::int32_t, std::string> libraries_;
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassLayout>> layouts_;
    std::vector<Fixup> fixups_;
    std::unordered_set<std::int32_t> referenced_; // ids that MemberReferences (or the header) name
};

} // namespace

Graph ReadGraph(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    return Reader(bytes, options).Run();
}

} // namespace quorvel::Saving::Nrbf
