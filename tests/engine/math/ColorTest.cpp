// Colours: hexadecimal text both ways and its errors, byte conversion, interpolation and HSV.
#include "engine/math/Color.h"

#include "engine/core/Errors.h"

#include "MathExpect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Checks that colours survive the trip between text, bytes, floats and HSV, and that bad text is
// refused in a predictable way. HexCase rows pair a text with its expected bytes and say whether
// the text carries alpha, so one loop can parse, convert and format each row. Values that went
// through floating point are mostly compared with the tolerant ==, while Equals is kept for
// results that must be exact. The tests share no state.
struct HexCase {
    std::string text;
    Color32 bytes;
    bool withAlpha;
};

TEST(ColorHex, ParseAndFormatRoundTrip) {
    const std::vector<HexCase> table = {
        {"#FF8000", {255, 128, 0, 255}, false},      {"#000000", {0, 0, 0, 255}, false},
        {"#12AB9C", {0x12, 0xAB, 0x9C, 255}, false}, {"#11223344", {0x11, 0x22, 0x33, 0x44}, true},
        {"#FFFFFF00", {255, 255, 255, 0}, true},
    };
    for (const HexCase& c : table) {
        const Color parsed = Color::FromHex(c.text);
        // Six digits leave alpha at 255, so "#FF8000" must give 255, 128, 0, 255.
        EXPECT_EQ(Color32(parsed), c.bytes) << c.text;
        // Without the flag an opaque row would come back with an extra "FF" and no longer match
        // its text.
        EXPECT_EQ(parsed.ToHex(c.withAlpha), c.text);
        // Formatting any colour and parsing it again gives the same bytes.
        EXPECT_EQ(Color32(Color::FromHex(Color(c.bytes).ToHex(true))), c.bytes);
    }
    EXPECT_EQ(Color::FromHex("#ab12Cd").ToHex(false, true), "#ab12cd");
    // The default format drops alpha, so the 0.5 here leaves no trace in the text.
    EXPECT_EQ(Color(1, 0, 0, 0.5f).ToHex(), "#FF0000");
    // Out-of-range channels are clamped into bytes.
    EXPECT_EQ(Color(2, -1, 0.5f, 1).ToHex(true), "#FF0080FF");
}

TEST(ColorHex, BadTextIsRejectedWithTheReason) {
    // Positions count from zero and include the '#', which puts the 'G' of "#FF80G0" at 5.
    const std::vector<std::pair<std::string, std::string>> table = {
        {"FF8000", "does not start with '#'"},
        {"", "does not start with '#'"},
        {"#FF80", "has 4 digits"},
        {"#FF800000FF", "has 10 digits"},
        {"#FF80G0", "'G' at position 5 is not a hexadecimal digit"},
    };
    for (const auto& [text, reason] : table) {
        try {
            Color::FromHex(text);
            // Reached only when FromHex returns normally; the failure is not fatal, so later rows
            // still run.
            ADD_FAILURE() << "no error for \"" << text << "\"";
        } catch (const FormatException& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("\"" + text + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(reason), std::string::npos) << message;
        }
        // Starting from a known colour shows that a failed parse leaves the output argument alone.
        Color untouched = Color::Red();
        EXPECT_FALSE(Color::TryParseHex(text, untouched));
        EXPECT_TRUE(untouched.Equals(Color::Red()));
    }
    Color parsed;
    EXPECT_TRUE(Color::TryParseHex("#00FF00", parsed));
    EXPECT_TRUE(parsed == Color::Green());
}

TEST(ColorBytes, ConvertBothWays) {
    const Color32 bytes(Color(1.0f, 0.5f, 0.0f, 0.2f));
    // 127.5 rounds to the even 128; 51 is exact.
    EXPECT_EQ(bytes, Color32(255, 128, 0, 51));
    // Converting back divides by 255: 51 / 255 = 0.2.
    const Color back = Color32(255, 0, 51, 255);
    EXPECT_TRUE(back == Color(1.0f, 0.0f, 0.2f, 1.0f));
    EXPECT_EQ(Color32(Color(-0.5f, 1.5f, 0, 1)), Color32(0, 255, 0, 255));
    EXPECT_EQ(Color32::Lerp({0, 100, 200, 255}, {100, 200, 0, 255}, 0.5f), Color32(50, 150, 100, 255));
    EXPECT_EQ(Color32(1, 2, 3, 4).ToString(), "RGBA(1, 2, 3, 4)");
}

TEST(ColorValues, LerpGrayscaleEqualityAndText) {
    EXPECT_TRUE(Color::Lerp(Color::Black(), Color::White(), 0.25f) == Color(0.25f, 0.25f, 0.25f, 1));
    // Lerp clamps t, so 4 acts as 1 and stops at white.
    EXPECT_TRUE(Color::Lerp(Color::Black(), Color::White(), 4.0f) == Color::White());
    // Without clamping, t = 2 goes past red, and alpha is extrapolated like the other channels.
    EXPECT_TRUE(Color::LerpUnclamped(Color::Clear(), Color::Red(), 2.0f).Equals({2, 0, 0, 2}));
    EXPECT_FLOAT_EQ(Color(1, 1, 1).Grayscale(), 1.0f);
    EXPECT_FLOAT_EQ(Color(0, 1, 0).Grayscale(), 0.587f);
    // A difference of about 0.000001 passes == but fails Equals on the next line.
    EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f, 1) == Color(0.500001f, 0.5f, 0.5f, 1));
    EXPECT_FALSE(Color(0.5f, 0.5f, 0.5f, 1).Equals(Color(0.500001f, 0.5f, 0.5f, 1)));
    // The scalar scales alpha too, unlike the product with opaque grey below, which keeps alpha at
    // 1.
    EXPECT_TRUE((Color::White() * 0.5f).Equals({0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE((Color::Red() * Color::Gray()).Equals({0.5f, 0, 0, 1}));
    EXPECT_EQ(Color::Red().ToString(), "RGBA(1.000, 0.000, 0.000, 1.000)");
}

TEST(ColorValues, HsvRoundTrip) {
    // The grey row has equal channels and so no hue of its own; it must be rebuilt from its value
    // alone.
    const std::vector<Color> table = {Color::Red(), Color::Yellow(), Color(0.2f, 0.4f, 0.9f),
                                      Color(0.3f, 0.3f, 0.3f)};
    for (const Color& c : table) {
        float h = 0;
        float s = 0;
        float v = 0;
        Color::RGBToHSV(c, h, s, v);
        EXPECT_TRUE(Color::HSVToRGB(h, s, v) == c) << c.ToString();
    }
    float h = 0;
    float s = 0;
    float v = 0;
    Color::RGBToHSV(Color::Blue(), h, s, v);
    // Hue is a fraction of a full turn: blue sits at 240 of 360 degrees, or 2/3.
    EXPECT_FLOAT_EQ(h, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(s, 1.0f);
    EXPECT_FLOAT_EQ(v, 1.0f);
}

} // namespace
} // namespace engine
