// MS-NRBF writer. Ids follow the reference writer's counter exactly (every identity lookup takes a number,
// except a lookup of the same object as the one before), so graphs read from its files are written back
// byte for byte.
#include "framework/saving/nrbf/GraphWriter.h"

#include "framework/saving/nrbf/NrbfError.h"

#include <bit>
#include <deque>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace quorvel::Saving::Nrbf {
namespace {

// Bounds the recursion WriteClass, WriteMember, WriteValueRecord, WriteClass, which uses stack for
// each value type nested inside another.
constexpr std::size_t kMaxInlineDepth = 1000;

// Holds the state of one write. Run takes objects from a queue, and writing an object appends the
// ones it refers to, so the graph goes out breadth first; only strings and value types in class
// slots are written where they are met. Ids, library numbers and inline copies all draw on one
// counter, so moving any call that takes a number changes the ids that follow.
class Writer {
public:
    // Records the address of every object of the graph, so CheckOwned can refuse a pointer that
    // leads outside it.
    explicit Writer(const Graph& graph) : graph_(graph) {
        for (const auto& object : graph.Objects())
            owned_.insert(object.get());
    }

    // Good for one call: it moves the buffer out and leaves the ids and the counter used up.
    std::vector<std::uint8_t> Run() {
        const Object* root = graph_.Root().AsObject();
        if (!root)
            throw NrbfError("the root of the graph must be an object, not null or a primitive");
        // Taken before anything else, so the root gets number 1. The header needs the id, and the
        // loop below finds it in ids_.
        const std::int32_t rootId = Id(*root).first;
        Byte(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
        Int32(rootId);
        // Header id -1, then format version 1.0 as major and minor number.
        Int32(-1);
        Int32(1);
        Int32(0);
        // Nothing has been written yet that could have declared the root's library, hence true.
        queue_.push_back({root, true});
        while (!queue_.empty()) {
            // Copies the pair, since pop_front destroys the entry and WriteObject pushes new ones.
            const auto [object, declareOwnLibrary] = queue_.front();
            queue_.pop_front();
            if (declareOwnLibrary)
                DeclareLibrary(LibraryOf(*object));
            // Reads the id given at the first reference. Calling Id here could take another number
            // and shift all later ids.
            WriteObject(*object, ids_.at(object));
        }
        Begin(RecordType::MessageEnd);
        return std::move(out_);
    }

private:
    // ---- bytes ----

    void Byte(std::uint8_t value) { out_.push_back(value); }
    // Writes the low size bytes, lowest first: 0x0102 with size 4 gives 02 01 00 00. Sign-extended
    // negative values come out right because the upper bytes are dropped.
    void Bits(std::uint64_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            out_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void Int32(std::int32_t value) { Bits(static_cast<std::uint32_t>(value), 4); }

    // The prefix counts bytes, not characters, in groups of seven bits, lowest first, with the
    // high bit set on all but the last. 300 gives AC 02: 300 & 0x7F is 2C, plus the high bit, then
    // 300 >> 7 is 2.
    void String(const std::string& text) {
        if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw NrbfError("string of " + std::to_string(text.size()) + " bytes is too long");
        auto length = static_cast<std::uint32_t>(text.size());
        // The body runs at least once, so an empty string still gets its length byte 0.
        do {
            const auto group = static_cast<std::uint8_t>(length & 0x7F);
            length >>= 7;
            Byte(length ? group | 0x80 : group);
        } while (length);
        out_.insert(out_.end(), text.begin(), text.end());
    }

    // Writes one to three bytes of UTF-8; U+20AC becomes E2 82 AC. One UTF-16 unit cannot hold a
    // character beyond U+FFFF, so there is no four-byte case.
    void Char(char16_t value) {
        if (value >= 0xD800 && value <= 0xDFFF)
            throw NrbfError(Primitive(value).ToString() + " is a lone surrogate and has no UTF-8 form");
        if (value < 0x80)
            Byte(static_cast<std::uint8_t>(value));
        else if (value < 0x800) {
            Byte(static_cast<std::uint8_t>(0xC0 | (value >> 6)));
            Byte(static_cast<std::uint8_t>(0x80 | (value & 0x3F)));
        } else {
            Byte(static_cast<std::uint8_t>(0xE0 | (value >> 12)));
            Byte(static_cast<std::uint8_t>(0x80 | ((value >> 6) & 0x3F)));
            Byte(static_cast<std::uint8_t>(0x80 | (value & 0x3F)));
        }
    }

    // Writes the value with no type tag. The caller must have put the type into the stream,
    // through the class layout, the array header or a MemberPrimitiveTyped record.
    void Raw(const Primitive& primitive) {
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                // bool and char16_t must be caught before the last branch, which would accept both
                // and write a char as two fixed bytes instead of UTF-8. Floating-point values need
                // bit_cast, as a static_cast would convert the number and lose its fraction.
                if constexpr (std::is_same_v<T, bool>)
                    Byte(value ? 1 : 0);
                else if constexpr (std::is_same_v<T, char16_t>)
                    Char(value);
                else if constexpr (std::is_same_v<T, Decimal>) {
                    if (!IsDecimalText(value.text))
                        throw NrbfError("Decimal text '" + value.text + "' is not a number");
                    String(value.text);
                } else if constexpr (std::is_same_v<T, double>)
                    Bits(std::bit_cast<std::uint64_t>(value), 8);
                else if constexpr (std::is_same_v<T, float>)
                    Bits(std::bit_cast<std::uint32_t>(value), 4);
                else if constexpr (std::is_same_v<T, TimeSpan>)
                    Bits(static_cast<std::uint64_t>(value.ticks), 8);
                else if constexpr (std::is_same_v<T, DateTime>)
                    Bits(value.bits, 8);
                else
                    Bits(static_cast<std::uint64_t>(value), sizeof(T));
            },
            primitive.Raw());
    }

