// The save writer: a save graph straight to MS-NRBF bytes, following the reference writer's order. Its ids
// follow that writer's counter exactly (every identity lookup of an object other than the one looked up
// last takes a number; inline structs and libraries take one each), so the bytes equal the reference's for
// the same graph, which the tests check against the record-graph library and against the runtime itself.
#include "framework/saving/SaveSerializer.h"

#include "framework/saving/AdaptableClass.h"
#include "framework/saving/SaveFormat.h"
#include "framework/saving/SaveValues.h"

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <tuple>
#include <unordered_map>

namespace quorvel::Saving::Runtime {
namespace {

using namespace Format;

// What a value is, for the writer.
enum class Shape : std::uint8_t {
    Null,
    Primitive,
    Text,
    List,            // vector of Item
    EntryArray,      // Entries
    MemberSaveArray, // MemberSaves
    ObjectArray,     // vector<Boxed>
    ItemArray,       // vector of Item (T[] or string[])
    Surrogate,
    Storable,
};

// Classify fills this in. Null, Primitive and Text leave `object` null, and the writer reads a
// null `object` as "no library to declare". For Surrogate it points at the surrogate, which many
// values share, so it must not serve as the identity of the value itself.
struct Classified {
    Shape shape = Shape::Null;
    Item item = Item::Int32;
    const void* object = nullptr; // the vector, the AdaptableClass, or the surrogate
};

// Keys of the classes whose metadata the writer caches; storable classes use their TypeInfo, surrogates
// themselves.
const char kEntryKey = 0;
// These keys count by address alone; their contents are not read. They must stay separate objects,
// since two keys at one address would share cached metadata or an id.
const char kMemberSaveKey = 0;
const std::array<char, kItemCount> kListKeys{};
// The shared empty backing array of each list item type.
const std::array<char, kItemCount> kEmptyItemsKeys{};
// previous_ after a lookup of an object without identity (a fresh string or boxed struct).
const char kFresh = 0;
// The identity of the runtime's one empty string.
const char kEmptyString = 0;

// Where a value sits in the graph, spelled out only for an error message.
struct Where {
    // Text() dereferences `name` for Entry and Member, so both need a non-null one. `index`
    // matters for Element alone.
    enum Kind : std::uint8_t { Root, Entry, Member, Element } kind;
    const std::string* name = nullptr;
    std::size_t index = 0;

    // Built just when an exception is thrown, so classifying a value costs no string work in the
    // normal case.
    std::string Text() const {
        switch (kind) {
        case Entry:
            return "the value of entry '" + *name + "'";
        case Member:
            return "the data of member '" + *name + "'";
        case Element:
            return "element " + std::to_string(index) + " of an object array";
        default:
            return "the root of the graph";
        }
    }
};

// Returns the address of the vector, not of the shared_ptr that holds it, so two boxed values
// sharing one vector get the same identity. Null means that the box holds another type or an empty
// pointer; Classify then rejects the value.
const void* ItemVector(const engine::Boxed& value, Item item) {
    return VisitItem(item, [&]<class T>(std::type_identity<T>) -> const void* {
        const auto* vector = value.As<std::shared_ptr<std::vector<T>>>();
        return vector != nullptr ? vector->get() : nullptr;
    });
}

// The cast is unchecked: `vector` must really be a std::vector of the type that `item` stands for,
// as Classify and the storable's field kind establish.
std::size_t ItemCount(const void* vector, Item item) {
    return VisitItem(item, [&]<class T>(std::type_identity<T>) {
        return static_cast<const std::vector<T>*>(vector)->size();
    });
}

// A list filled by one Add per item: capacity 4, 8, 16, ...; empty lists share one empty array.
std::size_t ListCapacity(std::size_t count) {
    if (count == 0)
        return 0;
    // Doubles until the items fit: 4 items stay at 4, 5 items give 8, and 9 items give 16.
    std::size_t capacity = 4;
    while (capacity < count)
        capacity *= 2;
    return capacity;
}

// Identities of the objects written so far (a save holds thousands): open addressing over pointer keys.
class IdMap {
public:
    // The slot count must be a power of two, because Probe wraps with a bit mask; Grow keeps it so
    // by doubling.
    IdMap() : slots_(256) {}

    // The id stored for the key, storing `id` when the key is new; second: whether it was new.
    std::pair<std::int32_t, bool> Emplace(const void* key, std::int32_t id) {
        // Keeps at least half of the slots empty, which also guarantees that Probe meets an empty
        // one and stops. With 256 slots, 128 keys fit and the next call grows to 512. Growing
        // comes before probing because it would invalidate the slot reference.
        if ((count_ + 1) * 2 > slots_.size())
            Grow();
        Slot& slot = Probe(key);
        // For a known key the offered id is dropped. Id has already taken that number from the
        // counter, so the ids in the file have gaps.
        if (slot.key != nullptr)
            return {slot.id, false};
        slot = Slot{key, id};
        ++count_;
        return {id, true};
    }
    // The key must have been stored before; an absent key lands on an empty slot and yields its 0.
    std::int32_t At(const void* key) { return Probe(key).id; }

private:
    struct Slot {
        const void* key = nullptr;
        std::int32_t id = 0;
    };

    // Finds the slot of the key, or the empty slot where it belongs, by stepping to the next slot
    // on a collision. A null key marks an empty slot, so null cannot be stored as a key.
    Slot& Probe(const void* key) {
        auto hash = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
        // Pointers share low bits through alignment, and the mask keeps just the low bits, so the
        // higher bits are mixed down first.
        hash ^= hash >> 33;
        hash *= 0xff51afd7ed558ccdull;
        hash ^= hash >> 33;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask)
            if (slots_[i].key == nullptr || slots_[i].key == key)
                return slots_[i];
    }

