// Invariant number printing and parsing, number format strings and composite format strings.
//
// Every number is first turned into decimal digits (Decimal): a double to 15 significant digits, a float
// to its shortest round-trip digits, an integer exactly. Formats then round and lay out those digits, so
// the rounding of a format is decimal and half away from zero.
#include "engine/core/Format.h"

#include "engine/core/Boxed.h"
#include "engine/core/Errors.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

namespace engine {
namespace {

// These spellings are used for both printing and parsing, so text written for a special value
// reads back. The parser also ignores case.
constexpr std::string_view NaNText = "NaN";
constexpr std::string_view InfinityText = "Infinity";
constexpr std::string_view NegativeInfinityText = "-Infinity";
constexpr std::string_view PerMille = "\xE2\x80\xB0"; // U+2030, in UTF-8
constexpr std::string_view BadSpecifier = "Format specifier was invalid.";
// The general form switches to an exponent when the point would sit further right than this.
constexpr int DoubleGeneralDigits = 15;
// Like the double limit above, this is a floor and not a cap: GeneralLimit raises it when the
// value carries more digits.
constexpr int FloatGeneralDigits = 7;

// The position is a zero-based byte index into the format, and the whole format is quoted so the
// caller can find the item.
[[noreturn]] void ThrowFormat(std::string_view detail, std::string_view format, std::size_t position) {
    throw FormatException(std::string(ErrorText::Format) + " " + std::string(detail) + " at position " +
                          std::to_string(position) + " of \"" + std::string(format) + "\".");
}

[[noreturn]] void ThrowBadSpecifier(std::string_view format) {
    throw FormatException(std::string(BadSpecifier) + " (\"" + std::string(format) + "\")");
}

// value = 0.d1 d2 d3 ... x 10^scale; no leading or trailing zero digits; empty digits is zero (never
// negative).
struct Decimal {
    // 123.45 is held as "12345" with scale 3, and 0.00123 as "123" with scale -2. Scale is thus
    // the number of integer digits when it is positive, and minus the number of zeros after the
    // point when it is not.
    std::string digits;
    int scale = 0;
    bool negative = false;

    bool IsZero() const { return digits.empty(); }
};

// Restores the Decimal rules after the digits were built or cut. Each function here that fills or
// rounds a Decimal ends with it, because the layout code relies on digits[0] being non-zero and on
// zero having no digits.
void Normalize(Decimal& d) {
    const std::size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.digits.clear();
    } else {
        d.digits.erase(0, first);
        // Dropping a leading zero moves the point: "00123" with scale 5 becomes "123" with scale
        // 3, still 123. Trailing zeros need no such change, since scale counts from the front.
        d.scale -= static_cast<int>(first);
        d.digits.erase(d.digits.find_last_not_of('0') + 1);
    }
    // Zero loses its sign here, so -0.0 prints as "0" and -0.001 with two decimals prints as
    // "0.00", without a minus.
    if (d.digits.empty()) {
        d.scale = 0;
        d.negative = false;
    }
}

// From to_chars' scientific text of a non-negative value ("1.2345e+02").
Decimal FromScientific(std::string_view text, bool negative) {
    Decimal d;
    d.negative = negative;
    // The text must contain an 'e', which holds for the scientific form of finite values only.
    // Callers therefore deal with NaN and infinities before asking for digits.
    const std::size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c >= '0' && c <= '9') {
            d.digits += c;
        }
    }
    std::string_view exponent = text.substr(e + 1);
    // std::from_chars takes a '-' but not a '+', so the plus sign that to_chars writes has to go
    // first.
    if (!exponent.empty() && exponent.front() == '+') {
        exponent.remove_prefix(1);
    }
    int exp = 0;
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), exp);
    // Scientific text has its point after the first digit and Decimal has it before, hence the
    // extra one. "1.2345e+02" gives digits "12345" and scale 3, which is 0.12345 x 10^3.
    d.scale = exp + 1;
    Normalize(d);
    return d;
}

// precision: significant digits, or 0 for the shortest round-trip digits.
template <typename Real> Decimal RealDigits(Real value, int precision) {
    // Room for the longest request: ReadStandard allows at most two precision digits, so 99
    // significant digits plus point and exponent fit. Widen this if larger precisions are ever let
    // through, as the result's error code is not looked at.
    char buffer[128];
    const Real magnitude = std::fabs(value);
    // to_chars counts the digits after the point, while precision here counts all significant
    // digits, so one is taken off.
    const auto result = precision > 0 ? std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                                      std::chars_format::scientific, precision - 1)
                                      : std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                                      std::chars_format::scientific);
    return FromScientific(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)),
                          std::signbit(value));
}

Decimal IntegerDigits(std::uint64_t magnitude, bool negative) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
    Decimal d;
    d.digits.assign(buffer, result.ptr);
    // Set before Normalize strips the trailing zeros, so the size survives them: 1200 becomes "12"
    // with scale 4.
    d.scale = static_cast<int>(d.digits.size());
    d.negative = negative;
    Normalize(d);
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the first digit dropped.
void RoundDigits(Decimal& d, int keep) {
    // A negative count means even the first digit lies more than one place below the last kept
    // position, so the value is under a tenth of that unit and can only round to zero. 0.06 to no
    // decimals has scale -1 and ends here.
    if (keep < 0) {
        d = Decimal{};
        return;
    }
    // There are no digits to drop. The missing ones are implied zeros, which DigitAt supplies when
    // the text is laid out.
    if (static_cast<std::size_t>(keep) >= d.digits.size()) {
        return;
    }
    // Only the first dropped digit decides, and the sign plays no part, which makes halves move
    // away from zero. With keep 0 this can still produce a digit: 0.6 has scale 0 and becomes "1"
    // with scale 1.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        // Carries through trailing nines. "1996" cut to three digits is "199", the nines fall away
        // and the 1 becomes 2, with scale unchanged since the lost places are implied zeros.
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            --i;
        }
        if (i < 0) {
            // All kept digits were nines, or none were kept, so the number grows by one place:
            // 99.6 kept to two digits turns into "1" with scale 3, which is 100.
            d.digits = "1";
            d.scale += 1;
        } else {
            d.digits.resize(static_cast<std::size_t>(i) + 1);
            ++d.digits[static_cast<std::size_t>(i)];
        }
    }
    // Cutting can leave trailing zeros ("1003" kept to three is "100") or nothing at all, and the
    // second case must also clear the sign.
    Normalize(d);
}