    // Every record starts here, so a pending null run goes out before whatever follows it.
    void Begin(RecordType type) {
        FlushNulls();
        Byte(static_cast<std::uint8_t>(type));
    }

    // Picks the record by run length: 1 needs no count, 2 to 255 fit a one-byte count, and from
    // 256 on a four-byte count follows, so 300 gives 2C 01 00 00.
    void FlushNulls() {
        if (pendingNulls_ == 0)
            return;
        const std::uint32_t count = pendingNulls_;
        // Must be cleared before Begin, which calls FlushNulls again and would otherwise recurse
        // without end.
        pendingNulls_ = 0;
        if (count == 1)
            Begin(RecordType::ObjectNull);
        else if (count < 256) {
            Begin(RecordType::ObjectNullMultiple256);
            Byte(static_cast<std::uint8_t>(count));
        } else {
            Begin(RecordType::ObjectNullMultiple);
            Int32(static_cast<std::int32_t>(count));
        }
    }

    // ---- ids and libraries ----

    std::int32_t NextNumber() {
        // Checked before the increment, so counter_ itself never overflows.
        if (counter_ == std::numeric_limits<std::int32_t>::max())
            throw NrbfError("graph has too many objects");
        return counter_++;
    }

    // Also keeps ids_ and queue_ free of objects that the graph does not hold.
    void CheckOwned(const Object& object) const {
        if (!owned_.contains(&object))
            throw NrbfError("a value refers to an object that is not part of the graph");
    }

    // The object's id and whether this is its first appearance.
    std::pair<std::int32_t, bool> Id(const Object& object) {
        CheckOwned(object);
        // The lookup cannot fail: previous_ is only set here in Id, and the object is in ids_ by
        // then.
        if (&object == previous_)
            return {ids_.at(&object), false};
        const std::int32_t number = NextNumber();
        previous_ = &object;
        // emplace keeps an existing entry, so a repeated lookup uses up a number but returns the
        // old id. Looking up A, B, A, A gives 1, 2, 1, 1; the third lookup spent 3 and the fourth
        // nothing, so the next new object gets 4.
        const auto [entry, inserted] = ids_.emplace(&object, number);
        return {entry->second, inserted};
    }

    // A class answers with its own library, an array of Class elements with that of its element
    // type, and everything else with an empty name, which DeclareLibrary ignores. The static
    // string keeps the returned reference valid.
    static const std::string& LibraryOf(const Object& object) {
        static const std::string kSystem;
        if (object.Kind() == ObjectKind::Class)
            return static_cast<const ClassObject&>(object).Library();
        if (object.Kind() == ObjectKind::Array) {
            const MemberType& element = static_cast<const ArrayObject&>(object).ElementType();
            if (element.binaryType == BinaryType::Class)
                return element.library;
        }
        return kSystem;
    }

