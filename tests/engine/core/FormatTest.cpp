// Invariant number text, number format strings, composite format strings and parsing.
#include "engine/core/Format.h"

#include "engine/core/Boxed.h"
#include "engine/core/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::Format;
using engine::FormatNumber;
using engine::ToInvariantString;

// Compares number text, composite formatting and parsing with fixed expected results.
// Floating-point cases are tables of value, format and text, run through one parameterized suite
// for double and one for float, because the two types choose their plain digits differently.
// Composite cases do their formatting while the table is built, and the loop after it only
// compares. The parse tests go the other way, from text to value, and the last of them prints
// numbers and reads them back.
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// An empty format asks for the plain text; anything else is a standard specifier such as N2 or a
// custom pattern such as 0.#.
struct DoubleCase {
    double value;
    const char* format;
    const char* expected;
};

class DoubleFormatTest : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(DoubleFormatTest, Prints) {
    const DoubleCase& c = GetParam();
    EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " with \"" << c.format << "\"";
}

// Plain text keeps at most 15 significant digits, so 0.1 + 0.2 gives 0.3 and 1234567890123456
// gives 1.23456789012346E+15. Exponent form begins at 1E+15 and below 0.0001: 1e14 and 0.0001 are
// written out, 1e15 and 1e-5 are not. Negative zero loses its sign. NaN and the infinities print
// as words even when a format is given.
INSTANTIATE_TEST_SUITE_P(
    PlainText, DoubleFormatTest,
    ::testing::Values(DoubleCase{0.1 + 0.2, "", "0.3"}, DoubleCase{1.0 / 3.0, "", "0.333333333333333"},
                      DoubleCase{2.5, "", "2.5"}, DoubleCase{-1234.5, "", "-1234.5"},
                      DoubleCase{100.0, "", "100"}, DoubleCase{1e15, "", "1E+15"},
                      DoubleCase{1e14, "", "100000000000000"},
                      DoubleCase{123456789012345.0, "", "123456789012345"},
                      DoubleCase{1234567890123456.0, "", "1.23456789012346E+15"},
                      DoubleCase{1e-5, "", "1E-05"}, DoubleCase{0.0001, "", "0.0001"},
                      DoubleCase{1.5e-7, "", "1.5E-07"}, DoubleCase{-2.5e-10, "", "-2.5E-10"},
                      DoubleCase{1e300, "", "1E+300"},
                      DoubleCase{std::numeric_limits<double>::max(), "", "1.79769313486232E+308"},
                      DoubleCase{0.0, "", "0"}, DoubleCase{-0.0, "", "0"}, DoubleCase{NaN, "", "NaN"},
                      DoubleCase{Inf, "", "Infinity"}, DoubleCase{-Inf, "", "-Infinity"},
                      DoubleCase{NaN, "0.#", "NaN"}, DoubleCase{-Inf, "N2", "-Infinity"}));

// Halves round away from zero, judged on the decimal digits and not on the stored binary value:
// 1.005 is held slightly below 1.005, yet F2 gives 1.01. A result that rounds to zero drops its
// minus, as -0.001 does with F2. N, F and P without a count use two decimals. R keeps the digits
// needed to read the value back, so 0.30000000000000004 stays whole where plain text would give
// 0.3.
INSTANTIATE_TEST_SUITE_P(
    StandardFormats, DoubleFormatTest,
    ::testing::Values(
        DoubleCase{1.5, "n1", "1.5"}, DoubleCase{1234.56, "n1", "1,234.6"}, DoubleCase{100.0, "n1", "100.0"},
        DoubleCase{0.5859375, "n1", "0.6"}, DoubleCase{1234567.5, "N0", "1,234,568"},
        DoubleCase{-1234.5, "N0", "-1,235"}, DoubleCase{1234.5, "N", "1,234.50"},
        DoubleCase{1e20, "N0", "100,000,000,000,000,000,000"}, DoubleCase{0.125, "F2", "0.13"},
        DoubleCase{1.005, "F2", "1.01"}, DoubleCase{2.675, "F2", "2.68"}, DoubleCase{-0.001, "F2", "0.00"},
        DoubleCase{0.5, "F0", "1"}, DoubleCase{1.5, "F0", "2"}, DoubleCase{2.5, "F0", "3"},
        DoubleCase{-2.5, "F0", "-3"}, DoubleCase{3.0, "F", "3.00"}, DoubleCase{0.5, "P", "50.00 %"},
        DoubleCase{0.125, "P0", "13 %"}, DoubleCase{-0.5, "p1", "-50.0 %"},
        DoubleCase{12345.678, "E", "1.234568E+004"}, DoubleCase{0.00012, "e2", "1.20e-004"},
        DoubleCase{0.0, "E1", "0.0E+000"}, DoubleCase{1e15, "G", "1E+15"},
        DoubleCase{1234.5, "G3", "1.23E+03"}, DoubleCase{1234.5, "g6", "1234.5"}, DoubleCase{0.1, "R", "0.1"},
        DoubleCase{0.30000000000000004, "R", "0.30000000000000004"}));