// Scale is the number of digits before the point, so adding the decimals gives the digits to keep:
// 123.456 to two decimals keeps 3 + 2 = 5 digits and becomes 123.46.
void RoundDecimals(Decimal& d, int decimals) {
    RoundDigits(d, d.scale + decimals);
}

// The sign is not counted in minDigits: exponent 5 with letter 'E', two digits and a plus sign
// gives "E+05". A longer exponent is written in full.
void AppendExponent(std::string& out, int exponent, char letter, int minDigits, bool plusSign) {
    out += letter;
    if (exponent < 0) {
        out += '-';
        exponent = -exponent;
    } else if (plusSign) {
        out += '+';
    }
    const std::string text = std::to_string(exponent);
    if (static_cast<int>(text.size()) < minDigits) {
        out.append(static_cast<std::size_t>(minDigits) - text.size(), '0');
    }
    out += text;
}

// Positions outside the stored digits read as '0'. Layout code leans on this for the zeros
// Normalize removed at the end and for those between the point and the first digit, where the
// index is negative.
char DigitAt(const Decimal& d, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < d.digits.size()
               ? d.digits[static_cast<std::size_t>(index)]
               : '0';
}

// Fixed-point text: at least one integer digit, exactly `decimals` decimals, optional grouping.
std::string FixedText(Decimal d, int decimals, bool group, std::string_view suffix = {}) {
    // The Decimal is taken by value, so rounding it here leaves the caller's digits alone.
    // Rounding must come before the sign and the integer width are read, because it can clear the
    // first and enlarge the second.
    RoundDecimals(d, decimals);
    std::string out;
    if (d.negative) {
        out += '-';
    }
    const int integerDigits = std::max(d.scale, 1);
    // pos is the number of integer digits still to write, this one included. A comma follows when
    // a multiple of three remains after it: 1234567 starts at pos 7, leaves 6, and so becomes
    // "1,234,567".
    for (int pos = integerDigits; pos >= 1; --pos) {
        out += d.scale > 0 ? DigitAt(d, d.scale - pos) : '0';
        if (group && pos > 1 && (pos - 1) % 3 == 0) {
            out += ',';
        }
    }
    if (decimals > 0) {
        out += '.';
        for (int k = 0; k < decimals; ++k) {
            // The index may be negative for small values. 0.05 is "5" with scale -1, so the first
            // decimal reads index -1 and gives '0', the second reads index 0 and gives '5'.
            out += DigitAt(d, d.scale + k);
        }
    }
    out += suffix;
    return out;
}

// The general form of digits already rounded to their precision.
std::string GeneralText(const Decimal& d, int maxDigits, char exponentLetter) {
    // Zero has no first digit to read, so it must leave before the branches below.
    if (d.IsZero()) {
        return "0";
    }
    std::string out;
    if (d.negative) {
        out += '-';
    }
    const int size = static_cast<int>(d.digits.size());
    // The lower bound keeps 0.0001 (scale -3) in plain form and sends 0.00001 (scale -4) to
    // "1E-05".
    if (d.scale > maxDigits || d.scale < -3) {
        out += d.digits[0];
        if (size > 1) {
            out += '.';
            out.append(d.digits, 1);
        }
        // The exponent is one less than scale because one digit stands before the point in this
        // form.
        AppendExponent(out, d.scale - 1, exponentLetter, 2, true);
    } else if (d.scale > 0) {
        // Runs to scale and not to the stored length, so 1200, held as "12" with scale 4, gets its
        // two zeros back.
        for (int i = 0; i < d.scale; ++i) {
            out += DigitAt(d, i);
        }
        if (size > d.scale) {
            out += '.';
            out.append(d.digits, static_cast<std::size_t>(d.scale));
        }
    } else {
        out += "0.";
        out.append(static_cast<std::size_t>(-d.scale), '0');
        out += d.digits;
    }
    return out;
}

std::string ScientificText(Decimal d, int decimals, char exponentLetter) {
    // One digit goes before the point, so the significant digits are one more than the decimals:
    // 12345 with two decimals keeps "123" and prints as "1.23E+004".
    RoundDigits(d, decimals + 1);
    std::string out;
    if (d.negative) {
        out += '-';
    }
    out += DigitAt(d, 0);
    if (decimals > 0) {
        out += '.';
        for (int k = 1; k <= decimals; ++k) {
            out += DigitAt(d, k);
        }
    }
    // Zero has scale 0, which would otherwise print as an exponent of -1.
    AppendExponent(out, d.IsZero() ? 0 : d.scale - 1, exponentLetter, 3, true);
    return out;
}

// What is being formatted, with the digits each format asks of it.
struct NumberSource {
    enum class Type { Double, Float, Integer };
    Type type = Type::Integer;
    // Holds the value for both real types. A float widens to double exactly, so casting it back in
    // the digit methods returns the same float.
    double real = 0.0;
    // The magnitude, sign and width are filled for integers only. The sign of a real is taken from
    // the value itself.
    std::uint64_t magnitude = 0;
    bool negative = false;
    // Size of the integer type in bytes. Only HexText reads it, to cut a negative value to the
    // right number of hex digits.
    int width = 8;

