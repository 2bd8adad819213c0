// The black fade between levels, driven through the level workflow's load events: the fade to black and
// HideLastPanelsEvent when it is black, a load that ends before (fade back right after the event) or
// after the screen went black, and a second load start while a fade runs.
#include "ScreensTestSupport.h"

#include "engine/ui/Image.h"
#include "framework/scenes/WorldGraphManager.h"
#include "game/screens/BlackScreenAnim.h"

#include <gtest/gtest.h>

#include <vector>

namespace screens_test {
namespace {

using Game::Scripts::BlackScreenAnim;
using quorvel::SceneManagement::Runtime::WorldGraphManager;

class BlackScreenAnimTest : public ScreensTest {
protected:
    BlackScreenAnimTest() {
        engine::GameObject* object = Inactive("Black");
        image = object->AddComponent<engine::Image>();
        image->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
        fade = object->AddComponent<BlackScreenAnim>();
        SetField(*fade, "_blackScreenImage", engine::Ref<engine::Image>(image));
        SetField(*fade, "_hideLastPanels", Event<>(&hideLastPanelsEvent));
        object->SetActive(true);
        // What the screen looked like each time the panels were told to go.
        hideLastPanelsEvent.Invoked().Add(this, [this] { alphaAtHide.push_back(Alpha()); });
    }

    static void LoadStarts() { WorldGraphManager::Level().BeforeLoad().Invoke(nullptr, nullptr); }
    static void LoadEnds() {
        WorldGraphManager::Level().AfterLoad().Invoke(nullptr, nullptr, engine::Scene());
    }
    float Alpha() const { return image->Color().a; }

    engine::Image* image = nullptr;
    BlackScreenAnim* fade = nullptr;
    std::vector<float> alphaAtHide;
};

TEST_F(BlackScreenAnimTest, ALoadEndingDuringTheFadeOutFadesBackRightAfterThePanelsGo) {
    LoadStarts();
    Advance(0.25);
    EXPECT_NEAR(Alpha(), 0.5f, 1e-3f) << "linear";
    LoadEnds();
    EXPECT_TRUE(fade->WasPingToHideScreen());
    EXPECT_TRUE(alphaAtHide.empty());

    Advance(0.25);
    ASSERT_EQ(alphaAtHide, (std::vector<float>{1.0f}));
    EXPECT_FALSE(fade->WasPingToHideScreen());
    EXPECT_TRUE(fade->Fading()) << "the fade back began with the event";
    RunFrame();
    EXPECT_LT(Alpha(), 1.0f);
    Advance(0.5);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(fade->Fading());
}

TEST_F(BlackScreenAnimTest, ALoadEndingAfterTheScreenWentBlackFadesBackAtOnce) {
    LoadStarts();
    Advance(0.5);
    EXPECT_EQ(alphaAtHide, (std::vector<float>{1.0f}));
    Advance(0.5);
    EXPECT_EQ(Alpha(), 1.0f) << "black until the level is there";
    EXPECT_FALSE(fade->Fading());

    LoadEnds();
    EXPECT_FALSE(fade->WasPingToHideScreen());
    Advance(0.25);
    EXPECT_NEAR(Alpha(), 0.5f, 1e-3f);
    Advance(0.25);
    EXPECT_EQ(Alpha(), 0.0f);
}

TEST_F(BlackScreenAnimTest, ALoadStartingWhileAFadeRunsIsIgnored) {
    LoadStarts();
    Advance(0.2);
    LoadStarts();
    Advance(0.3);
    LoadEnds();
    Advance(0.2);
    LoadStarts(); // during the fade back
    Advance(0.5);
    EXPECT_EQ(alphaAtHide.size(), 1u);
    EXPECT_EQ(Alpha(), 0.0f);
}

TEST_F(BlackScreenAnimTest, ADisabledFadeHearsNoLoads) {
    fade->SetEnabled(false);
    LoadStarts();
    Advance(0.5);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_TRUE(alphaAtHide.empty());
}

} // namespace
} // namespace screens_test
