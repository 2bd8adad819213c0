// A single wheel: the two roundings of its money upgrade, landing, the spin per fixed step with and
// without a tap speed-up, the spin effect's repeat wait (never a NaN or an infinite wait), the bounce and
// what a wheel takes along when it goes.
#include "WheelsTestSupport.h"

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

namespace wheels_test {
namespace {

// Drives one wheel at a time through frames of simulated time and checks what it leaves in the
// data model, its transform and its two particle effects. Tests build the wheel with MakeWheel,
// set model values, then call a wheel method directly or start the landing and advance time.
// Spinning and the repeating effect need a completed landing first, so those tests call
// StartWheelAnim and run at least one frame before measuring. The parameterized suites derive from
// the same fixture and share its model, slot and log. Model values are mostly set without
// notification, so the wheel's own reads are what gets tested.
class WheelTest : public engine::test::EngineTest {
protected:
    // A level-1 wheel in a slot, wired to the model; its curves come from `data`.
    Wheel& MakeWheel(WheelData& family) {
        // Each call replaces the slot, so after two calls this member is the parent of the second
        // wheel only.
        slot = engine::GameObject::Create("slot")->GetTransform();
        slot->SetPosition({1.0f, 2.0f, 3.0f});
        engine::GameObject* parked = engine::GameObject::Create("parked");
        parked->SetActive(false);
        // The wheel is built under an inactive object so that its handles, level and data are in
        // place before it wakes. Moving it under the active slot is what brings it to life; waking
        // it earlier would run its start-up code on unset fields.
        Wheel& wheel = MakeWheelObject("wheel", parked->GetTransform());
        AuthorWheel(wheel, m, family, 1);
        wheel.GetTransform()->SetParent(slot, false);
        // Four units above the slot, which gives the landing a height to cover; a landed wheel
        // sits at local zero.
        wheel.GetTransform()->SetLocalPosition({0.0f, 4.0f, 0.0f});
        parked->GetTransform()->DetachChildren();
        return wheel;
    }

    // Reads the wheel's field instead of searching its children, because landing moves the effect
    // out from under the wheel to the slot.
    engine::ParticleSystem& Spin(Wheel& wheel) {
        return *AuthoredField<engine::Ref<engine::ParticleSystem>>(wheel, "_wheelParticle");
    }

    // Degrees the wheel turns about its x axis per fixed step, over the fixed steps of a 0.04 s frame
    // (the wheel starts unturned and turns by less than a quarter).
    float TurnPerFixedStep(Wheel& wheel) {
        const float before = wheel.GetTransform()->LocalEulerAngles().x;
        // The count of fixed steps is taken from the fixed clock, since a frame need not hold a
        // set number of them. Rounding removes float error: 0.04 s of fixed time over 0.02 s gives
        // 2 steps.
        const float fixedBefore = engine::Time::FixedTimeSinceStart();
        RunFrame(0.04);
        const float steps = std::round((engine::Time::FixedTimeSinceStart() - fixedBefore) / 0.02f);
        EXPECT_GE(steps, 1.0f);
        return (wheel.GetTransform()->LocalEulerAngles().x - before) / steps;
    }