    void Grow() {
        // After the swap `slots_` is the larger, empty table and `old` holds the entries. Each one
        // is probed again, because its place depends on the new mask; `count_` stays the same.
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.key != nullptr)
                Probe(slot.key) = slot;
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

// Writes one graph breadth first. An object met in a slot gets an id and a reference at once and
// goes into the queue; its own record follows when the loop in Run reaches it. The counter,
// `previous_` and the class and library tables carry over from record to record, so changing the
// order of any two calls that take a number changes the bytes. An instance serves a single Run.
class Writer {
public:
    explicit Writer(const SaveSerializer& serializer) : serializer_(serializer) { out_.resize(4096); }

    std::vector<std::uint8_t> Run(const engine::Boxed& root) {
        const Classified c = Classify(root, Where{Where::Root});
        // These shapes have no object record of their own, so there would be no id for the header
        // to name as root.
        if (c.shape == Shape::Null || c.shape == Shape::Primitive)
            throw SerializationException("The root of a save graph must be an object, not " +
                                         (c.shape == Shape::Null ? std::string("null") : root.TypeName()) +
                                         ".");
        std::int32_t rootId = 0;
        if (c.shape == Shape::Text) {
            // A lone string: the record is the whole graph.
            rootId = FreshId();
            Header(rootId);
            Begin(RecordType::BinaryObjectString);
            Int32(rootId);
            String(root.Get<std::string>());
            Begin(RecordType::MessageEnd);
            return Finish();
        }
        // `c.object` is the surrogate here, not the value, so looking it up by identity would give
        // later values of the same type this id.
        if (c.shape == Shape::Surrogate)
            rootId = FreshId();
        else
            rootId = Id(c.object).first;
        Header(rootId);
        // No holder comes before the root to declare its library, so the root declares its own.
        Enqueue(c, &root, rootId, true);
        // Enqueue assigns one level below the current object, which would make the root level 2.
        queue_.back().level = 1;
        // WritePending appends to the queue while this loop runs, hence the index instead of
        // iterators. A graph with a cycle still ends here, because an object is queued on its
        // first appearance alone.
        while (head_ < queue_.size()) {
            // Taken by value: a push during WritePending may reallocate the queue and would leave
            // a reference dangling.
            const Pending pending = queue_[head_++];
            level_ = pending.level;
            WritePending(pending);
        }
        // Only containers lead to other containers, so the root is one whenever the flag is set. A
        // failure here throws after the bytes are made, and they are discarded with the writer.
        if (sharedContainers_)
            CheckSharedContainers(root);
        Begin(RecordType::MessageEnd);
        return Finish();
    }

private:
    // One object whose id is already handed out but whose record is still to be written. The
    // pointers lead into the caller's graph, which must stay alive and unchanged until Run
    // returns.
    struct Pending {
        Classified value;
        const engine::Boxed* boxed; // surrogate values
        std::int32_t id;
        // True for the root and for elements of object arrays. Values of entries and member saves
        // have theirs declared by InlinePair, before the pair that holds them.
        bool declareOwnLibrary;
        bool listItems; // the backing array of the list in `value` (null object: the shared empty one)
        std::uint32_t level = 1; // values from the root down to this one
    };

    struct ClassInfo {
        const void* key;
        std::string name;
        std::string library; // empty for a system class
        // The id of the record that carried the full member list; later records of the class point
        // to it. It is negative when that first record was an inline struct.
        std::int32_t metadataId = 0;
        bool written = false;
    };

    // ---- bytes ----

    // out_ runs ahead of size_ (zero-filled), so that small writes are plain stores.
    std::uint8_t* Reserve(std::size_t count) {
        // Grows to double the size, or to the exact need if that is larger. The returned pointer
        // holds until the next call, and the caller must advance `size_` itself.
        if (size_ + count > out_.size())
            out_.resize(std::max(out_.size() * 2, size_ + count));
        return out_.data() + size_;
    }
    void Byte(std::uint8_t value) {
        *Reserve(1) = value;
        ++size_;
    }
    void Raw(const void* data, std::size_t size) {
        // An empty vector or view may have a null data pointer, which memcpy must not receive even
        // for a size of zero.
        if (size == 0)
            return;
        std::memcpy(Reserve(size), data, size);
        size_ += size;
    }
    void Zeros(std::size_t count) {
        std::memset(Reserve(count), 0, count);
        size_ += count;
    }
    std::vector<std::uint8_t> Finish() {
        // Cuts off the part reserved ahead, then moves the buffer out, so nothing may be written
        // afterwards.
        out_.resize(size_);
        return std::move(out_);
    }
    template <class T> void Little(T value) {
        // Memory order already equals file order on a little-endian machine. The other branch
        // sends the lowest byte first, so 0x0102 goes out as 02 01.
        if constexpr (std::endian::native == std::endian::little) {
            Raw(&value, sizeof value);
        } else {
            using U = std::make_unsigned_t<
                std::conditional_t<std::is_floating_point_v<T>,
                                   std::conditional_t<sizeof(T) == 4, std::int32_t, std::int64_t>, T>>;
            const U bits = std::bit_cast<U>(value);
            for (std::size_t i = 0; i < sizeof(T); ++i)
                Byte(static_cast<std::uint8_t>(bits >> (8 * i)));
        }
    }
    void Int32(std::int32_t value) { Little(value); }

    // Writes the length in bytes, not characters, followed by the text without a terminator.
    void String(std::string_view text) {
        if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw SerializationException("A text of " + std::to_string(text.size()) +
                                         " bytes is too long for a save file.");
        auto length = static_cast<std::uint32_t>(text.size());
        // The length goes out in groups of 7 bits, lowest first, with the high bit set while more
        // follow. 300 gives 44 with the high bit, then 2: the bytes AC 02. The do-while form makes
        // an empty text still write its single 0.
        do {
            const auto group = static_cast<std::uint8_t>(length & 0x7F);
            length >>= 7;
            Byte(length ? group | 0x80 : group);
        } while (length);
        Raw(text.data(), text.size());
    }