    // Must be tested before Digits or RoundTripDigits, since NaN and infinities have no decimal
    // digits to parse.
    bool IsSpecial() const { return type != Type::Integer && !std::isfinite(real); }
    std::string SpecialText() const {
        if (std::isnan(real)) {
            return std::string(NaNText);
        }
        return std::string(real < 0 ? NegativeInfinityText : InfinityText);
    }
    // precision 0: the natural digits (15 for a double, shortest for a float, all for an integer).
    Decimal Digits(int precision) const {
        switch (type) {
        case Type::Double:
            // An unstated precision means 15 digits for a double, which hides binary noise: 0.1 +
            // 0.2 comes out as 0.3 here, whereas RoundTripDigits yields 0.30000000000000004.
            return RealDigits(real, precision > 0 ? precision : DoubleGeneralDigits);
        case Type::Float:
            return RealDigits(static_cast<float>(real), precision);
        case Type::Integer:
            break;
        }
        Decimal d = IntegerDigits(magnitude, negative);
        // The integer's exact digits are rounded decimally, so 12345 at precision 2 keeps "12"
        // with scale 5 and GeneralText then writes "1.2E+04".
        if (precision > 0) {
            RoundDigits(d, precision);
        }
        return d;
    }
    Decimal RoundTripDigits() const {
        switch (type) {
        case Type::Double:
            return RealDigits(real, 0);
        case Type::Float:
            return RealDigits(static_cast<float>(real), 0);
        case Type::Integer:
            break;
        }
        return IntegerDigits(magnitude, negative);
    }
    // Gives GeneralText the largest scale to write without an exponent. Taking the digit count
    // when it is larger avoids an exponent on a number whose digits are all known: the float
    // 16777216 has 8 digits, so its limit is 8 and it prints plainly, while 1e16 as a double has
    // one digit, a limit of 15, and becomes "1E+16".
    int GeneralLimit(const Decimal& d) const {
        switch (type) {
        case Type::Double:
            return std::max(static_cast<int>(d.digits.size()), DoubleGeneralDigits);
        case Type::Float:
            return std::max(static_cast<int>(d.digits.size()), FloatGeneralDigits);
        case Type::Integer:
            break;
        }
        // Integers get no exponent unless the format states a precision, in which case
        // FormatSource uses that as the limit.
        return INT_MAX;
    }
};

NumberSource FromDouble(double value) {
    NumberSource s;
    s.type = NumberSource::Type::Double;
    s.real = value;
    return s;
}

NumberSource FromFloat(float value) {
    NumberSource s;
    s.type = NumberSource::Type::Float;
    s.real = value;
    return s;
}

NumberSource FromSigned(std::int64_t value, int width) {
    NumberSource s;
    s.negative = value < 0;
    // Negating in unsigned arithmetic handles the smallest std::int64_t, whose magnitude of 2^63
    // does not fit the signed type.
    s.magnitude = s.negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    s.width = width;
    return s;
}

NumberSource FromUnsigned(std::uint64_t value, int width) {
    NumberSource s;
    s.magnitude = value;
    s.width = width;
    return s;
}

// The default text of a value, used for an empty format and by ToInvariantString.
std::string PlainText(const NumberSource& source) {
    if (source.IsSpecial()) {
        return source.SpecialText();
    }
    const Decimal d = source.Digits(0);
    return GeneralText(d, source.GeneralLimit(d), 'E');
}

// ---- Custom patterns ("0.#", "#,0", "00", "0.00E+00", "#;(#);zero").

std::vector<std::string_view> SplitSections(std::string_view format) {
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '\\') {
            // The escaped character is stepped over, so "\;" does not end a section.
            ++i;
        } else if (c == '\'' || c == '"') {
            const std::size_t close = format.find(c, i + 1);
            // An unclosed quote takes the rest of the pattern as literal text. ReadLayout and
            // CustomText treat it the same way.
            i = close == std::string_view::npos ? format.size() : close;
        } else if (c == ';') {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(format.substr(std::min(start, format.size())));
    return sections;
}

// Section n when the pattern has it and it is not empty, else the first section.
std::size_t FindSection(const std::vector<std::string_view>& sections, std::size_t n) {
    return n < sections.size() && n < 3 && !sections[n].empty() ? n : 0;
}

// The letter E starts an exponent only if at least one '0' follows, with an optional sign between:
// "E0" and "E+00" qualify, "E5" is plain text. Both passes over a pattern use this test and so
// agree on which zeros are placeholders.
bool IsExponentStart(std::string_view s, std::size_t next) {
    return (next < s.size() && s[next] == '0') ||
           (next + 1 < s.size() && (s[next] == '+' || s[next] == '-') && s[next + 1] == '0');
}

// What one pass over a section finds out before anything is written. "#,##0.00" has digitCount 6,
// decimalPos 4, firstZero 3, lastZero 6 and grouping set.
struct SectionLayout {
    int digitCount = 0;      // '0' and '#' placeholders
    int decimalPos = -1;     // placeholders before the decimal point
    int firstZero = INT_MAX; // placeholder index of the first '0'
    int lastZero = 0;        // placeholder index after the last '0'
    bool scientific = false;
    bool grouping = false;
    int scaleAdjust = 0; // powers of ten: +2 per '%', +3 per per-mille, -3 per scaling ','
};