    WheelModel m;
    // Curves with a single key at level 1, for tests that don't depend on the amounts. The fixture
    // owns it, so it outlives the wheels' use of it within a test.
    std::unique_ptr<WheelData> data = MakeWheelData({1.0f});
    engine::Transform* slot = nullptr;
    engine::LogCapture log;
};

// The amount added is the curve value rounded down, and the amount taken back is rounded to
// nearest with ties to even, so the two can differ. With 2.7 the wheel adds 2 and takes back 3,
// leaving money at 99 instead of 100; with 2.5 both are 2.
struct RoundingCase {
    float moneyPerSecond;
    int added;
    int takenBack;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case through it. This
// suite has no name generator, so the printed value is what tells a failing case apart.
void PrintTo(const RoundingCase& c, std::ostream* os) {
    *os << "money per second " << c.moneyPerSecond;
}

class WheelRoundingTest : public WheelTest, public ::testing::WithParamInterface<RoundingCase> {};

TEST_P(WheelRoundingTest, AddsRoundedDownAndTakesBackRoundedToEven) {
    const RoundingCase& c = GetParam();
    const auto family = MakeWheelData({c.moneyPerSecond});
    // A flat curve makes the speed gain 1.25 at any level, so 3.0 becomes 4.25 and 2.0 becomes
    // 3.25. Speeds are doubles and return exactly to their start, unlike the rounded money.
    family->SpeedUp = engine::AnimationCurve::Constant(0.0f, 10.0f, 1.25f);
    Wheel& wheel = MakeWheel(*family);
    m.money.SetValueWithoutNotify(100);
    m.staticSpeed.SetValueWithoutNotify(3.0);
    m.enemySpeed.SetValueWithoutNotify(2.0);

    wheel.AddWheelUpgrades();
    EXPECT_EQ(m.money.Value(), 100 + c.added);
    EXPECT_DOUBLE_EQ(m.staticSpeed.Value(), 4.25);
    EXPECT_DOUBLE_EQ(m.enemySpeed.Value(), 3.25);
    wheel.RemoveWheelUpgrades();
    EXPECT_EQ(m.money.Value(), 100 + c.added - c.takenBack);
    EXPECT_DOUBLE_EQ(m.staticSpeed.Value(), 3.0);
    EXPECT_DOUBLE_EQ(m.enemySpeed.Value(), 2.0);
}

// The tie cases separate the rounding rules: 3.5 adds 3 but takes back 4, the even neighbour. For
// -1.5, rounding down means away from zero, so -2 is added, and the tie also goes to -2.
INSTANTIATE_TEST_SUITE_P(Curves, WheelRoundingTest,
                         ::testing::Values(RoundingCase{3.0f, 3, 3}, RoundingCase{2.4f, 2, 2},
                                           RoundingCase{2.5f, 2, 2}, RoundingCase{2.7f, 2, 3},
                                           RoundingCase{3.5f, 3, 4}, RoundingCase{-1.5f, -2, -2},
                                           RoundingCase{0.5f, 0, 0}));

TEST_F(WheelTest, UpgradesWithoutWheelDataNameTheWheel) {
    Wheel& wheel = MakeWheel(*data);
    // Cleared after MakeWheel because authoring always sets it. The error must name the object and
    // its level so that a content mistake can be traced to one wheel.
    wheel.WheelData.Reset();
    try {
        wheel.AddWheelUpgrades();
        FAIL() << "expected an error";
    } catch (const engine::NullReferenceException& error) {
        EXPECT_NE(std::string(error.what()).find("Wheel 'wheel' (level 1) has no WheelData"),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(WheelTest, LandsInItsSlotThenSpinsAndTakesTheTargetsAngle) {
    // The target is never started, so it doesn't spin and its 40 degrees stay a fixed angle to
    // compare with.
    Wheel& target = MakeWheel(*data);
    target.GetTransform()->SetLocalEulerAngles({40.0f, 0.0f, 0.0f});
    Wheel& wheel = MakeWheel(*data);
    engine::ParticleSystem& spin = Spin(wheel);
    engine::ParticleSystem& landing =
        *AuthoredField<engine::Ref<engine::ParticleSystem>>(wheel, "_startParticle");

    wheel.StartWheelAnim(&target, 0.5f);
    // Just short of the 0.5 s landing, so the wheel is still above its slot; the next 0.1 s takes
    // it past the end at 0.55 s.
    Advance(0.45);
    EXPECT_FALSE(wheel.IsRotating());
    EXPECT_GT(wheel.GetTransform()->LocalPosition().y, 0.0f);
    EXPECT_FALSE(landing.IsPlaying());
    Advance(0.1);
    EXPECT_TRUE(wheel.IsRotating());
    EXPECT_NEAR(wheel.GetTransform()->LocalPosition().Magnitude(), 0.0f, 1e-4f);
    EXPECT_EQ(spin.GetTransform()->Parent(), slot) << "the spin effect must not spin with the wheel";
    EXPECT_EQ(landing.GetTransform()->Parent(), slot);
    EXPECT_TRUE(landing.IsPlaying());
    // The target's angle is reached shortly after landing, not at the moment of it, hence the
    // extra time before comparing.
    Advance(0.1);
    EXPECT_NEAR(engine::Quaternion::Angle(wheel.GetTransform()->LocalRotation(),
                                          target.GetTransform()->LocalRotation()),
                0.0f, 0.1f);
}

struct SpinCase {
    const char* name;
    bool speedUp;
    double playerSpeed;
    double cruising;
    // Multiplied by the cruising speed this gives the top speed, and progress runs from cruising
    // to top, clamped to 0 … 1. For speed 7.5, cruising 5 and factor 2 the top is 10 and progress
    // is 0.5, so 0.75 degrees times 3 gives 2.25. With factor 1 the range is empty, and the result
    // must be 0 rather than a NaN from dividing by zero.
    double maxBooster;
    float degreesPerStep;
};

void PrintTo(const SpinCase& c, std::ostream* os) {
    *os << c.name;
}

class WheelSpinTest : public WheelTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(WheelSpinTest, TurnsWithThePlayersSpeed) {
    const SpinCase& c = GetParam();
    Wheel& wheel = MakeWheel(*data);
    AuthoredField<float>(wheel, "_rotatingBooster") = 10.0f;
    AuthoredField<engine::Vector3>(wheel, "_rotatingDirection") = {0.5f, 0.0f, 0.0f};
    m.wasSpeedUp.SetValueWithoutNotify(c.speedUp);
    m.playerSpeed.SetValueWithoutNotify(c.playerSpeed);
    m.staticSpeed.SetValueWithoutNotify(c.cruising);
    m.maxSpeedBooster.SetValueWithoutNotify(c.maxBooster);
    // No target and no duration: the wheel lands within the next frame and takes no angle, so the
    // turn is measured from zero.
    wheel.StartWheelAnim(nullptr, 0.0f);
    RunFrame();
    ASSERT_TRUE(wheel.IsRotating());

    // The largest case turns 12 degrees per step, about 24 over the frame, which keeps the Euler
    // reading clear of its ambiguity at a quarter turn.
    EXPECT_NEAR(TurnPerFixedStep(wheel), c.degreesPerStep, 1e-3f);
}

// a = 10 × 0.02 × speed, times the direction's 0.5; in a speed-up times 6 × the progress towards the top.
INSTANTIATE_TEST_SUITE_P(
    Speeds, WheelSpinTest,
    ::testing::Values(SpinCase{"Cruising", false, 5.0, 5.0, 2.0, 0.5f},
                      SpinCase{"Standing", false, 0.0, 5.0, 2.0, 0.0f},
                      SpinCase{"HalfWayToTheTop", true, 7.5, 5.0, 2.0, 0.75f * 3.0f},
                      SpinCase{"AboveTheTopIsClamped", true, 20.0, 5.0, 2.0, 2.0f * 6.0f},
                      SpinCase{"BelowCruisingIsClamped", true, 4.0, 5.0, 2.0, 0.0f},
                      SpinCase{"NoRoomToSpeedUp", true, 5.0, 5.0, 1.0, 0.0f}),
    [](const ::testing::TestParamInfo<SpinCase>& info) { return std::string(info.param.name); });

TEST_F(WheelTest, DoesNotSpinBeforeLandingAndKeepsItsSpinEffectAtItsDepth) {
    Wheel& wheel = MakeWheel(*data);
    m.playerSpeed.SetValueWithoutNotify(5.0);
    EXPECT_FLOAT_EQ(TurnPerFixedStep(wheel), 0.0f);

    wheel.StartWheelAnim(nullptr, 0.0f);
    RunFrame();
    engine::ParticleSystem& spin = Spin(wheel);
    const engine::Vector3 effect = spin.GetTransform()->Position();
    slot->SetPosition({1.0f, 2.0f, 9.0f}); // the effect lives under the slot too: move the wheel alone
    // Set after the slot has moved, because the slot carries its children along. The effect is
    // then at depth 9 and the wheel at -6, so only following the wheel can bring the effect to -6.
    wheel.GetTransform()->SetPosition({1.0f, 2.0f, -6.0f});
    RunFrame(0.04);
    const engine::Vector3 moved = spin.GetTransform()->Position();
    EXPECT_FLOAT_EQ(moved.x, effect.x);
    EXPECT_FLOAT_EQ(moved.y, effect.y);
    EXPECT_FLOAT_EQ(moved.z, -6.0f);
}

struct WaitCase {
    float booster;
    double speed;
    float repeatTime;
    // Empty when no usable wait exists: the divisor is zero, negative or NaN, the repeat time is
    // negative, or the quotient overflows, as with speed 1e-320. A repeat time of 0 is valid and
    // gives a wait of 0. For booster 2 and speed 10 the divisor is 2 × 0.05 × 10 = 1, so a repeat
    // time of 3 waits 3 s.
    std::optional<double> wait;
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << "booster " << c.booster << ", speed " << c.speed << ", repeat " << c.repeatTime;
}

class WheelParticleWaitTest : public WheelTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WheelParticleWaitTest, IsFiniteOrNone) {
    const WaitCase& c = GetParam();
    Wheel& wheel = MakeWheel(*data);
    AuthoredField<float>(wheel, "_rotatingBooster") = c.booster;
    AuthoredField<float>(wheel, "_wheelParticleRepeatTime") = c.repeatTime;
    m.playerSpeed.SetValueWithoutNotify(c.speed);
    RunFrame(0.05); // the frame duration the wait reads

    const std::optional<double> wait = wheel.ParticleRepeatWait();
    // Fatal on a mismatch, so the expected value below is read only when it exists.
    ASSERT_EQ(wait.has_value(), c.wait.has_value()) << "speed " << c.speed << ", booster " << c.booster;
    if (wait) {
        EXPECT_NEAR(*wait, *c.wait, 1e-6);
    }
}

// w = repeat / (booster × 0.05 × speed).
INSTANTIATE_TEST_SUITE_P(
    Speeds, WheelParticleWaitTest,
    ::testing::Values(WaitCase{2.0f, 10.0, 3.0f, 3.0}, WaitCase{1.0f, 40.0, 0.0f, 0.0},
                      WaitCase{2.0f, 0.0, 3.0f, std::nullopt}, WaitCase{0.0f, 10.0, 3.0f, std::nullopt},
                      WaitCase{2.0f, -10.0, 3.0f, std::nullopt},
                      WaitCase{2.0f, std::numeric_limits<double>::quiet_NaN(), 3.0f, std::nullopt},
                      WaitCase{2.0f, 1e-320, 3.0f, std::nullopt}, WaitCase{2.0f, 10.0, -1.0f, std::nullopt}));

TEST_F(WheelTest, TheSpinEffectWaitsOutAStandstillThenReplays) {
    Wheel& wheel = MakeWheel(*data);
    AuthoredField<float>(wheel, "_rotatingBooster") = 1.0f;
    AuthoredField<float>(wheel, "_wheelParticleRepeatTime") = 1.0f;
    engine::ParticleSystem& spin = Spin(wheel);
    m.playerSpeed.SetValueWithoutNotify(0.0);
    wheel.StartWheelAnim(nullptr, 0.0f);
    // Two seconds at speed 0 have no finite wait. The effect must stay silent without logging an
    // error, yet keep checking so that it can resume.
    Advance(2.0);
    EXPECT_FALSE(spin.IsPlaying());
    EXPECT_EQ(log.Count(engine::LogType::Exception) + log.Count(engine::LogType::Error), 0u);

    m.playerSpeed.SetValue(60.0); // w = 1 / (1 × 1/60 × 60) = 1 s
    // The wait is counted from when the speed arrives, not from landing: nothing plays at 0.9 s,
    // and the effect plays by 1.1 s.
    Advance(0.9);
    EXPECT_FALSE(spin.IsPlaying());
    Advance(0.2);
    EXPECT_TRUE(spin.IsPlaying());
}

TEST_F(WheelTest, BouncesOnTheSpeedButtonOnlyWhileEnabled) {
    Wheel& wheel = MakeWheel(*data);
    AuthoredField<float>(wheel, "_punchTime") = 0.5f;
    AuthoredField<float>(wheel, "_punchStrength") = 0.4f;
    engine::Transform* transform = wheel.GetTransform();
    // A fixed seed makes any random part of the bounce repeat from run to run.
    engine::Random::InitState(7);

    m.speedButton.Invoke();
    Advance(0.1);
    EXPECT_GT((transform->LocalScale() - engine::Vector3::One()).Magnitude(), 1e-3f);
    // Brings the total to 0.6 s, past the 0.5 s bounce, by which time the scale must be back at
    // one.
    Advance(0.5);
    EXPECT_NEAR((transform->LocalScale() - engine::Vector3::One()).Magnitude(), 0.0f, 1e-4f);

    wheel.SetEnabled(false);
    m.speedButton.Invoke();
    Advance(0.1);
    EXPECT_NEAR((transform->LocalScale() - engine::Vector3::One()).Magnitude(), 0.0f, 1e-4f);
    wheel.SetEnabled(true);
    wheel.SetEnabled(false);
    wheel.SetEnabled(true);
    EXPECT_EQ(m.speedButton.Invoked().Count(), 1u) << "one subscription after enabling again";
}

TEST_F(WheelTest, AWheelThatGoesTakesItsSpinEffectAndStopsListening) {
    Wheel& wheel = MakeWheel(*data);
    m.playerSpeed.SetValueWithoutNotify(5.0);
    wheel.StartWheelAnim(nullptr, 0.0f);
    RunFrame();
    // A Ref rather than a plain reference, because it tests false once the object is destroyed and
    // can still be asked afterwards.
    const engine::Ref<engine::ParticleSystem> spin(&Spin(wheel));
    ASSERT_EQ(spin->GetTransform()->Parent(), slot);

    // Since landing, the effect is the slot's child, so destroying the wheel's object alone would
    // leave it behind; the wheel has to remove it itself.
    engine::Destroy(wheel.GetGameObject());
    RunFrames(2);
    EXPECT_FALSE(spin) << "the spin effect under the slot goes with the wheel";
    EXPECT_EQ(m.speedButton.Invoked().Count(), 0u);
    // Pressing the button and letting a second pass would expose a leftover subscription, bounce
    // or repeat wait that still reached the destroyed wheel.
    m.speedButton.Invoke();
    Advance(1.0);
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0u);
}

} // namespace
} // namespace wheels_test
