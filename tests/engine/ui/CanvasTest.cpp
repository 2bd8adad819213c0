// Canvases: scaling from the reference resolution to the screen, the root rectangle over the screen,
// screen <-> canvas conversions at two window sizes, world points seen by a camera placed on the canvas,
// following a resized screen, and the draw order of canvases.
#include "engine/ui/Canvas.h"

#include "UiTestSupport.h"
#include "engine/core/Errors.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransformUtility.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

using CanvasTest = test::UiTest;

TEST(CanvasScaleTest, ScalesFromTheReferenceResolution) {
    struct Case {
        Vector2 screen;
        float match;
        float factor;
    } cases[] = {
        {{1080, 1920}, 0.0f, 1.0f},
        {{540, 960}, 0.0f, 0.5f},
        {{2160, 3840}, 1.0f, 2.0f},
        {{1080, 2340}, 0.0f, 1.0f},
        {{1080, 2340}, 1.0f, 2340.0f / 1920.0f},
        // Half way between a width factor of 1 and a height factor of 4: the geometric mean.
        {{1080, 7680}, 0.5f, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.ToString() + " match " + std::to_string(c.match));
        EXPECT_NEAR(Canvas::ScaleFactorFor(c.screen, Canvas::kReferenceResolution, c.match), c.factor, 1e-5f);
    }
}

TEST_F(CanvasTest, TheRootRectCoversTheScreenInReferenceUnits) {
    Canvas* canvas = MakeCanvas();
    for (const auto& [w, h] : {std::pair{1080, 1920}, std::pair{540, 960}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        Screen::SetSize(w, h);
        canvas->UpdateCanvas();
        const RectTransform& rect = canvas->GetRectTransform();
        EXPECT_EQ(rect.Size(), Vector2(1080, 1920));
        const auto corners = rect.WorldCorners();
        EXPECT_EQ(corners[0], Vector3(0, 0, 0));
        EXPECT_EQ(corners[2], Vector3(static_cast<float>(w), static_cast<float>(h), 0));
        EXPECT_FLOAT_EQ(canvas->ScaleFactor(), static_cast<float>(w) / 1080.0f);
    }
}

TEST_F(CanvasTest, ConvertsBetweenScreenAndCanvasAtTwoWindowSizes) {
    Canvas* canvas = MakeCanvas();
    RectTransform& root = canvas->GetRectTransform();
    RectTransform* child = MakeRect("Child", &root, {100, 200}, {50, 50});
    struct Case {
        Vector2Int screen;
        Vector2 screenPoint;
        Vector2 canvasPoint; // in the root rectangle, origin at the screen's centre
    } cases[] = {
        {{1080, 1920}, {540, 960}, {0, 0}},       {{1080, 1920}, {0, 0}, {-540, -960}},
        {{1080, 1920}, {1080, 1920}, {540, 960}}, {{540, 960}, {270, 480}, {0, 0}},
        {{540, 960}, {0, 0}, {-540, -960}},       {{540, 960}, {135, 240}, {-270, -480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screenPoint.ToString() + " on " + std::to_string(c.screen.x));
        Screen::SetSize(c.screen.x, c.screen.y);
        RunFrame();
        Vector2 local;
        ASSERT_TRUE(
            RectTransformUtility::ScreenPointToLocalPointInRectangle(root, c.screenPoint, nullptr, local));
        EXPECT_EQ(local, c.canvasPoint);

        // A rectangle placed in canvas units lands on the screen scaled, and comes back the same.
        const float scale = static_cast<float>(c.screen.x) / 1080.0f;
        const Vector2 onScreen = RectTransformUtility::WorldToScreenPoint(nullptr, child->Position());
        EXPECT_EQ(onScreen, Vector2(c.screen.x * 0.5f + 100 * scale, c.screen.y * 0.5f + 200 * scale));
        ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(root, onScreen, nullptr, local));
        EXPECT_EQ(local, Vector2(100, 200));
        EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*child, onScreen));
        EXPECT_FALSE(
            RectTransformUtility::RectangleContainsScreenPoint(*child, onScreen + Vector2(30 * scale, 0)));
    }
}

TEST_F(CanvasTest, AWorldPointSeenByACameraLandsOnTheCanvasWhereItAppears) {
    GameObject* eye = GameObject::Create("Camera");
    eye->GetTransform()->SetPosition({0, 0, -10});
    auto* camera = eye->AddComponent<Camera>();
    camera->SetFieldOfView(60.0f);
    Canvas* canvas = MakeCanvas();
    const float top = 10.0f * std::tan(30.0f * Mathf::Deg2Rad); // the top edge of the view at the origin

    for (const auto& [w, h] : {std::pair{1080, 1920}, std::pair{540, 960}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        Screen::SetSize(w, h);
        RunFrame();
        for (const auto& [world, expected] : {std::pair{Vector3(0, 0, 0), Vector2(0, 0)},
                                              std::pair{Vector3(0, top * 0.5f, 0), Vector2(0, 480)}}) {
            const Vector2 screen = RectTransformUtility::WorldToScreenPoint(camera, world);
            Vector2 local;
            // The camera is ignored for a screen canvas, so passing the world camera is harmless.
            ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(canvas->GetRectTransform(),
                                                                                 screen, camera, local));
            EXPECT_NEAR(local.x, expected.x, 1e-2f);
            EXPECT_NEAR(local.y, expected.y, 1e-2f);
        }
    }
}

TEST_F(CanvasTest, TheLayoutFollowsAResizedScreenFromTheNextFrame) {
    Canvas* canvas = MakeCanvas();
    canvas->SetMatchWidthOrHeight(1.0f);
    RectTransform& band = RectTransform::Ensure(*GameObject::Create("Band", &canvas->GetRectTransform()));
    band.SetAnchorMin({0, 1});
    band.SetAnchorMax({1, 1});
    band.SetPivot({0.5f, 1});
    band.SetSizeDelta({0, 200});

    Screen::SetSize(1440, 1920); // wider than the reference; matched by height, so 1440 canvas units wide
    RunFrame();
    EXPECT_FLOAT_EQ(band.Size().x, 1440);
    EXPECT_EQ(band.WorldCorners()[1], Vector3(0, 1920, 0));
    EXPECT_EQ(band.WorldCorners()[3], Vector3(1440, 1720, 0));
}

TEST_F(CanvasTest, RootCanvasesAreDrawnBySortOrder) {
    Canvas* top = MakeCanvas("Top", 5);
    Canvas* bottom = MakeCanvas("Bottom", -1);
    Canvas* middle = MakeCanvas("Middle", 0);
    Canvas* nested = MakeCanvas("Nested", 100);
    nested->GetTransform()->SetParent(top->GetTransform());
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_EQ(nested->RootCanvas(), top);
    EXPECT_EQ(Canvas::RootCanvases(), (std::vector<Canvas*>{bottom, middle, top}));

    middle->SetEnabled(false);
    EXPECT_EQ(Canvas::RootCanvases(), (std::vector<Canvas*>{bottom, top}));
}

TEST_F(CanvasTest, RejectsAnEmptyReferenceResolution) {
    Canvas* canvas = MakeCanvas();
    EXPECT_THROW(canvas->SetReferenceResolution({0, 1920}), ArgumentOutOfRangeException);
    EXPECT_THROW(canvas->SetConstantScaleFactor(-1), ArgumentOutOfRangeException);
    EXPECT_EQ(canvas->ReferenceResolution(), Canvas::kReferenceResolution);
}

} // namespace
} // namespace engine
