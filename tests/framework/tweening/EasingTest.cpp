// Easing: every preset's value at five points (against the formulas evaluated in double precision), the
// exact values at the guarded ends and the overshoots, the order and names of the preset table, and
// EaseAggregator (presets, functions, curves, its authored form and its errors).
#include "framework/tweening/Easing.h"

#include "engine/assets/AnimationCurve.h"
#include "engine/core/ContentError.h"
#include "engine/core/Errors.h"
#include "engine/core/Serialization.h"
#include "framework/tweening/BaseTweenData.h"
#include "framework/tweening/EaseAggregator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using namespace quorvel::Tweening::Runtime;

// Expected results of one preset. Its position in the array is also the preset index, so a new
// preset has to be inserted at the same place here as in the table.
struct PresetRow {
    const char* name;
    std::array<float, 5> values; // at 0, 0.25, 0.5, 0.75, 1
};

// Index order is the preset table's order.
const PresetRow presetRows[] = {
    {"Easing.Linear", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
    {"Quadratic.In", {0.0f, 0.0625f, 0.25f, 0.5625f, 1.0f}},
    {"Quadratic.Out", {0.0f, 0.4375f, 0.75f, 0.9375f, 1.0f}},
    {"Quadratic.InOut", {0.0f, 0.125f, 0.5f, 0.875f, 1.0f}},
    {"Cubic.In", {0.0f, 0.015625f, 0.125f, 0.421875f, 1.0f}},
    {"Cubic.Out", {0.0f, 0.578125f, 0.875f, 0.984375f, 1.0f}},
    {"Cubic.InOut", {0.0f, 0.0625f, 0.5f, 0.9375f, 1.0f}},
    {"Quartic.In", {0.0f, 0.00390625f, 0.0625f, 0.31640625f, 1.0f}},
    {"Quartic.Out", {0.0f, 0.68359375f, 0.9375f, 0.99609375f, 1.0f}},
    {"Quartic.InOut", {0.0f, 0.03125f, 0.5f, 0.96875f, 1.0f}},
    {"Quintic.In", {0.0f, 0.0009765625f, 0.03125f, 0.237304688f, 1.0f}},
    {"Quintic.Out", {0.0f, 0.762695312f, 0.96875f, 0.999023438f, 1.0f}},
    {"Quintic.InOut", {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
    {"Sinusoidal.In", {0.0f, 0.0761204675f, 0.292893219f, 0.617316568f, 1.0f}},
    {"Sinusoidal.Out", {0.0f, 0.382683432f, 0.707106781f, 0.923879533f, 1.0f}},
    {"Sinusoidal.InOut", {0.0f, 0.146446609f, 0.5f, 0.853553391f, 1.0f}},
    {"Exponential.In", {0.0f, 0.00552427173f, 0.03125f, 0.176776695f, 1.0f}},
    {"Exponential.Out", {0.0f, 0.823223305f, 0.96875f, 0.994475728f, 1.0f}},
    {"Exponential.InOut", {0.0f, 0.015625f, 0.5f, 0.984375f, 1.0f}},
    {"Circular.In", {0.0f, 0.0317541634f, 0.133974596f, 0.338562172f, 1.0f}},
    {"Circular.Out", {0.0f, 0.661437828f, 0.866025404f, 0.968245837f, 1.0f}},
    {"Circular.InOut", {0.0f, 0.0669872981f, 0.5f, 0.933012702f, 1.0f}},
    {"Elastic.In", {0.0f, 0.00390625f, 0.0f, -0.125f, 1.0f}},
    {"Elastic.Out", {0.0f, 1.125f, 1.0f, 0.99609375f, 1.0f}},
    {"Elastic.InOut", {-0.00048828125f, 0.0f, 0.5f, 1.0f, 1.00048828f}},
    {"Back.In", {0.0f, -0.0641365625f, -0.0876975f, 0.182590312f, 1.0f}},
    {"Back.Out", {0.0f, 0.817409688f, 1.0876975f, 1.06413656f, 1.0f}},
    {"Back.InOut", {0.0f, -0.0996818437f, 0.5f, 1.09968184f, 1.0f}},
    {"Bounce.In", {0.0f, 0.02734375f, 0.234375f, 0.52734375f, 1.0f}},
    {"Bounce.Out", {0.0f, 0.47265625f, 0.765625f, 0.97265625f, 1.0f}},
    {"Bounce.InOut", {0.0f, 0.1171875f, 0.5f, 0.8828125f, 1.0f}},
};

TEST(EasingTest, EveryPresetFollowsItsFormula) {
    const auto& funcs = Easing::EasingFuncs();
    const auto& names = Easing::EasingFuncsNames();
    // The rows are looked up by index, so the counts must agree before the loop starts.
    ASSERT_EQ(funcs.size(), std::size(presetRows));
    ASSERT_EQ(names.size(), funcs.size());
    const float points[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (std::size_t index = 0; index < funcs.size(); ++index) {
        const PresetRow& row = presetRows[index];
        EXPECT_EQ(names[index], row.name) << "preset " << index;
        for (std::size_t p = 0; p < 5; ++p) {
            // The expected values were evaluated in double precision and the functions work in
            // float, hence the small tolerance. It is still far below the 0.00048828 by which
            // Elastic.InOut misses its ends, so that miss is checked too. As an example, Cubic.Out
            // at 0.25 is 1 - 0.75^3 = 0.578125.
            EXPECT_NEAR(funcs[index](points[p]), row.values[p], 2e-6f) << row.name << " at " << points[p];
        }
    }
}

TEST(EasingTest, GuardedEndsAreExactAndTheUnguardedOneMisses) {
    // Compared without tolerance, because the formula alone does not reach the end: 2^(10(k-1)) at
    // k = 0 is 1/1024, not 0. A tween that starts or stops there would be visibly off its target.
    EXPECT_EQ(Easing::Exponential::In(0.0f), 0.0f);
    EXPECT_EQ(Easing::Exponential::Out(1.0f), 1.0f);
    EXPECT_EQ(Easing::Exponential::InOut(0.0f), 0.0f);
    EXPECT_EQ(Easing::Exponential::InOut(1.0f), 1.0f);
    EXPECT_EQ(Easing::Elastic::In(0.0f), 0.0f);
    EXPECT_EQ(Easing::Elastic::In(1.0f), 1.0f);
    EXPECT_EQ(Easing::Elastic::Out(0.0f), 0.0f);
    EXPECT_EQ(Easing::Elastic::Out(1.0f), 1.0f);
    // Elastic.InOut starts 1/2048 below 0 and ends as much above 1. These values are pinned so
    // that adding a guard shows up as a change in behaviour.
    EXPECT_NEAR(Easing::Elastic::InOut(0.0f), -0.00048828f, 1e-8f);
    // The tolerance is smaller than the step between floats just above 1, about 1.2e-7, so in
    // effect only the same float passes.
    EXPECT_NEAR(Easing::Elastic::InOut(1.0f), 1.00048828f, 1e-7f);
}

TEST(EasingTest, SinglePrecisionValuesWhereTheyAreExact) {
    // These results are sums of powers of two and have an exact float form, so equality is fair.
    // Bounce.In mirrors Bounce.Out: 1 - 0.765625 = 0.234375.
    EXPECT_EQ(Easing::Bounce::Out(0.5f), 0.765625f);
    EXPECT_EQ(Easing::Bounce::In(0.5f), 0.234375f);
    EXPECT_EQ(Easing::Quadratic::InOut(0.25f), 0.125f);
    EXPECT_EQ(Easing::Cubic::InOut(0.75f), 0.9375f);
    // With the control value 1, 2 * 1 * 0.5 * 0.5 + 0.5 * 0.5 gives 0.75.
    EXPECT_EQ(Easing::Quadratic::Bezier(0.5f, 1.0f), 0.75f);
    // The expected values are rounded to four decimals, so the tolerance is wider here; the table
    // above holds more digits, such as -0.0876975 for this one.
    EXPECT_NEAR(Easing::Back::In(0.5f), -0.0877f, 1e-4f);
    EXPECT_NEAR(Easing::Back::Out(0.5f), 1.0877f, 1e-4f);
    EXPECT_NEAR(Easing::Back::InOut(0.25f), -0.0997f, 1e-4f);
}

TEST(EasingTest, PresetIndexOfFindsOnlyTableEntries) {
    // Linear is 0 and each family after it takes three places for In, Out and InOut. Back is the
    // ninth family, so its InOut is 1 + 8 * 3 + 2 = 27. Authored data stores these numbers, so
    // moving an entry would change the easing of existing content.
    EXPECT_EQ(Easing::PresetIndexOf(&Easing::Linear), 0);
    EXPECT_EQ(Easing::PresetIndexOf(&Easing::Back::InOut), 27);
    EXPECT_EQ(Easing::PresetIndexOf(&Easing::Bounce::InOut), 30);
    // The lambda computes the same as Linear and still is not found: the search compares function
    // addresses, not results. The plus sign turns the lambda into a plain function pointer.
    EXPECT_EQ(Easing::PresetIndexOf(+[](float k) { return k; }), -1);
    // Filling again must replace the entries, not append to them, or the count would be 62.
    Easing::FillAllEasingFunctions();
    EXPECT_EQ(Easing::PresetCount(), 31u) << "rebuilding gives the same table";
    EXPECT_EQ(Easing::EasingFuncsNames()[28], "Bounce.In");
}

TEST(EaseAggregatorTest, PresetsFunctionsAndCurves) {
    // Index 5 is Cubic.Out: one place for Linear, three for Quadratic, then Cubic.In and
    // Cubic.Out.
    EXPECT_EQ(EaseAggregator(5).func(), Ease(&Easing::Cubic::Out));
    EXPECT_EQ(EaseAggregator::Linear().func(), Ease(&Easing::Linear));
    EXPECT_EQ(EaseAggregator(Ease(&Easing::Circular::In)).FuncPresetIndex(), 19);
    EXPECT_EQ(EaseAggregator(Ease([](float k) { return k * 0.5f; })).FuncPresetIndex(), 0)
        << "a function outside the table silently becomes the linear preset";
    // A lambda with a capture cannot be a plain function pointer, so it has no place in the table
    // either and ends up as linear too. Its factor of 3 is lost without an error.
    int captured = 3;
    EXPECT_EQ(EaseAggregator(Ease([captured](float k) { return k * static_cast<float>(captured); })).func(),
              Ease(&Easing::Linear));

    // A default aggregator uses presets but already carries a straight curve from (0, 0) to (1,
    // 1), so switching its type has something to evaluate.
    const EaseAggregator fresh;
    EXPECT_EQ(fresh.GetEaseType(), EaseAggregator::EaseType::Presets);
    EXPECT_EQ(fresh.Curve(), engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f));

    // The curve ends at 4, a value the presets do not give at 1, so the result below can only come
    // from the curve.
    const EaseAggregator curve = engine::AnimationCurve({{0.0f, 0.0f}, {1.0f, 4.0f}});
    EXPECT_EQ(curve.GetEaseType(), EaseAggregator::EaseType::Curve);
    const Ease ease = curve; // through the conversion to Ease
    EXPECT_EQ(ease.Target(), nullptr) << "a curve is a function object of its own";
    EXPECT_FLOAT_EQ(ease(1.0f), 4.0f);
    EXPECT_FLOAT_EQ(ease(0.0f), 0.0f);
    // Two reads of one curve do not compare equal, so comparing eases cannot tell whether a curve
    // has changed.
    EXPECT_FALSE(curve.func() == curve.func()) << "each read makes a new function";
}

TEST(EaseAggregatorTest, PresetIndexOutsideTheTableFailsWhenRead) {
    // The values just outside either end of the valid range 0 to 30. The constructor accepts them,
    // and the error comes only when func() looks the preset up.
    for (int index : {-1, 31}) {
        try {
            (void)EaseAggregator(index).func();
            FAIL() << index;
        } catch (const engine::IndexOutOfRangeException& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr("Ease preset index " + std::to_string(index)));
        }
    }
    // An empty Ease can be created and passed around; it fails when it is called.
    EXPECT_THROW((void)Ease()(0.5f), engine::NullReferenceException) << "an empty Ease is a null reference";
}

TEST(EaseAggregatorTest, AuthoredFormReadsWritesAndReportsBadIndexes) {
    // Gives all six fields. Preset 26 is Back.Out, the middle entry of the family at 25 to 27.
    const engine::Json file = engine::Json::parse(R"({
        "delay": 0.5, "duration": 2, "ease": {"_funcPresetIndex": 26, "_easeType": "Presets"},
        "maxLoopsCount": 3, "loopType": "PingPong", "ignoreTimescale": true})");
    BaseTweenData data;
    engine::ReadContext ctx("tween.json");
    engine::ReadFields(engine::TypeRegistry::Of<BaseTweenData>(), &data, file, ctx);
    EXPECT_EQ(data.delay, 0.5f);
    EXPECT_EQ(data.duration, 2.0f);
    EXPECT_EQ(data.ease.func(), Ease(&Easing::Back::Out));
    EXPECT_EQ(data.maxLoopsCount, 3);
    EXPECT_EQ(data.loopType, LoopType::PingPong);
    EXPECT_TRUE(data.ignoreTimescale);

    engine::WriteContext write("tween.json");
    const engine::Json written = engine::WriteFields(engine::TypeRegistry::Of<BaseTweenData>(), &data, write);
    // Collected in the order of the written object, so the test pins the order of the fields as
    // well as their names and keeps saved files stable.
    std::vector<std::string> keys;
    for (const auto& item : written.items()) {
        keys.push_back(item.key());
    }
    EXPECT_THAT(keys, testing::ElementsAre("delay", "duration", "ease", "maxLoopsCount", "loopType",
                                           "ignoreTimescale"));
    // Reading the written form into a fresh object and comparing the whole catches a field that is
    // written but not read back, or the reverse.
    BaseTweenData back;
    engine::ReadContext again("tween.json");
    engine::ReadFields(engine::TypeRegistry::Of<BaseTweenData>(), &back, written, again);
    EXPECT_EQ(back, data);

    BaseTweenData defaults;
    engine::ReadContext empty("empty.json");
    // An empty object stands for content that names no field at all, which must not be an error.
    engine::ReadFields(engine::TypeRegistry::Of<BaseTweenData>(), &defaults, engine::Json::object(), empty);
    EXPECT_EQ(defaults, BaseTweenData::Default()) << "fields left out keep the defaults";
    EXPECT_EQ(defaults.duration, 3.0f);
    EXPECT_EQ(defaults.maxLoopsCount, -1);

    // The curve is authored as [time, value] pairs. Its end value of 2 shows that the curve is
    // used and not the preset index, which is left out here.
    BaseTweenData curve;
    engine::ReadContext curveCtx("curve.json");
    engine::ReadFields(engine::TypeRegistry::Of<BaseTweenData>(), &curve,
                       engine::Json::parse(R"({"ease": {"_curve": [[0, 0], [1, 2]], "_easeType": "Curve"}})"),
                       curveCtx);
    EXPECT_FLOAT_EQ(curve.ease.func()(1.0f), 2.0f);

    BaseTweenData bad;
    engine::ReadContext badCtx("bad.json");
    try {
        // From content, a bad index is refused while reading, unlike one passed to the
        // constructor, which fails at func(). The author thus sees the file, the path of the field
        // and the allowed range at load time and not when the tween first runs.
        engine::ReadFields(engine::TypeRegistry::Of<BaseTweenData>(), &bad,
                           engine::Json::parse(R"({"ease": {"_funcPresetIndex": 40}})"), badCtx);
        FAIL() << "expected a content error";
    } catch (const engine::ContentError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("bad.json"));
        EXPECT_THAT(error.what(), testing::HasSubstr("ease._funcPresetIndex"));
        EXPECT_THAT(error.what(),
                    testing::HasSubstr("Ease preset index 40 is outside the preset table [0, 30]"));
    }
}

} // namespace
