// Stat: the lazy final value, the ordered computation and the change notifications.
#include "framework/core/common/Stat.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace quorvel::Common::Runtime {

// Keeps a stat's final value in a cache and rebuilds it when it is read after a change. Edits of
// the modifier list go through Changed, which marks the cache stale and, if someone listens, reads
// Value at once; that read sorts the modifiers, applies them to the base value and rounds with
// RoundToEven. With nobody listening, the work waits for the next read.
double RoundToEven(double value, int digits) {
    // Beyond 1e16 a double has no decimals left to round.
    if (!std::isfinite(value) || std::abs(value) >= 1e16) {
        return value;
    }
    // With 2 digits, 0.125 becomes 12.5, then 12, giving 0.12; 0.375 becomes 37.5, then 38, giving
    // 0.38.
    const double scale = std::pow(10.0, digits);
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    return std::nearbyint(value * scale) / scale;
}

Stat::Stat(float baseValue, std::vector<StatModifier> modifiers)
    : _statModifiers(std::move(modifiers)), baseValue_(baseValue) {}

float Stat::Value() const {
    // SetBaseValue does not set the flag, so the base is compared with the one last used.
    if (_isDirty || baseValue_ != _lastBaseValue) {
        _lastBaseValue = baseValue_;
        _value = CalculateFinalValue();
        _isDirty = false;
    }
    return _value;
}

StatModifier Stat::AddModifier(const StatModifier& modifier) {
    _statModifiers.push_back(modifier);
    Changed();
    return modifier;
}

bool Stat::RemoveModifier(const StatModifier& modifier) {
    const auto found = std::find(_statModifiers.begin(), _statModifiers.end(), modifier);
    if (found == _statModifiers.end()) {
        return false;
    }
    _statModifiers.erase(found);
    Changed();
    return true;
}

bool Stat::RemoveAllModifiers() {
    if (_statModifiers.empty()) {
        return false;
    }
    _statModifiers.clear();
    Changed();
    return true;
}

bool Stat::RemoveAllModifiersFromSource(const void* source) {
    // A null source is matched like any other, removing the modifiers whose source is null.
    const std::size_t removed = std::erase_if(
        _statModifiers, [source](const StatModifier& modifier) { return modifier.Source() == source; });
    if (removed == 0) {
        return false;
    }
    Changed();
    return true;
}

int Stat::CompareModifierOrder(const StatModifier& a, const StatModifier& b) const {
    return a.Order() < b.Order() ? -1 : (a.Order() > b.Order() ? 1 : 0);
}

// Base 10 with Flat 5, PercentAdd 0.1 and 0.2, and PercentMult 0.5, in that order, gives 15, then
// 15 * 1.3 = 19.5, then 29.25.
float Stat::CalculateFinalValue() const {
    std::stable_sort(
        _statModifiers.begin(), _statModifiers.end(),
        [this](const StatModifier& a, const StatModifier& b) { return CompareModifierOrder(a, b) < 0; });
    float value = baseValue_;
    float sumPercentAdd = 0.0f;
    for (std::size_t i = 0; i < _statModifiers.size(); ++i) {
        const StatModifier& modifier = _statModifiers[i];
        switch (modifier.GetType()) {
        case StatModifier::Type::Flat:
            value += modifier.Value();
            break;
        case StatModifier::Type::PercentAdd:
            sumPercentAdd += modifier.Value();
            // Adjacent additive percents form one factor.
            if (i + 1 >= _statModifiers.size() ||
                _statModifiers[i + 1].GetType() != StatModifier::Type::PercentAdd) {
                value *= 1.0f + sumPercentAdd;
                // Reset so that a later group starts afresh: 100 with PercentAdd 0.1, Flat 10 and
                // PercentAdd 0.1 gives 110, 120, then 132.
                sumPercentAdd = 0.0f;
            }
            break;
        case StatModifier::Type::PercentMult:
            value *= 1.0f + modifier.Value();
            break;
        }
    }
    return static_cast<float>(RoundToEven(value, 4));
}

void Stat::Changed() {
    // Must come before Value(), or subscribers would be handed the old cached number.
    _isDirty = true;
    if (!onValueChanged_.Empty()) {
        onValueChanged_.Invoke(Value());
    }
}

} // namespace quorvel::Common::Runtime
