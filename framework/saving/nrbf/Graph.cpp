// Values, objects and the graph that owns them.
#include "framework/saving/nrbf/Graph.h"

#include "framework/saving/nrbf/NrbfError.h"

namespace quorvel::Saving::Nrbf {

// Null and primitive values both give nullptr, so the typed accessors below need just one check.
Object* Value::AsObject() const {
    const auto* object = std::get_if<Object*>(&data_);
    return object ? *object : nullptr;
}

// The kind tag is set by each subclass constructor, which is what makes the static_cast valid
// without RTTI.
StringObject* Value::AsString() const {
    Object* object = AsObject();
    return object && object->Kind() == ObjectKind::String ? static_cast<StringObject*>(object) : nullptr;
}

ClassObject* Value::AsClass() const {
    Object* object = AsObject();
    return object && object->Kind() == ObjectKind::Class ? static_cast<ClassObject*>(object) : nullptr;
}

ArrayObject* Value::AsArray() const {
    Object* object = AsObject();
    return object && object->Kind() == ObjectKind::Array ? static_cast<ArrayObject*>(object) : nullptr;
}

// Two separate string objects with the same text are unequal, because the variant compares their
// addresses; two nulls are equal.
bool Value::operator==(const Value& other) const {
    return data_ == other.data_;
}

// These factories leave the fields a kind does not use at their defaults. Equality compares all
// four fields, so a stray value in one would make equal types differ.
MemberType MemberType::ForPrimitive(PrimitiveType type) {
    return {BinaryType::Primitive, type, {}, {}};
}
MemberType MemberType::ForString() {
    return {BinaryType::String, PrimitiveType::Null, {}, {}};
}
MemberType MemberType::ForObject() {
    return {BinaryType::Object, PrimitiveType::Null, {}, {}};
}
MemberType MemberType::ForSystemClass(std::string className) {
    return {BinaryType::SystemClass, PrimitiveType::Null, std::move(className), {}};
}
MemberType MemberType::ForClass(std::string className, std::string library) {
    return {BinaryType::Class, PrimitiveType::Null, std::move(className), std::move(library)};
}
MemberType MemberType::ForObjectArray() {
    return {BinaryType::ObjectArray, PrimitiveType::Null, {}, {}};
}
MemberType MemberType::ForStringArray() {
    return {BinaryType::StringArray, PrimitiveType::Null, {}, {}};
}
MemberType MemberType::ForPrimitiveArray(PrimitiveType type) {
    return {BinaryType::PrimitiveArray, type, {}, {}};
}

std::string MemberType::ToString() const {
    switch (binaryType) {
    case BinaryType::Primitive:
        // The qualifier is needed: inside the member function, the plain name would find
        // MemberType::ToString and hide the free functions.
        return Nrbf::ToString(primitiveType);
    case BinaryType::PrimitiveArray:
        return Nrbf::ToString(primitiveType) + "[]";
    case BinaryType::SystemClass:
        return "SystemClass " + className;
    case BinaryType::Class:
        return "Class " + className + " (" + library + ")";
    default:
        return Nrbf::ToString(binaryType);
    }
}

// Starts with a layout of its own and no members, so Add can extend it in place.
ClassObject::ClassObject(std::string name, std::string library)
    : Object(ObjectKind::Class),
      owned_(std::make_shared<ClassLayout>(ClassLayout{std::move(name), std::move(library), true, {}})) {
    layout_ = owned_;
}

// Shares the given layout and leaves owned_ empty, so the first layout change makes a copy. Each
// member starts out with a null value.
ClassObject::ClassObject(std::shared_ptr<const ClassLayout> layout)
    : Object(ObjectKind::Class), layout_(std::move(layout)) {
    if (!layout_)
        throw NrbfError("class object without a layout");
    values_.resize(layout_->members.size());
}

// Comparing first avoids copying a shared layout when nothing changes.
void ClassObject::SetHasMemberTypes(bool hasTypes) {
    if (layout_->hasMemberTypes != hasTypes)
        OwnLayout().hasMemberTypes = hasTypes;
}

// A linear search in declaration order; with duplicate names the first one wins.
std::optional<std::size_t> ClassObject::IndexOf(std::string_view name) const {
    const auto& members = layout_->members;
    for (std::size_t i = 0; i < members.size(); ++i)
        if (members[i].name == name)
            return i;
    return std::nullopt;
}

// The reference points into values_, so a later Add may invalidate it.
const Value& ClassObject::Get(std::string_view name) const {
    if (auto index = IndexOf(name))
        return values_[*index];
    throw NrbfError("class " + Name() + " has no member '" + std::string(name) + "'");
}

void ClassObject::Set(std::string_view name, Value value) {
    if (auto index = IndexOf(name)) {
        values_[*index] = std::move(value);
        return;
    }
    throw NrbfError("class " + Name() + " has no member '" + std::string(name) + "'");
}

// Both vectors must grow together, since a member and its value are matched by index and
// MemberCount counts the values.
ClassObject& ClassObject::Add(std::string name, MemberType type, Value value) {
    OwnLayout().members.push_back({std::move(name), std::move(type)});
    values_.push_back(std::move(value));
    return *this;
}

ClassLayout& ClassObject::OwnLayout() {
    // Copy on write: a layout shared with other objects (ClassWithId) or held elsewhere stays as it was.
    // owned_ and layout_ are two of the owners of an own layout.
    if (!owned_ || owned_.use_count() > 2) {
        // The copy is made from layout_ before layout_ is switched, so the old members carry over.
        // Afterwards the two pointers are the only owners, and further changes happen in place
        // until someone else takes the layout.
        owned_ = std::make_shared<ClassLayout>(*layout_);
        layout_ = owned_;
    }
    return *owned_;
}

ArrayObject::ArrayObject(MemberType elementType, BinaryArrayType shape, std::int32_t lowerBound)
    : Object(ObjectKind::Array), elementType_(std::move(elementType)), shape_(shape),
      lowerBound_(lowerBound) {}

// The reference is taken before the pointer is moved into the list. It stays valid as the list
// grows, because only the owning pointers move, not the objects.
StringObject& Graph::AddString(std::string text) {
    auto object = std::make_unique<StringObject>(std::move(text));
    auto& result = *object;
    objects_.push_back(std::move(object));
    return result;
}

ClassObject& Graph::AddClass(std::string name, std::string library) {
    auto object = std::make_unique<ClassObject>(std::move(name), std::move(library));
    auto& result = *object;
    objects_.push_back(std::move(object));
    return result;
}

// A null layout throws in the ClassObject constructor, before the object list is touched.
ClassObject& Graph::AddClass(std::shared_ptr<const ClassLayout> layout) {
    auto object = std::make_unique<ClassObject>(std::move(layout));
    auto& result = *object;
    objects_.push_back(std::move(object));
    return result;
}

ArrayObject& Graph::AddArray(MemberType elementType, BinaryArrayType shape, std::int32_t lowerBound) {
    auto object = std::make_unique<ArrayObject>(std::move(elementType), shape, lowerBound);
    auto& result = *object;
    objects_.push_back(std::move(object));
    return result;
}

} // namespace quorvel::Saving::Nrbf