// Sections are positive;negative;zero, and the zero section also takes values that round to zero:
// -0.01 with one decimal prints zero. An empty negative section falls back to the first one with a
// minus. A comma between digit places groups, while a trailing comma divides by 1000, so 1234567
// with #,##0, gives 1,235. Digits fill the places from the right: 1234 in 00-00 gives 12-34, and
// surplus digits go in front, as 123 does with 00.
INSTANTIATE_TEST_SUITE_P(
    CustomPatterns, DoubleFormatTest,
    ::testing::Values(
        DoubleCase{12.345, "0.#", "12.3"}, DoubleCase{99.95, "0.#", "100"}, DoubleCase{10.0, "0.#", "10"},
        DoubleCase{12.05, "0.#", "12.1"}, DoubleCase{-0.04, "0.#", "0"}, DoubleCase{0.96, "0.#", "1"},
        DoubleCase{1234.567, "#,0", "1,235"}, DoubleCase{9999.999, "#,0", "10,000"},
        DoubleCase{123.456, "#,0", "123"}, DoubleCase{0.4, "#,0", "0"}, DoubleCase{1500.0, "#,0", "1,500"},
        DoubleCase{-1234567.0, "#,0", "-1,234,567"}, DoubleCase{7.0, "00", "07"},
        DoubleCase{123.0, "00", "123"}, DoubleCase{0.125, "0.00", "0.13"}, DoubleCase{-0.004, "0.00", "0.00"},
        DoubleCase{2.5, "0", "3"}, DoubleCase{-2.5, "0", "-3"}, DoubleCase{0.0, "#", ""},
        DoubleCase{0.5, "#.##", ".5"}, DoubleCase{-1.25, "0.0;(0.0);zero", "(1.3)"},
        DoubleCase{0.0, "0.0;(0.0);zero", "zero"}, DoubleCase{-0.01, "0.0;(0.0);zero", "zero"},
        DoubleCase{-3.0, "0;;zero", "-3"}, DoubleCase{1234567.0, "#,##0,", "1,235"},
        DoubleCase{1234567.0, "0,,", "1"}, DoubleCase{0.25, "0%", "25%"},
        DoubleCase{12345.0, "0.00E+00", "1.23E+04"}, DoubleCase{0.00012345, "0.0e0", "1.2e-4"},
        DoubleCase{5.0, "'#'0", "#5"}, DoubleCase{5.0, "\\#0", "#5"}, DoubleCase{1234.0, "00-00", "12-34"},
        DoubleCase{1e20, "0.#", "100000000000000000000"}, DoubleCase{42.0, "x#", "x42"}));

// The field must be a float: widened to double, 0.1f would print as 0.100000001490116 instead of
// 0.1.
struct FloatCase {
    float value;
    const char* format;
    const char* expected;
};

class FloatFormatTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatFormatTest, Prints) {
    const FloatCase& c = GetParam();
    EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " with \"" << c.format << "\"";
}

// Plain float text is the shortest that reads back as the same float, so a third needs eight
// digits. Size alone does not pick the exponent form: 1e7 has one significant digit and prints as
// 1E+07, while the larger 16777216 needs eight digits and is written out.
INSTANTIATE_TEST_SUITE_P(
    ShortestRoundTrip, FloatFormatTest,
    ::testing::Values(FloatCase{0.1f, "", "0.1"}, FloatCase{1.0f / 3.0f, "", "0.33333334"},
                      FloatCase{16777216.0f, "", "16777216"}, FloatCase{1e7f, "", "1E+07"},
                      FloatCase{1234567.0f, "", "1234567"}, FloatCase{1e-5f, "", "1E-05"},
                      FloatCase{std::numeric_limits<float>::max(), "", "3.4028235E+38"},
                      FloatCase{-0.0f, "", "0"}, FloatCase{0.1f, "0.#", "0.1"},
                      FloatCase{0.1f, "F3", "0.100"}, FloatCase{2.5f, "F0", "3"},
                      FloatCase{std::numeric_limits<float>::infinity(), "", "Infinity"}));

