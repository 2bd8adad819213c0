// The win and lose panels' entrances: the layout taken the first time (slides scaled to the screen's
// width), the reset and the timeline of each step, a replay that keeps the first layout, and a panel
// hidden in the middle of its entrance.
#include "ScreensTestSupport.h"

#include "engine/app/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "game/screens/LoseAnim.h"
#include "game/screens/WinAnim.h"

#include <gtest/gtest.h>

namespace screens_test {
namespace {

using Game::Scripts::LoseAnim;
using Game::Scripts::WinAnim;

// The buttons and ratings must end their entrances at these places. The button starts to the right
// of its home and the rating to the left, so with the unscaled offset of 400 the button starts at
// x 500 and the rating at x -100.
constexpr engine::Vector3 kButtonHome{100.0f, 200.0f, 0.0f};
constexpr engine::Vector3 kRateHome{300.0f, 400.0f, 0.0f};
// The grey of 0.1 differs from the black that MakePanel gives the background, so a match on this
// colour shows that the reset wrote it and that it was not simply left over.
constexpr engine::Color kWithoutA{0.1f, 0.1f, 0.1f, 0.0f};

// MakeWin and MakeLose build an inactive panel, add the animation and fill its fields; the test
// then activates the panel, which starts the entrance. Fields must be changed before that
// activation, and so must the screen size when a test needs another width.
class PanelAnimTest : public ScreensTest {
protected:
    // A panel with a background, a button and a rating (and, for the win panel, a money object) where
    // the designer put them; inactive.
    void MakePanel(const char* name) {
        panel = Inactive(name);
        background = engine::GameObject::Create("BG", panel->GetTransform())->AddComponent<engine::Image>();
        background->SetColor({0.0f, 0.0f, 0.0f, 1.0f});
        button = engine::GameObject::Create("Button", panel->GetTransform());
        button->GetTransform()->SetPosition(kButtonHome);
        rate = engine::GameObject::Create("Rate", panel->GetTransform());
        rate->GetTransform()->SetPosition(kRateHome);
        // The authored scales differ from one and from each other (0.5 here, 2 for the money), so
        // a reset to a default scale could not pass for a reset to the authored one.
        rate->GetTransform()->SetLocalScale({0.5f, 0.5f, 0.5f});
        moneyObject = engine::GameObject::Create("Money", panel->GetTransform());
        moneyObject->GetTransform()->SetLocalScale({2.0f, 2.0f, 2.0f});
    }
    // Works for both animations because they declare these three fields under the same names.
    // SetField deduces the field type from the value, so the Ref wrapper and the f suffix matter:
    // a raw pointer or a double would ask for a field of another type.
    template <class A> void WireCommon(A& anim) {
        SetField(anim, "_button", engine::Ref<engine::GameObject>(button));
        SetField(anim, "_withoutA", kWithoutA);
        SetField(anim, "_alphaBG", 0.6f);
    }
    WinAnim* MakeWin() {
        MakePanel("Win");
        auto* anim = panel->AddComponent<WinAnim>();
        WireCommon(*anim);
        SetField(*anim, "_winBG", engine::Ref<engine::Image>(background));
        SetField(*anim, "_rateBG", engine::Ref<engine::GameObject>(rate));
        SetField(*anim, "_money", engine::Ref<engine::GameObject>(moneyObject));
        return anim;
    }
    LoseAnim* MakeLose() {
        MakePanel("Lose");
        auto* anim = panel->AddComponent<LoseAnim>();
        WireCommon(*anim);
        SetField(*anim, "_loseBG", engine::Ref<engine::Image>(background));
        SetField(*anim, "_rate", engine::Ref<engine::GameObject>(rate));
        // The z of 1 differs from x and y, so growth that scaled all axes by one factor from 0.5
        // would miss this target.
        SetField(*anim, "_rateEndScale", engine::Vector3(1.5f, 1.5f, 1.0f));
        return anim;
    }
    engine::Vector3 ButtonAt() const { return button->GetTransform()->Position(); }
    engine::Vector3 RateAt() const { return rate->GetTransform()->Position(); }

