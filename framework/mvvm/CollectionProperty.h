// Collection property handles: CollectionProperty<> (a property handle marked as a collection) and
// CollectionProperty<T>, which points at a DataModelCollectionProperty<T> and forwards every value, list
// and notification operation to it.
#pragma once

#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/DataModelCollectionProperty.h"
#include "framework/mvvm/FieldsValidation.h"
#include "framework/mvvm/IDataModelProperty.h"
#include "framework/mvvm/MemberList.h"
#include "framework/mvvm/MemberValueTraits.h"
#include "framework/mvvm/Property.h"

#include <memory>
#include <span>
#include <vector>

namespace quorvel::MVVM::Runtime {

// Gives fields a handle to a collection member: the untyped form is a common base and marker, and
// the typed form fetches its member anew for each call and forwards to it, so it keeps no list of
// its own. Accepts and the check after loading hold the rule that the stored member has the
// matching collection class. The unchecked casts in TypedMember and Typed rest on that rule.
// Constructing a typed handle also ties in the registration of its class with the type registry.
template <class T = void> class CollectionProperty;

template <>
class CollectionProperty<void> : public Property<>, public virtual IDataModelCollectionProperty<> {
public:
    using Property<>::Property;
    CollectionProperty() = default;
};

template <class T>
class CollectionProperty final : public CollectionProperty<>, public virtual IDataModelCollectionProperty<T> {
public:
    using List = std::vector<T>;
    using ItemParam = ParamOf<T>;
    using MemberType = DataModelCollectionProperty<T>;
    using ValueChangedList = typename IReadOnlyProperty<List>::ValueChangedList;
    using ItemList = typename IDataModelCollectionProperty<T>::ItemList;

    // A static data member of a class template is instantiated only when it is used. Naming
    // declared_ here makes its initializer, and with it the type declaration, part of every
    // program that constructs a handle for this T.
    CollectionProperty() { (void)declared_; }
    // Delegates to the default constructor so that declared_ is used on this path as well.
    explicit CollectionProperty(DataModelCollectionProperty<T>* member) : CollectionProperty() {
        SetMemberObject(member);
    }
    CollectionProperty(const CollectionProperty&) = default;
    CollectionProperty& operator=(const CollectionProperty&) = default;

    const List& Value() const override { return Typed().Value(); }
    const List& GetValue() const override { return Typed().Value(); }
    // The shared pointer keeps the list object alive for as long as the caller holds it, whereas
    // Value and GetValue give out a plain reference.
    std::shared_ptr<const List> LiveList() const { return Typed().LiveList(); }
    void SetValue(const List& values) override { Typed().SetValue(values); }
    void SetValueWithoutNotify(const List& values) override { Typed().SetValueWithoutNotify(values); }
    ValueChangedList& ValueChanged() override { return Typed().ValueChanged(); }
    ItemList& ItemAdded() override { return Typed().ItemAdded(); }
    ItemList& ItemRemoved() override { return Typed().ItemRemoved(); }

    T Item(int index) const override { return Typed().Item(index); }
    void SetItem(int index, ItemParam value) override { Typed().SetItem(index, value); }
    int IndexOf(ItemParam item) const override { return Typed().IndexOf(item); }
    void Insert(int index, ItemParam item) override { Typed().Insert(index, item); }
    void RemoveAt(int index) override { Typed().RemoveAt(index); }
    int Count() const override { return Typed().Count(); }
    bool IsReadOnly() const override { return Typed().IsReadOnly(); }
    void Add(ItemParam item) override { Typed().Add(item); }
    void Clear() override { Typed().Clear(); }
    bool Contains(ItemParam item) const override { return Typed().Contains(item); }
    void CopyTo(std::span<T> array, int arrayIndex) const override { Typed().CopyTo(array, arrayIndex); }
    bool Remove(ItemParam item) override { return Typed().Remove(item); }
    ListEnumerator<T> begin() const override { return Typed().begin(); }
    // The end marker has a different type from begin's enumerator, which range-based for permits
    // since C++17.
    ListEnd end() const { return {}; }

    // The typed member, or null.
    DataModelCollectionProperty<T>* TypedMember() const {
        // Casting a null pointer gives null, so an unassigned handle can be tested here without
        // going through Checked().
        return static_cast<DataModelCollectionProperty<T>*>(_property.Get());
    }

    // The cast tests collection and element type at once: with T = int, both a plain int property
    // and a DataModelCollectionProperty<float> are refused, while a class derived from
    // DataModelCollectionProperty<int> passes.
    bool Accepts(const DataModelProperty<>& member) const override {
        return dynamic_cast<const DataModelCollectionProperty<T>*>(&member) != nullptr;
    }

    // The load-time type check.
    void OnAfterDeserialize() override {
        FieldsValidation::Validate(_property, ValueType::Of<T>(),
                                   &FieldsValidation::IsCollectionPropertyValid);
        // The member is read after Validate has run, not before. One of the wrong class is
        // reported and the handle emptied, since Typed() would otherwise cast it to a class it
        // does not have; an empty handle is left alone.
        if (DataModelProperty<>* member = _property.Get(); member != nullptr && !Accepts(*member)) {
            FieldsValidation::Reject(*member, ValueType::Of<T>());
            _property.Reset();
        }
    }

    static void QvDeclare(engine::TypeBuilder<CollectionProperty>& builder) {
        builder.Name("quorvel.MVVM.Runtime.CollectionProperty<" + MemberValueTraits<T>::TypeName() + ">")
            .Module("quorvel.MVVM.Runtime")
            .template Base<CollectionProperty<>>();
    }

private:
    // Only a DataModelCollectionProperty<T> is ever admitted (see Property<T>).
    DataModelCollectionProperty<T>& Typed() const {
        return static_cast<DataModelCollectionProperty<T>&>(Checked());
    }

    // The comma expression calls EnsureDeclared for its effect and yields true; the flag's value
    // carries no information.
    static inline const bool declared_ = (engine::EnsureDeclared<CollectionProperty<T>>(), true);
};

} // namespace quorvel::MVVM::Runtime
