// The tutorial overlay: the hand's two pictures every 0.1 s, the text's pulse between 1.2 and 1.1, and
// hiding the overlay, which stops both until it shows again.
#include "ScreensTestSupport.h"

#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "game/screens/TutorialAnim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace screens_test {
namespace {

using Game::Scripts::TutorialAnim;

class TutorialAnimTest : public ScreensTest {
protected:
    TutorialAnimTest() {
        overlay = Inactive("Tutorial");
        hand = engine::GameObject::Create("Hand", overlay->GetTransform())->AddComponent<engine::Image>();
        text = engine::GameObject::Create("Text", overlay->GetTransform())->GetTransform();
        anim = overlay->AddComponent<TutorialAnim>();
        SetField(*anim, "_hand", engine::Ref<engine::Image>(hand));
        SetField(*anim, "_text", engine::Ref<engine::Transform>(text));
        SetField(*anim, "_stateOne", engine::Ref<engine::Sprite>(&up));
        SetField(*anim, "_stateTwo", engine::Ref<engine::Sprite>(&down));
        SetField(*anim, "_tutorialTimeSpeed", 0.5f);
    }
    float TextScale() const { return text->LocalScale().x; }

    engine::Sprite up;
    engine::Sprite down;
    engine::GameObject* overlay = nullptr;
    engine::Image* hand = nullptr;
    engine::Transform* text = nullptr;
    TutorialAnim* anim = nullptr;
};

TEST_F(TutorialAnimTest, TheHandAlternatesEveryTenthOfASecondAndTheTextPulses) {
    overlay->SetActive(true);
    // Frame by frame for two seconds: when the hand's picture changed, and how big the text got.
    std::vector<std::pair<double, engine::Sprite*>> changes;
    float largest = 0.0f;
    float smallestAfterGrowing = 2.0f;
    for (double time = 0.0; time < 2.0; time += 1.0 / 60.0) {
        RunFrame();
        if (changes.empty() || changes.back().second != hand->Sprite()) {
            changes.emplace_back(time, hand->Sprite());
        }
        largest = std::max(largest, TextScale());
        if (time > 0.6) {
            smallestAfterGrowing = std::min(smallestAfterGrowing, TextScale());
        }
    }
    ASSERT_GE(changes.size(), 12u);
    for (std::size_t i = 1; i + 1 < changes.size(); ++i) {
        EXPECT_EQ(changes[i].second, (changes[i - 1].second == &up) ? &down : &up) << "change " << i;
        // A picture shows 0.1 s, and the next round starts at the next fixed step.
        EXPECT_GE(changes[i + 1].first - changes[i].first, 0.1 - 1e-6) << "change " << i;
        EXPECT_LE(changes[i + 1].first - changes[i].first, 0.1 + 0.05) << "change " << i;
    }
    EXPECT_NEAR(largest, 1.2f, 1e-3f);
    EXPECT_NEAR(smallestAfterGrowing, 1.1f, 0.01f) << "the text pulses between 1.2 and 1.1";
}

TEST_F(TutorialAnimTest, HidingTheOverlayStopsBothUntilItShowsAgain) {
    overlay->SetActive(true);
    Advance(0.25);
    overlay->SetActive(false);
    EXPECT_FALSE(anim->HandRunning());
    EXPECT_FALSE(anim->TextPulsing());
    const float scale = TextScale();
    engine::Sprite* shown = hand->Sprite();
    Advance(0.5);
    EXPECT_EQ(TextScale(), scale);
    EXPECT_EQ(hand->Sprite(), shown);

    overlay->SetActive(true);
    Advance(0.05); // a fixed step or two
    EXPECT_TRUE(anim->HandRunning());
    EXPECT_TRUE(anim->TextPulsing());
    EXPECT_EQ(hand->Sprite(), &up);
}

} // namespace
} // namespace screens_test
