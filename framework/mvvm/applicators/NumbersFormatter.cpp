// NumbersFormatter: rounding and the general form.
#include "framework/mvvm/applicators/NumbersFormatter.h"

#include "engine/core/Errors.h"
#include "engine/core/Format.h"

#include <array>
#include <cmath>

namespace quorvel::MVVM::Runtime::Applicators {

double NumbersFormatter::RoundToEven(double value, int digits) {
    if (digits < 0 || digits > 15) {
        throw engine::ArgumentOutOfRangeException("Rounding digits must be between 0 and 15, inclusive.",
                                                  "maxDigitsAfterPoint");
    }
    // Past 1E+16 a double has no fractional digits left to round.
    if (!std::isfinite(value) || std::fabs(value) >= 1e16) {
        return value;
    }
    static constexpr std::array<double, 16> POWERS = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double power = POWERS[static_cast<std::size_t>(digits)];
    // nearbyint uses the default rounding mode, round-half-to-even.
    return std::nearbyint(value * power) / power;
}

std::string NumbersFormatter::FormatDefault(double value, int maxDigitsAfterPoint) {
    return engine::ToInvariantString(RoundToEven(value, maxDigitsAfterPoint));
}

std::string NumbersFormatter::Format(double value, int maxDigitsAfterPoint) const {
    return FormatDefault(value, maxDigitsAfterPoint);
}

} // namespace quorvel::MVVM::Runtime::Applicators
