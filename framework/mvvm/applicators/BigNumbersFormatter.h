// BigNumbersFormatter: money-style numbers: below 10,000 as NumbersFormatter prints them, above in
// thousands (K), millions (M) or billions (B), with one decimal while the shown number has two digits
// ("12.3K") and as a grouped whole number from three digits on ("1,235K"). Halves round away from zero.
#pragma once

#include "framework/mvvm/applicators/NumbersFormatter.h"

#include <string>

namespace quorvel::MVVM::Runtime::Applicators {

// The number marks used for K, M and B values. The platform offers no device culture, so one fixed
// culture is used, chosen here.
struct NumberCulture {
    char decimalMark = '.';
    char groupSeparator = ',';

    static const NumberCulture& Current();
};

class BigNumbersFormatter : public NumbersFormatter {
public:
    std::string Format(double value, int maxDigitsAfterPoint) const override;
};

} // namespace quorvel::MVVM::Runtime::Applicators
