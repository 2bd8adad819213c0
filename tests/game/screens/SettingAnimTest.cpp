// The settings drawer: its two places taken at start, the show and hide slides one switch after the
// other, and clicks while the drawer moves (which start nothing).
#include "ScreensTestSupport.h"

#include "engine/core/Transform.h"
#include "game/screens/SettingAnim.h"

#include <gtest/gtest.h>

namespace screens_test {
namespace {

using Game::Scripts::SettingAnim;

class SettingAnimTest : public ScreensTest {
protected:
    SettingAnimTest() {
        engine::GameObject* object = Inactive("Settings");
        setting = engine::GameObject::Create("SettingsButton");
        setting->GetTransform()->SetPosition({500.0f, 1800.0f, 0.0f});
        audio = engine::GameObject::Create("Sound");
        audio->GetTransform()->SetPosition({20.0f, 1700.0f, 0.0f});
        taptic = engine::GameObject::Create("Vibration");
        taptic->GetTransform()->SetPosition({20.0f, 1600.0f, 3.0f});
        drawer = object->AddComponent<SettingAnim>();
        SetField(*drawer, "_setting", engine::Ref<engine::GameObject>(setting));
        SetField(*drawer, "_audio", engine::Ref<engine::GameObject>(audio));
        SetField(*drawer, "_taptic", engine::Ref<engine::GameObject>(taptic));
        object->SetActive(true);
        RunFrame(); // the drawer takes its places at start
    }
    // What the settings button's authored click does.
    void Click() { engine::InvokeMethod(*drawer, "Toggle"); }
    float SoundX() const { return audio->GetTransform()->Position().x; }
    float VibrationX() const { return taptic->GetTransform()->Position().x; }

    engine::GameObject* setting = nullptr;
    engine::GameObject* audio = nullptr;
    engine::GameObject* taptic = nullptr;
    SettingAnim* drawer = nullptr;
};

TEST_F(SettingAnimTest, ShowSlidesTheSoundThenTheVibrationSwitchAndHideTheOtherWayRound) {
    EXPECT_EQ(drawer->StartPosX(), 20.0f);
    EXPECT_EQ(drawer->EndPosX(), 500.0f);
    ASSERT_TRUE(drawer->IsHidden());

    // The in-sine ease bends the whole two-second timeline: the second switch starts at 4/3 s.
    Click();
    EXPECT_FALSE(drawer->IsHidden());
    Advance(1.0);
    EXPECT_GT(SoundX(), 20.0f);
    EXPECT_LT(SoundX(), 500.0f);
    EXPECT_EQ(VibrationX(), 20.0f);
    Advance(0.5);
    EXPECT_EQ(SoundX(), 500.0f);
    EXPECT_GT(VibrationX(), 20.0f);
    Advance(0.5);
    EXPECT_EQ(VibrationX(), 500.0f);
    EXPECT_EQ(taptic->GetTransform()->Position(), engine::Vector3(500.0f, 1600.0f, 3.0f)) << "only x moves";
    EXPECT_FALSE(drawer->Moving());

    Click();
    EXPECT_TRUE(drawer->IsHidden());
    Advance(1.0);
    EXPECT_LT(VibrationX(), 500.0f);
    EXPECT_EQ(SoundX(), 500.0f);
    Advance(1.0);
    EXPECT_EQ(VibrationX(), 20.0f);
    EXPECT_EQ(SoundX(), 20.0f);
}

TEST_F(SettingAnimTest, AClickWhileTheDrawerMovesStartsNothing) {
    Click();
    Advance(0.5);
    Click();
    EXPECT_FALSE(drawer->IsHidden()) << "still shown: the hide did not start";
    Advance(1.5);
    EXPECT_EQ(SoundX(), 500.0f);
    EXPECT_EQ(VibrationX(), 500.0f);

    Click(); // the drawer is still: this hide starts
    Advance(0.5);
    Click();
    EXPECT_TRUE(drawer->IsHidden());
    Advance(1.5);
    EXPECT_EQ(SoundX(), 20.0f);
    EXPECT_EQ(VibrationX(), 20.0f);
}

} // namespace
} // namespace screens_test
