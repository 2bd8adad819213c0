// Keyframed curves against hand-computed Hermite values, the end values outside the keys, editing, and
// the file form of a declared curve field.
#include "engine/assets/AnimationCurve.h"

#include "engine/core/ContentError.h"
#include "engine/core/Errors.h"
#include "engine/core/Serialization.h"
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// Keys are written as time, value, in-tangent, out-tangent. The tangents may be left out and are
// then 0, which makes the curve flat at that key.
struct CurveCase {
    const char* name;
    std::vector<Keyframe> keys;
    float time;
    float expected;
};

// Values worked out by hand from h00 = 2s^3 - 3s^2 + 1, h10 = s^3 - 2s^2 + s, h01 = -2s^3 + 3s^2,
// h11 = s^3 - s^2, with tangents scaled by the segment's duration.
const CurveCase kCurveCases[] = {
    {"flat tangents at the middle", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.5f, 0.5f},
    {"flat tangents at a quarter", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.25f, 0.15625f},
    {"flat tangents at three quarters", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.75f, 0.84375f},
    {"slope-one tangents make a line", {{0, 0, 1, 1}, {1, 1, 1, 1}}, 0.25f, 0.25f},
    {"sloped tangents over two units, middle", {{2, 1, 0, 2}, {4, 5, -1, 0}}, 3.0f, 3.75f},
    {"sloped tangents over two units, quarter", {{2, 1, 0, 2}, {4, 5, -1, 0}}, 2.5f, 2.28125f},
    {"only the out-tangent of the first and in-tangent of the second count",
     {{2, 1, 99, 2}, {4, 5, -1, -99}},
     3.0f,
     3.75f},
    {"exactly at an inner key", {{0, 0}, {1, 10}, {2, 0}}, 1.0f, 10.0f},
    {"second segment of three keys", {{0, 0}, {1, 10}, {2, 0}}, 1.75f, 1.5625f},
    {"before the first key holds its value", {{1, 3, 5, 5}, {2, 4, 5, 5}}, -10.0f, 3.0f},
    {"after the last key holds its value", {{1, 3, 5, 5}, {2, 4, 5, 5}}, 10.0f, 4.0f},
    {"unsorted keys are sorted", {{2, 0}, {0, 0}, {1, 10}}, 0.25f, 1.5625f},
    {"no keys evaluate to zero", {}, 0.5f, 0.0f},
    {"one key is constant before it", {{3, 7, 1, 1}}, -1.0f, 7.0f},
    {"one key is constant after it", {{3, 7, 1, 1}}, 100.0f, 7.0f},
    {"infinite out-tangent steps", {{0, 2, 0, std::numeric_limits<float>::infinity()}, {1, 8}}, 0.9f, 2.0f},
    {"infinite in-tangent steps", {{0, 2}, {1, 8, -std::numeric_limits<float>::infinity(), 0}}, 0.5f, 2.0f},
};

TEST(AnimationCurve, EvaluatesHandComputedValues) {
    for (const CurveCase& c : kCurveCases) {
        const AnimationCurve curve(c.keys);
        // Traced for keys {2, 1, 0, 2} and {4, 5, -1, 0} at time 3: the duration is 2, so s = 0.5
        // and the scaled tangents are 2 * 2 = 4 and -1 * 2 = -2. The sum is 0.5 * 1 + 0.125 * 4 +
        // 0.5 * 5 + (-0.125) * (-2) = 3.75. The tolerance absorbs float rounding.
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f) << c.name;
    }
}

TEST(AnimationCurve, KeepsKeysSortedAndUnique) {
    // Four keys go in out of order, two of them at time 1, and three come out at times 0, 1 and 2.
    const AnimationCurve curve({{2, 20}, {0, 0}, {1, 10}, {1, 11}});
    ASSERT_EQ(curve.Length(), 3);
    EXPECT_EQ(curve[0].time, 0.0f);
    EXPECT_EQ(curve[1].value, 11.0f); // the last of two keys at one time wins
    EXPECT_EQ(curve[2].time, 2.0f);
    // The cast to void discards the value, since the exception is what is tested. Both one past
    // the end and a negative index are refused.
    EXPECT_THROW((void)curve[3], IndexOutOfRangeException);
    EXPECT_THROW((void)curve[-1], IndexOutOfRangeException);
}

