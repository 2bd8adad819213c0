// StatModifier: one change to a Stat's base value: a flat amount, an additive percent (adjacent ones are
// summed into one factor) or a multiplicative percent, applied in ascending order, with an optional
// source (any object, compared by identity) so that everything one origin added can be removed at once.
// A small value record: two modifiers with equal fields are interchangeable.
#pragma once

#include <cstdint>

namespace quorvel::Common::Runtime {

class StatModifier {
public:
    enum class Type : std::int32_t { Flat = 100, PercentAdd = 200, PercentMult = 300 };

    StatModifier(float value, Type type, std::int32_t order, const void* source)
        : value_(value), type_(type), order_(order), source_(source) {}
    // The order is the type's number.
    StatModifier(float value, Type type)
        : StatModifier(value, type, static_cast<std::int32_t>(type), nullptr) {}
    StatModifier(float value, Type type, std::int32_t order) : StatModifier(value, type, order, nullptr) {}
    StatModifier(float value, Type type, const void* source)
        : StatModifier(value, type, static_cast<std::int32_t>(type), source) {}

    float Value() const { return value_; }
    Type GetType() const { return type_; }
    std::int32_t Order() const { return order_; }
    const void* Source() const { return source_; }

    friend bool operator==(const StatModifier&, const StatModifier&) = default;

private:
    float value_;
    Type type_;
    std::int32_t order_;
    const void* source_;
};

} // namespace quorvel::Common::Runtime