// First of two passes over a section; CustomText makes the second. Both must skip the same quoted,
// escaped and exponent text, or the placeholders counted here would not match those filled there.
SectionLayout ReadLayout(std::string_view s) {
    SectionLayout l;
    int thousandPos = -1;
    int thousandCount = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        switch (c) {
        case '#':
            ++l.digitCount;
            break;
        case '0':
            if (l.firstZero == INT_MAX) {
                l.firstZero = l.digitCount;
            }
            ++l.digitCount;
            l.lastZero = l.digitCount;
            break;
        case '.':
            // Only the first point counts; later ones do not move the position.
            if (l.decimalPos < 0) {
                l.decimalPos = l.digitCount;
            }
            break;
        case ',':
            // A comma matters only between the first placeholder and the point. Its meaning
            // depends on what follows: with more placeholders after it, it asks for grouping;
            // directly before the point, it divides by a thousand. So the run of commas is
            // remembered and judged when the next comma or the end is reached.
            if (l.digitCount > 0 && l.decimalPos < 0) {
                if (thousandPos >= 0) {
                    if (thousandPos == l.digitCount) {
                        ++thousandCount;
                        break;
                    }
                    // A new run at a different placeholder proves that the earlier one had digits
                    // after it, so that one meant grouping.
                    l.grouping = true;
                }
                thousandPos = l.digitCount;
                thousandCount = 1;
            }
            break;
        case '%':
            l.scaleAdjust += 2;
            break;
        case '\'':
        case '"': {
            const std::size_t close = s.find(c, i + 1);
            // Leaves i on the closing quote, and the loop's increment then moves past it.
            i = close == std::string_view::npos ? s.size() : close;
            break;
        }
        case '\\':
            ++i;
            break;
        case 'E':
        case 'e':
            if (IsExponentStart(s, i + 1)) {
                l.scientific = true;
                // Steps over the sign and zeros of the exponent, so that they are not counted as
                // digit placeholders.
                ++i;
                if (s[i] == '+' || s[i] == '-') {
                    ++i;
                }
                while (i + 1 < s.size() && s[i + 1] == '0') {
                    ++i;
                }
            }
            break;
        default:
            if (s.substr(i, PerMille.size()) == PerMille) {
                l.scaleAdjust += 3;
                // The sign takes several bytes in UTF-8. The loop's own increment covers the last
                // of them.
                i += PerMille.size() - 1;
            }
            break;
        }
    }
    // Without a point all placeholders are integer ones. This has to be settled before the
    // comparison below.
    if (l.decimalPos < 0) {
        l.decimalPos = l.digitCount;
    }
    if (thousandPos >= 0) {
        // The last run of commas touches the point, so each divides by 1000: "0,," gives -6, and
        // 1234567 prints as "1". In "#,0" the run is at 1 and the point at 2, which means
        // grouping.
        if (thousandPos == l.decimalPos) {
            l.scaleAdjust -= 3 * thousandCount;
        } else {
            l.grouping = true;
        }
    }
    return l;
}

// Picks a section, scales and rounds the value for it, then walks the pattern once, feeding digits
// into the placeholders and copying the rest.
std::string CustomText(const NumberSource& source, std::string_view format) {
    if (source.IsSpecial()) {
        return source.SpecialText();
    }
    const std::vector<std::string_view> sections = SplitSections(format);
    const Decimal value = source.Digits(0);
    std::size_t sectionIndex = FindSection(sections, value.IsZero() ? 2 : (value.negative ? 1 : 0));

    SectionLayout layout;
    Decimal n;
    // Runs at most twice. Rounding depends on the section, and the rounded result can call for
    // another section. After one switch the index equals the zero section's, so a second zero ends
    // the loop.
    for (;;) {
        layout = ReadLayout(sections[sectionIndex]);
        // Restarts from the unrounded value, because the new section may keep a different number
        // of decimals.
        n = value;
        // Zero must keep scale 0. For other values, percent and scaling commas simply move the
        // point: 0.25 with "0%" goes from scale 0 to 2 and prints as "25%".
        if (!n.IsZero()) {
            n.scale += layout.scaleAdjust;
        }
        if (layout.scientific) {
            // In exponent form all placeholders hold significant digits. In the other form, the
            // integer digits are kept in full and only the placeholders after the point limit the
            // rounding.
            RoundDigits(n, layout.digitCount);
        } else {
            RoundDigits(n, n.scale + layout.digitCount - layout.decimalPos);
        }
        if (n.IsZero() && !value.IsZero()) {
            // A value that rounds to zero takes the zero section when there is one.
            const std::size_t zeroSection = FindSection(sections, 2);
            // 0.001 with "0.0;;zero" rounds to nothing in the first section and so prints "zero".
            // Without a zero section this falls back to section 0.
            if (zeroSection != sectionIndex) {
                sectionIndex = zeroSection;
                continue;
            }
        }
        break;
    }

    const std::string_view s = sections[sectionIndex];
    // Number of integer places that must be shown, counted from the first '0' to the point: 2 for
    // "00", 1 for "#,##0".
    const int requiredIntegers =
        layout.firstZero < layout.decimalPos ? layout.decimalPos - layout.firstZero : 0;
    // Zero or negative, to compare directly with digPos, which drops to 0 and below after the
    // point. "0.00" gives 1 - 3 = -2.
    const int requiredDecimals =
        layout.lastZero > layout.decimalPos ? layout.decimalPos - layout.lastZero : 0;
    // digPos is the place about to be written: 1 is the units digit, 0 the first decimal, -1 the
    // second. It starts at the wider of the value's integer part and the pattern's.
    int digPos = layout.scientific ? layout.decimalPos : std::max(n.scale, layout.decimalPos);
    // Positive when the value has more integer digits than the pattern has places, negative when
    // leading places have no digit. 12345 with "0.0" gives 4; 5 with "000" gives -2.
    int adjust = layout.scientific ? 0 : n.scale - layout.decimalPos;
    std::size_t next = 0;
    auto nextDigit = [&]() -> char { return next < n.digits.size() ? n.digits[next] : '\0'; };
    auto appendDigit = [&](std::string& out, char c) {
        out += c;
        // Uses the place of the digit just written, so it must run before digPos is lowered.
        if (layout.grouping && digPos > 1 && (digPos - 1) % 3 == 0) {
            out += ',';
        }
    };

    std::string out;
    // A negative section is expected to carry its own sign or brackets as literal text, so the
    // minus is added only when section 0 handles the value.
    if (n.negative && sectionIndex == 0) {
        out += '-';
    }
    bool decimalWritten = false;
    bool scientific = layout.scientific;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i++];
        // The point is included for patterns such as ".00", which have no integer placeholder:
        // 12.5 still has to write "12" before it.
        if (adjust > 0 && (c == '#' || c == '0' || c == '.')) {
            // Integer digits beyond the placeholders all go where the first placeholder is.
            while (adjust > 0) {
                const char d = nextDigit();
                if (d != '\0') {
                    ++next;
                }
                // The stored digits may end before the integer part does, as for 1200 held as
                // "12", and the rest are zeros.
                appendDigit(out, d != '\0' ? d : '0');
                --digPos;
                --adjust;
            }
        }
        switch (c) {
        case '#':
        case '0': {
            char d;
            // This place lies before the first stored digit, so no digit is consumed. It shows a
            // zero if required. Places after the point have digPos of 0 or less and pass the test
            // too, which keeps the inner zero when 0.05 prints as ".05" with "#.##".
            if (adjust < 0) {
                ++adjust;
                d = digPos <= requiredIntegers ? '0' : '\0';
            } else if (nextDigit() != '\0') {
                d = nextDigit();
                ++next;
            } else {
                // The digits have run out. A zero is written for integer places and required
                // decimals only: with "0.0#" the value 2 gives "2.0", as the last place has digPos
                // -1, which is not above -1.
                d = digPos > requiredDecimals ? '0' : '\0';
            }
            if (d != '\0') {
                appendDigit(out, d);
            }
            --digPos;
            break;
        }
        case '.':
            // The point appears only if something will follow it, either a required decimal or a
            // digit still waiting. So "0.#" prints 2 as "2" and not "2.".
            if (digPos == 0 && !decimalWritten &&
                (requiredDecimals < 0 || (layout.decimalPos < layout.digitCount && nextDigit() != '\0'))) {
                out += '.';
                decimalWritten = true;
            }
            break;
        // Commas leave no text of their own; ReadLayout has already turned them into grouping or
        // scaling.
        case ',':
            break;
        case '\'':
        case '"': {
            const std::size_t close = s.find(c, i);
            const std::size_t end = close == std::string_view::npos ? s.size() : close;
            out.append(s.substr(i, end - i));
            i = std::min(end + 1, s.size());
            break;
        }
        case '\\':
            if (i < s.size()) {
                out += s[i++];
            }
            break;
        case 'E':
        case 'e':
            // Only the first exponent in the section is filled in. A later one is copied as text,
            // zeros included, because ReadLayout did not count those zeros as placeholders.
            if (scientific && IsExponentStart(s, i)) {
                bool plusSign = false;
                if (s[i] == '+' || s[i] == '-') {
                    plusSign = s[i] == '+';
                    ++i;
                }
                int minDigits = 0;
                while (i < s.size() && s[i] == '0') {
                    ++minDigits;
                    ++i;
                }
                // The digits before the point use up decimalPos places of the scale. 1234.5 with
                // "0.00E+00" is rounded to "123" with scale 4, the exponent is 4 - 1 = 3, and the
                // text is "1.23E+03".
                AppendExponent(out, n.IsZero() ? 0 : n.scale - layout.decimalPos, c, std::min(minDigits, 10),
                               plusSign);
                scientific = false;
            } else {
                out += c;
                if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
                    out += s[i++];
                }
                while (i < s.size() && s[i] == '0') {
                    out += s[i++];
                }
            }
            break;
        default:
            // Copies single bytes, so '%', the per-mille sign and other UTF-8 text pass through
            // unchanged.
            out += c;
            break;
        }
    }
    return out;
}