TEST(AnimationCurve, EditsKeys) {
    AnimationCurve curve;
    // AddKey returns the index at which the key landed after sorting. The key at time 0 goes in
    // front and pushes the key at time 1 to index 1, so the next one lands at 2. A time already in
    // use gives -1 and leaves the existing key as it was, unlike the constructor, where the later
    // key replaces the earlier.
    EXPECT_EQ(curve.AddKey(1, 10), 0);
    EXPECT_EQ(curve.AddKey(0, 0), 0);
    EXPECT_EQ(curve.AddKey(2, 0), 2);
    EXPECT_EQ(curve.AddKey(1, 99), -1);
    EXPECT_EQ(curve[1].value, 10.0f);

    // Moving the middle key past the last re-sorts it; moving onto another key's time is refused.
    EXPECT_EQ(curve.MoveKey(1, Keyframe(3, 30)), 2);
    EXPECT_EQ(curve[2].value, 30.0f);
    // A refused move returns the index passed in, so the return value alone does not tell it from
    // a move that stayed in place. The key at time 0 keeps its value 0 instead of taking 5.
    EXPECT_EQ(curve.MoveKey(2, Keyframe(0, 5)), 2);
    EXPECT_EQ(curve[0].value, 0.0f);

    // The keys are now at times 0, 2 and 3. Removing the first shifts the others down, so index 0
    // becomes the key at time 2.
    curve.RemoveKey(0);
    EXPECT_EQ(curve.Length(), 2);
    EXPECT_EQ(curve[0].time, 2.0f);
    EXPECT_THROW(curve.RemoveKey(5), IndexOutOfRangeException);
}

TEST(AnimationCurve, Constructors) {
    // The arguments are start time, start value, end time, end value. The slope is (10 - 2) / 4 =
    // 2, giving 2 + 1 * 2 = 4 at time 1 and 2 + 3 * 2 = 8 at time 3.
    const AnimationCurve linear = AnimationCurve::Linear(0, 2, 4, 10);
    EXPECT_NEAR(linear.Evaluate(1), 4.0f, 1e-5f);
    EXPECT_NEAR(linear.Evaluate(3), 8.0f, 1e-5f);
    EXPECT_EQ(linear.Evaluate(9), 10.0f);

    // Flat tangents at both ends. Time 0.5 of a length of 2 is s = 0.25, which gives the same
    // 0.15625 as the quarter case in the table.
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 1);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.15625f, 1e-5f);
    EXPECT_NEAR(ease.Evaluate(1.0f), 0.5f, 1e-5f);

    // Here the arguments are start time, end time, value. The result still has two keys, one at
    // each end.
    const AnimationCurve constant = AnimationCurve::Constant(0, 5, 3);
    EXPECT_EQ(constant.Length(), 2);
    EXPECT_EQ(constant.Evaluate(2.5f), 3.0f);

    // Equal start and end times collapse to one key.
    EXPECT_EQ(AnimationCurve::Linear(1, 2, 1, 5).Length(), 1);
    // The start value 2 is the one kept, not the end value 5.
    EXPECT_EQ(AnimationCurve::EaseInOut(1, 2, 1, 5).Evaluate(1), 2.0f);
}

TEST(AnimationCurve, IsAValue) {
    AnimationCurve a = AnimationCurve::Linear(0, 0, 1, 1);
    AnimationCurve b = a;
    EXPECT_EQ(a, b);
    // Adding a key to the copy must leave the source at two keys, so the two curves cannot share
    // key storage.
    b.AddKey(0.5f, 3);
    EXPECT_NE(a, b);
    EXPECT_EQ(a.Length(), 2);
}

} // namespace
} // namespace engine

// A declared value holding a curve, as a component or data asset would.
namespace curve_test {
struct Balance {
    QV_REFLECT();
    engine::AnimationCurve _price;
};
} // namespace curve_test

// The string is the key looked up in the JSON and the name shown in error messages, so the tables
// below depend on it.
QV_TYPE(curve_test::Balance, "CurveTest.Balance").Field("_price", &Self::_price);

