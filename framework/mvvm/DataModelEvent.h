// Event members: DataModelEvent<> (listeners without payload), DataModelEvent<T> (typed listeners, which
// hear a typed invocation before the listeners without payload do) and DataModelEventPreset<T> (an event
// whose invocation without payload sends an authored preset). Events hold no state and never save.
#pragma once

#include "engine/core/Boxed.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Errors.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/DataModelMember.h"
#include "framework/mvvm/IDataModelEvent.h"
#include "framework/mvvm/MemberValueTraits.h"

namespace quorvel::MVVM::Runtime {

template <class T = void> class DataModelEvent;

template <> class DataModelEvent<void> : public DataModelMember, public virtual IDataModelEvent<> {
    QV_REFLECT();

public:
    VoidList& Invoked() override { return _invoked; }
    // Calls every Invoked callback in order.
    void Invoke() override { _invoked.Invoke(); }

    // Events have no state: they never save, and asking for their state is an
    // engine::NotSupportedException; a state written to them is ignored.
    bool SaveState() const override { return false; }
    engine::Boxed State() const override;
    void SetState(const engine::Boxed& state) override;
    engine::Boxed DefaultState() const override;

protected:
    DataModelEvent() = default;

    VoidList _invoked;
};

template <class T> class DataModelEvent : public DataModelEvent<>, public virtual IDataModelEvent<T> {
    QV_REFLECT();

public:
    using Param = ParamOf<T>;
    using GenericCallback = typename IDataModelEvent<T>::GenericCallback;
    using GenericList = typename IDataModelEvent<T>::GenericList;

    ValueType GetGenericType() const override { return ValueType::Of<T>(); }
    GenericList& GenericInvoked() override { return _genericInvoked; }

    // Without payload only the listeners without payload run (presets send their preset instead).
    using DataModelEvent<>::Invoke;
    // The typed listeners with the payload, then the listeners without payload.
    void Invoke(Param invokeData) override {
        _genericInvoked.Invoke(invokeData);
        this->_invoked.Invoke();
    }

    static void QvDeclare(engine::TypeBuilder<DataModelEvent>& builder) {
        builder.Name("quorvel.MVVM.Runtime.DataModelEvent<" + MemberValueTraits<T>::TypeName() + ">")
            .Module("quorvel.MVVM.Runtime")
            .template Base<DataModelEvent<>>()
            .Abstract();
    }

protected:
    DataModelEvent() { (void)declared_; }

private:
    static inline const bool declared_ = (engine::EnsureDeclared<DataModelEvent<T>>(), true);

    GenericList _genericInvoked;
};

template <class T> class DataModelEventPreset : public DataModelEvent<T> {
    QV_REFLECT();

public:
    using Param = ParamOf<T>;

    using DataModelEvent<T>::Invoke;
    // Invokes with the preset: the typed listeners receive it, then the listeners without payload run.
    void Invoke() override {
        const T payload = preset;
        this->Invoke(static_cast<Param>(payload));
    }

    const T& Preset() const { return preset; }
    void SetPreset(Param value) { preset = value; }

    static void QvDeclare(engine::TypeBuilder<DataModelEventPreset>& builder) {
        engine::EnsureDeclared<DataModelEvent<T>>();
        builder.Name("quorvel.MVVM.Runtime.DataModelEventPreset<" + MemberValueTraits<T>::TypeName() + ">")
            .Module("quorvel.MVVM.Runtime")
            .template Base<DataModelEvent<T>>()
            .Abstract()
            .Field("preset", &DataModelEventPreset::preset);
    }

protected:
    DataModelEventPreset() { (void)declared_; }

private:
    static inline const bool declared_ = (engine::EnsureDeclared<DataModelEventPreset<T>>(), true);

    T preset{};
};

} // namespace quorvel::MVVM::Runtime