    // Writes a whole record, so it may only be called between records, never after a class or
    // array header has been begun. Repeated calls for one library do nothing and take no number.
    void DeclareLibrary(const std::string& library) {
        if (library.empty() || libraryIds_.contains(library))
            return;
        const std::int32_t id = NextNumber();
        // As a result the next Id call takes a number even for the object looked up just before.
        previous_ = nullptr; // the reference writer looks up a new key object for each library
        libraryIds_.emplace(library, id);
        Begin(RecordType::BinaryLibrary);
        Int32(id);
        String(library);
    }

    // Expects the library to be declared already; at() throws std::out_of_range otherwise.
    // WriteClass and WriteArray therefore declare libraries before they begin their record.
    std::int32_t LibraryId(const std::string& library) const {
        if (library.empty())
            throw NrbfError("a Class member type needs a library name");
        return libraryIds_.at(library);
    }

    // Writes what follows the binary type byte. Kinds that end in the default branch, such as
    // String and Object, need nothing more.
    void TypeInfo(const MemberType& type) {
        switch (type.binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            if (!IsValuePrimitive(static_cast<std::uint8_t>(type.primitiveType)))
                throw NrbfError("member type " + ToString(type.binaryType) + " of " +
                                ToString(type.primitiveType));
            Byte(static_cast<std::uint8_t>(type.primitiveType));
            break;
        case BinaryType::SystemClass:
            String(type.className);
            break;
        case BinaryType::Class:
            String(type.className);
            Int32(LibraryId(type.library));
            break;
        default:
            break;
        }
    }

    // ---- objects ----

    void WriteObject(const Object& object, std::int32_t id) {
        // The id must already be taken by the caller; nothing here draws one for the object
        // itself.
        switch (object.Kind()) {
        case ObjectKind::String:
            Begin(RecordType::BinaryObjectString);
            Int32(id);
            String(static_cast<const StringObject&>(object).Text());
            break;
        case ObjectKind::Class:
            WriteClass(static_cast<const ClassObject&>(object), id);
            break;
        case ObjectKind::Array:
            WriteArray(static_cast<const ArrayObject&>(object), id);
            break;
        }
    }

    // Declares libraries, then writes the layout or a reference to an earlier one, then the values
    // in member order. The id is negative when the object is an inline copy.
    void WriteClass(const ClassObject& object, std::int32_t id) {
        if (object.Name().empty())
            throw NrbfError("class object without a class name");
        // Without member types every slot counts as Object, so its primitives are written boxed
        // with their type instead of raw.
        const bool typed = object.HasMemberTypes();
        const MemberType objectType = MemberType::ForObject();
        DeclareLibrary(object.Library());
        // Libraries of the member values come before the record, even for values written later by reference.
        for (std::size_t i = 0; i < object.MemberCount(); ++i) {
            const MemberType& type = typed ? object.MemberAt(i).type : objectType;
            if (type.binaryType == BinaryType::Primitive || type.binaryType == BinaryType::String)
                continue;
            const Value& value = object.ValueAt(i);
            // The library of the actual value counts, not the declared one; the declared library
            // is used here only when the slot is null.
            if (const Object* member = value.AsObject())
                DeclareLibrary(LibraryOf(*member));
            else if (value.IsNull() && type.binaryType == BinaryType::Class)
                DeclareLibrary(type.library);
        }
        // TypeInfo will look up the declared libraries, which may differ from those of the values.
        // If a slot declared from library A holds an object from B, B is numbered in the loop
        // above and A here.
        if (typed)
            for (std::size_t i = 0; i < object.MemberCount(); ++i)
                if (object.MemberAt(i).type.binaryType == BinaryType::Class)
                    DeclareLibrary(object.MemberAt(i).type.library);

        // The cache is keyed by name, but a hit counts only if the layout is equal too.
        // ClassWithId then names the object whose record carried the full layout.
        const auto cached = metadata_.find(object.Name());
        if (cached != metadata_.end() &&
            (cached->second.second == object.Layout() || *cached->second.second == *object.Layout())) {
            Begin(RecordType::ClassWithId);
            Int32(id);
            Int32(cached->second.first);
        } else {
            // The first layout of a name stays. Objects of the same name with another layout are
            // each written in full.
            if (cached == metadata_.end())
                metadata_.emplace(object.Name(), std::make_pair(id, object.Layout()));
            const bool system = object.IsSystemClass();
            Begin(typed ? (system ? RecordType::SystemClassWithMembersAndTypes
                                  : RecordType::ClassWithMembersAndTypes)
                        : (system ? RecordType::SystemClassWithMembers : RecordType::ClassWithMembers));
            Int32(id);
            String(object.Name());
            Int32(static_cast<std::int32_t>(object.MemberCount()));
            for (std::size_t i = 0; i < object.MemberCount(); ++i)
                String(object.MemberAt(i).name);
            // All type bytes come first, then all extra data, so the two loops cannot be merged.
            // For an Int32 and a Class member that is two type bytes, then the primitive type,
            // then the class name and library id.
            if (typed) {
                for (std::size_t i = 0; i < object.MemberCount(); ++i)
                    Byte(static_cast<std::uint8_t>(object.MemberAt(i).type.binaryType));
                for (std::size_t i = 0; i < object.MemberCount(); ++i)
                    TypeInfo(object.MemberAt(i).type);
            }
            if (!system)
                Int32(LibraryId(object.Library()));
        }

        for (std::size_t i = 0; i < object.MemberCount(); ++i) {
            const MemberInfo& member = object.MemberAt(i);
            WriteMember(typed ? member.type : objectType, object.ValueAt(i), object, member.name);
        }
    }

