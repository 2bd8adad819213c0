// The speed model: the floor at the boosted cruising speed, the ceiling, the end of a speed-up within 5 %
// of cruising, the decay on unscaled time, taps (haptic, tutorial after exactly ten) and income bursts.
#include "RaceTestSupport.h"

#include "engine/time/Time.h"
#include "game/feedback/TapTicController.h"
#include "game/race/PlayerSpeedUp.h"
#include "platform/haptics/Haptics.h"

#include <gtest/gtest.h>

#include <vector>

namespace race_test {
namespace {

using Game::Scripts::PlayerSpeedUp;
using Game::Scripts::TapTicController;
using platform::haptics::HapticType;

// Steps a speed component through fixed frames of 0.02 s and checks the speed it publishes, its
// speed-up flag, its tap count, and the tutorial events and haptics it causes. SetUp builds the
// component and binds it to the shared data model, but leaves it inactive, so a test can still
// change its fields before Activate. Taps and income bursts change the current speed at once,
// while easing, floor and ceiling are applied by the next step. A check made straight after a tap
// therefore sees the raw sum.
class PlayerSpeedUpTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        // The haptic records are global, so counts from an earlier test would otherwise leak into
        // this one.
        platform::haptics::ResetRecords();
        auto* haptics = Make<TapTicController>("Haptics");
        BindProperty(*haptics, "_tapTic", tapTicOn);
        Activate(haptics);
        // Cruising 10 × 1.5 = 15, ceiling 30.
        speedBooster.SetValueWithoutNotify(1.5);
        speedUp = Make<PlayerSpeedUp>("SpeedUp");
        BindEvent(*speedUp, "_tutorial", tutorial);
        BindProperty(*speedUp, "_wasSpeedUp", wasSpeedUp);
        BindProperty(*speedUp, "_speedBooster", speedBooster);
        BindProperty(*speedUp, "_maxSpeedBooster", maxSpeedBooster);
        BindProperty(*speedUp, "_roadSpeed", playerSpeed);
        BindProperty(*speedUp, "_staticSpeed", playerStaticSpeed);
        BindEvent(*speedUp, "_incomeButton", incomeButton);
        FieldOf<float>(*speedUp, "_tapSpeedPower") = 6.0f;
        // This is the share of the excess over cruising lost per second: a 0.02 s step takes 0.02
        // × 2 = 4 % of it.
        FieldOf<float>(*speedUp, "_normalizeSpeedTime") = 2.0f;
    }

    // The tap as the scene's tap area calls it: the declared method, by name.
    void Tap() { engine::InvokeMethod(*speedUp, "SpeedUp"); }

    PlayerSpeedUp* speedUp = nullptr;
};

TEST_F(PlayerSpeedUpTest, TheSpeedStaysAboveCruisingAndTheSpeedUpEndsWithinFivePercent) {
    Activate(speedUp);
    RunFrame();
    EXPECT_FLOAT_EQ(static_cast<float>(playerSpeed.Value()), 15.0f) << "the first step lifts 0 to cruising";

    Tap();
    EXPECT_TRUE(wasSpeedUp.Value());
    // No step has run since the tap, so this is exactly 15 + 6, with no decay yet.
    EXPECT_FLOAT_EQ(speedUp->CurrentSpeed(), 21.0f);

    int endedAt = -1;
    double before = speedUp->CurrentSpeed();
    // Each step keeps 96 % of the excess, so 6 falls to 0.75, which is 5 % of 15, after about 51
    // steps. The remaining steps bring it well under the final tolerance of 0.001.
    for (int step = 0; step < 300; ++step) {
        RunFrame();
        const double now = playerSpeed.Value();
        ASSERT_GE(now, 15.0) << "step " << step;
        ASSERT_LE(now, before) << "the burst only decays";
        if (endedAt < 0 && !wasSpeedUp.Value()) {
            endedAt = step;
            EXPECT_LE(now, 15.75) << "ends within 5 % of cruising";
            EXPECT_GT(before, 15.75) << "and not a step earlier";
        }
        // Once ended, the flag must stay down without another tap, even though the speed is still
        // slightly above cruising.
        if (endedAt >= 0) {
            ASSERT_FALSE(wasSpeedUp.Value()) << "step " << step;
        }
        before = now;
    }
    EXPECT_GT(endedAt, 0);
    EXPECT_NEAR(playerSpeed.Value(), 15.0, 1e-3);
}