// ---- Standard formats ("N1", "F2", "D3", "P", "E", "G", "R", "X").

struct StandardFormat {
    char letter;
    int precision; // -1 when not given
};

// Accepts one ASCII letter with at most two digits; anything else is treated as a custom pattern
// by FormatSource. "D12" is standard and "D100" is not. The length limit also bounds the precision
// at 99, which RealDigits depends on for its buffer.
std::optional<StandardFormat> ReadStandard(std::string_view format) {
    if (format.empty() || format.size() > 3) {
        return std::nullopt;
    }
    const char letter = format[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) {
        return std::nullopt;
    }
    int precision = -1;
    if (format.size() > 1) {
        precision = 0;
        for (char c : format.substr(1)) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            precision = precision * 10 + (c - '0');
        }
    }
    return StandardFormat{letter, precision};
}

// Reals are refused, special values included, because FormatSource calls this before it looks for
// them.
std::string HexText(const NumberSource& source, int precision, bool upper, std::string_view format) {
    if (source.type != NumberSource::Type::Integer) {
        ThrowBadSpecifier(format);
    }
    std::uint64_t bits = source.magnitude;
    if (source.negative) {
        // Rebuilds the two's complement bits and cuts them to the type's width: -1 in 4 bytes
        // gives FFFFFFFF. A width of 8 skips the mask, since shifting a 64-bit value by 64 is
        // undefined.
        bits = 0 - bits;
        if (source.width < 8) {
            bits &= (std::uint64_t{1} << (8 * source.width)) - 1;
        }
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, bits, 16);
    std::string digits(buffer, result.ptr);
    if (upper) {
        std::transform(digits.begin(), digits.end(), digits.begin(),
                       [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c; });
    }
    // Compared as int so that an unstated precision of -1 adds no padding. As an unsigned number
    // it would be huge.
    if (static_cast<int>(digits.size()) < precision) {
        digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
    }
    return digits;
}

// Chooses between the plain, standard and custom forms. A lone unknown letter counts as a standard
// format, so it throws instead of being printed as text.
std::string FormatSource(const NumberSource& source, std::string_view format) {
    if (format.empty()) {
        return PlainText(source);
    }
    const std::optional<StandardFormat> standard = ReadStandard(format);
    if (!standard) {
        return CustomText(source, format);
    }
    const int precision = standard->precision;
    const char letter = standard->letter;
    if ((letter == 'X' || letter == 'x')) {
        return HexText(source, precision, letter == 'X', format);
    }
    // Past this point the value is finite, as the digit methods below require. It also means NaN
    // yields its name under any letter but X.
    if (source.IsSpecial()) {
        return source.SpecialText();
    }
    switch (letter) {
    case 'G':
    case 'g': {
        // "G0" is the same as "G". With a stated precision, that number also becomes the limit for
        // plain notation.
        const Decimal d = source.Digits(precision > 0 ? precision : 0);
        const int limit = precision > 0 ? precision : source.GeneralLimit(d);
        return GeneralText(d, limit, letter == 'G' ? 'E' : 'e');
    }
    case 'R':
    case 'r': {
        const Decimal d = source.RoundTripDigits();
        return GeneralText(d, source.GeneralLimit(d), 'E');
    }
    case 'F':
    case 'f':
        return FixedText(source.Digits(0), precision < 0 ? 2 : precision, false);
    case 'N':
    case 'n':
        return FixedText(source.Digits(0), precision < 0 ? 2 : precision, true);
    case 'P':
    case 'p': {
        Decimal d = source.Digits(0);
        // Multiplies by 100 by moving the point, so no binary error creeps in: 0.1234 prints as
        // "12.34 %". Zero is left out because its scale has to stay 0.
        if (!d.IsZero()) {
            d.scale += 2;
        }
        return FixedText(d, precision < 0 ? 2 : precision, true, " %");
    }
    case 'E':
    case 'e':
        return ScientificText(source.Digits(0), precision < 0 ? 6 : precision, letter);
    case 'D':
    case 'd': {
        if (source.type != NumberSource::Type::Integer) {
            ThrowBadSpecifier(format);
        }
        std::string digits = detail::IntegerToString(source.magnitude);
        // The precision counts digits only, so the minus is added after padding: -5 with "D3" is
        // "-005".
        if (static_cast<int>(digits.size()) < precision) {
            digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
        }
        return source.negative ? "-" + digits : digits;
    }
    default:
        ThrowBadSpecifier(format);
    }
}

