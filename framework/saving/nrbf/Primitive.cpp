// Primitive values: type mapping, bitwise equality and text forms.
#include "framework/saving/nrbf/Primitive.h"

#include "framework/saving/nrbf/NrbfError.h"

#include <bit>
#include <charconv>
#include <cstdio>

namespace quorvel::Saving::Nrbf {
namespace {

// Ties the variant inside Primitive to its wire type and supplies zero values, comparison and text
// forms. The index of the held alternative decides the type: Type() looks it up in this table, and
// ToString and the wrong-type error build on Type(). The entries must therefore stay in the order
// of Primitive::Storage; swapping two here would mislabel values without a compile error.
constexpr PrimitiveType kTypeOfIndex[] = {
    PrimitiveType::Boolean, PrimitiveType::Byte,   PrimitiveType::Char,     PrimitiveType::Decimal,
    PrimitiveType::Double,  PrimitiveType::Int16,  PrimitiveType::Int32,    PrimitiveType::Int64,
    PrimitiveType::SByte,   PrimitiveType::Single, PrimitiveType::TimeSpan, PrimitiveType::DateTime,
    PrimitiveType::UInt16,  PrimitiveType::UInt32, PrimitiveType::UInt64};

template <class Real> std::string FormatRealImpl(Real value) {
    // The shortest form of a double needs at most 24 characters, so to_chars cannot run out of
    // room and its error code is not consulted.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so the end comes from result.ptr.
    return std::string(text, result.ptr);
}

} // namespace

DateTime DateTime::FromTicks(std::int64_t ticks, int kind) {
    // Masking keeps the ticks out of the kind bits: ticks 5 with kind 1 give 0x4000000000000005.
    return DateTime{(static_cast<std::uint64_t>(ticks) & 0x3FFF'FFFF'FFFF'FFFFull) |
                    (static_cast<std::uint64_t>(kind & 3) << 62)};
}

// The exact C++ type of each returned value selects the variant alternative, so the explicit types
// matter: a plain 0 in the Byte case would produce an Int32.
Primitive Primitive::Zero(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean:
        return false;
    case PrimitiveType::Byte:
        return std::uint8_t{0};
    case PrimitiveType::Char:
        return char16_t{0};
    case PrimitiveType::Decimal:
        return Decimal{"0"};
    case PrimitiveType::Double:
        return 0.0;
    case PrimitiveType::Int16:
        return std::int16_t{0};
    case PrimitiveType::Int32:
        return std::int32_t{0};
    case PrimitiveType::Int64:
        return std::int64_t{0};
    case PrimitiveType::SByte:
        return std::int8_t{0};
    case PrimitiveType::Single:
        return 0.0f;
    case PrimitiveType::TimeSpan:
        return TimeSpan{};
    case PrimitiveType::DateTime:
        return DateTime{};
    case PrimitiveType::UInt16:
        return std::uint16_t{0};
    case PrimitiveType::UInt32:
        return std::uint32_t{0};
    case PrimitiveType::UInt64:
        return std::uint64_t{0};
    case PrimitiveType::Null:
    case PrimitiveType::String:
        break;
    }
    throw NrbfError(Nrbf::ToString(type) + " is not a primitive value type");
}

PrimitiveType Primitive::Type() const {
    return kTypeOfIndex[value_.index()];
}

bool Primitive::operator==(const Primitive& other) const {
    // Values of different types are unequal even when the numbers match, and past this check the
    // Get calls on other cannot throw.
    if (value_.index() != other.value_.index())
        return false;
    if (const double* a = TryGet<double>())
        return std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(other.Get<double>());
    if (const float* a = TryGet<float>())
        return std::bit_cast<std::uint32_t>(*a) == std::bit_cast<std::uint32_t>(other.Get<float>());
    // Decimals compare as text, so "1.0" and "1.00" differ.
    return value_ == other.value_;
}

std::string Primitive::ToString() const {
    const std::string type = Nrbf::ToString(Type());
    return std::visit(
        [&](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            // bool and char16_t have their own branches because std::to_string would print them as
            // plain integers.
            if constexpr (std::is_same_v<T, bool>)
                return type + (value ? " true" : " false");
            else if constexpr (std::is_same_v<T, char16_t>) {
                char text[16];
                std::snprintf(text, sizeof text, " U+%04X", static_cast<unsigned>(value));
                return type + text;
            } else if constexpr (std::is_same_v<T, Decimal>)
                return type + " " + value.text;
            else if constexpr (std::is_same_v<T, TimeSpan>)
                return type + " " + std::to_string(value.ticks);
            else if constexpr (std::is_same_v<T, DateTime>) {
                return type + " " + std::to_string(value.Ticks()) + " kind " + std::to_string(value.Kind());
            } else if constexpr (std::is_floating_point_v<T>)
                return type + " " + FormatReal(value);
            else
                return type + " " + std::to_string(value);
        },
        value_);
}

void Primitive::ThrowWrongType(PrimitiveType wanted) const {
    throw NrbfError("expected a " + Nrbf::ToString(wanted) + " value, found " + ToString());
}

// Traced on "-12.50": digits start at 1, the point is at 3, the fraction starts at 4 and the scan
// ends at 6, the length. "-", ".5", "5." and "+5" are refused.
bool IsDecimalText(std::string_view text) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    const std::size_t intStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    if (i == intStart)
        return false;
    if (i == text.size())
        return true;
    if (text[i] != '.')
        return false;
    const std::size_t fracStart = ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    return i == text.size() && i > fracStart;
}

std::string FormatReal(double value) {
    return FormatRealImpl(value);
}

// Formatting at float precision gives "0.1" for 0.1f; widening to double first would give
// "0.10000000149011612".
std::string FormatReal(float value) {
    return FormatRealImpl(value);
}

} // namespace quorvel::Saving::Nrbf