TEST_F(PlayerSpeedUpTest, TapsStopAtTheCeilingAndDecayOnUnscaledTime) {
    Activate(speedUp);
    RunFrame();
    for (int i = 0; i < 10; ++i) {
        Tap();
    }
    // Ten taps reach 15 + 60 = 75 and the step eases that to 72.6 before the ceiling cuts it to
    // 30. Clamping first and easing afterwards would give 29.4.
    RunFrame();
    EXPECT_FLOAT_EQ(static_cast<float>(playerSpeed.Value()), 30.0f) << "MaxSpeedBooster 2 × cruising 15";

    // Half time scale: a fixed step is 0.04 s of real time, so the speed eases back twice as far per step.
    speedUp->SetEnabled(false);
    // The second component has no road speed bound, so its speed is read from CurrentSpeed.
    auto* slow = Make<PlayerSpeedUp>("Slow");
    BindEvent(*slow, "_tutorial", tutorial);
    BindProperty(*slow, "_wasSpeedUp", wasSpeedUp);
    BindProperty(*slow, "_speedBooster", speedBooster);
    BindProperty(*slow, "_maxSpeedBooster", maxSpeedBooster);
    BindProperty(*slow, "_staticSpeed", playerStaticSpeed);
    FieldOf<float>(*slow, "_tapSpeedPower") = 6.0f;
    FieldOf<float>(*slow, "_normalizeSpeedTime") = 2.0f;
    Activate(slow);
    RunFrame();
    engine::InvokeMethod(*slow, "SpeedUp");
    engine::Time::SetTimeScale(0.5f);
    Advance(kStep * 2.0); // one fixed step of scaled time
    // The excess of 6 loses 0.04 × 2 = 8 %, giving 20.52. Decay on scaled time would lose 4 % and
    // give 20.76.
    EXPECT_NEAR(slow->CurrentSpeed(), 21.0f - 6.0f * 0.08f, 1e-4f);
    // The time scale is set through a static call, so it is put back to normal here.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(PlayerSpeedUpTest, TheTenthTapHidesTheTutorialOnceAndEveryTapIsALightHaptic) {
    std::vector<bool> shown;
    tutorial.GenericInvoked().Add(this, [&shown](bool show) { shown.push_back(show); });
    Activate(speedUp);
    // No frame runs in this test: counting, haptics and the tutorial event all happen inside the
    // tap itself.
    for (int i = 0; i < 9; ++i) {
        Tap();
    }
    EXPECT_TRUE(shown.empty());
    Tap();
    EXPECT_EQ(shown, std::vector<bool>{false});
    Tap();
    for (int i = 0; i < 20; ++i) {
        Tap();
    }
    EXPECT_EQ(shown, std::vector<bool>{false}) << "the eleventh tap and later send nothing";
    EXPECT_EQ(speedUp->TapCount(), 31);
    EXPECT_EQ(platform::haptics::Count(HapticType::LightImpact), 31u);

    // A new component counts from zero again.
    speedUp->SetEnabled(false);
    auto* again = Make<PlayerSpeedUp>("Again");
    BindEvent(*again, "_tutorial", tutorial);
    BindProperty(*again, "_wasSpeedUp", wasSpeedUp);
    FieldOf<std::int32_t>(*again, "_tapCountToHideTutorial") = 2;
    Activate(again);
    engine::InvokeMethod(*again, "SpeedUp");
    engine::InvokeMethod(*again, "SpeedUp");
    EXPECT_EQ(shown, (std::vector<bool>{false, false}));
}

TEST_F(PlayerSpeedUpTest, AnIncomePurchaseAddsThreeTapsWithoutHapticWhileEnabled) {
    Activate(speedUp);
    RunFrame();
    incomeButton.Invoke();
    // Three taps' worth of 6 is added at once. The result may pass the ceiling of 30 because no
    // step has clamped it yet.
    EXPECT_FLOAT_EQ(speedUp->CurrentSpeed(), 15.0f + 18.0f);
    EXPECT_TRUE(wasSpeedUp.Value());
    EXPECT_EQ(speedUp->TapCount(), 0);
    EXPECT_EQ(platform::haptics::TotalCount(), 0u);

    speedUp->SetEnabled(false);
    incomeButton.Invoke();
    EXPECT_FLOAT_EQ(speedUp->CurrentSpeed(), 33.0f) << "not heard while disabled";
    speedUp->SetEnabled(true);
    incomeButton.Invoke();
    // One burst makes 33 + 18 = 51; a subscription doubled by enabling again would make 69.
    EXPECT_FLOAT_EQ(speedUp->CurrentSpeed(), 51.0f) << "heard once after enabling again";
}

TEST_F(PlayerSpeedUpTest, WithoutARoadSpeedMemberTheModelStillRuns) {
    FieldOf<quorvel::MVVM::Runtime::Property<double>>(*speedUp, "_roadSpeed") = {};
    // No speed in this model is negative, so -1 still being there at the end proves that nothing
    // wrote to the member.
    playerSpeed.SetValueWithoutNotify(-1.0);
    Activate(speedUp);
    Tap();
    for (int i = 0; i < 100; ++i) {
        RunFrame();
    }
    EXPECT_FALSE(wasSpeedUp.Value());
    EXPECT_EQ(playerSpeed.Value(), -1.0);
    EXPECT_EQ(logCapture.Count(engine::LogType::Exception), 0u) << testing::PrintToString(logCapture.Texts());
}

TEST_F(PlayerSpeedUpTest, WithVibrationOffTapsPlayNoHaptic) {
    // The switch silences only the haptic; the tap must still start a speed-up.
    tapTicOn.SetValue(false);
    Activate(speedUp);
    Tap();
    EXPECT_EQ(platform::haptics::TotalCount(), 0u);
    EXPECT_TRUE(wasSpeedUp.Value());
}

} // namespace
} // namespace race_test
