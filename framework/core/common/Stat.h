// Stat: a numeric value made of a base value and ordered modifiers (StatModifier), computed lazily and
// cached until the modifiers or the base value change. The final value is rounded to 4 decimal places,
// halves to the even digit. Subscribers of OnValueChanged() hear the new value after every change of the
// modifiers (not after a change of the base value alone, which the next read picks up).
//
// Derived stats may replace the order of modifiers (CompareModifierOrder) or the whole computation
// (CalculateFinalValue).
#pragma once

#include "engine/core/CallbackList.h"
#include "framework/core/common/StatModifier.h"

#include <vector>

namespace quorvel::Common::Runtime {

class Stat {
public:
    using ValueChangedList = engine::CallbackList<void(float)>;

    // The base value and the initial modifiers, appended in order.
    explicit Stat(float baseValue = 0.0f, std::vector<StatModifier> modifiers = {});
    virtual ~Stat() = default;
    // A stat has an identity of its own (its subscribers).
    Stat(const Stat&) = delete;
    Stat& operator=(const Stat&) = delete;

    float BaseValue() const { return baseValue_; }
    // Notifies nobody; the next read of Value() uses the new base value.
    void SetBaseValue(float value) { baseValue_ = value; }

    // The final value, recomputed when the modifiers or the base value changed since the last read.
    virtual float Value() const;
    operator float() const { return Value(); }

    // In the order of the last computation (ascending order after any read of Value()).
    const std::vector<StatModifier>& StatModifiers() const { return _statModifiers; }

    // Appends the modifier; returns it.
    virtual StatModifier AddModifier(const StatModifier& modifier);
    // Removes the first equal modifier; false (and no notification) when there is none.
    virtual bool RemoveModifier(const StatModifier& modifier);
    // False (and no notification) when there were none.
    virtual bool RemoveAllModifiers();
    // Removes every modifier whose source is `source` (by identity); false when there was none.
    virtual bool RemoveAllModifiersFromSource(const void* source);

    // The new final value after each change of the modifiers.
    ValueChangedList& OnValueChanged() { return onValueChanged_; }

protected:
    // Ascending `order`: negative when a goes first. The sort is stable, so modifiers of equal order keep
    // the order they were added in.
    virtual int CompareModifierOrder(const StatModifier& a, const StatModifier& b) const;
    // Sorts the modifiers by CompareModifierOrder, applies them to the base value and rounds.
    virtual float CalculateFinalValue() const;

    // Marks the cache stale and tells the subscribers the new value.
    void Changed();

    // The list is sorted in place by the computation, hence mutable.
    mutable std::vector<StatModifier> _statModifiers;

private:
    float baseValue_;
    mutable float _value = 0.0f;
    mutable bool _isDirty = true;
    mutable float _lastBaseValue = 0.0f;
    ValueChangedList onValueChanged_;
};

// `value` rounded to `digits` decimal places, halves to the even digit (as the stat's final value).
double RoundToEven(double value, int digits);

} // namespace quorvel::Common::Runtime
