// Text formatting of the whole system: composite format strings ("Level {0:00}", "{0:n1}{1}",
// "{0}: {1}"), number format strings (standard "N1", "F2", "D3", "P", "E", "G", "R", "X" and custom
// patterns such as "0.#", "#,0", "00", "0.00"), the long-time text of the console ("T"), and the one
// invariant number printer and parser. No locale is ever consulted: the decimal mark is '.', the group
// separator ',' in groups of three, the minus sign '-'.
//
// Number text:
// - A double prints in the general form with up to 15 significant digits: 0.1 + 0.2 prints "0.3", 1e15
//   prints "1E+15", 1e14 prints "100000000000000", 0.0001 prints "0.0001" and 0.00001 prints "1E-05".
// - A float prints its shortest round-trip digits (0.1f prints "0.1"), in exponent form from 1E+07 (unless
//   the digits need more places) and below 1E-04.
// - Integers print plainly; booleans as "True" and "False".
// - NaN prints "NaN", infinities "Infinity" and "-Infinity", whatever the format.
// - Negative zero, and any negative value that a format rounds to zero, prints without a sign ("0",
//   "0.0").
// Rounding in formats: a double is first taken to 15 significant digits (a float to its shortest digits),
// then fixed, number, percent and custom formats round those decimal digits half away from zero: 0.125
// with "F2" gives "0.13", 1.005 gives "1.01" (its 15-digit form is 1.00500000000000), 2.5 with "0" gives
// "3", -2.5 gives "-3".
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace engine {

class Boxed;

namespace detail {
template <typename T>
concept FormattableInteger =
    std::integral<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> && !std::is_same_v<T, wchar_t> &&
    !std::is_same_v<T, char8_t> && !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

std::string IntegerToString(std::int64_t value);
std::string IntegerToString(std::uint64_t value);
// width: the size of the original type in bytes (hexadecimal prints negative values in that width).
std::string FormatInteger(std::int64_t value, std::string_view format, int width);
std::string FormatInteger(std::uint64_t value, std::string_view format, int width);
} // namespace detail

// ---- The invariant number printer.

std::string ToInvariantString(double value);
std::string ToInvariantString(float value);
inline std::string ToInvariantString(bool value) {
    return value ? "True" : "False";
}
template <detail::FormattableInteger T> std::string ToInvariantString(T value) {
    if constexpr (std::is_signed_v<T>) {
        return detail::IntegerToString(static_cast<std::int64_t>(value));
    } else {
        return detail::IntegerToString(static_cast<std::uint64_t>(value));
    }
}

// A number with a number format string; an empty format is the plain text above. A format the
// system does not know throws FormatException ("D" and "X" only take integers).
std::string FormatNumber(double value, std::string_view format);
std::string FormatNumber(float value, std::string_view format);
template <detail::FormattableInteger T> std::string FormatNumber(T value, std::string_view format) {
    if constexpr (std::is_signed_v<T>) {
        return detail::FormatInteger(static_cast<std::int64_t>(value), format, static_cast<int>(sizeof(T)));
    } else {
        return detail::FormatInteger(static_cast<std::uint64_t>(value), format, static_cast<int>(sizeof(T)));
    }
}

// ---- Time of day, for the console's "T" (long time, "HH:mm:ss") and "t" (short time, "HH:mm").

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;

    // The current local time.
    static TimeOfDay Now();
    // "T" (also the empty format) or "t"; FormatException for anything else.
    std::string ToString(std::string_view format = "T") const;
};

// ---- Composite format strings.

// One argument of a composite format: a number, a boolean, a text, a Boxed, a time of day, or any value
// with a ToString() member. Holds views of its source: use it only within the call it is made for.
class FormatArg {
public:
    FormatArg(std::nullptr_t) noexcept {}
    FormatArg(bool value) noexcept : value_(value) {}
    template <detail::FormattableInteger T> FormatArg(T value) noexcept {
        if constexpr (std::is_signed_v<T>) {
            value_ = Signed{static_cast<std::int64_t>(value), static_cast<int>(sizeof(T))};
        } else {
            value_ = Unsigned{static_cast<std::uint64_t>(value), static_cast<int>(sizeof(T))};
        }
    }
    FormatArg(float value) noexcept : value_(value) {}
    FormatArg(double value) noexcept : value_(value) {}
    FormatArg(char value) : value_(std::string(1, value)) {}
    FormatArg(const char* value) noexcept : value_(std::string_view(value == nullptr ? "" : value)) {}
    FormatArg(std::string_view value) noexcept : value_(value) {}
    FormatArg(const std::string& value) noexcept : value_(std::string_view(value)) {}
    FormatArg(const Boxed& value) noexcept : value_(&value) {}
    FormatArg(TimeOfDay value) noexcept : value_(value) {}
    template <typename T>
    requires(!std::is_convertible_v<const T&, std::string_view> && !std::is_arithmetic_v<T> &&
             !std::is_same_v<T, Boxed> && !std::is_same_v<T, TimeOfDay>) &&
        requires(const T& v) {
        { v.ToString() } -> std::convertible_to<std::string>;
    }
    FormatArg(const T& value) : value_(std::string(value.ToString())) {}

    // Appends the argument as the format item's format string asks (empty: its plain text).
    void AppendTo(std::string& out, std::string_view format) const;

private:
    struct Signed {
        std::int64_t value;
        int width;
    };
    struct Unsigned {
        std::uint64_t value;
        int width;
    };
    std::variant<std::monostate, bool, Signed, Unsigned, float, double, std::string_view, std::string,
                 const Boxed*, TimeOfDay>
        value_;
};

// "{index[,alignment][:format]}" items replaced by the arguments, "{{" and "}}" for braces. A positive
// alignment pads on the left, a negative one on the right. A malformed string or an index without
// argument throws FormatException naming the position.
std::string FormatComposite(std::string_view format, std::span<const FormatArg> args);

template <typename... Ts> std::string Format(std::string_view format, const Ts&... args) {
    const std::array<FormatArg, sizeof...(Ts)> list{FormatArg(args)...};
    return FormatComposite(format, std::span<const FormatArg>(list.data(), list.size()));
}

// ---- The invariant number parser.
// Accepted: surrounding white space, a leading '+' or '-', decimal digits. Reals also take group
// separators in the integer part ("1,234.5"), a decimal point, an exponent ("1E+15", "1e-5") and the
// words "NaN", "Infinity", "-Infinity" (any case); a real too large for its type reads as an infinity.
// Integers out of range fail. TryParse returns false and leaves `out` unchanged on failure; Parse throws
// FormatException naming the text.

bool TryParse(std::string_view text, double& out) noexcept;
bool TryParse(std::string_view text, float& out) noexcept;
bool TryParse(std::string_view text, std::int32_t& out) noexcept;
bool TryParse(std::string_view text, std::int64_t& out) noexcept;
// "True" or "False", any case, with surrounding white space.
bool TryParse(std::string_view text, bool& out) noexcept;

template <typename T>
requires std::is_same_v<T, double> || std::is_same_v<T, float> || std::is_same_v<T, std::int32_t> ||
    std::is_same_v<T, std::int64_t> || std::is_same_v<T, bool>
        T Parse(std::string_view text);

} // namespace engine
