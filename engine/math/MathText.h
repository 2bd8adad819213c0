// Invariant fixed-point printing used by the maths types' ToString (no locale, '.' as separator).
#pragma once

#include <string>

namespace engine::detail {

// value with exactly `decimals` digits after the point; "-0.00" prints as "0.00".
std::string FormatFixed(float value, int decimals);

} // namespace engine::detail
