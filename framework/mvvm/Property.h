// Property handles: Property<> points at any property member (the untyped side) and Property<T> at a
// DataModelProperty<T> (typed read, write and (old, new) subscription). Subscribing through a handle
// subscribes on its member; re-pointing the handle later leaves the subscription where it was.
//
// Using a handle that points at no member is an engine::NullReferenceException naming the handle type;
// code for which the member is optional asks HasReference() first.
#pragma once

#include "engine/core/Boxed.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/DataModelMemberReference.h"
#include "framework/mvvm/DataModelProperty.h"
#include "framework/mvvm/FieldsValidation.h"
#include "framework/mvvm/IDataModelProperty.h"
#include "framework/mvvm/MemberValueTraits.h"

namespace quorvel::MVVM::Runtime {

template <class T = void> class Property;

template <> class Property<void> : public DataModelMemberReference, public virtual IDataModelProperty<> {
public:
    using MemberKind = DataModelProperty<>;

    Property() = default;
    // Points at the member when the handle can hold it.
    explicit Property(DataModelProperty<>* member) { SetMemberObject(member); }
    Property(const Property&) = default;
    Property& operator=(const Property&) = default;

    IDataModelMember* Reference() const override { return _property.Get(); }
    void SetReference(IDataModelMember* member) override;
    // The member, or null.
    DataModelProperty<>* Member() const { return _property.Get(); }

    engine::Boxed ObjectValue() const override { return Checked().ObjectValue(); }
    void SetObjectValue(const engine::Boxed& value) override { Checked().SetObjectValue(value); }
    VoidValueChangedList& VoidValueChanged() override { return Checked().VoidValueChanged(); }
    void InvokeUpdate() override { Checked().InvokeUpdate(); }

    void OnAfterDeserialize() override {}

    // Whether this handle can point at `member` (any property member here; typed handles narrow it).
    virtual bool Accepts(const DataModelProperty<>& member) const;

    // For the field adapter and reference visiting.
    engine::Object* MemberObject() const { return _property.Get(); }
    bool SetMemberObject(engine::Object* target);
    void LoadMember(DataModelProperty<>* member) { _property = engine::Ref<DataModelProperty<>>(member); }

protected:
    // On the path of every read, write and invocation: kept inline (the compiler would otherwise call it
    // because of the throwing branch).
    [[gnu::always_inline]] DataModelProperty<>& Checked() const {
        DataModelProperty<>* member = _property.Get();
        if (member == nullptr) [[unlikely]] {
            ThrowNoMember();
        }
        return *member;
    }

    engine::Ref<DataModelProperty<>> _property;
};

template <class T> class Property final : public Property<>, public virtual IDataModelProperty<T> {
public:
    using Param = ParamOf<T>;
    using MemberType = DataModelProperty<T>;
    using ValueChangedCallback = typename IReadOnlyProperty<T>::ValueChangedCallback;
    using ValueChangedList = typename IReadOnlyProperty<T>::ValueChangedList;

    Property() { (void)declared_; }
    explicit Property(DataModelProperty<T>* member) : Property() { SetMemberObject(member); }
    Property(const Property&) = default;
    Property& operator=(const Property&) = default;

    const T& Value() const override { return Typed().Value(); }
    const T& GetValue() const override { return Typed().Value(); }
    void SetValue(Param value) override { Typed().Write(value); }
    void SetValueWithoutNotify(Param value) override { Typed().SetValueWithoutNotify(value); }
    ValueChangedList& ValueChanged() override { return Typed().ValueChanged(); }
    operator T() const { return Typed().Value(); }

    // The typed member, or null.
    DataModelProperty<T>* TypedMember() const { return static_cast<DataModelProperty<T>*>(_property.Get()); }

    bool Accepts(const DataModelProperty<>& member) const override {
        return dynamic_cast<const DataModelProperty<T>*>(&member) != nullptr;
    }

    // The load-time type check.
    void OnAfterDeserialize() override {
        FieldsValidation::Validate(_property, ValueType::Of<T>(), &FieldsValidation::IsPropertyValid);
        if (DataModelProperty<>* member = _property.Get(); member != nullptr && !Accepts(*member)) {
            FieldsValidation::Reject(*member, ValueType::Of<T>());
            _property.Reset();
        }
    }

    static void QvDeclare(engine::TypeBuilder<Property>& builder) {
        builder.Name("quorvel.MVVM.Runtime.Property<" + MemberValueTraits<T>::TypeName() + ">")
            .Module("quorvel.MVVM.Runtime")
            .template Base<Property<>>();
    }

private:
    // Every way in (construction, binding, loading, copying) admits only a DataModelProperty<T>, so the
    // member is one whenever it is set.
    DataModelProperty<T>& Typed() const { return static_cast<DataModelProperty<T>&>(Checked()); }

    static inline const bool declared_ = (engine::EnsureDeclared<Property<T>>(), true);
};

} // namespace quorvel::MVVM::Runtime
