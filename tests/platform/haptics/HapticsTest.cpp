// Haptic calls: each type is recorded with the options it was given and logged, headless runs raise no
// error, and the patterns are sane motor values.
#include "platform/haptics/Haptics.h"

#include "engine/app/LogCapture.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::haptics {
namespace {

// Drives the haptics functions through a record list and counters that outlive a single call, so
// every fixture test starts and ends by clearing them. A call leaves a record and a count, may
// write to the log, and may send pulses to a replaceable rumble output. Tests that need timing or
// a known controller count install their own output, then move the engine's clock with Advance so
// that later pulses can run. The last test needs none of this and reads the pulse patterns
// directly.
class HapticsTest : public engine::test::EngineTest {
protected:
    void SetUp() override { ResetRecords(); }
    void TearDown() override {
        // Test outputs may capture locals of the test body by reference. Those are gone by now, so
        // the output is dropped before the engine is torn down.
        SetRumbleOutput(nullptr);
        ResetRecords();
        EngineTest::TearDown();
    }
};

// Pairs a type with the function expected to record it, so a function that plays the wrong type
// fails its row.
struct TypedCall {
    HapticType type;
    void (*call)(const HapticOptions&);
};

class HapticCallTest : public HapticsTest, public ::testing::WithParamInterface<TypedCall> {};

// Has no behaviour of its own; it only gives later pulses a component to run on.
class Host : public engine::Component {};

TEST_P(HapticCallTest, IsRecordedWithItsOptionsAndLogged) {
    const TypedCall& typed = GetParam();
    engine::LogCapture log;
    auto* host = engine::GameObject::Create("tap_tic")->AddComponent<Host>();
    typed.call(
        {.fallBackToVibration = false, .controllerRumble = true, .host = host, .controller = AllControllers});

    EXPECT_EQ(Count(typed.type), 1u);
    EXPECT_EQ(TotalCount(), 1u);
    // Stops the test here on failure, because front() on an empty list is undefined.
    ASSERT_EQ(Records().size(), 1u);
    const HapticRecord& record = Records().front();
    EXPECT_EQ(record.type, typed.type);
    EXPECT_FALSE(record.fallBackToVibration);
    EXPECT_TRUE(record.controllerRumble);
    EXPECT_EQ(record.host.Get(), host);
    EXPECT_EQ(record.controller, AllControllers);
    // No output is installed here, so the number depends on the machine; only a negative one is
    // wrong.
    EXPECT_GE(record.controllersRumbled, 0);
    EXPECT_TRUE(log.Contains("Haptics: " + std::string(HapticTypeName(typed.type))));
    // No controller, or no device support at all, is not an error.
    EXPECT_EQ(log.Count(engine::LogType::Error) + log.Count(engine::LogType::Exception), 0u);
    Advance(0.5); // any later pulses run as the host's routine
}

// The list is written by hand, so a new type needs a row here to be covered.
INSTANTIATE_TEST_SUITE_P(EveryType, HapticCallTest,
                         ::testing::Values(TypedCall{HapticType::LightImpact, &LightImpact},
                                           TypedCall{HapticType::MediumImpact, &MediumImpact},
                                           TypedCall{HapticType::HeavyImpact, &HeavyImpact},
                                           TypedCall{HapticType::Success, &Success},
                                           TypedCall{HapticType::Failure, &Failure},
                                           TypedCall{HapticType::Warning, &Warning}));

TEST_F(HapticsTest, CallsWithoutRumbleOrHostAreStillCounted) {
    LightImpact();
    Play(HapticType::LightImpact, {.controllerRumble = false});
    Warning({.controller = 2});
    // The named function and Play with the same type add to one count.
    EXPECT_EQ(Count(HapticType::LightImpact), 2u);
    EXPECT_EQ(Count(HapticType::Warning), 1u);
    EXPECT_EQ(TotalCount(), 3u);
    EXPECT_FALSE(Records()[1].controllerRumble);
    EXPECT_EQ(Records()[1].controllersRumbled, 0);
    EXPECT_EQ(Records()[2].controller, 2);
}

TEST_F(HapticsTest, KeepsTheLatestRecordsAndCountsThemAll) {
    for (int i = 0; i < 300; ++i) {
        MediumImpact({.controllerRumble = false});
    }
    HeavyImpact({.controllerRumble = false});
    // 301 calls were made, so the oldest 45 records have been dropped, while the counts still
    // include them.
    EXPECT_EQ(Records().size(), 256u);
    EXPECT_EQ(Records().back().type, HapticType::HeavyImpact);
    EXPECT_EQ(Count(HapticType::MediumImpact), 300u);
    ResetRecords();
    EXPECT_EQ(TotalCount(), 0u);
    EXPECT_TRUE(Records().empty());
}

TEST_F(HapticsTest, LaterPulsesRunOnTheHostAtTheirTimesAndStopWithIt) {
    std::vector<std::pair<double, std::uint32_t>> pulses; // (real time, milliseconds)
    // The returned value is the number of controllers reached, which ends up in
    // controllersRumbled.
    SetRumbleOutput([&](int controller, float, float, std::uint32_t ms) {
        EXPECT_EQ(controller, AllControllers);
        pulses.emplace_back(engine::Time::RealtimeSinceStartupAsDouble(), ms);
        return 1;
    });
    auto* host = engine::GameObject::Create("tap_tic")->AddComponent<Host>();

    Failure({.host = host}); // 80 ms, 60 ms pause, 80 ms, 60 ms pause, 120 ms
    // The first pulse goes out inside the call itself, before any frame has run.
    ASSERT_EQ(pulses.size(), 1u);
    EXPECT_EQ(Records().back().controllersRumbled, 1);
    Advance(0.5);
    ASSERT_EQ(pulses.size(), 3u);
    // The second pulse is due after 80 + 60 = 140 ms and the third after 280 ms. A routine resumes
    // only on a frame, so each wait may add up to one frame of 1/60 s, hence two frames for the
    // third.
    EXPECT_NEAR(pulses[1].first - pulses[0].first, 0.14, 1.0 / 60.0 + 1e-9);
    EXPECT_NEAR(pulses[2].first - pulses[0].first, 0.28, 2.0 / 60.0 + 1e-9);
    EXPECT_EQ(pulses[2].second, 120u);

    pulses.clear();
    Success(); // no host: the first pulse only
    Advance(0.5);
    EXPECT_EQ(pulses.size(), 1u);

    pulses.clear();
    Warning({.host = host});
    // Destroyed at once, after the first pulse but before a frame can run the rest, so the count
    // stays at one.
    engine::DestroyImmediate(host->GetGameObject());
    Advance(0.5);
    EXPECT_EQ(pulses.size(), 1u);

    pulses.clear();
    HeavyImpact({.controllerRumble = false});
    EXPECT_TRUE(pulses.empty());
}

TEST_F(HapticsTest, HapticsThatReachNoControllerAreLoggedOnceAndRumblesEachTime) {
    engine::LogCapture log;
    for (int i = 0; i < 20; ++i) {
        LightImpact({.controllerRumble = false});
    }
    EXPECT_EQ(log.Count(engine::LogType::Log), 1u);
    EXPECT_TRUE(log.Contains("reached no game controller"));

    SetRumbleOutput([](int, float, float, std::uint32_t) { return 2; });
    MediumImpact();
    MediumImpact();
    // One line from the twenty silent calls plus one for each of the two rumbles.
    EXPECT_EQ(log.Count(engine::LogType::Log), 3u);
    EXPECT_TRUE(log.Contains("Haptics: MediumImpact (controllers rumbled: 2)"));
    EXPECT_EQ(TotalCount(), 22u);
}

TEST(HapticPatternTest, EveryTypeHasPulsesOfValidStrengthAndImpactsGrow) {
    for (std::size_t i = 0; i < HapticTypeCount; ++i) {
        // The cast relies on the enum's values running from 0 to HapticTypeCount - 1 without gaps.
        const auto type = static_cast<HapticType>(i);
        SCOPED_TRACE(std::string(HapticTypeName(type)));
        // Ends the test on an empty pattern, which also protects the [0] lookups below.
        ASSERT_FALSE(Pattern(type).empty());
        for (const Pulse& pulse : Pattern(type)) {
            EXPECT_GT(pulse.seconds, 0.0f);
            EXPECT_GE(pulse.pauseAfter, 0.0f);
            EXPECT_GE(pulse.lowFrequency, 0.0f);
            EXPECT_LE(pulse.highFrequency, 1.0f);
        }
    }
    EXPECT_LT(Pattern(HapticType::LightImpact)[0].highFrequency,
              Pattern(HapticType::MediumImpact)[0].highFrequency);
    EXPECT_LT(Pattern(HapticType::MediumImpact)[0].highFrequency,
              Pattern(HapticType::HeavyImpact)[0].highFrequency);
}

} // namespace
} // namespace platform::haptics
