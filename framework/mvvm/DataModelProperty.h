// Property members: DataModelProperty<> (any member with a value: the untyped side and the
// notification without arguments), GenericDataModelProperty<T> (the value type, its equality and the
// authored save switch; also the base of collection members, whose T is the item type) and
// DataModelProperty<T> (one value of type T).
//
// A write of a value equal to the current one does nothing. Otherwise the value is stored and the change
// notification runs: every VoidValueChanged callback, then every ValueChanged callback with (old, new),
// each list as it was when its walk began. A callback that throws stops the notification; the value
// stays stored.
#pragma once

#include "engine/core/Boxed.h"
#include "engine/core/CallbackList.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/DataModelMember.h"
#include "framework/mvvm/IDataModelProperty.h"
#include "framework/mvvm/MemberValueTraits.h"

#include <cstddef>
#include <string>
#include <utility>

namespace quorvel::MVVM::Runtime {

template <class T = void> class DataModelProperty;

template <> class DataModelProperty<void> : public DataModelMember, public virtual IDataModelProperty<> {
    QV_REFLECT();

public:
    VoidValueChangedList& VoidValueChanged() override { return _voidValueChanged; }
    // Whether the value type is one that saves (never a reference to an engine object).
    virtual bool ValueTypeIsValidForSaving() const = 0;

protected:
    DataModelProperty() = default;

    VoidValueChangedList _voidValueChanged;
};

template <class T> class GenericDataModelProperty : public DataModelProperty<> {
    QV_REFLECT();

public:
    using Traits = MemberValueTraits<T>;

    // The equality tested before every notification; one shared instance per T.
    class EqualityComparer {
    public:
        static const EqualityComparer& Default() {
            static const EqualityComparer instance;
            return instance;
        }
        bool Equals(const T& x, const T& y) const { return Traits::Equals(x, y); }
        std::size_t GetHashCode(const T& value) const { return Traits::Hash(value); }
    };

    ValueType GetGenericType() const override { return ValueType::Of<T>(); }
    bool ValueTypeIsValidForSaving() const override { return CanSaveValue<T>::value; }
    bool SaveState() const override { return _saveState && ValueTypeIsValidForSaving(); }

    engine::Boxed ObjectValue() const override { return this->State(); }
    void SetObjectValue(const engine::Boxed& value) override { this->SetState(value); }

    // The authored switch behind SaveState.
    bool SaveStateEnabled() const { return _saveState; }
    void SetSaveStateEnabled(bool save) { _saveState = save; }

    static void QvDeclare(engine::TypeBuilder<GenericDataModelProperty>& builder) {
        builder.Name("quorvel.MVVM.Runtime.GenericDataModelProperty<" + Traits::TypeName() + ">")
            .Module("quorvel.MVVM.Runtime")
            .template Base<DataModelProperty<>>()
            .Abstract()
            .Field("_saveState", &GenericDataModelProperty::_saveState);
    }

protected:
    GenericDataModelProperty() = default;

    bool _saveState = false;
};

template <class T>
class DataModelProperty : public GenericDataModelProperty<T>, public virtual IDataModelProperty<T> {
    QV_REFLECT();

public:
    using Param = ParamOf<T>;
    using Traits = MemberValueTraits<T>;
    using Comparer = typename GenericDataModelProperty<T>::EqualityComparer;
    using ValueChangedCallback = typename IReadOnlyProperty<T>::ValueChangedCallback;
    using ValueChangedList = typename IReadOnlyProperty<T>::ValueChangedList;

    const T& Value() const override { return _value; }
    const T& GetValue() const override { return _value; }
    void SetValue(Param value) override { Write(value); }
    void SetValueWithoutNotify(Param value) override { _value = value; }
    ValueChangedList& ValueChanged() override { return _valueChanged; }
    void InvokeUpdate() override {
        if constexpr (std::is_same_v<Param, T>) {
            Notify(_value);
        } else {
            const T current = _value;
            Notify(current);
        }
    }

    // The value as an untyped object; a write must hold a T (none for types that accept none) and goes
    // through SetValue. Another type is an engine::InvalidCastException and stores nothing.
    engine::Boxed State() const override { return Traits::Box(_value); }
    void SetState(const engine::Boxed& state) override { Write(Traits::Unbox(state)); }
    engine::Boxed DefaultState() const override { return Traits::Box(_defaultValue); }

    const T& DefaultValue() const { return _defaultValue; }
    void SetDefaultValue(Param value) { _defaultValue = value; }

    // SetValue without the virtual call (what handles use).
    void Write(Param value) {
        if (Comparer::Default().Equals(_value, value)) {
            return;
        }
        T old = std::move(_value);
        _value = value;
        Notify(old);
    }

    static void QvDeclare(engine::TypeBuilder<DataModelProperty>& builder) {
        engine::EnsureDeclared<GenericDataModelProperty<T>>();
        builder.Name("quorvel.MVVM.Runtime.DataModelProperty<" + Traits::TypeName() + ">")
            .Module("quorvel.MVVM.Runtime")
            .template Base<GenericDataModelProperty<T>>()
            .Abstract()
            .Field("_value", &DataModelProperty::_value)
            .Field("_defaultValue", &DataModelProperty::_defaultValue);
    }

protected:
    DataModelProperty() { (void)declared_; }

private:
    // Void callbacks first, then (old, current). The current value is passed as it is now; for values
    // passed by reference a copy is taken, so a callback that writes again does not change what the
    // later callbacks of this notification receive.
    void Notify(Param old) {
        this->_voidValueChanged.Invoke();
        if constexpr (std::is_same_v<Param, T>) {
            _valueChanged.Invoke(old, _value);
        } else {
            const auto snapshot = _valueChanged.TakeSnapshot();
            if (!snapshot) {
                return;
            }
            const T current = _value;
            for (const ValueChangedCallback& callback : *snapshot) {
                callback(old, current);
            }
        }
    }

    static inline const bool declared_ = (engine::EnsureDeclared<DataModelProperty<T>>(), true);

    T _value{};
    T _defaultValue{};
    ValueChangedList _valueChanged;
};

} // namespace quorvel::MVVM::Runtime
