// In-memory model of one serialized object graph: values, string/class/array objects and the graph that
// owns them. Objects keep their identity: a value refers to an object, so one object referred to twice
// stays one object, and cycles are allowed.
#pragma once

#include "framework/saving/nrbf/Enumerations.h"
#include "framework/saving/nrbf/Primitive.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvel::Saving::Nrbf {

class Object;
class StringObject;
class ClassObject;
class ArrayObject;

// The content of a member or array slot: null, a primitive, or a reference to an object of the graph.
class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(Primitive primitive) : data_(std::move(primitive)) {}
    template <class T>
    requires Primitive::kIsAlternative<T> Value(T primitive) : data_(Primitive(primitive)) {}
    // Refers to the object; the graph that owns it must outlive the value.
    Value(Object& object) : data_(&object) {}
    // Null for nullptr.
    static Value Of(Object* object) { return object ? Value(*object) : Value(); }

    bool IsNull() const { return data_.index() == 0; }
    bool IsPrimitive() const { return data_.index() == 1; }
    bool IsObject() const { return data_.index() == 2; }

    const Primitive* AsPrimitive() const { return std::get_if<Primitive>(&data_); }
    Object* AsObject() const;
    StringObject* AsString() const;
    ClassObject* AsClass() const;
    ArrayObject* AsArray() const;

    // Primitives by type and bits, objects by identity.
    bool operator==(const Value& other) const;

private:
    std::variant<std::monostate, Primitive, Object*> data_;
};

enum class ObjectKind { String, Class, Array };

class Object {
public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectKind Kind() const { return kind_; }

protected:
    explicit Object(ObjectKind kind) : kind_(kind) {}

private:
    ObjectKind kind_;
};

class StringObject final : public Object {
public:
    explicit StringObject(std::string text) : Object(ObjectKind::String), text_(std::move(text)) {}

    // UTF-8, as stored in the stream.
    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
};

// The declared type of a member or of array elements, as the member type info records it.
struct MemberType {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitiveType = PrimitiveType::Null; // for Primitive and PrimitiveArray
    std::string className;                             // for SystemClass and Class
    std::string library;                               // for Class: the library's full name

    static MemberType ForPrimitive(PrimitiveType type);
    static MemberType ForString();
    static MemberType ForObject();
    static MemberType ForSystemClass(std::string className);
    static MemberType ForClass(std::string className, std::string library);
    static MemberType ForObjectArray();
    static MemberType ForStringArray();
    static MemberType ForPrimitiveArray(PrimitiveType type);

    // Class and SystemClass slots: a value-type object in them is written inline.
    bool IsClassSlot() const {
        return binaryType == BinaryType::Class || binaryType == BinaryType::SystemClass;
    }
    // "Int32", "String", "Class Foo (Lib)", for messages.
    std::string ToString() const;
    bool operator==(const MemberType&) const = default;
};

struct MemberInfo {
    std::string name;
    MemberType type;
    bool operator==(const MemberInfo&) const = default;
};

// What a class record declares: the class, its library and its members. Objects read through ClassWithId
// share the layout of the record they point at.
struct ClassLayout {
    std::string name;
    std::string library;        // empty for the runtime's own (system) classes
    bool hasMemberTypes = true; // false: written without member types (values are all records)
    std::vector<MemberInfo> members;
    bool operator==(const ClassLayout&) const = default;
};

class ClassObject final : public Object {
public:
    ClassObject(std::string name, std::string library);
    explicit ClassObject(std::shared_ptr<const ClassLayout> layout);

    const std::string& Name() const { return layout_->name; }
    // The library's full name; empty for a system class.
    const std::string& Library() const { return layout_->library; }
    bool IsSystemClass() const { return layout_->library.empty(); }

    // A value type (struct) is written inline in slots typed with its class, and by reference in object
    // slots (boxed). The reader marks every object it found inline.
    bool IsValueType() const { return valueType_; }
    void SetValueType(bool valueType) { valueType_ = valueType; }

    bool HasMemberTypes() const { return layout_->hasMemberTypes; }
    void SetHasMemberTypes(bool hasTypes);

    std::size_t MemberCount() const { return values_.size(); }
    const MemberInfo& MemberAt(std::size_t index) const { return layout_->members.at(index); }
    const Value& ValueAt(std::size_t index) const { return values_.at(index); }
    void SetValueAt(std::size_t index, Value value) { values_.at(index) = std::move(value); }
    std::optional<std::size_t> IndexOf(std::string_view name) const;
    bool Has(std::string_view name) const { return IndexOf(name).has_value(); }
    // NrbfError naming the class when it has no such member.
    const Value& Get(std::string_view name) const;
    void Set(std::string_view name, Value value);

    // Appends a member; returns *this so that members can be chained.
    ClassObject& Add(std::string name, MemberType type, Value value = {});

    const std::shared_ptr<const ClassLayout>& Layout() const { return layout_; }

private:
    ClassLayout& OwnLayout();

    std::shared_ptr<const ClassLayout> layout_;
    std::shared_ptr<ClassLayout> owned_; // layout_ when this object made it and may change it in place
    std::vector<Value> values_;
    bool valueType_ = false;
};

// A single-dimension array. Written as ArraySinglePrimitive / ArraySingleString / ArraySingleObject when it
// is a Single array of primitives / strings / objects starting at 0, as BinaryArray otherwise.
class ArrayObject final : public Object {
public:
    explicit ArrayObject(MemberType elementType, BinaryArrayType shape = BinaryArrayType::Single,
                         std::int32_t lowerBound = 0);

    const MemberType& ElementType() const { return elementType_; }
    BinaryArrayType Shape() const { return shape_; }
    std::int32_t LowerBound() const { return lowerBound_; }

    std::size_t Size() const { return elements_.size(); }
    const Value& At(std::size_t index) const { return elements_.at(index); }
    std::vector<Value>& Elements() { return elements_; }
    const std::vector<Value>& Elements() const { return elements_; }
    ArrayObject& Add(Value value) {
        elements_.push_back(std::move(value));
        return *this;
    }

private:
    MemberType elementType_;
    BinaryArrayType shape_;
    std::int32_t lowerBound_;
    std::vector<Value> elements_;
};

// Owns every object of one graph and names its root. Objects stay at their address for the graph's life.
class Graph {
public:
    Graph() = default;
    Graph(Graph&&) noexcept = default;
    Graph& operator=(Graph&&) noexcept = default;
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    StringObject& AddString(std::string text);
    // Library empty for a system class.
    ClassObject& AddClass(std::string name, std::string library = {});
    ClassObject& AddClass(std::shared_ptr<const ClassLayout> layout);
    ArrayObject& AddArray(MemberType elementType, BinaryArrayType shape = BinaryArrayType::Single,
                          std::int32_t lowerBound = 0);

    const Value& Root() const { return root_; }
    void SetRoot(Value root) { root_ = std::move(root); }

    std::size_t ObjectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<Object>>& Objects() const { return objects_; }

private:
    std::vector<std::unique_ptr<Object>> objects_;
    Value root_;
};

} // namespace quorvel::Saving::Nrbf