    void Header(std::int32_t rootId) {
        // Uses Byte rather than Begin, as no null run can be pending at the start of the stream.
        // After the root id come the header id, -1, and the format version, 1 and 0.
        Byte(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
        Int32(rootId);
        Int32(-1);
        Int32(1);
        Int32(0);
    }

    // Every record starts here, so that a pending null run goes out first.
    void Begin(RecordType type) {
        if (pendingNulls_ != 0)
            FlushNulls();
        Byte(static_cast<std::uint8_t>(type));
    }

    // Picks the shortest record for the run: one null takes the plain record, 2 to 255 take the
    // form with a one-byte count, and 256 or more the form with a four-byte count. It writes
    // through Byte, since Begin calls this method.
    void FlushNulls() {
        const std::uint32_t count = pendingNulls_;
        pendingNulls_ = 0;
        if (count == 0)
            return;
        if (count == 1)
            Byte(static_cast<std::uint8_t>(RecordType::ObjectNull));
        else if (count < 256) {
            Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
            Byte(static_cast<std::uint8_t>(count));
        } else {
            Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
            Int32(static_cast<std::int32_t>(count));
        }
    }

    // The items of a value item vector (strings are written as records, not here).
    void WriteItems(Format::Item item, const void* vector, std::size_t count) {
        // The item type chosen at run time becomes a template type here, so each branch is
        // compiled for the types it fits. A type that is neither bool nor arithmetic writes
        // nothing.
        VisitItem(item, [&]<class T>(std::type_identity<T>) {
            const auto& items = *static_cast<const std::vector<T>*>(vector);
            // std::vector<bool> packs its items into bits and has no data() to copy from, so each
            // item is expanded to one byte.
            if constexpr (std::is_same_v<T, bool>) {
                for (std::size_t i = 0; i < count; ++i)
                    Byte(items[i] ? 1 : 0);
            } else if constexpr (std::is_arithmetic_v<T>) {
                if constexpr (std::endian::native == std::endian::little) {
                    Raw(items.data(), count * sizeof(T));
                } else {
                    for (std::size_t i = 0; i < count; ++i)
                        Little(items[i]);
                }
            }
        });
    }

    // ---- ids, libraries, class metadata ----

    std::int32_t Next() {
        // Tested before the increment, so the signed counter cannot overflow. The highest value is
        // never handed out.
        if (counter_ == std::numeric_limits<std::int32_t>::max())
            throw SerializationException("The save graph has too many objects for one file.");
        return counter_++;
    }

    // The object's id and whether this is its first appearance.
    std::pair<std::int32_t, bool> Id(const void* key) {
        // Looking up the same object twice in a row takes no number. If A gets 5, a second A right
        // after it takes none, B gets 6, and a later A uses up 7 but still returns 5.
        if (key == previous_)
            return {ids_.At(key), false};
        const std::int32_t number = Next();
        previous_ = key;
        return ids_.Emplace(key, number);
    }

    // An object looked up exactly once (a list's own backing array, a class's list field): no need to
    // remember it.
    std::int32_t OnceId(const void* key) {
        // The key goes into `previous_` but not into the map, so it must not be passed to Id
        // later: Id would not find the number given here.
        const std::int32_t number = Next();
        previous_ = key;
        return number;
    }

    // An object without identity (strings and boxed structs are never shared in our graphs).
    std::int32_t FreshId() {
        // Moving `previous_` to the marker makes the next lookup take a number, even if it is for
        // the object that was looked up before this one.
        const std::int32_t number = Next();
        previous_ = &kFresh;
        return number;
    }

    // Writes its record on the spot, so it has to be called before the record that needs the
    // library begins. A system class has an empty library and needs no declaration; a repeated
    // name writes nothing and takes no number.
    void DeclareLibrary(const std::string& library) {
        if (library.empty())
            return;
        for (const auto& [name, id] : libraries_)
            if (name == library)
                return;
        const std::int32_t id = Next();
        previous_ = nullptr; // the reference writer looks up a new key object for each library
        libraries_.emplace_back(library, id);
        Begin(RecordType::BinaryLibrary);
        Int32(id);
        String(library);
    }

    // Reaching the throw means that a caller skipped DeclareLibrary or called it too late. An
    // empty library name ends there too, as it is never declared.
    std::int32_t LibraryId(const std::string& library) const {
        for (const auto& [name, id] : libraries_)
            if (name == library)
                return id;
        throw SerializationException("library '" + library + "' used before it was declared");
    }

    // Finds the class by key, so `name` and `library` count on the first call alone, and the
    // binder is asked at most once per class in a run.
    ClassInfo& Info(const void* key, std::string_view name, const std::string& library) {
        for (ClassInfo& info : classes_)
            if (info.key == key)
                return info;
        ClassInfo info{key, std::string(name), library};
        // System classes are not offered to the binder. When it returns nothing, the class keeps
        // the name and library passed in.
        if (const SerializationBinder* binder = serializer_.Binder(); binder != nullptr && !library.empty())
            if (auto bound = binder->BindToName(library, name)) {
                info.library = std::move(bound->first);
                info.name = std::move(bound->second);
            }
        classes_.push_back(std::move(info));
        return classes_.back();
    }

    ClassInfo& EntryInfo() { return Info(&kEntryKey, AdaptableSaveEntry::TypeName, savingLibrary_); }
    ClassInfo& MemberSaveInfo() { return Info(&kMemberSaveKey, kMemberSaveTypeName, mvvmLibrary_); }
    // The empty library marks the list as a system class, which makes BeginClass choose the record
    // type without a library id.
    ClassInfo& ListInfo(Format::Item item) {
        static const std::string kSystem;
        return Info(&kListKeys[static_cast<std::size_t>(item)], ListClassName(item), kSystem);
    }
    // The address of the surrogate is the key, so the values it serves share one metadata record,
    // whether they are boxed or fields of a storable object.
    ClassInfo& SurrogateInfo(const SurrogateBase& surrogate) {
        return Info(&surrogate, surrogate.TargetType(), surrogate.TargetLibrary());
    }
    ClassInfo& StorableInfo(const engine::TypeInfo& type) {
        return Info(&type, type.Name(), LibraryOfModule(type.ModuleName()));
    }

    // Begins a class record: ClassWithId after the class's first record, else the full record through
    // `members` (which writes names and type info). Returns true when the full record is due.
    bool BeginClass(ClassInfo& info, std::int32_t id) {
        // The short form names no members: the reader takes them from the record with
        // `metadataId`. The values that follow must therefore match that first record in number,
        // order and type.
        if (info.written) {
            Begin(RecordType::ClassWithId);
            Int32(id);
            Int32(info.metadataId);
            return false;
        }
        info.written = true;
        // Once this is set, later records rely on the metadata, so the caller has to write member
        // names, types and any library id straight after a true return.
        info.metadataId = id;
        Begin(info.library.empty() ? RecordType::SystemClassWithMembersAndTypes
                                   : RecordType::ClassWithMembersAndTypes);
        Int32(id);
        String(info.name);
        return true;
    }

    // ---- values ----

    Classified Classify(const engine::Boxed& value, const Where& where) const {
        using engine::BoxedKind;
        // Starts as Shape::Null with no object, which is already the right answer for a null
        // value.
        Classified c;
        switch (value.Kind()) {
        case BoxedKind::Null:
            return c;
        case BoxedKind::Bool:
        case BoxedKind::Int32:
        case BoxedKind::Int64:
        case BoxedKind::Float:
        case BoxedKind::Double:
            c.shape = Shape::Primitive;
            return c;
        case BoxedKind::Text:
            c.shape = Shape::Text;
            return c;
        case BoxedKind::List:
            // An element type without an Item, or a box with no vector behind it, leaves the
            // switch and reaches the exception at the end.
            if (const auto item = ItemOfName(value.SequenceElementType())) {
                if (const void* vector = ItemVector(value, *item)) {
                    c.shape = Shape::List;
                    c.item = *item;
                    c.object = vector;
                    return c;
                }
            }
            break;
        case BoxedKind::Array:
            // The array types with their own record layout are tried before the general lookup by
            // element type name.
            if (const auto* entries = value.As<EntriesPtr>()) {
                c.shape = Shape::EntryArray;
                c.object = entries->get();
                return c;
            }
            if (const auto* saves = value.As<MemberSavesPtr>()) {
                c.shape = Shape::MemberSaveArray;
                c.object = saves->get();
                return c;
            }
            if (const auto* objects = value.As<std::shared_ptr<std::vector<engine::Boxed>>>()) {
                c.shape = Shape::ObjectArray;
                c.object = objects->get();
                return c;
            }
            if (const auto item = ItemOfName(value.SequenceElementType())) {
                if (const void* vector = ItemVector(value, *item)) {
                    c.shape = Shape::ItemArray;
                    c.item = *item;
                    c.object = vector;
                    return c;
                }
            }
            break;
        case BoxedKind::Vector3:
        case BoxedKind::Quaternion:
        case BoxedKind::Other:
            // Surrogates come first, so a value that a surrogate serves goes through it even if it
            // would also pass as an AdaptableClass.
            if (const SurrogateBase* surrogate = serializer_.SurrogateFor(value)) {
                c.shape = Shape::Surrogate;
                c.object = surrogate;
                return c;
            }
            if (const auto* object = value.As<std::shared_ptr<AdaptableClass>>();
                object != nullptr && *object) {
                // Checks the class of the object itself, not the type of the pointer in the box,
                // and demands the very TypeInfo that is registered under that name. LibraryOf and
                // WriteStorable rely on this check when they use the dynamic type without testing
                // it for null.
                const engine::TypeInfo* type = engine::TypeRegistry::DynamicTypeOf(**object);
                if (type == nullptr || FindStorableType(type->Name()) != type)
                    throw SerializationException("Cannot store " + where.Text() + ": the class '" +
                                                 value.TypeName() +
                                                 "' is not a declared, concrete AdaptableClass type.");
                c.shape = Shape::Storable;
                c.object = object->get();
                return c;
            }
            break;
        default:
            break;
        }
        throw SerializationException("Cannot store " + where.Text() + ": a value of type '" +
                                     value.TypeName() + "' is not storable in a save file.");
    }

    // The library a value's record needs, declared before the record of the object that holds it.
    const std::string& LibraryOf(const Classified& c) {
        // Static, because the method returns a reference that has to outlive the call.
        static const std::string kNone;
        switch (c.shape) {
        case Shape::EntryArray:
            return EntryInfo().library;
        case Shape::MemberSaveArray:
            return MemberSaveInfo().library;
        case Shape::Surrogate:
            return SurrogateInfo(*static_cast<const SurrogateBase*>(c.object)).library;
        case Shape::Storable: {
            const auto* object = static_cast<const AdaptableClass*>(c.object);
            return StorableInfo(*engine::TypeRegistry::DynamicTypeOf(*object)).library;
        }
        // Lists, item arrays and object arrays are written with system types and so need no
        // library record.
        default:
            return kNone;
        }
    }

    void Enqueue(const Classified& c, const engine::Boxed* boxed, std::int32_t id, bool declareOwnLibrary) {
        // The current object is the holder, so the new one lies one level deeper. `level_` must
        // therefore still belong to the holder when this is called.
        queue_.push_back(Pending{c, boxed, id, declareOwnLibrary, false, level_ + 1});
    }

    // What is written must read back: the reader refuses values nested deeper than its limit.
    void CheckLevel(std::uint32_t level) const {
        // The limit itself is allowed: with a limit of 3, levels 1 to 3 pass and level 4 throws.
        if (level > serializer_.ReadLimits().maxDepth)
            throw SerializationException("Cannot store values nested more than " +
                                         std::to_string(serializer_.ReadLimits().maxDepth) + " deep.");
    }

    // These shapes hold arbitrary boxed values, so only they can close a cycle or add depth
    // without bound.
    static bool IsContainer(Shape shape) {
        return shape == Shape::EntryArray || shape == Shape::MemberSaveArray || shape == Shape::ObjectArray;
    }

    // A container reached twice may contain itself, or nest deeper than its first place says: the whole
    // graph of containers is walked then (trees, the usual graphs, need no walk).
    void CheckSharedContainers(const engine::Boxed& root) const {
        struct Frame {
            std::vector<const engine::Boxed*> children;
            std::size_t next = 0;
            const void* key = nullptr;
        };
        std::unordered_map<const void*, std::pair<bool, std::uint32_t>> seen; // open, depth below
        std::vector<Frame> stack;
        // Records the container as open and pushes a frame with pointers to its children. The push
        // may move the other frames, so a `Frame&` taken earlier must not be used after this call.
        auto open = [&](const engine::Boxed& value) {
            Frame frame;
            if (const auto* entries = AsEntries(value)) {
                frame.key = entries->get();
                for (const auto& entry : **entries)
                    frame.children.push_back(&entry.value);
            } else if (const auto* saves = AsMemberSaves(value)) {
                frame.key = saves->get();
                for (const auto& save : **saves)
                    frame.children.push_back(&save.data);
            } else if (const auto* objects = value.As<std::shared_ptr<std::vector<engine::Boxed>>>()) {
                frame.key = objects->get();
                for (const auto& item : **objects)
                    frame.children.push_back(&item);
            }
            seen[frame.key] = {true, 1};
            stack.push_back(std::move(frame));
        };
        open(root);
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next < frame.children.size()) {
                const engine::Boxed& child = *frame.children[frame.next++];
                // The main pass has already classified these values, so the place given here is
                // not expected to show up in a message.
                const Classified c = Classify(child, Where{Where::Root});
                if (!IsContainer(c.shape)) {
                    // Another object below: one more level, as the reader counts them.
                    if (c.object != nullptr) {
                        auto& depth = seen[frame.key].second;
                        depth = std::max<std::uint32_t>(depth, 2);
                    }
                    continue;
                }
                const auto found = seen.find(c.object);
                if (found == seen.end()) {
                    open(child);
                    continue;
                }
                // An open container is still on the stack, so it is an ancestor of the one being
                // read, or that one itself.
                if (found->second.first)
                    throw SerializationException("Cannot store a value that contains itself.");
                auto& depth = seen[frame.key].second;
                // A finished container is not walked again; its known depth is reused. That keeps
                // the walk short when the same containers are shared in many places.
                depth = std::max(depth, found->second.second + 1);
                continue;
            }
            // The key is copied out because the pop destroys the frame that `frame` refers to.
            const void* key = frame.key;
            stack.pop_back();
            auto& [isOpen, depth] = seen[key];
            isOpen = false;
            CheckLevel(depth);
            if (!stack.empty()) {
                // The depth reaches the parent only now, when the child is complete, so that a
                // parent's own check sees the full depth of what lies below it.
                auto& parent = seen[stack.back().key].second;
                parent = std::max(parent, depth + 1);
            }
        }
    }

