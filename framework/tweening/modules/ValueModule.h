// ValueModule<T>: drives any value through caller-supplied functions: reads the start value with the
// getter at activation and writes lerper(start, target, progress) with the setter on every update.
#pragma once

#include "framework/tweening/modules/TweenModule.h"

#include <functional>
#include <utility>

namespace quorvel::Tweening::Runtime {

// Tweens a value that lives outside the module, reaching it only through three callables. Get
// stores them with the end value, OnActivate fixes both ends, and each update passes the lerper's
// result to the setter. T must be default-constructible and copyable.
template <class T> class ValueModule final : public TweenModule<ValueModule<T>> {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    using Lerper = std::function<T(const T& from, const T& to, float time)>;

    // All three functions start empty, and calling an empty std::function throws
    // std::bad_function_call, so they must be set before activation.
    ValueModule() = default;

    static ModulePtr<ValueModule> Get(Getter getter, Setter setter, Lerper lerper, T toValue) {
        ModulePtr<ValueModule> module = TweenModule<ValueModule<T>>::GetInstance();
        module->_getter = std::move(getter);
        module->_setter = std::move(setter);
        module->_lerper = std::move(lerper);
        module->_value = std::move(toValue);
        return module;
    }

    bool RelativeValues() const override { return false; }
    void OnUpdate(float tweenProgress) override { _setter(_lerper(_fromValue, _toValue, tweenProgress)); }
    // On return to the pool the default's empty functions are copied in, which also drops whatever
    // the old ones had captured.
    void CopyValuesTo(ValueModule& to) const override {
        to._getter = _getter;
        to._setter = _setter;
        to._lerper = _lerper;
        to._value = _value;
    }

    const T& Value() const { return _value; }

protected:
    void OnActivate() override {
        _fromValue = _getter();
        _toValue = _value;
    }

private:
    Getter _getter;
    Setter _setter;
    Lerper _lerper;
    T _value{};
    T _toValue{};
    T _fromValue{};
};

} // namespace quorvel::Tweening::Runtime