TEST(IntegerFormatTest, PrintsPlainlyAndWithFormats) {
    EXPECT_EQ(ToInvariantString(0), "0");
    EXPECT_EQ(ToInvariantString(-42), "-42");
    // The smallest 64-bit value has no positive counterpart in its type, so printing it by
    // negating first would overflow.
    EXPECT_EQ(ToInvariantString(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(ToInvariantString(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(ToInvariantString(true), "True");
    EXPECT_EQ(FormatNumber(7, "D3"), "007");
    // The count in D3 covers digits only; the minus comes on top, which makes the text four
    // characters long.
    EXPECT_EQ(FormatNumber(-7, "D3"), "-007");
    EXPECT_EQ(FormatNumber(1234567, "N0"), "1,234,567");
    EXPECT_EQ(FormatNumber(1234, "N1"), "1,234.0");
    EXPECT_EQ(FormatNumber(7, "00"), "07");
    EXPECT_EQ(FormatNumber(255, "X"), "FF");
    EXPECT_EQ(FormatNumber(255, "x4"), "00ff");
    EXPECT_EQ(FormatNumber(-1, "X"), "FFFFFFFF") << "negative values print in their type's width";
    EXPECT_EQ(FormatNumber(std::int64_t{-1}, "X"), "FFFFFFFFFFFFFFFF");
    // Eighteen digits are more than a double can hold exactly, so this text comes out right only
    // if the integer is not converted to double on the way.
    EXPECT_EQ(FormatNumber(123456789012345678LL, "G"), "123456789012345678");
}

TEST(NumberFormatErrorTest, UnknownOrMismatchedSpecifiersThrow) {
    // D and X work on integers only. The same letters succeed with int arguments in the test
    // above.
    EXPECT_THROW(FormatNumber(1.5, "D2"), engine::FormatException);
    EXPECT_THROW(FormatNumber(1.5, "X"), engine::FormatException);
    // A lone letter, with or without digits, is read as a standard specifier, so an unknown one is
    // an error and not literal text. The pattern x# in the custom cases passes because of its
    // digit place.
    EXPECT_THROW(FormatNumber(1.5, "T"), engine::FormatException);
    EXPECT_THROW(FormatNumber(3, "Q1"), engine::FormatException);
}

// The text is owned by the row because Format returns a temporary. A Format call that throws ends
// the test while the table is being built, before any row is compared.
struct CompositeCase {
    const char* name;
    std::string actual;
    const char* expected;
};

TEST(CompositeFormatTest, ReplacesItems) {
    const engine::Boxed boxedFloat(1.5f);
    const engine::Boxed boxedVector(engine::Vector3(1.0f, 2.0f, 3.0f));
    const engine::Boxed boxedNull;
    // A positive width pads on the left and a negative one on the right, after the format is
    // applied: 2.25 with {0,6:F1} becomes 2.3 and then gets three spaces in front. A format that
    // means nothing for the argument is ignored, as for text, and an empty box prints nothing.
    const std::vector<CompositeCase> cases = {
        {"two digits", Format("Level {0:00}", 7), "Level 07"},
        {"more digits than the pattern", Format("Level {0:00}", 123), "Level 123"},
        {"size text", Format("{0:n1}{1}", 1.5, "KB"), "1.5KB"},
        {"log line", Format("{0}: {1}", "SaveSystem", std::string("saved")), "SaveSystem: saved"},
        {"three items", Format("{0} ({1}): {2}", "Manager", "Main", 3), "Manager (Main): 3"},
        {"reordered and repeated", Format("{1}{0}{1}", 'a', 'b'), "bab"},
        {"escaped braces", Format("{{{0}}}", 5), "{5}"},
        {"alignment", Format("[{0,5}|{0,-5}]", 42), "[   42|42   ]"},
        {"alignment with format", Format("[{0,6:F1}]", 2.25), "[   2.3]"},
        {"percent literal", Format("{0}%", 40), "40%"},
        {"rich text", Format("<size={0}>{1}</size>", 12, "x"), "<size=12>x</size>"},
        {"boolean", Format("{0}", true), "True"},
        {"float shortest", Format("{0}", 0.1f), "0.1"},
        {"boxed number with format", Format("{0:F1}", boxedFloat), "1.5"},
        {"boxed vector with format", Format("{0:F1}", boxedVector), "(1.0, 2.0, 3.0)"},
        {"boxed null", Format("<{0}>", boxedNull), "<>"},
        {"text ignores format", Format("{0:0.00}", "abc"), "abc"},
        {"long time", Format("[{0:T}]", engine::TimeOfDay{9, 5, 3}), "[09:05:03]"},
        {"short time", Format("{0:t}", engine::TimeOfDay{23, 59, 0}), "23:59"},
        {"no items", Format("plain"), "plain"},
        {"ToString member", Format("{0}", engine::Vector2(1.0f, 2.0f)), "(1.00, 2.00)"},
    };
    for (const CompositeCase& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.name;
    }
}

TEST(CompositeFormatTest, MalformedStringsThrowFormatErrorNamingThePosition) {
    // One argument is passed, so "{1}" is well formed but points past the end. The others break
    // the syntax: unpaired braces, a space before the index, or an alignment that is missing or
    // not a number.
    for (const char* bad : {"{", "}", "a}b", "{0", "{a}", "{ 0}", "{0,}", "{0,x}", "{0:{}", "{0:F2", "{1}"}) {
        try {
            Format(bad, 1);
            ADD_FAILURE() << "no error for \"" << bad << "\"";
        } catch (const engine::FormatException& e) {
            // The message has to quote the format string, so that the faulty text can be found
            // from a log.
            EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
        }
    }
    // Items are still parsed when no arguments are given, so {0} fails here instead of being
    // copied through.
    EXPECT_THROW(Format("{0}"), engine::FormatException);
    EXPECT_EQ(Format("{0:}", 3), "3");
}

TEST(ParseTest, ReadsInvariantReals) {
    struct Case {
        const char* text;
        double expected;
    };
    // Values outside the range of double are not failures: 1e400 becomes infinity and 1e-400
    // becomes zero. Surrounding spaces, a leading plus, group commas and a missing digit on one
    // side of the point are accepted.
    for (const Case& c : {Case{"1.5", 1.5}, Case{" -2.25 ", -2.25}, Case{"1e5", 1e5}, Case{"1E-05", 1e-5},
                          Case{"+3", 3.0}, Case{"1,234.5", 1234.5}, Case{".5", 0.5}, Case{"5.", 5.0},
                          Case{"0.1", 0.1}, Case{"-Infinity", -Inf}, Case{"infinity", Inf},
                          Case{"1e400", Inf}, Case{"-1e400", -Inf}, Case{"1e-400", 0.0}}) {
        // No row expects -1, so a parse that reports success without writing its output is caught.
        double value = -1.0;
        EXPECT_TRUE(engine::TryParse(c.text, value)) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
    // NaN is unequal even to itself, so it cannot be a row in the table above.
    double nan = 0.0;
    EXPECT_TRUE(engine::TryParse("NaN", nan));
    EXPECT_TRUE(std::isnan(nan));
}

TEST(ParseTest, RejectsMalformedTextAndKeepsTheOutput) {
    for (const char* text : {"", " ", "abc", "1.2.3", "1e", "--1", "1 2", "0x10", ",5", ".", "1,5e", "e5"}) {
        // Set again for every text: a failed parse must leave the caller's value as it was.
        double value = 7.0;
        EXPECT_FALSE(engine::TryParse(text, value)) << '"' << text << '"';
        EXPECT_EQ(value, 7.0);
    }
    try {
        engine::Parse<double>("12a");
        ADD_FAILURE() << "no error";
    } catch (const engine::FormatException& e) {
        EXPECT_STREQ(e.what(), "The input string '12a' was not in a correct format.");
    }
}

TEST(ParseTest, ReadsIntegersWithinTheirRange) {
    EXPECT_EQ(engine::Parse<std::int32_t>("42"), 42);
    EXPECT_EQ(engine::Parse<std::int32_t>(" -2147483648 "), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(engine::Parse<std::int32_t>("+7"), 7);
    EXPECT_EQ(engine::Parse<std::int64_t>("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    std::int32_t value = 5;
    // Integers are stricter than reals: a point, an exponent or a group comma is refused, and
    // 2147483648, one past the maximum, fails instead of wrapping. The value 5 is carried through
    // the whole loop and checked once afterwards.
    for (const char* text : {"2147483648", "1.0", "", "1e3", "1,000", "-"}) {
        EXPECT_FALSE(engine::TryParse(text, value)) << '"' << text << '"';
    }
    EXPECT_EQ(value, 5);
    EXPECT_THROW(engine::Parse<std::int32_t>("2147483648"), engine::FormatException);
    EXPECT_TRUE(engine::Parse<bool>(" true "));
    EXPECT_THROW(engine::Parse<bool>("yes"), engine::FormatException);
}

TEST(ParseTest, PrintedNumbersReadBack) {
    for (float f : {0.1f, 1.0f / 3.0f, 16777216.0f, 1e-5f, 3.4028235e38f, -7.25f}) {
        EXPECT_EQ(engine::Parse<float>(ToInvariantString(f)), f) << ToInvariantString(f);
    }
    // Converting 0.1f directly to double gives about 0.10000000149, but its text is 0.1, which
    // reads as the double nearest to 0.1.
    EXPECT_EQ(engine::Parse<double>(ToInvariantString(0.1f)), 0.1) << "a float reaches a double as its text";
    // These values have at most 15 significant digits, so plain text loses nothing. A double such
    // as 0.30000000000000004 would not come back unchanged.
    for (double d : {0.1, 1e15, 1e-5, -2.5e-10, 123456.789}) {
        EXPECT_EQ(engine::Parse<double>(ToInvariantString(d)), d) << ToInvariantString(d);
    }
}

} // namespace
