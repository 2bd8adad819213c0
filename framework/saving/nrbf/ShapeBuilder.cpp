// Runtime shapes: the member layouts of the runtime's dictionary and list, and growth rules that decide
// their backing sizes, so that built graphs match what the runtime writes.
#include "framework/saving/nrbf/ShapeBuilder.h"

#include "framework/saving/nrbf/NrbfError.h"

#include <cstdint>
#include <unordered_set>

namespace quorvel::Saving::Nrbf {
namespace {

// Builds lists, dictionaries, arrays and structs as linked objects in the caller's Graph, and
// reads such shapes back into plain C++ values. The builder remembers its literals, empty arrays
// and comparer, so repeated uses point at one shared object. The readers need no builder: they
// check class names, members and types, copy the contents out and throw NrbfError on a mismatch.
// This prefix must stay above the class name constants further down, which are put together from
// it during start-up in order of definition.
const std::string kGeneric = "System.Collections.Generic.";

// Trial division by odd numbers up to the square root; expects a candidate of at least 2. For 9
// the divisor 3 is still tried, because the bound includes the square itself.
bool IsPrime(std::int64_t candidate) {
    if (candidate % 2 == 0)
        return candidate == 2;
    for (std::int64_t divisor = 3; divisor * divisor <= candidate; divisor += 2)
        if (candidate % divisor == 0)
            return false;
    return true;
}

// The runtime's hash table sizes: the first listed prime at least `min`, else the next suitable prime.
std::int32_t HashPrime(std::int64_t min) {
    static constexpr std::int32_t kPrimes[] = {
        3,       7,       11,      17,      23,      29,     37,      47,      59,      71,      89,
        107,     131,     163,     197,     239,     293,    353,     431,     521,     631,     761,
        919,     1103,    1327,    1597,    1931,    2333,   2801,    3371,    4049,    4861,    5839,
        7013,    8419,    10103,   12143,   14591,   17519,  21023,   25229,   30293,   36353,   43627,
        52361,   62851,   75431,   90523,   108631,  130363, 156437,  187751,  225307,  270371,  324449,
        389357,  467237,  560689,  672827,  807403,  968897, 1162687, 1395263, 1674319, 2009191, 2411033,
        2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    // The table is ascending, so the first hit is the smallest fit: 6 gives 7, and 14 gives 17.
    for (std::int32_t prime : kPrimes)
        if (prime >= min)
            return prime;
    // Reached only for sizes beyond the table. Setting the low bit starts the search on an odd
    // number, steps of 2 keep it there, and the bound makes the cast to 32 bits exact.
    for (std::int64_t candidate = min | 1; candidate < INT32_MAX; candidate += 2)
        if (IsPrime(candidate) && (candidate - 1) % 101 != 0)
            return static_cast<std::int32_t>(candidate);
    return static_cast<std::int32_t>(min);
}

// Bucket count after `count` single inserts into a new dictionary: 3 at the first, then the next prime
// past twice the count whenever the table is full.
std::int32_t HashSizeAfterInserts(std::size_t count) {
    // No inserts leave 0. With 4 inserts the first sets 3, and the fourth finds the table full and
    // asks for HashPrime(6), giving 7; 8 inserts go on to HashPrime(14), giving 17.
    std::int64_t size = 0;
    for (std::size_t inserted = 0; inserted < count; ++inserted) {
        if (size == 0)
            size = HashPrime(0);
        // Tested before the insert is counted, so a table that is exactly full keeps its size: 3
        // entries still report 3.
        if (static_cast<std::int64_t>(inserted) == size)
            size = HashPrime(2 * size);
    }
    return static_cast<std::int32_t>(size);
}

// The result refers to the object behind the value, not to a copy; wanted serves only the error
// message.
const ClassObject& ExpectClass(const Value& value, std::string_view wanted) {
    const ClassObject* object = value.AsClass();
    if (!object)
        throw NrbfError("expected " + std::string(wanted) + ", found " + DescribeKind(value));
    return *object;
}

// The item type is left open, so a list of anything passes. Requiring both members here lets
// ReadListItems fetch them afterwards.
bool IsList(const ClassObject& object) {
    return object.IsSystemClass() && object.Name().starts_with(kGeneric + "List`1[[") &&
           object.Has("_items") && object.Has("_size");
}

std::int32_t Int32Member(const ClassObject& object, std::string_view name) {
    const Primitive* value = object.Get(name).AsPrimitive();
    // The wire type must match exactly; an Int64 holding a small number is refused too.
    if (!value || !value->Is<std::int32_t>())
        throw NrbfError("member '" + std::string(name) + "' of " + object.Name() + " is not an Int32");
    return value->Get<std::int32_t>();
}

} // namespace

// The brackets keep the commas inside the library name apart from the commas that separate type
// arguments.
std::string SystemTypeArgument(std::string_view fullName) {
    return "[" + std::string(fullName) + ", " + std::string(kSystemLibrary) + "]";
}

std::string ListClassName(std::string_view itemFullName) {
    return kGeneric + "List`1[" + SystemTypeArgument(itemFullName) + "]";
}

const std::string kDictionaryClassName = kGeneric + "Dictionary`2[" + SystemTypeArgument("System.String") +
                                         "," + SystemTypeArgument("System.Object") + "]";
const std::string kComparerClassName =
    kGeneric + "GenericEqualityComparer`1[" + SystemTypeArgument("System.String") + "]";
const std::string kKeyValuePairClassName = kGeneric + "KeyValuePair`2[" +
                                           SystemTypeArgument("System.String") + "," +
                                           SystemTypeArgument("System.Object") + "]";

StringObject& ShapeBuilder::String(std::string text) {
    return graph_.AddString(std::move(text));
}

StringObject& ShapeBuilder::Literal(const std::string& text) {
    // operator[] creates a null pointer for a new text, which marks the string object as still to
    // be made. The stored pointer is reused by later calls, so the object must stay at its address
    // in the graph while the builder is in use.
    auto& slot = literals_[text];
    if (!slot)
        slot = &graph_.AddString(text);
    return *slot;
}

ArrayObject& ShapeBuilder::PrimitiveArray(PrimitiveType type, const std::vector<Primitive>& items) {
    // The array joins the graph before its items are checked, so an error part way leaves a partly
    // filled array there.
    ArrayObject& array = graph_.AddArray(MemberType::ForPrimitive(type));
    for (const Primitive& item : items) {
        if (item.Type() != type)
            throw NrbfError("array of " + ToString(type) + " given " + item.ToString());
        array.Add(item);
    }
    return array;
}

ArrayObject& ShapeBuilder::StringArray(const std::vector<Value>& items) {
    ArrayObject& array = graph_.AddArray(MemberType::ForString());
    for (const Value& item : items) {
        if (!item.IsNull() && !item.AsString())
            throw NrbfError("string array given " + DescribeKind(item));
        array.Add(item);
    }
    return array;
}

ArrayObject& ShapeBuilder::ObjectArray(const std::vector<Value>& items) {
    ArrayObject& array = graph_.AddArray(MemberType::ForObject());
    for (const Value& item : items)
        array.Add(item);
    return array;
}

ArrayObject& ShapeBuilder::ClassArray(std::string className, std::string library,
                                      const std::vector<Value>& items) {
    // An empty library selects the system class form of the element type. The items are added as
    // given, without a check against the class name.
    MemberType element = library.empty() ? MemberType::ForSystemClass(std::move(className))
                                         : MemberType::ForClass(std::move(className), std::move(library));
    ArrayObject& array = graph_.AddArray(std::move(element));
    for (const Value& item : items)
        array.Add(item);
    return array;
}

// elementType counts only on the first call for a key; later calls return the array made then. A
// key must therefore always stand for the same element type.
ArrayObject& ShapeBuilder::EmptyArray(const std::string& key, MemberType elementType) {
    auto& slot = emptyArrays_[key];
    if (!slot)
        slot = &graph_.AddArray(std::move(elementType));
    return *slot;
}

// itemsType describes the _items slot, an array type, while elementType describes one element of
// the backing array. count must equal items.size(), since it sets both the capacity and _size.
ClassObject& ShapeBuilder::MakeList(const std::string& itemFullName, MemberType itemsType,
                                    MemberType elementType, std::vector<Value> items, std::size_t count,
                                    const Value& padding) {
    ArrayObject* backing = nullptr;
    if (count == 0)
        backing = &EmptyArray(itemFullName, std::move(elementType));
    else {
        // Five items double the capacity from 4 to 8, and the resize below then appends three
        // copies of padding. Capacity is never below count, so the resize cannot drop items.
        std::size_t capacity = 4;
        while (capacity < count)
            capacity *= 2;
        backing = &graph_.AddArray(std::move(elementType));
        backing->Elements() = std::move(items);
        backing->Elements().resize(capacity, padding);
    }
    ClassObject& list = graph_.AddClass(ListClassName(itemFullName));
    // Members are added in the runtime's layout order. _version equals the count because each Add
    // on a fresh list raises it by one.
    list.Add("_items", std::move(itemsType), Value(*backing))
        .Add("_size", MemberType::ForPrimitive(PrimitiveType::Int32), static_cast<std::int32_t>(count))
        .Add("_version", MemberType::ForPrimitive(PrimitiveType::Int32), static_cast<std::int32_t>(count));
    return list;
}

ClassObject& ShapeBuilder::List(PrimitiveType itemType, const std::vector<Primitive>& items) {
    std::vector<Value> values;
    for (const Primitive& item : items) {
        if (item.Type() != itemType)
            throw NrbfError("List of " + ToString(itemType) + " given " + item.ToString());
        values.emplace_back(item);
    }
    // Primitive::Zero throws for Null and String, so those item types fail even when the list is
    // empty.
    return MakeList(SystemTypeName(itemType), MemberType::ForPrimitiveArray(itemType),
                    MemberType::ForPrimitive(itemType), std::move(values), items.size(),
                    Primitive::Zero(itemType));
}

ClassObject& ShapeBuilder::StringList(const std::vector<Value>& items) {
    // All items are checked before MakeList runs, so a bad item leaves the graph untouched.
    for (const Value& item : items)
        if (!item.IsNull() && !item.AsString())
            throw NrbfError("List of String given " + DescribeKind(item));
    return MakeList("System.String", MemberType::ForStringArray(), MemberType::ForString(), items,
                    items.size(), {});
}

ClassObject& ShapeBuilder::Dictionary(const std::vector<DictionaryEntry>& entries) {
    // Made with the first dictionary and reused by later ones, so their Comparer members refer to
    // the same object.
    if (!comparer_)
        comparer_ = &graph_.AddClass(kComparerClassName);
    ClassObject& dictionary = graph_.AddClass(kDictionaryClassName);
    const auto int32 = MemberType::ForPrimitive(PrimitiveType::Int32);
    // Four entries give Version 4 and HashSize 7; an empty dictionary gets 0 for both.
    dictionary.Add("Version", int32, static_cast<std::int32_t>(entries.size()))
        .Add("Comparer", MemberType::ForSystemClass(kComparerClassName), Value(*comparer_))
        .Add("HashSize", int32, HashSizeAfterInserts(entries.size()));
    // A dictionary that never held an entry has no table and writes no pairs.
    if (entries.empty())
        return dictionary;
    ArrayObject& pairs = graph_.AddArray(MemberType::ForSystemClass(kKeyValuePairClassName));
    // The views point into the strings of entries, which stay unchanged for the whole loop.
    std::unordered_set<std::string_view> keys;
    for (const DictionaryEntry& entry : entries) {
        if (!keys.insert(entry.key).second)
            throw NrbfError("dictionary given the key '" + entry.key + "' twice");
        // Marked as a value type so that the writer places the pair inline in its array slot
        // instead of as a separate object.
        ClassObject& pair = Struct(kKeyValuePairClassName, {});
        // Going through Literal makes equal keys in different dictionaries of this builder share
        // one string object.
        pair.Add("key", MemberType::ForString(), Value(Literal(entry.key)))
            .Add("value", MemberType::ForObject(), entry.value);
        pairs.Add(Value(pair));
    }
    // Added last to keep the member order. The slot type carries the "[]" suffix, while the array
    // itself was created with the bare pair class as its element type.
    dictionary.Add("KeyValuePairs", MemberType::ForSystemClass(kKeyValuePairClassName + "[]"), Value(pairs));
    return dictionary;
}

ClassObject& ShapeBuilder::Class(std::string name, std::string library) {
    return graph_.AddClass(std::move(name), std::move(library));
}

ClassObject& ShapeBuilder::Struct(std::string name, std::string library) {
    ClassObject& object = graph_.AddClass(std::move(name), std::move(library));
    // This flag is all that sets the result apart from what Class returns.
    object.SetValueType(true);
    return object;
}

bool IsDictionary(const Value& value) {
    const ClassObject* object = value.AsClass();
    // The name is matched only up to the comma after the String argument, so dictionaries with any
    // value type pass. KeyValuePairs is not required, since an empty dictionary lacks it.
    return object && object->IsSystemClass() &&
           object->Name().starts_with(kGeneric + "Dictionary`2[" + SystemTypeArgument("System.String") +
                                      ",") &&
           object->Has("HashSize");
}

std::vector<DictionaryEntry> ReadDictionary(const Value& value) {
    if (!IsDictionary(value))
        throw NrbfError("expected a Dictionary with string keys, found " + DescribeKind(value));
    const ClassObject& dictionary = *value.AsClass();
    std::vector<DictionaryEntry> entries;
    // A missing member and a null one both mean no entries; Dictionary produces the missing form.
    if (!dictionary.Has("KeyValuePairs"))
        return entries;
    const Value& pairsValue = dictionary.Get("KeyValuePairs");
    if (pairsValue.IsNull())
        return entries;
    const ArrayObject* pairs = pairsValue.AsArray();
    if (!pairs)
        throw NrbfError("KeyValuePairs of a Dictionary is " + DescribeKind(pairsValue));
    for (const Value& item : pairs->Elements()) {
        // Null or non-class items in the pair array are refused here, before their members are
        // looked up.
        const ClassObject& pair = ExpectClass(item, "a KeyValuePair");
        std::optional<std::string> key = ReadString(pair.Get("key"));
        if (!key)
            throw NrbfError("a Dictionary entry has a null key");
        entries.push_back({std::move(*key), pair.Get("value")});
    }
    return entries;
}

std::vector<Value> ReadListItems(const Value& value) {
    const ClassObject& list = ExpectClass(value, "a List");
    if (!IsList(list))
        throw NrbfError("expected a List, found " + DescribeKind(value));
    const std::int32_t size = Int32Member(list, "_size");
    const ArrayObject* items = list.Get("_items").AsArray();
    if (!items)
        throw NrbfError("_items of " + list.Name() + " is " + DescribeKind(list.Get("_items")));
    // The negative test must come first, because the cast would turn -1 into a huge unsigned
    // number.
    if (size < 0 || static_cast<std::size_t>(size) > items->Size())
        throw NrbfError("_size " + std::to_string(size) + " of " + list.Name() + " exceeds its " +
                        std::to_string(items->Size()) + " items");
    // Spare capacity is dropped: a backing array of 8 with _size 5 yields 5 items.
    return {items->Elements().begin(), items->Elements().begin() + size};
}

std::vector<Primitive> ReadPrimitives(const Value& value, PrimitiveType type) {
    // A plain array has no spare slots, so all its elements count; other values must pass the list
    // checks in ReadListItems.
    const std::vector<Value> items = value.AsArray() ? value.AsArray()->Elements() : ReadListItems(value);
    std::vector<Primitive> result;
    result.reserve(items.size());
    for (const Value& item : items) {
        const Primitive* primitive = item.AsPrimitive();
        // A null item is an error here, unlike in ReadStrings, and no conversion between number
        // types takes place.
        if (!primitive || primitive->Type() != type)
            throw NrbfError("expected " + ToString(type) + " items, found " + DescribeKind(item));
        result.push_back(*primitive);
    }
    return result;
}

std::vector<std::optional<std::string>> ReadStrings(const Value& value) {
    // Items are judged one by one by ReadString, not by the array's element type, so an object
    // array holding only strings and nulls is accepted.
    const std::vector<Value> items = value.AsArray() ? value.AsArray()->Elements() : ReadListItems(value);
    std::vector<std::optional<std::string>> result;
    result.reserve(items.size());
    for (const Value& item : items)
        result.push_back(ReadString(item));
    return result;
}

std::optional<std::string> ReadString(const Value& value) {
    // Null stays distinct from an empty string, which comes back as an optional holding "".
    if (value.IsNull())
        return std::nullopt;
    if (const StringObject* text = value.AsString())
        return text->Text();
    throw NrbfError("expected a string, found " + DescribeKind(value));
}

std::string DescribeKind(const Value& value) {
    if (value.IsNull())
        return "null";
    if (const Primitive* primitive = value.AsPrimitive())
        return primitive->ToString();
    if (value.AsString())
        return "a string";
    if (const ClassObject* object = value.AsClass())
        return "an object of class " + object->Name();
    // Relies on a value that is none of the kinds tested above being an array; a further kind of
    // Value would need its own branch before this line.
    return "an array of " + value.AsArray()->ElementType().ToString();
}

} // namespace quorvel::Saving::Nrbf
