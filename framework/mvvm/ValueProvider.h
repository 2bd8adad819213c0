// ValueProvider<T>: an authored field that is either a constant (`Value` mode) or a handle to a property
// (`Property` mode), read and written the same way. IValueProvider is what binding sees of it.
//
// File form: {"_mode": "Value", "_value": 3} or {"_mode": "Property", "_property": "data/M.asset.json#X"}.
// A provider neither authored nor built from a value is in Property mode without handle.
#pragma once

#include "engine/core/Boxed.h"
#include "engine/core/Errors.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/IDataModelProperty.h"
#include "framework/mvvm/MemberValueTraits.h"
#include "framework/mvvm/Property.h"

#include <string>
#include <utility>

namespace quorvel::MVVM::Runtime {

enum class ValueProviderMode { Property = 0, Value = 1 };

class IValueProvider {
public:
    virtual ~IValueProvider() = default;
    virtual bool InPropertyMode() const = 0;
    // The handle used in Property mode.
    virtual Property<>& PropertyHandle() = 0;
};

namespace detail {
[[noreturn]] void ThrowProviderMode(ValueProviderMode mode);
[[noreturn]] void ThrowProviderSubscription();
} // namespace detail

template <class T> class ValueProvider final : public virtual IDataModelProperty<T>, public IValueProvider {
    QV_REFLECT();

public:
    using Mode = ValueProviderMode;
    using Param = ParamOf<T>;
    using Traits = MemberValueTraits<T>;
    using ValueChangedList = typename IReadOnlyProperty<T>::ValueChangedList;
    using VoidValueChangedList = IDataModelProperty<>::VoidValueChangedList;

    ValueProvider() { (void)declared_; }
    // Value mode with that constant.
    ValueProvider(T value) : ValueProvider() {
        _mode = Mode::Value;
        _value = std::move(value);
    }
    // Property mode with the handle.
    explicit ValueProvider(Property<T> property) : ValueProvider() { _property = std::move(property); }
    ValueProvider(const ValueProvider&) = default;
    ValueProvider& operator=(const ValueProvider&) = default;

    Mode GetMode() const { return _mode; }

    // The constant in Value mode, the handle's value in Property mode; another mode is an
    // engine::NotSupportedException.
    const T& Value() const override {
        switch (_mode) {
        case Mode::Value:
            return _value;
        case Mode::Property:
            return _property.Value();
        }
        detail::ThrowProviderMode(_mode);
    }
    const T& GetValue() const override { return Value(); }
    operator T() const { return Value(); }

    // Value mode stores the constant (nobody is notified); Property mode writes the handle (equality
    // test and notification).
    void SetValue(Param value) override {
        switch (_mode) {
        case Mode::Value:
            _value = value;
            return;
        case Mode::Property:
            _property.SetValue(value);
            return;
        }
        detail::ThrowProviderMode(_mode);
    }
    // Value mode stores the constant; Property mode stores into the property without notifying.
    void SetValueWithoutNotify(Param value) override {
        if (_mode == Mode::Property) {
            _property.SetValueWithoutNotify(value);
            return;
        }
        _value = value;
    }

    engine::Boxed ObjectValue() const override { return Traits::Box(Value()); }
    void SetObjectValue(const engine::Boxed& value) override { SetValue(Traits::Unbox(value)); }

    // Forwarded to the handle in Property mode; a constant cannot be subscribed to
    // (engine::NotSupportedException).
    ValueChangedList& ValueChanged() override { return PropertyOrThrow().ValueChanged(); }
    VoidValueChangedList& VoidValueChanged() override { return PropertyOrThrow().VoidValueChanged(); }
    void InvokeUpdate() override { PropertyOrThrow().InvokeUpdate(); }

    bool InPropertyMode() const override { return _mode == Mode::Property; }
    Property<>& PropertyHandle() override { return _property; }
    Property<T>& TypedPropertyHandle() { return _property; }

    static void QvDeclare(engine::TypeBuilder<ValueProvider>& builder) {
        builder.Name("quorvel.MVVM.Runtime.ValueProvider<" + Traits::TypeName() + ">")
            .Module("quorvel.MVVM.Runtime")
            .template Interface<IValueProvider>()
            .Field("_mode", &ValueProvider::_mode)
            .Field("_property", &ValueProvider::_property)
            .Field("_value", &ValueProvider::_value);
    }

private:
    Property<T>& PropertyOrThrow() {
        if (_mode != Mode::Property) {
            detail::ThrowProviderSubscription();
        }
        return _property;
    }

    static inline const bool declared_ = (engine::EnsureDeclared<ValueProvider<T>>(), true);

    Mode _mode = Mode::Property;
    Property<T> _property;
    T _value{};
};

} // namespace quorvel::MVVM::Runtime