    // A primitive slot has no record header, so the value's type must match the declared one
    // exactly; other bytes would shift everything after them.
    void WriteMember(const MemberType& type, const Value& value, const ClassObject& owner,
                     const std::string& name) {
        if (type.binaryType == BinaryType::Primitive) {
            const Primitive* primitive = value.AsPrimitive();
            if (!primitive || primitive->Type() != type.primitiveType)
                throw NrbfError("member '" + name + "' of class " + owner.Name() + " is declared " +
                                ToString(type.primitiveType) + " but holds " +
                                (primitive        ? primitive->ToString()
                                 : value.IsNull() ? "null"
                                                  : "an object"));
            Raw(*primitive);
            return;
        }
        // Nulls in members are never gathered into runs; pendingNulls_ is for array elements only.
        if (value.IsNull()) {
            Begin(RecordType::ObjectNull);
            return;
        }
        WriteValueRecord(type, value, false);
    }

    // A non-null value as a record: boxed primitive, string, inline value type or reference.
    void WriteValueRecord(const MemberType& slot, const Value& value, bool fromArray) {
        if (const Primitive* primitive = value.AsPrimitive()) {
            Begin(RecordType::MemberPrimitiveTyped);
            Byte(static_cast<std::uint8_t>(primitive->Type()));
            Raw(*primitive);
            return;
        }
        const Object& object = *value.AsObject();
        // A string is written in place at its first appearance and never queued by this method;
        // later appearances become references.
        if (object.Kind() == ObjectKind::String) {
            const auto [id, first] = Id(object);
            if (first)
                WriteObject(object, id);
            else {
                Begin(RecordType::MemberReference);
                Int32(id);
            }
            return;
        }
        // Both conditions matter: a value type in an Object slot is boxed, so it goes through the
        // queue and gets a reference like any other object.
        if (object.Kind() == ObjectKind::Class && slot.IsClassSlot() &&
            static_cast<const ClassObject&>(object).IsValueType()) {
            // This path bypasses Id, which does the check for the other objects.
            CheckOwned(object);
            // The set holds the chain of inline objects now open, so membership means a cycle and
            // its size is the depth.
            if (inlineInProgress_.contains(&object) || inlineInProgress_.size() >= kMaxInlineDepth)
                throw NrbfError("value-type object of class " +
                                static_cast<const ClassObject&>(object).Name() + " contains itself");
            // Every slot gets its own inline copy, as value types do; a value type shared along a deep chain
            // would double at each level, so the copies are bounded by the size of the graph.
            if (++inlineCopies_ > 64 * owned_.size() + 1024)
                throw NrbfError(
                    "value-type objects are shared so widely that their inline copies do not end");
            inlineInProgress_.insert(&object);
            // Takes a fresh number and negates it, so counter 7 gives id -7. It is not entered in
            // ids_, because nothing refers to an inline copy.
            WriteClass(static_cast<const ClassObject&>(object), -NextNumber());
            // Removed again so that a sibling slot may hold a copy of the same object.
            inlineInProgress_.erase(&object);
            return;
        }
        const auto [id, first] = Id(object);
        // Objects met in arrays declare their own library when their turn comes; those met in members
        // had it declared before the record that refers to them.
        if (first)
            queue_.push_back({&object, fromArray});
        // Written on the first appearance too, so the reference precedes the object it names.
        Begin(RecordType::MemberReference);
        Int32(id);
    }

