// The vessels' speed-driven animation: the stickman's playback speed between cruising and ceiling, and
// the hull's waves: no roll and the low height without a speed-up, wider waves and the high height with
// one, no widening when MaxSpeedBooster leaves no room above cruising, and rivals floating on the plain
// waves whatever the player does.
#include "../race/RaceTestSupport.h"

#include "engine/fx/Animator.h"
#include "game/road/BoatAnimation.h"
#include "game/road/StickmanAnimation.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>

namespace race_test {
namespace {

using Game::Scripts::BoatAnimation;
using Game::Scripts::StickmanAnimation;

// The expected values fit startSpeed + 2 * share, held to 0 … 2, where share is how far the speed
// has come from cruising to the ceiling. For Quarter: (12.5 - 10) / (20 - 10) = 0.25, so 0.5 + 2 *
// 0.25 = 1.
struct StickmanCase {
    const char* name;
    float startSpeed;
    double speed; // cruising 10
    // The ceiling is cruising times this: 2 gives 20, while 1 gives 10, which is cruising itself
    // and leaves no range to divide by.
    double maxBooster;
    float expected;
};
void PrintTo(const StickmanCase& c, std::ostream* os) {
    *os << c.name;
}

class StickmanTest : public RaceTest, public testing::WithParamInterface<StickmanCase> {};

TEST_P(StickmanTest, PlaysFasterTowardsTheCeiling) {
    const StickmanCase& c = GetParam();
    playerSpeed.SetValueWithoutNotify(c.speed);
    maxSpeedBooster.SetValueWithoutNotify(c.maxBooster);
    auto* stickman = Make<StickmanAnimation>("Stickman");
    // The animator sits on the same object, but the component gets it through its reference, which
    // must be set before Activate like the other members.
    auto* animator = stickman->GetGameObject()->AddComponent<engine::Animator>();
    SetRef(*stickman, "_playerAnimator", animator);
    FieldOf<float>(*stickman, "_startAnimationSpeed") = c.startSpeed;
    BindProperty(*stickman, "_currentPlayerLineSpeed", playerSpeed);
    BindProperty(*stickman, "_staticPlayerLineSpeed", playerStaticSpeed);
    BindProperty(*stickman, "_maxSpeedBooster", maxSpeedBooster);
    Activate(stickman);
    RunFrame();
    EXPECT_FLOAT_EQ(animator->Speed(), c.expected);
}

// BelowCruising has a share of -0.6, which counts as 0 and leaves 0.5. The NoCeiling rows and the
// negative start use a booster of 1: the speed of 40 adds nothing, and just the limits act, so 3
// becomes 2 and -1 becomes 0.
INSTANTIATE_TEST_SUITE_P(Speeds, StickmanTest,
                         testing::Values(StickmanCase{"AtCruising", 1.0f, 10.0, 2.0, 1.0f},
                                         StickmanCase{"Quarter", 0.5f, 12.5, 2.0, 1.0f},
                                         StickmanCase{"HalfwayReachesTwo", 1.0f, 15.0, 2.0, 2.0f},
                                         StickmanCase{"BelowCruisingAddsNothing", 0.5f, 4.0, 2.0, 0.5f},
                                         StickmanCase{"NoCeilingPlaysTheStartSpeed", 1.0f, 40.0, 1.0, 1.0f},
                                         StickmanCase{"NoCeilingFastStartIsCut", 3.0f, 40.0, 1.0, 2.0f},
                                         StickmanCase{"NegativeStartIsRaised", -1.0f, 10.0, 1.0, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Several hulls run side by side in the same frames, so their waves are in step and can be
// compared pose by pose. They share wasSpeedUp and the cruising speed; what differs is the speed
// and booster handed to Hull.
class BoatAnimationTest : public RaceTest {
protected:
    // A hull under a vessel root; the player's boats each read their own speed members.
    BoatAnimation* Hull(const std::string& name, bool player, DoubleProperty* speed,
                        DoubleProperty* ceiling) {
        // The hull is a child of its vessel and moves in local space, so Turn and Height read the
        // local pose.
        engine::GameObject* vessel = engine::GameObject::Create(name);
        auto* hull = Make<BoatAnimation>(name + "Hull", vessel->GetTransform());
        FieldOf<bool>(*hull, "_isPlayerBoat") = player;
        // The height during a speed-up is 3 and the calm one 1. Both differ from the starting
        // height of 0, so a hull that was never moved can be told from one that settled.
        FieldOf<float>(*hull, "_targetYPos") = 3.0f;
        FieldOf<float>(*hull, "_targetYPosMin") = 1.0f;
        FieldOf<float>(*hull, "_floatingYPosSpeed") = 2.0f;
        // A null speed leaves all four members unbound, which is the rival's case. With a speed
        // given, the ceiling must not be null, as it is dereferenced here.
        if (speed != nullptr) {
            BindProperty(*hull, "_isSpeedUp", wasSpeedUp);
            BindProperty(*hull, "_playerSpeed", *speed);
            BindProperty(*hull, "_playerStaticSpeed", playerStaticSpeed);
            BindProperty(*hull, "_maxSpeedBooster", *ceiling);
        }
        Activate(hull);
        return hull;
    }

    static engine::Quaternion Turn(const BoatAnimation* hull) {
        return hull->GetTransform()->LocalRotation();
    }
    static float Height(const BoatAnimation* hull) { return hull->GetTransform()->LocalPosition().y; }
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between the two, so this bound accepts a difference
    // of about 0.16 degrees.
    static bool Same(engine::Quaternion a, engine::Quaternion b) {
        return std::fabs(engine::Quaternion::Dot(a, b)) > 0.999999f;
    }

    // With cruising 10 and a booster of 2, 10 is a share of 0 and 20 a share of 1. The speed of 40
    // is paired with a booster of 1, so that a high speed without room above cruising can be
    // tested.
    DoubleProperty& atCruising = Add<DoubleProperty>("AtCruising", 10.0);
    DoubleProperty& atCeiling = Add<DoubleProperty>("AtCeiling", 20.0);
    DoubleProperty& fast = Add<DoubleProperty>("Fast", 40.0);
    DoubleProperty& noRoom = Add<DoubleProperty>("NoRoom", 1.0);
};

TEST_F(BoatAnimationTest, ASpeedUpLiftsTheHullAndWidensTheWavesUnlessThereIsNoRoomAboveCruising) {
    BoatAnimation* cruising = Hull("Cruising", true, &atCruising, &maxSpeedBooster);
    BoatAnimation* ceiling = Hull("Ceiling", true, &atCeiling, &maxSpeedBooster);
    BoatAnimation* unboosted = Hull("Unboosted", true, &fast, &noRoom);

    // Calm: pitch only (no roll about z), settling at the low height.
    for (int i = 0; i < 400; ++i) {
        RunFrame();
        // Roll shows in the quaternion's z and yaw in its y; with both at zero, pitch about x is
        // what remains.
        ASSERT_NEAR(Turn(cruising).z, 0.0f, 1e-6f) << "step " << i;
        ASSERT_NEAR(Turn(cruising).y, 0.0f, 1e-6f) << "step " << i;
    }
    EXPECT_NEAR(Height(cruising), 1.0f, 0.01f);
    EXPECT_TRUE(Same(Turn(cruising), Turn(unboosted))) << "nothing reads the speed while calm";
    EXPECT_TRUE(Same(Turn(cruising), Turn(ceiling)));

    wasSpeedUp.SetValue(true);
    // Waves swing through zero, so one frame says nothing about their width. The largest roll over
    // 600 frames does.
    float widestCruising = 0.0f;
    float widestCeiling = 0.0f;
    for (int i = 0; i < 600; ++i) {
        RunFrame();
        widestCruising = std::max(widestCruising, std::fabs(Turn(cruising).z));
        widestCeiling = std::max(widestCeiling, std::fabs(Turn(ceiling).z));
        ASSERT_TRUE(Same(Turn(cruising), Turn(unboosted)))
            << "MaxSpeedBooster 1 leaves the factor at 1, however fast; step " << i;
    }
    EXPECT_NEAR(Height(cruising), 3.0f, 0.01f);
    EXPECT_NEAR(Height(ceiling), 3.0f, 0.01f);
    EXPECT_GT(widestCruising, 0.0f) << "a speed-up rolls the hull";
    // The bound is 1.3 and not 2 because z is the sine of half an angle, not the angle, and the
    // peaks are sampled frame by frame.
    EXPECT_GT(widestCeiling, widestCruising * 1.3f) << "at the ceiling the waves are twice as wide";
}

TEST_F(BoatAnimationTest, RivalsFloatOnThePlainWavesWithoutAnyMember) {
    BoatAnimation* plain = Hull("Rival", false, nullptr, nullptr);
    // Bound to a speed of 40 and to the speed-up, yet it has to match the unbound rival in each
    // frame: _isPlayerBoat alone decides that the members are not used.
    BoatAnimation* bound = Hull("BoundRival", false, &fast, &maxSpeedBooster);
    wasSpeedUp.SetValue(true);
    float widestRoll = 0.0f;
    for (int i = 0; i < 500; ++i) {
        RunFrame();
        widestRoll = std::max(widestRoll, std::fabs(Turn(plain).z));
        ASSERT_TRUE(Same(Turn(plain), Turn(bound))) << "step " << i;
    }
    EXPECT_GT(widestRoll, 0.0f);
    // Compared exactly: the height must never be written, not merely come back to 0.
    EXPECT_EQ(Height(plain), 0.0f) << "a rival's height is left alone";
    // An exception logged while a component updates would not fail the test by itself, so a rival
    // that reads an unbound member is caught here.
    EXPECT_EQ(logCapture.Count(engine::LogType::Exception), 0u) << testing::PrintToString(logCapture.Texts());
}

} // namespace
} // namespace race_test
