// Number formatting of text applicators: the default general form and the K/M/B big numbers.
#include "framework/mvvm/applicators/NumbersFormatter.h"
#include "engine/core/Errors.h"
#include "framework/mvvm/applicators/BigNumbersFormatter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using quorvel::MVVM::Runtime::Applicators::BigNumbersFormatter;
using quorvel::MVVM::Runtime::Applicators::NumbersFormatter;

// One row of a table test: the input, the maximum digits after the point and the exact text
// expected.
struct FormatCase {
    double value;
    int digits;
    const char* expected;
};

TEST(NumbersFormatterTest, RoundsTiesToEvenThenPrintsTheGeneralForm) {
    // Rounding comes first, then printing: 2.5 and 3.5 go to the even 2 and 4, and 0.1 + 0.2 loses
    // its binary tail at 15 digits. Exponents appear at 1E+15 and for 0.00001, while 1e14 is still
    // written out. A negative value that rounds to zero prints without its sign.
    const FormatCase cases[] = {
        {7, 0, "7"},           {2.5, 0, "2"},
        {3.5, 0, "4"},         {-2.5, 0, "-2"},
        {0.125, 2, "0.12"},    {1.23456, 2, "1.23"},
        {1.5, 3, "1.5"},       {0.1 + 0.2, 15, "0.3"},
        {1e15, 0, "1E+15"},    {1e14, 0, "100000000000000"},
        {0.00001, 6, "1E-05"}, {12345.678, 1, "12345.7"},
        {9999.5, 0, "10000"},  {-0.4, 0, "0"},
    };
    const NumbersFormatter formatter;
    for (const FormatCase& c : cases) {
        EXPECT_EQ(formatter.Format(c.value, c.digits), c.expected) << c.value << " with " << c.digits;
    }
}

// Digits may run from 0 to 15. The values just outside both ends must fail and not be clamped.
TEST(NumbersFormatterTest, DigitsOutsideTheRangeFail) {
    EXPECT_THROW(NumbersFormatter::FormatDefault(1.0, 16), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(NumbersFormatter::FormatDefault(1.0, -1), engine::ArgumentOutOfRangeException);
}

TEST(BigNumbersFormatterTest, TableOfRanges) {
    // The suffix is chosen before rounding, so 9999.5 stays plain although it prints as 10000. K
    // starts at 10000, M at ten million and B at ten billion. Scaled values below 100 keep one
    // decimal, larger ones none: 12.345 gives 12.3K and 123.456 gives 123K. Negative numbers stay
    // plain. The requested digits matter for plain numbers alone, so 10050 with 3 digits is still
    // 10.1K.
    const FormatCase cases[] = {
        {9'999.5, 0, "10000"},
        {-50'000, 0, "-50000"},
        {1'234.56, 1, "1234.6"},
        {10'000, 0, "10K"},
        {12'345, 0, "12.3K"},
        {99'950, 0, "100K"},
        {123'456, 0, "123K"},
        {1'234'567, 0, "1,235K"},
        {9'999'999, 0, "10,000K"},
        {12'345'678, 0, "12.3M"},
        {1'234'567'890, 0, "1,235M"},
        {12'345'678'901, 0, "12.3B"},
        {1'500'000'000'000, 0, "1,500B"},
        {10'050, 3, "10.1K"},
    };
    const BigNumbersFormatter formatter;
    for (const FormatCase& c : cases) {
        EXPECT_EQ(formatter.Format(c.value, c.digits), c.expected) << c.value;
    }
}

} // namespace