    void Primitive(const engine::Boxed& value) {
        // The value carries its own type byte, since a slot of type Object says nothing about what
        // is in it.
        Begin(RecordType::MemberPrimitiveTyped);
        switch (value.Kind()) {
        case engine::BoxedKind::Bool:
            Byte(static_cast<std::uint8_t>(PrimitiveType::Boolean));
            Byte(value.Get<bool>() ? 1 : 0);
            break;
        case engine::BoxedKind::Int32:
            Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
            Little(value.Get<std::int32_t>());
            break;
        case engine::BoxedKind::Int64:
            Byte(static_cast<std::uint8_t>(PrimitiveType::Int64));
            Little(value.Get<std::int64_t>());
            break;
        case engine::BoxedKind::Float:
            Byte(static_cast<std::uint8_t>(PrimitiveType::Single));
            Little(value.Get<float>());
            break;
        // Classify gives the Primitive shape to five kinds; with four handled above, Double is the
        // one left.
        default:
            Byte(static_cast<std::uint8_t>(PrimitiveType::Double));
            Little(value.Get<double>());
            break;
        }
    }

    // Strings are separate objects, as strings built at run time are, except the empty one: the runtime
    // has a single empty string, so every empty text after the first is a reference to it.
    void InlineString(std::string_view text) {
        std::int32_t id = 0;
        if (text.empty()) {
            // The empty text goes through the ordinary lookup, so a repeat takes a number as well,
            // unless the lookup just before it was the empty text too.
            const auto [emptyId, first] = Id(&kEmptyString);
            if (!first) {
                Begin(RecordType::MemberReference);
                Int32(emptyId);
                return;
            }
            id = emptyId;
        } else {
            id = FreshId();
        }
        Begin(RecordType::BinaryObjectString);
        Int32(id);
        String(text);
    }

