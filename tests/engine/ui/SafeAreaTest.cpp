// Safe area fitting: anchors from the screen's safe area when the fitter wakes, again on every screen
// change while it is enabled, and not while it is disabled.
#include "engine/ui/SafeArea.h"

#include "UiTestSupport.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using SafeAreaTest = test::UiTest;

TEST(SafeAreaAnchorsTest, AreTheSafeAreasFractionsOfTheScreen) {
    Vector2 min;
    Vector2 max;
    SafeArea::AnchorsFor(Rect(0, 96, 1080, 1728), {1080, 1920}, min, max);
    EXPECT_EQ(min, Vector2(0, 0.05f));
    EXPECT_EQ(max, Vector2(1, 0.95f));
    SafeArea::AnchorsFor(Rect(40, 0, 1000, 960), {1080, 960}, min, max);
    EXPECT_EQ(min, Vector2(40.0f / 1080.0f, 0));
    EXPECT_EQ(max, Vector2(1040.0f / 1080.0f, 1));
}

TEST_F(SafeAreaTest, FitsWhenItWakesAndWhenTheScreenChanges) {
    Screen::SetSafeArea(Rect(0, 96, 1080, 1728));
    Canvas* canvas = MakeCanvas();
    GameObject* panel = GameObject::Create("Panel", &canvas->GetRectTransform());
    RectTransform& rect = RectTransform::Ensure(*panel);
    rect.SetSizeDelta({0, 0});
    auto* fitter = panel->AddComponent<SafeArea>();
    EXPECT_EQ(fitter->Target(), &rect);
    EXPECT_EQ(rect.AnchorMin(), Vector2(0, 0.05f));
    EXPECT_EQ(rect.AnchorMax(), Vector2(1, 0.95f));
    EXPECT_EQ(rect.WorldCorners()[0], Vector3(0, 96, 0));

    Screen::SetSize(540, 960); // the whole new screen is safe
    EXPECT_EQ(rect.AnchorMin(), Vector2(0, 0));
    EXPECT_EQ(rect.AnchorMax(), Vector2(1, 1));

    fitter->SetEnabled(false);
    Screen::SetSafeArea(Rect(0, 48, 540, 864));
    EXPECT_EQ(rect.AnchorMin(), Vector2(0, 0)) << "a disabled fitter does not follow";
    fitter->Fit();
    EXPECT_EQ(rect.AnchorMin(), Vector2(0, 0.05f));
}

} // namespace
} // namespace engine
