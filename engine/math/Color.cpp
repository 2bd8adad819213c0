// Colour text forms (hexadecimal and debug text) and HSV conversion.
#include "engine/math/Color.h"

#include "engine/core/Errors.h"
#include "engine/math/MathText.h"

namespace engine {

namespace {

// Value of one hexadecimal digit, 0 to 15, or -1 for other characters; ParseHex tests for the
// negative result before it combines two digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Why text is not a colour, or an empty string when it is one (then out holds it).
std::string ParseHex(std::string_view text, Color& out) {
    // The empty test must come first, because front() on an empty view is undefined.
    if (text.empty() || text.front() != '#') {
        return "it does not start with '#'";
    }
    const std::string_view digits = text.substr(1);
    // Both accepted lengths are even, which keeps digits[i + 1] in range in the loop below.
    if (digits.size() != 6 && digits.size() != 8) {
        return "it has " + std::to_string(digits.size()) + " digits instead of 6 (RRGGBB) or 8 (RRGGBBAA)";
    }
    // Alpha starts at 255, so six digits give an opaque colour; eight digits overwrite it.
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = HexDigit(digits[i]);
        const int low = HexDigit(digits[i + 1]);
        if (high < 0 || low < 0) {
            // The index skips the '#', so adding 1 gives the zero-based position in the whole
            // text: in "#12G456" the 'G' is digit index 2 and is reported at position 3.
            const std::size_t bad = high < 0 ? i : i + 1;
            return "'" + std::string(1, digits[bad]) + "' at position " + std::to_string(bad + 1) +
                   " is not a hexadecimal digit";
        }
        bytes[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
    }
    out = Color32{bytes[0], bytes[1], bytes[2], bytes[3]};
    return {};
}

} // namespace

Color Color::FromHex(std::string_view text) {
    Color result;
    const std::string problem = ParseHex(text, result);
    if (!problem.empty()) {
        throw FormatException("Invalid colour \"" + std::string(text) + "\": " + problem + ".");
    }
    return result;
}

bool Color::TryParseHex(std::string_view text, Color& out) {
    // Parsing into a local leaves out unchanged when the text is rejected.
    Color result;
    if (!ParseHex(text, result).empty()) {
        return false;
    }
    out = result;
    return true;
}

std::string Color::ToHex(bool withAlpha, bool lowercase) const {
    const char* digits = lowercase ? "0123456789abcdef" : "0123456789ABCDEF";
    // The conversion to bytes clamps and rounds each channel, so a channel of 1.5 prints as FF.
    const Color32 bytes(*this);
    std::string text = "#";
    const int count = withAlpha ? 4 : 3;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t byte = bytes[static_cast<std::size_t>(i)];
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

void Color::RGBToHSV(Color rgb, float& h, float& s, float& v) {
    const float max = rgb.MaxColorComponent();
    const float min = Mathf::Min(Mathf::Min(rgb.r, rgb.g), rgb.b);
    const float delta = max - min;
    v = max;
    s = max > 0.0f ? delta / max : 0.0f;
    // Greys have no hue, so 0 is reported, and returning here avoids dividing by a zero delta.
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    float sixths;
    if (max == rgb.r) {
        sixths = (rgb.g - rgb.b) / delta;
    } else if (max == rgb.g) {
        sixths = 2.0f + (rgb.b - rgb.r) / delta;
    } else {
        sixths = 4.0f + (rgb.r - rgb.g) / delta;
    }
    // With red largest, sixths can be negative: (1, 0, 0.5) gives -0.5, which wraps from -0.083 to
    // about 0.917.
    h = Mathf::Repeat(sixths / 6.0f, 1.0f);
    // Repeat may return its upper limit after rounding; hue 1 is the same as hue 0, so it is
    // folded back.
    if (h >= 1.0f) {
        h = 0.0f;
    }
}

Color Color::HSVToRGB(float h, float s, float v) {
    if (s <= 0.0f) {
        return {v, v, v, 1.0f};
    }
    const float scaled = Mathf::Repeat(h, 1.0f) * 6.0f;
    // Repeat can return exactly 1, making scaled 6; the clamp keeps that in sector 5 with f at 1,
    // which still yields the red of hue 0.
    const int sector = Mathf::Clamp(Mathf::FloorToInt(scaled), 0, 5);
    const float f = scaled - static_cast<float>(sector);
    // Within a sector p is the lowest channel, q falls and t rises. Hue 0.25 with s and v at 1
    // gives sector 1 and f 0.5, so the result is (0.5, 1, 0).
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    switch (sector) {
    case 0:
        return {v, t, p, 1.0f};
    case 1:
        return {q, v, p, 1.0f};
    case 2:
        return {p, v, t, 1.0f};
    case 3:
        return {p, q, v, 1.0f};
    case 4:
        return {t, p, v, 1.0f};
    default:
        return {v, p, q, 1.0f};
    }
}

std::string Color::ToString() const {
    return "RGBA(" + detail::FormatFixed(r, 3) + ", " + detail::FormatFixed(g, 3) + ", " +
           detail::FormatFixed(b, 3) + ", " + detail::FormatFixed(a, 3) + ")";
}

std::string Color32::ToString() const {
    return "RGBA(" + std::to_string(r) + ", " + std::to_string(g) + ", " + std::to_string(b) + ", " +
           std::to_string(a) + ")";
}

} // namespace engine
