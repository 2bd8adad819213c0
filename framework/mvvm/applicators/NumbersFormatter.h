// NumbersFormatter: how text applicators print numbers: rounded to a number of decimals with ties to
// even, then in the invariant general form (point as decimal mark, no group separators, up to 15
// significant digits, exponent form from 1E+15 and below 1E-04).
#pragma once

#include <string>

namespace quorvel::MVVM::Runtime::Applicators {

class NumbersFormatter {
public:
    virtual ~NumbersFormatter() = default;

    // maxDigitsAfterPoint outside 0 … 15 is an engine::ArgumentOutOfRangeException.
    virtual std::string Format(double value, int maxDigitsAfterPoint) const;
    static std::string FormatDefault(double value, int maxDigitsAfterPoint);

    // value rounded to `digits` decimals, ties to even.
    static double RoundToEven(double value, int digits);
};

} // namespace quorvel::MVVM::Runtime::Applicators
