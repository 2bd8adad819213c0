// BigNumbersFormatter: the ranges and their patterns.
#include "framework/mvvm/applicators/BigNumbersFormatter.h"

#include "engine/core/Format.h"

#include <string_view>

namespace quorvel::MVVM::Runtime::Applicators {

// Shortens large numbers to K, M or B text: Format picks a unit and pattern by range, Scaled
// divides and prints, and Localised swaps in the marks of the one shared culture.
const NumberCulture& NumberCulture::Current() {
    static const NumberCulture culture;
    return culture;
}

namespace {

// The invariant printer's marks swapped for the culture's.
std::string Localised(std::string text) {
    const NumberCulture& culture = NumberCulture::Current();
    // One pass looks at each character once, so a mark already swapped is not swapped back.
    for (char& c : text) {
        if (c == '.') {
            c = culture.decimalMark;
        } else if (c == ',') {
            c = culture.groupSeparator;
        }
    }
    return text;
}

std::string Scaled(double value, double unit, std::string_view pattern, char suffix) {
    return Localised(engine::FormatNumber(value / unit, pattern)) + suffix;
}

} // namespace

std::string BigNumbersFormatter::Format(double value, int maxDigitsAfterPoint) const {
    // Written as a negation so that NaN takes this branch too, along with negative numbers of any
    // size.
    if (!(value >= 10'000.0)) {
        return FormatDefault(value, maxDigitsAfterPoint);
    }
    // Ranges test the unrounded value: 99,960 stays here and prints as "100K".
    if (value < 100'000.0) {
        return Scaled(value, 1e3, "0.#", 'K');
    }
    if (value < 10'000'000.0) {
        return Scaled(value, 1e3, "#,0", 'K');
    }
    if (value < 100'000'000.0) {
        return Scaled(value, 1e6, "0.#", 'M');
    }
    if (value < 10'000'000'000.0) {
        return Scaled(value, 1e6, "#,0", 'M');
    }
    if (value < 100'000'000'000.0) {
        return Scaled(value, 1e9, "0.#", 'B');
    }
    // No larger unit follows, so 1e12 prints as "1,000B".
    return Scaled(value, 1e9, "#,0", 'B');
}

} // namespace quorvel::MVVM::Runtime::Applicators
