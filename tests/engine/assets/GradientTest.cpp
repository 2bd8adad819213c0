// Colour gradients: blended and fixed keys, separate alpha keys, the end keys outside their
// range, and the file form of a declared gradient field.
#include "engine/assets/Gradient.h"

#include "engine/core/ContentError.h"
#include "engine/core/Serialization.h"
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Tests gradients in two stages: evaluation in memory, then their JSON form. A table pairs keys,
// mode and time with an expected colour, and one loop builds a gradient from each row and
// evaluates it. A second test edits a default gradient in place and compares copies. The file
// tests reach a gradient through the registered struct Tint, passing its type information to
// ReadFields and WriteFields, and check both a round trip and the messages for malformed input.
struct GradientCase {
    const char* name;
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    GradientMode mode;
    float time;
    Color expected;
};

// The key at 0.2 splits the range: time 0.1 is halfway from red to green, while everything from
// 0.2 to 1 lies between two green keys.
const std::vector<GradientColorKey> kRedGreenGreen = {
    {Color::Red(), 0.0f}, {Color::Green(), 0.2f}, {Color::Green(), 1.0f}};
// No key sits at 0 or 1, so times below 0.25 or above 0.75 fall back on an end key.
const std::vector<GradientColorKey> kRedBlueFixed = {{Color::Red(), 0.25f}, {Color::Blue(), 0.75f}};
// An alpha key is written as alpha, then time. Here alpha equals time between 0 and 1, so a
// blended result shows directly which time was used.
const std::vector<GradientAlphaKey> kFadeIn = {{0.0f, 0.0f}, {1.0f, 1.0f}};
const std::vector<GradientAlphaKey> kOpaque = {{1.0f, 0.0f}};

// In the unsorted row, the sorted colours run from red at 0 to blue at 1, and alpha from 1 at 0 to
// 0.5 at 1, so time 0.5 gives half red, half blue and alpha 0.75. In the fixed rows, 0.5 lies
// between keys at 0.25 and 0.75 and takes the later one, blue.
const GradientCase kGradientCases[] = {
    {"halfway between red and green", kRedGreenGreen, kOpaque, GradientMode::Blend, 0.1f, {0.5f, 0.5f, 0, 1}},
    {"between two equal keys", kRedGreenGreen, kOpaque, GradientMode::Blend, 0.6f, Color::Green()},
    {"alpha blends on its own keys",
     kRedGreenGreen,
     kFadeIn,
     GradientMode::Blend,
     0.25f,
     {0.0f, 1.0f, 0, 0.25f}},
    {"before the first key", kRedBlueFixed, kFadeIn, GradientMode::Blend, -1.0f, {1, 0, 0, 0}},
    {"after the last key", kRedBlueFixed, kFadeIn, GradientMode::Blend, 2.0f, {0, 0, 1, 1}},
    {"fixed: before the first key", kRedBlueFixed, kOpaque, GradientMode::Fixed, 0.1f, Color::Red()},
    {"fixed: at a key", kRedBlueFixed, kOpaque, GradientMode::Fixed, 0.25f, Color::Red()},
    {"fixed: between keys takes the next key", kRedBlueFixed, kOpaque, GradientMode::Fixed, 0.5f,
     Color::Blue()},
    {"fixed: after the last key", kRedBlueFixed, kOpaque, GradientMode::Fixed, 0.9f, Color::Blue()},
    {"fixed alpha steps too", kRedBlueFixed, kFadeIn, GradientMode::Fixed, 0.5f, {0, 0, 1, 1}},
    {"unsorted keys are sorted",
     {{Color::Blue(), 1.0f}, {Color::Red(), 0.0f}},
     {{0.5f, 1.0f}, {1.0f, 0.0f}},
     GradientMode::Blend,
     0.5f,
     {0.5f, 0, 0.5f, 0.75f}},
    {"no keys: white and opaque", {}, {}, GradientMode::Blend, 0.5f, Color::White()},
};

TEST(Gradient, EvaluatesCases) {
    for (const GradientCase& c : kGradientCases) {
        const Gradient gradient(c.colors, c.alphas, c.mode);
        const Color got = gradient.Evaluate(c.time);
        // The rows share this one check, so the name and the colour got are needed to tell which
        // row failed.
        EXPECT_TRUE(got == c.expected) << c.name << ": " << got.ToString();
    }
}