// ---- Parsing.

constexpr bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Folds ASCII letters only; other bytes must match exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// Checks the syntax by hand and builds a cleaned copy for std::from_chars, which accepts neither a
// leading '+' nor group commas. Returns false on bad text and leaves out unchanged in that case.
template <typename Real> bool ParseReal(std::string_view text, Real& out) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // The sign has already been taken off, so "-NaN" is accepted as well and reads as NaN.
    if (EqualsIgnoreCase(s, NaNText)) {
        out = std::numeric_limits<Real>::quiet_NaN();
        return true;
    }
    if (EqualsIgnoreCase(s, InfinityText) || s == "\xE2\x88\x9E") {
        out = negative ? -std::numeric_limits<Real>::infinity() : std::numeric_limits<Real>::infinity();
        return true;
    }
    std::string clean;
    clean.reserve(s.size() + 1);
    if (negative) {
        clean += '-';
    }
    std::size_t i = 0;
    int integerDigits = 0;   // significant digits before the point
    int leadingFraction = 0; // zeros after the point before the first significant digit
    bool anyDigit = false;
    bool significant = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            significant = significant || c != '0';
            integerDigits += significant ? 1 : 0;
            clean += c;
        } else if (c == ',' && anyDigit) {
            continue;
        } else {
            break;
        }
    }
    if (i < s.size() && s[i] == '.') {
        clean += '.';
        for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            anyDigit = true;
            if (!significant && s[i] == '0') {
                ++leadingFraction;
            }
            significant = significant || s[i] != '0';
            clean += s[i];
        }
    }
    // Rejects empty text, a lone sign and a lone point, while "5." and ".5" each have a digit and
    // pass.
    if (!anyDigit) {
        return false;
    }
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        clean += 'e';
        ++i;
        bool exponentNegative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            exponentNegative = s[i] == '-';
            clean += exponentNegative ? "-" : "";
            ++i;
        }
        const std::size_t start = i;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            clean += s[i];
        }
        // An 'e' needs at least one digit after it, so "1e" and "1e+" are refused.
        if (i == start) {
            return false;
        }
        // Only its size matters here (for out-of-range reads); a huge exponent saturates.
        if (std::from_chars(s.data() + start, s.data() + i, exponent).ec != std::errc()) {
            exponent = std::numeric_limits<int>::max();
        }
        if (exponentNegative) {
            exponent = -exponent;
        }
    }
    // Characters left over after the number make the whole text invalid.
    if (i != s.size()) {
        return false;
    }
    Real value{};
    const auto result =
        std::from_chars(clean.data(), clean.data() + clean.size(), value, std::chars_format::general);
    // from_chars reports the same error for too large and too small and stores no value, so the
    // direction is worked out from the position of the first significant digit. "1e400" gives 1 +
    // 400, above zero, and becomes infinity; "0.001e-400" gives -400 - 2 and becomes zero.
    if (result.ec == std::errc::result_out_of_range) {
        // Too large reads as an infinity, too small as zero.
        const long long magnitude = integerDigits > 0 ? integerDigits + exponent : exponent - leadingFraction;
        value = magnitude > 0 ? std::numeric_limits<Real>::infinity() : Real(0);
        if (negative) {
            value = -value;
        }
    } else if (result.ec != std::errc() || result.ptr != clean.data() + clean.size()) {
        return false;
    }
    out = value;
    return true;
}

enum class IntegerParse { Ok, Bad, Overflow };

// Accepts a sign and digits only, with blanks around them; commas, points and exponents are Bad.
// The output is written on Ok alone.
template <typename Int> IntegerParse ParseInteger(std::string_view text, Int& out) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // With nothing but digits left, the only way the conversion below can fail is by overflow, so
    // its error can be reported as such.
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return IntegerParse::Bad;
    }
    std::uint64_t magnitude = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    // The negative side reaches one further: for a 32-bit type "-2147483648" is fine and
    // "2147483648" overflows.
    const std::uint64_t limit = negative ? static_cast<std::uint64_t>(std::numeric_limits<Int>::max()) + 1
                                         : static_cast<std::uint64_t>(std::numeric_limits<Int>::max());
    if (result.ec != std::errc() || magnitude > limit) {
        return IntegerParse::Overflow;
    }
    // Negates while still unsigned, so the smallest value of the type does not overflow on the
    // way.
    out = negative ? static_cast<Int>(0 - magnitude) : static_cast<Int>(magnitude);
    return IntegerParse::Ok;
}

[[noreturn]] void ThrowParse(std::string_view text) {
    throw FormatException("The input string '" + std::string(text) + "' was not in a correct format.");
}

// Separates text that is not a number from a number that does not fit. The messages quote the text
// as given, before trimming.
template <typename Int> Int ParseIntegerOrThrow(std::string_view text, std::string_view typeName) {
    Int value{};
    switch (ParseInteger(text, value)) {
    case IntegerParse::Ok:
        return value;
    case IntegerParse::Overflow:
        throw FormatException("Value '" + std::string(text) + "' was either too large or too small for an " +
                              std::string(typeName) + ".");
    case IntegerParse::Bad:
        break;
    }
    ThrowParse(text);
}

} // namespace

