// LocalProperty<T>: a stand-alone observable value with the contract of a property member (equality
// test before every write; void callbacks, then (old, new)). Not a member, not a handle, never saved.
#pragma once

#include "engine/core/Boxed.h"
#include "framework/mvvm/IDataModelProperty.h"
#include "framework/mvvm/MemberValueTraits.h"

#include <type_traits>
#include <utility>

namespace quorvel::MVVM::Runtime {

// Stores one value with two callback lists and notifies them when the value changes.
// SetObjectValue unboxes and goes through SetValue, which tests equality, stores and then calls
// Notify. InvokeUpdate calls Notify without a change, while SetValueWithoutNotify stores and calls
// nothing.
template <class T> class LocalProperty final : public virtual IDataModelProperty<T> {
public:
    using Param = ParamOf<T>;
    using Traits = MemberValueTraits<T>;
    using ValueChangedCallback = typename IReadOnlyProperty<T>::ValueChangedCallback;
    using ValueChangedList = typename IReadOnlyProperty<T>::ValueChangedList;
    using VoidValueChangedList = IDataModelProperty<>::VoidValueChangedList;

    // The default value of T.
    LocalProperty() = default;
    explicit LocalProperty(T value) : _value(std::move(value)) {}
    // Subscribes the callback to ValueChanged.
    explicit LocalProperty(const ValueChangedCallback& valueChanged) { _valueChanged.Add(valueChanged); }
    LocalProperty(const LocalProperty&) = delete;
    LocalProperty& operator=(const LocalProperty&) = delete;

    // The reference is to the stored value itself, so a later write shows through it.
    const T& Value() const override { return _value; }
    const T& GetValue() const override { return _value; }
    operator T() const { return _value; }

    void SetValue(Param value) override {
        if (Traits::Equals(_value, value)) {
            return;
        }
        // The new value is in place before Notify runs: writing 5 over 3 passes (3, 5), and a
        // callback reading Value() sees 5.
        T old = std::move(_value);
        _value = value;
        Notify(old);
    }
    void SetValueWithoutNotify(Param value) override { _value = value; }
    void InvokeUpdate() override {
        // A copy, because a callback may write _value while later callbacks still receive this as
        // the old value.
        const T current = _value;
        Notify(current);
    }

    engine::Boxed ObjectValue() const override { return Traits::Box(_value); }
    void SetObjectValue(const engine::Boxed& value) override { SetValue(Traits::Unbox(value)); }

    ValueChangedList& ValueChanged() override { return _valueChanged; }
    VoidValueChangedList& VoidValueChanged() override { return _voidValueChanged; }

private:
    void Notify(Param old) {
        // A void callback may write again before the typed ones run. If 1 becomes 2 and it sets 3,
        // the nested write sends (2, 3) first, then this call sends (1, 3).
        _voidValueChanged.Invoke();
        if constexpr (std::is_same_v<Param, T>) {
            _valueChanged.Invoke(old, _value);
        } else {
            const auto snapshot = _valueChanged.TakeSnapshot();
            if (!snapshot) {
                return;
            }
            // Param is a reference here, so passing _value itself would let one callback's write
            // change what the next receives. The copy is skipped when there is no snapshot.
            const T current = _value;
            for (const ValueChangedCallback& callback : *snapshot) {
                callback(old, current);
            }
        }
    }

    T _value{};
    ValueChangedList _valueChanged;
    VoidValueChangedList _voidValueChanged;
};

} // namespace quorvel::MVVM::Runtime
