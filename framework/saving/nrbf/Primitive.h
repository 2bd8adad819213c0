// A primitive value of the record format, kept with its exact wire type (an Int32 never turns into an Int64).
#pragma once

#include "framework/saving/nrbf/Enumerations.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace quorvel::Saving::Nrbf {

// A decimal travels as its invariant text ("-12.50"); kept as text so that nothing is rounded.
struct Decimal {
    std::string text;
    bool operator==(const Decimal&) const = default;
};

// A time span in ticks of 100 ns.
struct TimeSpan {
    std::int64_t ticks = 0;
    bool operator==(const TimeSpan&) const = default;
};

// A date as the runtime stores it: ticks in the low 62 bits, the kind (0 unspecified, 1 UTC, 2 local)
// in the top two.
struct DateTime {
    std::uint64_t bits = 0;

    static DateTime FromTicks(std::int64_t ticks, int kind = 0);
    std::int64_t Ticks() const { return static_cast<std::int64_t>(bits & 0x3FFF'FFFF'FFFF'FFFFull); }
    int Kind() const { return static_cast<int>(bits >> 62); }
    bool operator==(const DateTime&) const = default;
};

class Primitive {
public:
    // Alternatives in the order of PrimitiveType (Boolean = 1 ... UInt64 = 16, 4 is unused).
    using Storage =
        std::variant<bool, std::uint8_t, char16_t, Decimal, double, std::int16_t, std::int32_t, std::int64_t,
                     std::int8_t, float, TimeSpan, DateTime, std::uint16_t, std::uint32_t, std::uint64_t>;

    template <class T>
    static constexpr bool kIsAlternative =
        std::is_same_v<T, bool> || std::is_same_v<T, std::uint8_t> || std::is_same_v<T, char16_t> ||
        std::is_same_v<T, Decimal> || std::is_same_v<T, double> || std::is_same_v<T, std::int16_t> ||
        std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> ||
        std::is_same_v<T, std::int8_t> || std::is_same_v<T, float> || std::is_same_v<T, TimeSpan> ||
        std::is_same_v<T, DateTime> || std::is_same_v<T, std::uint16_t> || std::is_same_v<T, std::uint32_t> ||
        std::is_same_v<T, std::uint64_t>;

    // Only the exact C++ type of a wire type converts: 5 is an Int32, 5u a UInt32, 'c' does not compile
    // (use char16_t{u'c'}).
    template <class T>
    requires kIsAlternative<T> Primitive(T value) : value_(value) {}

    // The zero value of a type (false, 0, "0", ...); Null and String are not primitive values.
    static Primitive Zero(PrimitiveType type);

    PrimitiveType Type() const;

    template <class T> bool Is() const { return std::holds_alternative<T>(value_); }
    template <class T> const T* TryGet() const { return std::get_if<T>(&value_); }
    // The value as T; NrbfError naming both types when it holds another type.
    template <class T> const T& Get() const {
        if (const T* value = std::get_if<T>(&value_))
            return *value;
        ThrowWrongType(Primitive(T{}).Type());
    }

    const Storage& Raw() const { return value_; }

    // Reals compare by bits: NaN equals the same NaN, and -0.0 differs from 0.0.
    bool operator==(const Primitive& other) const;

    // "Int32 5", "Double 0.5", "Char U+00E9", for messages and graph descriptions.
    std::string ToString() const;

private:
    [[noreturn]] void ThrowWrongType(PrimitiveType wanted) const;

    Storage value_;
};

// The invariant text form of a decimal: optional '-', digits, optionally '.' and digits.
bool IsDecimalText(std::string_view text);

// Shortest text that reads back to the same value ("0.1", "1e+300", "nan", "-0").
std::string FormatReal(double value);
std::string FormatReal(float value);

} // namespace quorvel::Saving::Nrbf