// ---- Public printing.

namespace detail {

std::string IntegerToString(std::int64_t value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string IntegerToString(std::uint64_t value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Skips the decimal digits for the common empty format; the text is the same as PlainText would
// give. The width matters only for negative values in hex.
std::string FormatInteger(std::int64_t value, std::string_view format, int width) {
    return format.empty() ? IntegerToString(value) : FormatSource(FromSigned(value, width), format);
}

std::string FormatInteger(std::uint64_t value, std::string_view format, int width) {
    return format.empty() ? IntegerToString(value) : FormatSource(FromUnsigned(value, width), format);
}

} // namespace detail

std::string ToInvariantString(double value) {
    return PlainText(FromDouble(value));
}
// Kept apart from the double version because a float prints its shortest digits: 0.1f gives "0.1",
// where widening it first would give 0.100000001490116.
std::string ToInvariantString(float value) {
    return PlainText(FromFloat(value));
}

std::string FormatNumber(double value, std::string_view format) {
    return FormatSource(FromDouble(value), format);
}
std::string FormatNumber(float value, std::string_view format) {
    return FormatSource(FromFloat(value), format);
}

// ---- Time of day.

TimeOfDay TimeOfDay::Now() {
    // Local wall-clock time in whole seconds. localtime_r fills the caller's struct, so threads do
    // not share a static result.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec};
}

// Knows "T" (also the default) and "t", both on a 24-hour clock with two-digit fields, such as
// "09:05:07" and "09:05". Any other format throws.
std::string TimeOfDay::ToString(std::string_view format) const {
    auto two = [](int v) {
        std::string text = std::to_string(v);
        return text.size() < 2 ? "0" + text : text;
    };
    if (format.empty() || format == "T") {
        return two(hour) + ":" + two(minute) + ":" + two(second);
    }
    if (format == "t") {
        return two(hour) + ":" + two(minute);
    }
    ThrowBadSpecifier(format);
}

// ---- Composite formatting.

namespace {

// Numbers take the format directly. Vectors and quaternions apply it to each component, but only
// when there is one; with an empty format, and for all other kinds, the value's own ToString
// supplies the text.
void AppendBoxed(std::string& out, const Boxed& value, std::string_view format) {
    auto components = [&](std::initializer_list<float> parts) {
        out += '(';
        bool first = true;
        for (float part : parts) {
            if (!first) {
                out += ", ";
            }
            first = false;
            out += FormatNumber(part, format);
        }
        out += ')';
    };
    switch (value.Kind()) {
    case BoxedKind::Int32:
        out += FormatNumber(value.Get<std::int32_t>(), format);
        return;
    case BoxedKind::Int64:
        out += FormatNumber(value.Get<std::int64_t>(), format);
        return;
    case BoxedKind::Float:
        out += FormatNumber(value.Get<float>(), format);
        return;
    case BoxedKind::Double:
        out += FormatNumber(value.Get<double>(), format);
        return;
    case BoxedKind::Vector2:
        if (!format.empty()) {
            const Vector2& v = value.Get<Vector2>();
            components({v.x, v.y});
            return;
        }
        break;
    case BoxedKind::Vector3:
        if (!format.empty()) {
            const Vector3& v = value.Get<Vector3>();
            components({v.x, v.y, v.z});
            return;
        }
        break;
    case BoxedKind::Vector4:
        if (!format.empty()) {
            const Vector4& v = value.Get<Vector4>();
            components({v.x, v.y, v.z, v.w});
            return;
        }
        break;
    case BoxedKind::Quaternion:
        if (!format.empty()) {
            const Quaternion& q = value.Get<Quaternion>();
            components({q.x, q.y, q.z, q.w});
            return;
        }
        break;
    default:
        break;
    }
    out += value.ToString();
}

} // namespace

void FormatArg::AppendTo(std::string& out, std::string_view format) const {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // An empty argument adds no text, though FormatComposite still pads it to the
            // requested alignment.
            if constexpr (std::is_same_v<T, std::monostate>) {
                return;
            } else if constexpr (std::is_same_v<T, bool>) {
                out += ToInvariantString(v);
            } else if constexpr (std::is_same_v<T, Signed> || std::is_same_v<T, Unsigned>) {
                out += detail::FormatInteger(v.value, format, v.width);
            } else if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
                out += FormatNumber(v, format);
            } else if constexpr (std::is_same_v<T, std::string_view> || std::is_same_v<T, std::string>) {
                // Strings ignore the format, as bool does above, so "{0:N2}" with a string prints
                // it unchanged.
                out += v;
            } else if constexpr (std::is_same_v<T, const Boxed*>) {
                // The argument holds a pointer that is followed here, so the Boxed value must
                // still be alive when the text is built.
                AppendBoxed(out, *v, format);
            } else {
                // Turns a newly added argument type into a compile error until it gets a branch of
                // its own.
                static_assert(std::is_same_v<T, TimeOfDay>);
                out += v.ToString(format);
            }
        },
        value_);
}