    // A value in a slot typed Object (entry values, member data, object[] elements).
    void ObjectSlot(const engine::Boxed& value, const Classified& c, bool fromArray) {
        // Small values are written in place. Other objects leave just a reference here and are
        // queued, so `level_` and the queue have to be up to date.
        switch (c.shape) {
        case Shape::Null:
            // Written as a single null at once. Runs are counted in array elements alone, and the
            // object array loop skips its nulls before it gets here.
            Begin(RecordType::ObjectNull);
            return;
        case Shape::Primitive:
            Primitive(value);
            return;
        case Shape::Text:
            InlineString(value.Get<std::string>());
            return;
        case Shape::Surrogate: {
            // A boxed struct: an object of its own, written when its turn comes.
            CheckLevel(level_ + 1);
            // Each boxed struct takes a new id, so the same value in two slots yields two separate
            // records.
            const std::int32_t id = FreshId();
            Enqueue(c, &value, id, fromArray);
            Begin(RecordType::MemberReference);
            Int32(id);
            return;
        }
        default: {
            // Arrays, lists and storable objects come here. They have identity, so an object found
            // in two slots is written once and referenced twice.
            const auto [id, first] = Id(c.object);
            // Checked on later appearances too, since the second place may lie deeper than the
            // first. What lies below a shared container is not checked again here, which is why
            // the flag is set.
            CheckLevel(level_ + 1);
            if (first)
                Enqueue(c, &value, id, fromArray);
            else if (IsContainer(c.shape))
                sharedContainers_ = true;
            // The reference goes out even on first appearance, ahead of the object's own record.
            Begin(RecordType::MemberReference);
            Int32(id);
            return;
        }
        }
    }