    void WriteArray(const ArrayObject& array, std::int32_t id) {
        const MemberType& element = array.ElementType();
        const BinaryArrayType shape = array.Shape();
        const bool offset = shape == BinaryArrayType::SingleOffset ||
                            shape == BinaryArrayType::JaggedOffset ||
                            shape == BinaryArrayType::RectangularOffset;
        // Only the offset shapes write a lower bound, so any other value would be lost silently.
        if (!offset && array.LowerBound() != 0)
            throw NrbfError("array of shape " + ToString(shape) + " with lower bound " +
                            std::to_string(array.LowerBound()));
        if (array.Size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw NrbfError("array of " + std::to_string(array.Size()) + " elements is too long");
        const auto length = static_cast<std::int32_t>(array.Size());
        // Has to precede the record, since TypeInfo needs the library id for Class elements. If
        // the library is already declared, this does nothing.
        if (element.binaryType != BinaryType::Primitive)
            DeclareLibrary(LibraryOf(array));

        const bool single = shape == BinaryArrayType::Single;
        if (single && element.binaryType == BinaryType::Primitive) {
            Begin(RecordType::ArraySinglePrimitive);
            Int32(id);
            Int32(length);
            TypeInfo(element);
        } else if (single &&
                   (element.binaryType == BinaryType::String || element.binaryType == BinaryType::Object)) {
            Begin(element.binaryType == BinaryType::String ? RecordType::ArraySingleString
                                                           : RecordType::ArraySingleObject);
            Int32(id);
            Int32(length);
        } else {
            // The general form, for arrays the short records cannot describe: other shapes, and
            // single arrays of class or array elements.
            Begin(RecordType::BinaryArray);
            Int32(id);
            Byte(static_cast<std::uint8_t>(shape));
            // The rank is fixed at 1, which is why exactly one length and at most one lower bound
            // follow.
            Int32(1);
            Int32(length);
            if (offset)
                Int32(array.LowerBound());
            Byte(static_cast<std::uint8_t>(element.binaryType));
            TypeInfo(element);
        }

        if (element.binaryType == BinaryType::Primitive) {
            // Elements follow each other without headers, so each must have exactly the declared
            // type and null has no encoding.
            for (const Value& value : array.Elements()) {
                const Primitive* primitive = value.AsPrimitive();
                if (!primitive || primitive->Type() != element.primitiveType)
                    throw NrbfError("array of " + ToString(element.primitiveType) + " holds " +
                                    (primitive        ? primitive->ToString()
                                     : value.IsNull() ? "null"
                                                      : "an object"));
                Raw(*primitive);
            }
            return;
        }
        // Single arrays gather nulls into runs; the others write each null on its own.
        const bool runs = shape == BinaryArrayType::Single || shape == BinaryArrayType::SingleOffset;
        // For null, null, x, null the count reaches 2, the record for x flushes it through Begin,
        // and the last null waits for the flush after the loop.
        for (const Value& value : array.Elements()) {
            if (value.IsNull()) {
                if (runs)
                    ++pendingNulls_;
                else
                    Begin(RecordType::ObjectNull);
                continue;
            }
            WriteValueRecord(element, value, true);
        }
        // A trailing run has no later element to flush it; this leaves the count at zero for the
        // next object.
        FlushNulls();
    }

    // Held by reference, so the graph must outlive the writer and stay unchanged during Run.
    const Graph& graph_;
    std::unordered_set<const Object*> owned_;
    std::vector<std::uint8_t> out_;
    std::int32_t counter_ = 1;
    // Object of the latest Id call, or null at the start and after a library declaration.
    const Object* previous_ = nullptr;
    // Filled at the first reference, so it also holds objects that are still waiting in queue_.
    std::unordered_map<const Object*, std::int32_t> ids_;
    std::unordered_map<std::string, std::int32_t> libraryIds_;
    std::unordered_map<std::string, std::pair<std::int32_t, std::shared_ptr<const ClassLayout>>> metadata_;
    // The flag tells Run whether to declare the object's library before writing it.
    std::deque<std::pair<const Object*, bool>> queue_;
    std::unordered_set<const Object*> inlineInProgress_;
    // Counts over the whole graph and is never reset; with 10 objects, 64 * 10 + 1024 allows 1664
    // copies.
    std::size_t inlineCopies_ = 0;
    std::uint32_t pendingNulls_ = 0;
};

} // namespace

// Each call has its own Writer, so numbering restarts at 1, and an exception leaves the caller
// without partial output.
std::vector<std::uint8_t> WriteGraph(const Graph& graph) {
    return Writer(graph).Run();
}

} // namespace quorvel::Saving::Nrbf
