// Event handles: Event<> points at any event member (listeners without payload, invocation without one,
// which sends the preset of a preset event) and Event<T> at a DataModelEvent<T> (typed listeners and
// invocation with a payload).
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/DataModelEvent.h"
#include "framework/mvvm/DataModelMemberReference.h"
#include "framework/mvvm/FieldsValidation.h"
#include "framework/mvvm/IDataModelEvent.h"
#include "framework/mvvm/MemberValueTraits.h"

namespace quorvel::MVVM::Runtime {

template <class T = void> class Event;

template <> class Event<void> : public DataModelMemberReference, public virtual IDataModelEvent<> {
public:
    using MemberKind = DataModelEvent<>;

    Event() = default;
    explicit Event(DataModelEvent<>* member) { SetMemberObject(member); }
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    IDataModelMember* Reference() const override { return _event.Get(); }
    void SetReference(IDataModelMember* member) override;
    DataModelEvent<>* Member() const { return _event.Get(); }

    VoidList& Invoked() override { return Checked().Invoked(); }
    // The member's own invocation without payload (a preset event sends its preset).
    void Invoke() override { Checked().Invoke(); }

    void OnAfterDeserialize() override {}

    virtual bool Accepts(const DataModelEvent<>& member) const;

    engine::Object* MemberObject() const { return _event.Get(); }
    bool SetMemberObject(engine::Object* target);
    void LoadMember(DataModelEvent<>* member) { _event = engine::Ref<DataModelEvent<>>(member); }

protected:
    // On the path of every read, write and invocation: kept inline (the compiler would otherwise call it
    // because of the throwing branch).
    [[gnu::always_inline]] DataModelEvent<>& Checked() const {
        DataModelEvent<>* member = _event.Get();
        if (member == nullptr) [[unlikely]] {
            ThrowNoMember();
        }
        return *member;
    }

    engine::Ref<DataModelEvent<>> _event;
};

template <class T> class Event final : public Event<>, public virtual IDataModelEvent<T> {
public:
    using Param = ParamOf<T>;
    using MemberType = DataModelEvent<T>;
    using GenericList = typename IDataModelEvent<T>::GenericList;

    Event() { (void)declared_; }
    explicit Event(DataModelEvent<T>* member) : Event() { SetMemberObject(member); }
    Event(const Event&) = default;
    Event& operator=(const Event&) = default;

    GenericList& GenericInvoked() override { return Typed().GenericInvoked(); }
    using Event<>::Invoke;
    void Invoke(Param invokeData) override { Typed().Invoke(invokeData); }

    DataModelEvent<T>* TypedMember() const { return static_cast<DataModelEvent<T>*>(_event.Get()); }

    bool Accepts(const DataModelEvent<>& member) const override {
        return dynamic_cast<const DataModelEvent<T>*>(&member) != nullptr;
    }

    // The load-time type check.
    void OnAfterDeserialize() override {
        FieldsValidation::Validate(_event, ValueType::Of<T>(), &FieldsValidation::IsEventValid);
        if (DataModelEvent<>* member = _event.Get(); member != nullptr && !Accepts(*member)) {
            FieldsValidation::Reject(*member, ValueType::Of<T>());
            _event.Reset();
        }
    }

    static void QvDeclare(engine::TypeBuilder<Event>& builder) {
        builder.Name("quorvel.MVVM.Runtime.Event<" + MemberValueTraits<T>::TypeName() + ">")
            .Module("quorvel.MVVM.Runtime")
            .template Base<Event<>>();
    }

private:
    // Only a DataModelEvent<T> is ever admitted (see Property<T>).
    DataModelEvent<T>& Typed() const { return static_cast<DataModelEvent<T>&>(Checked()); }

    static inline const bool declared_ = (engine::EnsureDeclared<Event<T>>(), true);
};

} // namespace quorvel::MVVM::Runtime