    // Entries and member saves: structs of two members, text and object, inline in their arrays.
    void InlinePair(ClassInfo& info, const char* textName, const char* valueName, std::string_view text,
                    const engine::Boxed& value, const Where& where) {
        const Classified c = Classify(value, where);
        // Inline structs use the negated number as their id. The order of the steps fixes the
        // numbering: with the counter at 9 the pair is -9, a new library takes 10, a non-empty
        // text 11 and an object value 12.
        const std::int32_t id = -Next();
        // This has to come before BeginClass: once the pair's record has begun, its two members
        // must follow without a library record in between.
        if (c.object != nullptr)
            DeclareLibrary(LibraryOf(c));
        if (BeginClass(info, id)) {
            Int32(2);
            String(textName);
            String(valueName);
            Byte(static_cast<std::uint8_t>(BinaryType::String));
            Byte(static_cast<std::uint8_t>(BinaryType::Object));
            Int32(LibraryId(info.library));
        }
        InlineString(text);
        // False, because the value's library has just been declared above.
        ObjectSlot(value, c, false);
    }

    // Describes a one-dimensional array whose elements are of a single class; the Int32(1) is the
    // rank. The class's library must already be declared, and exactly `length` elements have to
    // follow.
    void ClassArrayHeader(const ClassInfo& info, std::int32_t id, std::size_t length) {
        Begin(RecordType::BinaryArray);
        Int32(id);
        Byte(static_cast<std::uint8_t>(Nrbf::BinaryArrayType::Single));
        Int32(1);
        Int32(Length(length));
        Byte(static_cast<std::uint8_t>(BinaryType::Class));
        String(info.name);
        Int32(LibraryId(info.library));
    }

    // The format stores lengths as signed 32-bit numbers, so a larger count is refused rather than
    // cut off.
    static std::int32_t Length(std::size_t length) {
        if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw SerializationException("An array of " + std::to_string(length) +
                                         " elements is too long for a save file.");
        return static_cast<std::int32_t>(length);
    }

    void WritePending(const Pending& pending) {
        const Classified& c = pending.value;
        // Tested first, because a backing array carries the List shape as well and would otherwise
        // be written as a second list.
        if (pending.listItems)
            return WriteListItems(c, pending.id);
        if (pending.declareOwnLibrary && c.object != nullptr)
            DeclareLibrary(LibraryOf(c));
        switch (c.shape) {
        case Shape::List:
            return WriteList(c.item, c.object, pending.id);
        case Shape::EntryArray: {
            const auto& entries = *static_cast<const Entries*>(c.object);
            ClassInfo& info = EntryInfo();
            // The array header names this library, so it is declared here even when
            // `declareOwnLibrary` is false. If it is already known, nothing is written.
            DeclareLibrary(info.library);
            ClassArrayHeader(info, pending.id, entries.size());
            for (const AdaptableSaveEntry& entry : entries)
                InlinePair(info, "key", "value", entry.key, entry.value, Where{Where::Entry, &entry.key});
            return;
        }
        case Shape::MemberSaveArray: {
            const auto& saves = *static_cast<const MemberSaves*>(c.object);
            ClassInfo& info = MemberSaveInfo();
            DeclareLibrary(info.library);
            ClassArrayHeader(info, pending.id, saves.size());
            for (const auto& save : saves)
                InlinePair(info, "guid", "data", save.guid, save.data, Where{Where::Member, &save.guid});
            return;
        }
        case Shape::ObjectArray: {
            const auto& items = *static_cast<const std::vector<engine::Boxed>*>(c.object);
            Begin(RecordType::ArraySingleObject);
            Int32(pending.id);
            Int32(Length(items.size()));
            for (std::size_t i = 0; i < items.size(); ++i) {
                const engine::Boxed& item = items[i];
                if (item.IsNull()) {
                    // Counted instead of written, and Begin puts the run before the next element:
                    // null, null, x becomes one record for two nulls and then x.
                    ++pendingNulls_;
                    continue;
                }
                ObjectSlot(item, Classify(item, Where{Where::Element, nullptr, i}), true);
            }
            // Nulls at the end have no element after them to trigger the flush, so the array
            // closes its own run.
            FlushNulls();
            return;
        }
        case Shape::ItemArray:
            return WriteItemArray(c.item, c.object, ItemCount(c.object, c.item), ItemCount(c.object, c.item),
                                  pending.id);
        case Shape::Surrogate:
            // The surrogate knows how to write the type, but the data is in the box, which is why
            // Pending carries both.
            return SurrogateRecord(*static_cast<const SurrogateBase*>(c.object), *pending.boxed, pending.id);
        case Shape::Storable:
            return WriteStorable(*static_cast<const AdaptableClass*>(c.object), pending.id);
        default:
            return;
        }
    }

