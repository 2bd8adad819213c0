// The speed dial: the needle's angle between cruising and ceiling, the number at twelve times the speed,
// left alone when the speed more than doubles at once, and nothing heard or moved once disabled.
#include "RaceTestSupport.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/race/Speedometer.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <string>

namespace race_test {
namespace {

using Game::Scripts::Speedometer;

// The needle's range is 90 degrees, so a speed a quarter of the way from cruising to ceiling would
// put it at 30 + 0.25 * 90 = 52.5.
constexpr float kMinAngle = 30.0f;
constexpr float kMaxAngle = 120.0f;

class SpeedometerTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        dial = Make<Speedometer>("Dial");
        engine::GameObject* needle = engine::GameObject::Create("Needle", dial->GetTransform());
        arrow = &engine::RectTransform::Ensure(*needle);
        // Tilted in x and y on purpose: an update that wrote only z and zeroed the others would
        // fail NeedleAt.
        arrow->SetLocalEulerAngles({5.0f, 10.0f, 0.0f});
        text = engine::GameObject::Create("Number", dial->GetTransform())->AddComponent<engine::Text>();
        // A marker no speed can produce, so a case can tell that the number was never written.
        text->SetText("untouched");
        BindProperty(*dial, "_playerStaticSpeed", playerStaticSpeed);
        BindProperty(*dial, "_playerCurrentSpeed", playerSpeed);
        BindProperty(*dial, "_maxSpeedBooster", maxSpeedBooster);
        FieldOf<float>(*dial, "_minArrowAngle") = kMinAngle;
        FieldOf<float>(*dial, "_maxArrowAngle") = kMaxAngle;
        SetRef<engine::RectTransform>(*dial, "_arrow", arrow);
        SetRef(*dial, "_speedText", text);
    }

    // The needle keeps its x and y angles and turns about z.
    bool NeedleAt(float zDegrees) const {
        const engine::Quaternion expected = engine::Quaternion::Euler(5.0f, 10.0f, zDegrees);
        // q and -q are the same rotation, hence the absolute value. A dot product of 0.99999
        // allows a difference of about half a degree.
        return std::fabs(engine::Quaternion::Dot(arrow->LocalRotation(), expected)) > 0.99999f;
    }

    Speedometer* dial = nullptr;
    engine::RectTransform* arrow = nullptr;
    engine::Text* text = nullptr;
};

struct DialCase {
    const char* name;
    double maxBooster;
    double to;
    float angle;
    const char* shown;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const DialCase& c, std::ostream* os) {
    *os << c.name;
}

class SpeedometerCaseTest : public SpeedometerTest, public testing::WithParamInterface<DialCase> {};

TEST_P(SpeedometerCaseTest, NeedleAndNumberFollowAChangeFromTen) {
    const DialCase& c = GetParam();
    maxSpeedBooster.SetValueWithoutNotify(c.maxBooster);
    Activate(dial);
    playerSpeed.SetValue(c.to);
    // The dial moves by tweens, so the expected values hold only once these have ended.
    Advance(0.2);
    EXPECT_TRUE(NeedleAt(c.angle)) << arrow->LocalEulerAngles().ToString(3);
    EXPECT_EQ(text->GetText(), c.shown);
}

// From cruising speed 10 with booster 2 the ceiling is 20: speed 15 is halfway, 30 + 0.5 * 90 = 75
// degrees, and shows 15 * 12 = 180. 10.375 * 12 is 124.5, which rounds to the even 124. With
// booster 1 the ceiling equals the cruising speed, so there is no span to divide by and the needle
// rests at the minimum.
INSTANTIATE_TEST_SUITE_P(
    Speeds, SpeedometerCaseTest,
    testing::Values(DialCase{"HalfwayToTheCeiling", 2.0, 15.0, 75.0f, "180"},
                    DialCase{"MoreThanDoubleLeavesTheNumber", 2.0, 25.0, kMaxAngle, "untouched"},
                    DialCase{"ExactlyDoubleCounts", 2.0, 20.0, kMaxAngle, "240"},
                    DialCase{"BelowCruisingRestsAtTheMinimum", 2.0, 5.0, kMinAngle, "60"},
                    DialCase{"HalvesRoundToEven", 2.0, 10.375, kMinAngle + 0.0375f * 90.0f, "124"},
                    DialCase{"NoCeilingKeepsTheNeedleDown", 1.0, 15.0, kMinAngle, "180"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpeedometerTest, ADisabledDialStopsItsTweensAndHearsNothing) {
    Activate(dial);
    playerSpeed.SetValue(15.0);
    RunFrame(0.02);
    // Taken after a single 0.02 s frame, while the tweens are still under way, so a tween that
    // outlived the disabling would change it.
    const engine::Quaternion halfway = arrow->LocalRotation();
    const std::string shown = text->GetText();
    dial->SetEnabled(false);
    Advance(0.2);
    EXPECT_EQ(arrow->LocalRotation(), halfway) << "the needle tween was killed";
    EXPECT_EQ(text->GetText(), shown);

    playerSpeed.SetValue(20.0);
    Advance(0.2);
    EXPECT_EQ(arrow->LocalRotation(), halfway);
    EXPECT_EQ(text->GetText(), shown);

    dial->SetEnabled(true);
    // The value became 20 while the dial was disabled, so 15 is a real change here and not a
    // repeat.
    playerSpeed.SetValue(15.0);
    Advance(0.2);
    EXPECT_TRUE(NeedleAt(75.0f));
    EXPECT_EQ(text->GetText(), "180");
}

} // namespace
} // namespace race_test