// Copies text and replaces items of the form {index,alignment:format}, where the last two parts
// are optional. "{0,6:F1}" with 2.5 gives "   2.5". Arguments may be repeated or left unused, but
// a malformed item throws and no partial result is returned.
std::string FormatComposite(std::string_view format, std::span<const FormatArg> args) {
    // No reserve up front: most results (a number, a short label) fit the string's own buffer, and a
    // guess past it would cost a heap allocation every call.
    std::string out;
    // Declared outside the loop so that its buffer is reused from one item to the next.
    std::string itemFormat;
    const std::size_t size = format.size();
    std::size_t i = 0;
    while (i < size) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < size && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            ThrowFormat("Unexpected '}'", format, i);
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < size && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        const std::size_t itemStart = i;
        ++i;
        // Index.
        if (i >= size || format[i] < '0' || format[i] > '9') {
            ThrowFormat("Expected an argument index", format, i);
        }
        std::size_t index = 0;
        while (i < size && format[i] >= '0' && format[i] <= '9') {
            index = index * 10 + static_cast<std::size_t>(format[i] - '0');
            // Checked after every digit, so a long run of digits is stopped well before the index
            // could overflow.
            if (index >= 1000000) {
                ThrowFormat("Argument index too large", format, itemStart);
            }
            ++i;
        }
        if (index >= args.size()) {
            throw FormatException(
                "Index (zero based) must be greater than or equal to zero and less than the size "
                "of the argument list. Item \"{" +
                std::to_string(index) + "}\" at position " + std::to_string(itemStart) + " of \"" +
                std::string(format) + "\" has " + std::to_string(args.size()) + " argument(s).");
        }
        while (i < size && format[i] == ' ') {
            ++i;
        }
        // Alignment.
        int alignment = 0;
        bool leftAlign = false;
        if (i < size && format[i] == ',') {
            ++i;
            while (i < size && format[i] == ' ') {
                ++i;
            }
            // A minus means left-aligned, with the padding after the text. The width itself is
            // kept positive.
            if (i < size && format[i] == '-') {
                leftAlign = true;
                ++i;
            }
            if (i >= size || format[i] < '0' || format[i] > '9') {
                ThrowFormat("Expected an alignment", format, i);
            }
            while (i < size && format[i] >= '0' && format[i] <= '9') {
                alignment = alignment * 10 + (format[i] - '0');
                if (alignment >= 1000000) {
                    ThrowFormat("Alignment too large", format, itemStart);
                }
                ++i;
            }
            while (i < size && format[i] == ' ') {
                ++i;
            }
        }
        // Format string: up to the closing brace; doubled braces stand for themselves.
        itemFormat.clear();
        if (i < size && format[i] == ':') {
            ++i;
            for (;;) {
                if (i >= size) {
                    ThrowFormat("Unclosed format item", format, itemStart);
                }
                const char f = format[i];
                if (f == '}' || f == '{') {
                    // A doubled brace is tested before a closing one, so "{0:0}}}" reads the item
                    // format "0}" and then closes. The text "{0:F1}}" on the other hand takes its
                    // braces as a literal one and fails as unclosed.
                    if (i + 1 < size && format[i + 1] == f) {
                        itemFormat += f;
                        i += 2;
                        continue;
                    }
                    if (f == '{') {
                        ThrowFormat("Unexpected '{' in a format item", format, i);
                    }
                    break;
                }
                itemFormat += f;
                ++i;
            }
        }
        // Also reached without a format part, so it catches "{0" and stray characters after the
        // index or alignment.
        if (i >= size || format[i] != '}') {
            ThrowFormat("Unclosed format item", format, itemStart);
        }
        ++i;

        // The argument is appended directly and measured afterwards, which avoids a temporary
        // string. The width is in bytes, so a non-ASCII character counts more than once.
        const std::size_t before = out.size();
        args[index].AppendTo(out, itemFormat);
        const std::size_t written = out.size() - before;
        // Alignment is a minimum; longer text is kept whole.
        if (static_cast<std::size_t>(alignment) > written) {
            const std::size_t pad = static_cast<std::size_t>(alignment) - written;
            if (leftAlign) {
                out.append(pad, ' ');
            } else {
                // Right alignment puts the blanks in front of the text that was just written.
                out.insert(before, pad, ' ');
            }
        }
    }
    return out;
}

// ---- Public parsing.

bool TryParse(std::string_view text, double& out) noexcept {
    // ParseReal builds a string and may fail to allocate. Since this function is noexcept, an
    // escaping exception would end the program, so it is reported as a failed parse.
    try {
        return ParseReal(text, out);
    } catch (...) {
        return false;
    }
}

bool TryParse(std::string_view text, float& out) noexcept {
    try {
        return ParseReal(text, out);
    } catch (...) {
        return false;
    }
}

// Needs no try block because ParseInteger does not allocate. Overflow and bad syntax both come
// back as false; Parse tells them apart.
bool TryParse(std::string_view text, std::int32_t& out) noexcept {
    return ParseInteger(text, out) == IntegerParse::Ok;
}

bool TryParse(std::string_view text, std::int64_t& out) noexcept {
    return ParseInteger(text, out) == IntegerParse::Ok;
}

// Only the two words are accepted, in any case and with blanks around them; "1" and "0" are not.
bool TryParse(std::string_view text, bool& out) noexcept {
    const std::string_view s = Trim(text);
    if (EqualsIgnoreCase(s, "True")) {
        out = true;
        return true;
    }
    if (EqualsIgnoreCase(s, "False")) {
        out = false;
        return true;
    }
    return false;
}

template <typename T>
requires std::is_same_v<T, double> || std::is_same_v<T, float> || std::is_same_v<T, std::int32_t> ||
    std::is_same_v<T, std::int64_t> || std::is_same_v<T, bool>
        T Parse(std::string_view text) {
    // Integers avoid TryParse so that overflow gets its own message. For reals there is no such
    // case, as too large a number reads as infinity and does not throw.
    if constexpr (std::is_same_v<T, std::int32_t>) {
        return ParseIntegerOrThrow<std::int32_t>(text, "Int32");
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return ParseIntegerOrThrow<std::int64_t>(text, "Int64");
    } else if constexpr (std::is_same_v<T, bool>) {
        bool value = false;
        if (!TryParse(text, value)) {
            throw FormatException("String '" + std::string(text) +
                                  "' was not recognized as a valid Boolean.");
        }
        return value;
    } else {
        T value{};
        if (!TryParse(text, value)) {
            ThrowParse(text);
        }
        return value;
    }
}

// The template body lives in this source file, so other files can link only to the types
// instantiated here. A new type needs an entry here and in the requires clause.
template double Parse<double>(std::string_view);
template float Parse<float>(std::string_view);
template std::int32_t Parse<std::int32_t>(std::string_view);
template std::int64_t Parse<std::int64_t>(std::string_view);
template bool Parse<bool>(std::string_view);

} // namespace engine