    engine::GameObject* panel = nullptr;
    engine::Image* background = nullptr;
    engine::GameObject* button = nullptr;
    engine::GameObject* rate = nullptr;
    engine::GameObject* moneyObject = nullptr;
};

TEST_F(PanelAnimTest, TheWinEntranceSlidesInStepByStepFromOffsetsScaledToTheScreen) {
    engine::Screen::SetSize(2160, 3840); // twice the authored width: 400 becomes 800
    auto* anim = MakeWin();
    panel->SetActive(true);
    // No frame has run yet, so the start places must already be taken during activation: x is 100
    // + 800 = 900 for the button and 300 - 800 = -500 for the rating.
    EXPECT_EQ(ButtonAt(), kButtonHome + engine::Vector3(800.0f, 0.0f, 0.0f));
    EXPECT_EQ(RateAt(), kRateHome - engine::Vector3(800.0f, 0.0f, 0.0f));
    EXPECT_TRUE(background->Color().Equals(kWithoutA));
    EXPECT_TRUE(anim->Playing());

    Advance(0.5); // the background's fade ends, the button is on its way
    EXPECT_NEAR(background->Color().a, 0.6f, 1e-5f);
    EXPECT_LT(ButtonAt().x, kButtonHome.x + 800.0f);
    EXPECT_GT(ButtonAt().x, kButtonHome.x);
    Advance(0.5); // the button is home; the rating starts
    EXPECT_EQ(ButtonAt(), kButtonHome);
    // The wider tolerance leaves room for a slide that has barely begun at the one-second mark.
    EXPECT_TRUE(Near(RateAt(), kRateHome - engine::Vector3(800.0f, 0.0f, 0.0f), 0.1f));
    Advance(1.0);
    EXPECT_EQ(RateAt(), kRateHome);
    EXPECT_EQ(button->GetTransform()->LocalScale(), engine::Vector3::One());
    EXPECT_TRUE(anim->Playing()) << "the money's step holds the picture";
    Advance(1.0);
    EXPECT_FALSE(anim->Playing());
    // The money must finish at its authored scale of 2, not at one.
    EXPECT_EQ(moneyObject->GetTransform()->LocalScale(), engine::Vector3(2.0f, 2.0f, 2.0f));
}

TEST_F(PanelAnimTest, HidingResetsAndTheNextShowReplaysWithTheFirstLayout) {
    auto* anim = MakeWin();
    panel->SetActive(true);
    // At 1.5 s the button has been home since 1.0 s and the rating is halfway through its slide,
    // so hiding has to undo both a finished step and a running one.
    Advance(1.5);
    panel->SetActive(false);
    EXPECT_FALSE(anim->Playing());
    EXPECT_EQ(ButtonAt(), kButtonHome + engine::Vector3(400.0f, 0.0f, 0.0f));
    EXPECT_EQ(RateAt(), kRateHome - engine::Vector3(400.0f, 0.0f, 0.0f));
    EXPECT_TRUE(background->Color().Equals(kWithoutA));
    Advance(1.0);
    EXPECT_EQ(ButtonAt(), kButtonHome + engine::Vector3(400.0f, 0.0f, 0.0f)) << "nothing moves while hidden";

    // Shown again from the reset places: the ends are still the designer's places.
    panel->SetActive(true);
    // Three seconds cover the whole win timeline. Had the second show taken the reset places as
    // new homes, the button would end at x 500 instead of 100.
    Advance(3.0);
    EXPECT_FALSE(anim->Playing());
    EXPECT_EQ(ButtonAt(), kButtonHome);
    EXPECT_EQ(RateAt(), kRateHome);
}

TEST_F(PanelAnimTest, TheLoseEntranceEndsWithTheRatingGrowingToItsEndScale) {
    auto* anim = MakeLose();
    panel->SetActive(true);
    EXPECT_EQ(ButtonAt(), kButtonHome + engine::Vector3(400.0f, 0.0f, 0.0f));
    EXPECT_EQ(RateAt(), kRateHome - engine::Vector3(400.0f, 0.0f, 0.0f));
    // Both slides are over after two seconds, and the rating must still have its authored scale,
    // because growing is a separate last step.
    Advance(2.0);
    EXPECT_EQ(ButtonAt(), kButtonHome);
    EXPECT_EQ(RateAt(), kRateHome);
    EXPECT_EQ(rate->GetTransform()->LocalScale(), engine::Vector3(0.5f, 0.5f, 0.5f));
    Advance(0.5);
    const engine::Vector3 growing = rate->GetTransform()->LocalScale();
    EXPECT_GT(growing.x, 0.5f);
    EXPECT_LT(growing.x, 1.5f);
    Advance(0.5);
    EXPECT_FALSE(anim->Playing());
    EXPECT_EQ(rate->GetTransform()->LocalScale(), engine::Vector3(1.5f, 1.5f, 1.0f));

    panel->SetActive(false);
    EXPECT_EQ(rate->GetTransform()->LocalScale(), engine::Vector3(0.5f, 0.5f, 0.5f))
        << "reset to the first scale";
}

TEST_F(PanelAnimTest, APanelMissingAPartSaysWhichAndStaysStill) {
    auto* anim = MakeWin();
    // Clears one field that MakeWin has just filled. This must come before the activation, which
    // is when the missing part is reported.
    SetField(*anim, "_money", engine::Ref<engine::GameObject>());
    panel->SetActive(true);
    EXPECT_TRUE(
        log.Contains(engine::LogType::Error, "Game.Scripts.WinAnim on 'Win': field '_money' is not set"));
    EXPECT_FALSE(anim->Playing());
    EXPECT_EQ(ButtonAt(), kButtonHome);
    // Hiding is also run on a panel whose entrance never started; the test only needs it to pass
    // without trouble.
    panel->SetActive(false);
}

} // namespace
} // namespace screens_test
