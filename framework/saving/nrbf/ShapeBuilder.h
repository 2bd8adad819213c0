// Builds and reads the runtime shapes that save files hold: Dictionary<string, object>, List<T>, arrays of
// primitives, strings and objects, structs and arrays of them, laid out member for member as the reference
// runtime serializes them (a graph built here is written to the same bytes as the runtime's own).
#pragma once

#include "framework/saving/nrbf/Graph.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvel::Saving::Nrbf {

// The runtime's own library, named inside generic type names.
inline constexpr std::string_view kSystemLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

// "[System.Int32, mscorlib, Version=4.0.0.0, ...]": a system type as a generic type argument.
std::string SystemTypeArgument(std::string_view fullName);
// "System.Collections.Generic.List`1[[System.Int32, mscorlib, ...]]".
std::string ListClassName(std::string_view itemFullName);
extern const std::string kDictionaryClassName;   // Dictionary`2 of String to Object
extern const std::string kComparerClassName;     // GenericEqualityComparer`1 of String
extern const std::string kKeyValuePairClassName; // KeyValuePair`2 of String to Object

struct DictionaryEntry {
    std::string key;
    Value value;
};

class ShapeBuilder {
public:
    explicit ShapeBuilder(Graph& graph) : graph_(graph) {}

    Graph& Target() const { return graph_; }

    // A new string object each call, as strings built at run time are.
    StringObject& String(std::string text);
    // One object per text for this builder, as equal literals are.
    StringObject& Literal(const std::string& text);

    // T[] of a primitive type.
    ArrayObject& PrimitiveArray(PrimitiveType type, const std::vector<Primitive>& items);
    // string[]: each item null or a string object.
    ArrayObject& StringArray(const std::vector<Value>& items);
    // object[].
    ArrayObject& ObjectArray(const std::vector<Value>& items);
    // An array of a class or struct type (items null or objects of that class).
    ArrayObject& ClassArray(std::string className, std::string library, const std::vector<Value>& items);

    // List<T> filled by one Add per item: a backing array of capacity 4, 8, 16, ... padded with zeros;
    // every empty list of one item type shares one empty array.
    ClassObject& List(PrimitiveType itemType, const std::vector<Primitive>& items);
    // List<string>, items null or string objects.
    ClassObject& StringList(const std::vector<Value>& items);

    // Dictionary<string, object> filled by one Add per key, keys as literals. All dictionaries of a builder
    // share the one default comparer object, as the runtime's do.
    ClassObject& Dictionary(const std::vector<DictionaryEntry>& entries);

    // A class object, and a struct: a value type, written inline where a slot is typed with its class.
    // Library empty for system types. Members are added with ClassObject::Add.
    ClassObject& Class(std::string name, std::string library);
    ClassObject& Struct(std::string name, std::string library);

private:
    ArrayObject& EmptyArray(const std::string& key, MemberType elementType);
    ClassObject& MakeList(const std::string& itemFullName, MemberType itemsType, MemberType elementType,
                          std::vector<Value> items, std::size_t count, const Value& padding);

    Graph& graph_;
    std::unordered_map<std::string, StringObject*> literals_;
    std::map<std::string, ArrayObject*> emptyArrays_;
    ClassObject* comparer_ = nullptr;
};

// Readers: NrbfError naming what was found when the value has another shape.

bool IsDictionary(const Value& value);
// The entries of a Dictionary<string, ...>, in stored order.
std::vector<DictionaryEntry> ReadDictionary(const Value& value);
// The items of a List<T>: the first _size elements of its backing array.
std::vector<Value> ReadListItems(const Value& value);
// The items of a T[] or a List<T> of primitives of the given type.
std::vector<Primitive> ReadPrimitives(const Value& value, PrimitiveType type);
// The items of a string[] or a List<string>; nullopt for null items.
std::vector<std::optional<std::string>> ReadStrings(const Value& value);
// The text of a string value, nullopt for null.
std::optional<std::string> ReadString(const Value& value);
// "null", "Int32 5", "a string", "an object of class X", "an array of Int32", for messages.
std::string DescribeKind(const Value& value);

} // namespace quorvel::Saving::Nrbf
