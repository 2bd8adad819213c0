// IntegerExt: integer helpers: clamps (the plain forms store the result back into the variable, the
// NoRef forms only return it), mapping a running counter onto an index, and byte counts as text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorvel::Core::Runtime {

struct IntegerExt {
    IntegerExt() = delete;

    // Suffixes of FormatAsSize, by powers of 1024.
    static constexpr std::array<std::string_view, 6> SizeSuffixes = {"Bytes", "KB", "MB", "GB", "TB", "PB"};

    // To [min, max] (min wins when min > max).
    static int Clamp(int& value, int min, int max);
    static int ClampNoRef(int value, int min, int max);
    // To [0, max].
    static int Clamp0(int& value, int max);
    static int Clamp0NoRef(int value, int max);
    // To at least 0.
    static int Clamp0(int& value);
    static int Clamp0NoRef(int value);

    // floor((i / step) modulo length): which of `length` slots a counter that advances one slot every
    // `step` counts is in. Always in [0, length), also for negative counters. ArgumentOutOfRangeException
    // for length <= 0 or a step of 0.
    static int MapAsIndex(int i, float step, int length);

    // "1.5KB", "1.0MB", "100.0Bytes", "0.6KB" (600 / 1024 rounds to 1): divided by 1024 while the
    // quotient rounds (halves to even) to at least 1, then "{0:n1}{1}" with the suffix. Exact: the value
    // is kept as a fraction of the byte count. Counts beyond 2^59 stay in PB ("8,192.0PB" for 2^63).
    static std::string FormatAsSize(std::int64_t bytes);
};

} // namespace quorvel::Core::Runtime