    void WriteItemArray(Format::Item item, const void* vector, std::size_t count, std::size_t capacity,
                        std::int32_t id) {
        // Each string is a record with an id of its own, so strings cannot be copied as a block
        // like the other item types.
        if (item == Item::String) {
            Begin(RecordType::ArraySingleString);
            Int32(id);
            Int32(Length(capacity));
            if (vector != nullptr)
                for (const std::string& text : *static_cast<const std::vector<std::string>*>(vector))
                    InlineString(text);
            // Unused capacity of a list counts as null elements: 5 strings in a capacity of 8 end
            // with a run of 3. A plain array has equal count and capacity and adds none.
            pendingNulls_ += static_cast<std::uint32_t>(capacity - count);
            FlushNulls();
            return;
        }
        Begin(RecordType::ArraySinglePrimitive);
        Int32(id);
        Int32(Length(capacity));
        Byte(static_cast<std::uint8_t>(PrimitiveOf(item)));
        if (vector != nullptr)
            WriteItems(item, vector, count);
        // Fills the unused capacity, so that the data matches the length written above: 5 items of
        // 4 bytes in a capacity of 8 are 20 bytes of data and 12 of zeros.
        Zeros((capacity - count) * ItemSize(item));
    }

    // List<T>: _items (the backing array, by reference), _size, _version.
    void WriteList(Format::Item item, const void* vector, std::int32_t id) {
        const std::size_t count = ItemCount(vector, item);
        ClassInfo& info = ListInfo(item);
        if (BeginClass(info, id)) {
            Int32(3);
            String("_items");
            String("_size");
            String("_version");
            Byte(static_cast<std::uint8_t>(item == Item::String ? BinaryType::StringArray
                                                                : BinaryType::PrimitiveArray));
            Byte(static_cast<std::uint8_t>(BinaryType::Primitive));
            Byte(static_cast<std::uint8_t>(BinaryType::Primitive));
            // The extra type information follows the order of the members. A string array has
            // none, a primitive array names its item type, and the two counters name Int32.
            if (item != Item::String)
                Byte(static_cast<std::uint8_t>(PrimitiveOf(item)));
            Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
            Byte(static_cast<std::uint8_t>(PrimitiveType::Int32));
        }
        std::int32_t itemsId = 0;
        bool first = true;
        // The first empty list of an item type causes the shared empty array to be written; later
        // ones get its id back with `first` false and queue nothing.
        if (count == 0)
            std::tie(itemsId, first) = Id(&kEmptyItemsKeys[static_cast<std::size_t>(item)]);
        else
            itemsId = OnceId(static_cast<const char*>(vector) + 1);
        if (first) {
            // A null object tells WriteListItems that there is no vector to read, which gives a
            // count and a capacity of 0.
            Classified items{Shape::List, item, count == 0 ? nullptr : vector};
            queue_.push_back(Pending{items, nullptr, itemsId, false, true});
        }
        Begin(RecordType::MemberReference);
        Int32(itemsId);
        // The first number is `_size` and the second `_version`. They are equal because each Add
        // raises the version by one, and the list is written as if filled by one Add per item.
        Int32(Length(count));
        Int32(Length(count));
    }

    void WriteListItems(const Classified& c, std::int32_t id) {
        const std::size_t count = c.object != nullptr ? ItemCount(c.object, c.item) : 0;
        WriteItemArray(c.item, c.object, count, ListCapacity(count), id);
    }

    void SurrogateRecord(const SurrogateBase& surrogate, const engine::Boxed& value, std::int32_t id) {
        SerializationInfo info;
        // The surrogate supplies names, types and values anew for each value, but names and types
        // are written just the first time. It therefore has to add the same members in the same
        // order every time.
        surrogate.GetObjectData(value, info);
        ClassInfo& classInfo = SurrogateInfo(surrogate);
        // For a struct inside a storable object this writes nothing, as WriteStorable has declared
        // the library beforehand; a record here would split the holder's record.
        DeclareLibrary(classInfo.library);
        if (BeginClass(classInfo, id)) {
            Int32(static_cast<std::int32_t>(info.Count()));
            for (std::size_t i = 0; i < info.Count(); ++i)
                String(info.At(i).name);
            for (std::size_t i = 0; i < info.Count(); ++i)
                Byte(static_cast<std::uint8_t>(BinaryType::Primitive));
            for (std::size_t i = 0; i < info.Count(); ++i)
                Byte(static_cast<std::uint8_t>(info.At(i).value.Type()));
            Int32(LibraryId(classInfo.library));
        }
        for (std::size_t i = 0; i < info.Count(); ++i) {
            const Nrbf::Primitive& member = info.At(i).value;
            // The values follow without type bytes, so their types must be those listed in the
            // class's metadata record.
            if (const float* f = member.TryGet<float>())
                Little(*f);
            else if (const std::int32_t* n = member.TryGet<std::int32_t>())
                Little(*n);
            else
                throw SerializationException("The surrogate of '" + std::string(surrogate.TargetType()) +
                                             "' added a member that is neither Single nor Int32.");
        }
    }