TEST(Gradient, DefaultIsWhiteAndEditable) {
    Gradient gradient;
    EXPECT_TRUE(gradient.Evaluate(0.3f) == Color::White());
    EXPECT_EQ(gradient.ColorKeys().size(), 2u);
    EXPECT_EQ(gradient.Mode(), GradientMode::Blend);

    gradient.SetColorKeys({{Color::Black(), 0.0f}, {Color::White(), 1.0f}});
    gradient.SetAlphaKeys({{0.0f, 0.0f}});
    // Halfway from black to white is 0.5 grey; the single alpha key at time 0 also holds at 0.5.
    EXPECT_TRUE(gradient.Evaluate(0.5f) == Color(0.5f, 0.5f, 0.5f, 0.0f));
    gradient.SetMode(GradientMode::Fixed);
    // The same time now takes the next colour key, white at 1, without blending, and alpha stays
    // 0.
    EXPECT_TRUE(gradient.Evaluate(0.5f) == Color(1, 1, 1, 0));

    const Gradient copy = gradient;
    EXPECT_EQ(copy, gradient);
    EXPECT_NE(copy, Gradient());
}

} // namespace
} // namespace engine

namespace gradient_test {
struct Tint {
    QV_REFLECT();
    engine::Gradient _gradient;
};
} // namespace gradient_test

// The field name given here is the JSON key in the tests below and the start of the path in their
// error messages.
QV_TYPE(gradient_test::Tint, "GradientTest.Tint").Field("_gradient", &Self::_gradient);

namespace engine {
namespace {

TEST(GradientFile, ReadsDeclaredField) {
    const TypeInfo& type = TypeRegistry::Of<gradient_test::Tint>();
    gradient_test::Tint tint;
    ReadContext ctx("tint.asset.json");
    // The keys are listed latest first and use both colour forms, a hex string and an array of
    // components with alpha.
    ReadFields(type, &tint, Json::parse(R"({"_gradient": {"mode": "Fixed",
                   "colorKeys": [{"time": 1, "color": "#0000FF"}, {"time": 0, "color": [1, 0, 0, 0.5]}]}})"),
               ctx);
    EXPECT_EQ(tint._gradient.Mode(), GradientMode::Fixed);
    // An assertion, since the lines after it index the keys.
    ASSERT_EQ(tint._gradient.ColorKeys().size(), 2u);
    // The key at time 0 was second in the file, so this also shows that reading sorts.
    EXPECT_TRUE(tint._gradient.ColorKeys()[0].color == Color::Red().WithAlpha(0.5f));
    // Without alpha keys the colours' alphas become the alpha keys.
    ASSERT_EQ(tint._gradient.AlphaKeys().size(), 2u);
    // The array's fourth component gives 0.5 at time 0; the hex colour has no alpha digits and
    // counts as 1 at time 1.
    EXPECT_EQ(tint._gradient.AlphaKeys()[0], GradientAlphaKey(0.5f, 0.0f));
    EXPECT_EQ(tint._gradient.AlphaKeys()[1], GradientAlphaKey(1.0f, 1.0f));

    WriteContext out("tint.asset.json");
    const Json written = WriteFields(type, &tint, out);
    gradient_test::Tint back;
    ReadContext in("tint.asset.json");
    ReadFields(type, &back, written, in);
    // Equality covers the alpha keys taken from the colours too, so they must survive writing and
    // reading.
    EXPECT_EQ(back._gradient, tint._gradient);
}

TEST(GradientFile, BadFormsNameTheField) {
    struct BadCase {
        const char* json;
        const char* message;
    };
    // Each message is only a part of the full text. Nested places are written as a path, with dots
    // for members and brackets for list positions.
    const BadCase cases[] = {
        {R"({"_gradient": []})", "tint.asset.json: field '_gradient': expected a gradient"},
        {R"({"_gradient": {"mode": "Smooth"}})", "field '_gradient.mode': expected \"Blend\" or \"Fixed\""},
        {R"({"_gradient": {"colorKeys": [{"time": 0}]}})", "field '_gradient.colorKeys[0]': a key needs"},
        {R"({"_gradient": {"alphaKeys": [{"time": 0, "alpha": "x"}]}})",
         "field '_gradient.alphaKeys[0].alpha': expected a number"},
        {R"({"_gradient": {"stops": []}})", "field '_gradient.stops': unknown gradient field"},
    };
    const TypeInfo& type = TypeRegistry::Of<gradient_test::Tint>();
    for (const BadCase& c : cases) {
        gradient_test::Tint tint;
        ReadContext ctx("tint.asset.json");
        try {
            ReadFields(type, &tint, Json::parse(c.json), ctx);
            // Without this, input that is wrongly accepted would let the test pass.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace engine