namespace engine {
namespace {

Json ParseJson(const char* text) {
    return Json::parse(text);
}

// The expected keys are given in sorted order, because that is how the curve holds them after
// reading.
struct CurveFileCase {
    const char* name;
    const char* json;
    std::vector<Keyframe> expected;
};

// In the linear case the slopes are (2 - 0) / 1 = 2 and (2 - 2) / 2 = 0. Each slope becomes the
// out-tangent of its left key and the in-tangent of its right key, and the two outermost tangents
// stay 0. JSON has no literal for infinity, so that tangent is written as a string.
const CurveFileCase kCurveFileCases[] = {
    {"pairs", R"({"_price": [[1, 10], [0, 5]]})", {{0, 5}, {1, 10}}},
    {"quadruples", R"({"_price": [[0, 0, 1, 2], [1, 1, 3, 4]]})", {{0, 0, 1, 2}, {1, 1, 3, 4}}},
    {"objects with optional tangents",
     R"({"_price": [{"time": 0, "value": 1}, {"time": 2, "value": 3, "inTangent": 0.5}]})",
     {{0, 1}, {2, 3, 0.5f, 0}}},
    {"linear tangents",
     R"({"_price": {"keys": [[0, 0], [1, 2], [3, 2]], "tangents": "linear"}})",
     {{0, 0, 0, 2}, {1, 2, 2, 0}, {3, 2, 0, 0}}},
    {"infinite tangent spelled out",
     R"({"_price": [[0, 0, 0, "Infinity"], [1, 1]]})",
     {{0, 0, 0, std::numeric_limits<float>::infinity()}, {1, 1}}},
    {"empty", R"({"_price": []})", {}},
};

TEST(AnimationCurveFile, ReadsDeclaredField) {
    const TypeInfo& type = TypeRegistry::Of<curve_test::Balance>();
    for (const CurveFileCase& c : kCurveFileCases) {
        curve_test::Balance balance;
        ReadContext ctx("balance.asset.json");
        ReadFields(type, &balance, ParseJson(c.json), ctx);
        // Copied into a vector so that it can be compared with the expected keys in one step,
        // tangents included.
        const std::vector<Keyframe> got(balance._price.Keys().begin(), balance._price.Keys().end());
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(AnimationCurveFile, WritesAndReadsBack) {
    const TypeInfo& type = TypeRegistry::Of<curve_test::Balance>();
    curve_test::Balance balance;
    // The infinite tangent is there to send the special spelling through writing and reading. The
    // other numbers are exact in binary, so the comparisons need no tolerance.
    balance._price = AnimationCurve({{0, 1, 0.25f, 0.5f}, {2, 3, std::numeric_limits<float>::infinity(), 0}});
    WriteContext out("balance.asset.json");
    const Json written = WriteFields(type, &balance, out);
    EXPECT_EQ(written["_price"][0], Json::parse("[0, 1, 0.25, 0.5]"));

    curve_test::Balance back;
    ReadContext in("balance.asset.json");
    ReadFields(type, &back, written, in);
    EXPECT_EQ(back._price, balance._price);
}

TEST(AnimationCurveFile, BadFormsNameTheField) {
    // The message is a fragment to be found anywhere in the error text, so most cases leave out
    // the file name in front.
    struct BadCase {
        const char* json;
        const char* message;
    };
    const BadCase cases[] = {
        {R"({"_price": 3})", "balance.asset.json: field '_price': expected a curve"},
        {R"({"_price": [[0, 1, 2]]})", "field '_price[0]': a key is [time, value]"},
        {R"({"_price": [[0, 1], [1, "x"]]})", "field '_price[1][1]': expected a number"},
        {R"({"_price": [{"time": 0}]})", "field '_price[0]': a key needs \"time\" and \"value\""},
        {R"({"_price": [{"time": 0, "value": 1, "slope": 2}]})",
         "field '_price[0].slope': unknown key field"},
        {R"({"_price": {"keys": [], "tangents": "curvy"}})", "field '_price.tangents': expected \"linear\""},
        {R"({"_price": {"tangents": "linear"}})", "field '_price.keys': missing"},
    };
    const TypeInfo& type = TypeRegistry::Of<curve_test::Balance>();
    for (const BadCase& c : cases) {
        curve_test::Balance balance;
        // The name given to the context is what appears at the start of the error text. No file of
        // that name is opened here.
        ReadContext ctx("balance.asset.json");
        try {
            ReadFields(type, &balance, ParseJson(c.json), ctx);
            // A non-fatal failure, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const ContentError& e) {
            // The path in the message leads down to the faulty element: _price[1][1] is the second
            // number of the second key, the "x" in that case.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace engine