    void WriteStorable(const AdaptableClass& object, std::int32_t id) {
        // The reference may be to a base class, so the actual type is looked up together with the
        // address that its fields are measured from.
        const auto [type, self] = engine::DynamicInstance(&object);
        const std::vector<StorableMember>& members = StorableMembers(*type);
        ClassInfo& info = StorableInfo(*type);
        DeclareLibrary(info.library);
        // Libraries of member values, then of the members' declared classes (both the engine's).
        const SurrogateBase* structs = nullptr;
        // Has to finish before BeginClass, as no library record may appear once the object's
        // record has begun. It runs for each object, but repeats cost no number.
        for (const StorableMember& member : members)
            if (IsStructField(member.kind)) {
                structs = serializer_.SurrogateForType(StructTypeOfField(member.kind));
                // Later steps dereference the result of SurrogateForType without a test; this
                // check makes that valid for each struct member.
                if (structs == nullptr)
                    throw SerializationException("No surrogate serves '" +
                                                 std::string(StructTypeOfField(member.kind)) + "'.");
                DeclareLibrary(SurrogateInfo(*structs).library);
            }
        if (BeginClass(info, id)) {
            Int32(static_cast<std::int32_t>(members.size()));
            for (const StorableMember& member : members)
                String(member.field->Name());
            // The types come in three passes: all names, then one type byte per member, then the
            // extra information. The passes must visit the members in the same order.
            for (const StorableMember& member : members)
                Byte(static_cast<std::uint8_t>(IsPrimitiveField(member.kind) ? BinaryType::Primitive
                                               : member.kind == StorableFieldKind::String ? BinaryType::String
                                               : IsListField(member.kind) ? BinaryType::SystemClass
                                                                          : BinaryType::Class));
            for (const StorableMember& member : members) {
                // A String member has no extra information, so no branch takes it. A list gives
                // its class name alone, while a struct adds the id of its library.
                if (IsPrimitiveField(member.kind))
                    Byte(static_cast<std::uint8_t>(PrimitiveOfField(member.kind)));
                else if (IsListField(member.kind))
                    String(ListInfo(ItemOfListField(member.kind)).name);
                else if (IsStructField(member.kind)) {
                    const ClassInfo& structInfo =
                        SurrogateInfo(*serializer_.SurrogateForType(StructTypeOfField(member.kind)));
                    String(structInfo.name);
                    Int32(LibraryId(structInfo.library));
                }
            }
            Int32(LibraryId(info.library));
        }
        for (const StorableMember& member : members) {
            // The values follow in the same order as the names in the metadata; without names
            // beside them, the reader has nothing but this order to go by.
            const void* field = type->FieldAddress(*member.field, self);
            switch (member.kind) {
            case StorableFieldKind::Bool:
                Byte(*static_cast<const bool*>(field) ? 1 : 0);
                break;
            case StorableFieldKind::Int32:
                Little(*static_cast<const std::int32_t*>(field));
                break;
            case StorableFieldKind::Int64:
                Little(*static_cast<const std::int64_t*>(field));
                break;
            case StorableFieldKind::Single:
                Little(*static_cast<const float*>(field));
                break;
            case StorableFieldKind::Double:
                Little(*static_cast<const double*>(field));
                break;
            case StorableFieldKind::String:
                InlineString(*static_cast<const std::string*>(field));
                break;
            case StorableFieldKind::Vector3:
            case StorableFieldKind::Vector3Int:
            case StorableFieldKind::Quaternion: {
                // A struct field is written inside its holder's record, so it takes a negated
                // number like the entry structs and never enters the queue.
                const engine::Boxed value = GetFieldValue(member.kind, field);
                SurrogateRecord(*serializer_.SurrogateForType(StructTypeOfField(member.kind)), value,
                                -Next());
                break;
            }
            default: {
                const Format::Item item = ItemOfListField(member.kind);
                // What remains are list fields. The vector is part of the object itself, so no
                // other slot can share it, and its address needs no entry in the id map.
                const std::int32_t listId = OnceId(field);
                // The queue keeps the address of the field, so the object must not move or change
                // before the list's turn comes.
                queue_.push_back(
                    Pending{Classified{Shape::List, item, field}, nullptr, listId, false, false});
                Begin(RecordType::MemberReference);
                Int32(listId);
                break;
            }
            }
        }
    }

    const SaveSerializer& serializer_;
    const std::string savingLibrary_ = LibraryOfModule("quorvel.Saving.Runtime");
    const std::string mvvmLibrary_ = LibraryOfModule("quorvel.MVVM.Runtime");
    std::vector<std::uint8_t> out_;
    // The bytes really written; `out_.size()` is usually larger until Finish.
    std::size_t size_ = 0;
    std::int32_t counter_ = 1;
    // The object looked up last, which Id compares against. It is null after a library
    // declaration, so the next lookup takes a number.
    const void* previous_ = nullptr;
    IdMap ids_;
    std::vector<std::pair<std::string, std::int32_t>> libraries_;
    std::deque<ClassInfo> classes_; // stable: callers hold references while others are added
    // Entries stay after they are written; `head_` marks the next one due.
    std::vector<Pending> queue_;
    std::size_t head_ = 0;
    std::uint32_t pendingNulls_ = 0;
    std::uint32_t level_ = 1; // of the object being written
    bool sharedContainers_ = false;
};

} // namespace

// WriteStorable needs a surrogate for each struct field type, so these three are present from the
// start.
SaveSerializer::SaveSerializer() {
    surrogates_.push_back(std::make_unique<Vector3Surrogate>());
    surrogates_.push_back(std::make_unique<Vector3IntSurrogate>());
    surrogates_.push_back(std::make_unique<QuaternionSurrogate>());
}

SaveSerializer::~SaveSerializer() = default;

// Takes ownership. The new surrogate goes to the end of the list, so for a value that several of
// them serve, the one added earlier is used.
void SaveSerializer::AddSurrogate(std::unique_ptr<SurrogateBase> surrogate) {
    if (!surrogate)
        throw engine::ArgumentNullException(std::string(engine::ErrorText::ArgumentNull), "surrogate");
    surrogates_.push_back(std::move(surrogate));
}

// Asks the surrogates in order and returns the first that accepts the value, or null, which
// Classify takes as "try the other shapes". The serializer keeps ownership of the result.
const SurrogateBase* SaveSerializer::SurrogateFor(const engine::Boxed& value) const {
    for (const auto& surrogate : surrogates_)
        if (surrogate->Serves(value))
            return surrogate.get();
    return nullptr;
}

// Compares the target type's name instead of asking Serves, because the writer needs the surrogate
// for a declared field type before it has a boxed value.
const SurrogateBase* SaveSerializer::SurrogateForType(std::string_view typeName) const {
    for (const auto& surrogate : surrogates_)
        if (surrogate->TargetType() == typeName)
            return surrogate.get();
    return nullptr;
}

// Each call gets a new Writer, so ids, libraries and class metadata start afresh. If the graph
// cannot be stored, the exception leaves no partial result.
std::vector<std::uint8_t> SaveSerializer::Serialize(const engine::Boxed& graph) const {
    return Writer(*this).Run(graph);
}

} // namespace quorvel::Saving::Runtime
