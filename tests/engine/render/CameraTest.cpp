// Camera: projection of known points, the world/screen round trip for perspective and orthographic cameras
// on two screen sizes and viewport rectangles, rays through screen points, and the main-camera lookup.
#include "engine/render/Camera.h"

#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance) {
    // One distance over all three components, so for screen points the tolerance covers pixels and
    // depth together. A distance equal to the tolerance passes.
    if ((actual - expected).Magnitude() <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    // Carries both vectors into the failure message, where a plain bool would print only false.
    return ::testing::AssertionFailure()
           << actual.ToString(5) << " is not within " << tolerance << " of " << expected.ToString(5);
}

class CameraTest : public test::EngineTest {
protected:
    // The screen size is static and outlives a test, so a size set by one test would change the
    // pixel values expected by the next.
    void TearDown() override {
        Screen::Reset();
        EngineTest::TearDown();
    }

    // The camera comes back untagged and at its default pose; tests that need a main camera set
    // the tag themselves.
    Camera* MakeCamera(const char* name = "Camera") {
        GameObject* object = GameObject::Create(name);
        return object->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, ProjectsKnownPointsOntoTheScreen) {
    Camera* camera = MakeCamera();
    camera->SetFieldOfView(90.0f); // tan(45°) = 1: at distance d the view is 2d high
    const float aspect = 1080.0f / 1920.0f;
    EXPECT_FLOAT_EQ(camera->Aspect(), aspect);

    // A point on the view axis lands in the middle of the 1080 × 1920 screen, and z returns its
    // distance.
    EXPECT_TRUE(Near(camera->WorldToScreenPoint({0, 0, 10}), {540, 960, 10}, 1e-3f));
    EXPECT_TRUE(Near(camera->WorldToViewportPoint({0, 5, 5}), {0.5f, 1.0f, 5}, 1e-5f));
    // At distance 2 the view reaches 2 down and 2 · 0.5625 = 1.125 to the left, so this point is
    // the lower left corner.
    EXPECT_TRUE(Near(camera->WorldToViewportPoint({-2 * aspect, -2, 2}), {0.0f, 0.0f, 2}, 1e-5f));

    // Moved and turned: the camera at (0, 0, -10) looking along +x sees (10, 0, -10) at its centre.
    camera->GetTransform()->SetPositionAndRotation({0, 0, -10}, Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(Near(camera->WorldToScreenPoint({10, 0, -10}), {540, 960, 10}, 1e-3f));
    // Left-handed: with +x ahead, +z is on the left.
    EXPECT_LT(camera->WorldToViewportPoint({10, 0, -9}).x, 0.5f);
}

TEST_F(CameraTest, WorldToScreenAndBackRoundTrip) {
    struct Case {
        const char* name;
        int width;
        int height;
        bool orthographic;
        Rect viewport;
    };
    const Case cases[] = {
        {"portrait perspective", 1080, 1920, false, {0, 0, 1, 1}},
        {"half-size perspective", 540, 960, false, {0, 0, 1, 1}},
        {"landscape orthographic", 1920, 1080, true, {0, 0, 1, 1}},
        {"perspective in the right half", 1080, 1920, false, {0.5f, 0.25f, 0.5f, 0.5f}},
    };
    // Given in the camera's own space, so each z is also the depth that the projection should
    // report.
    const Vector3 points[] = {{0, 0, 5}, {1.5f, -2, 12}, {-7, 3, 40}, {0.25f, 0.5f, 0.9f}};
    Camera* camera = MakeCamera();
    // Turned about all three axes, so a wrong rotation order or a missing inverse shows up in the
    // round trip.
    camera->GetTransform()->SetPositionAndRotation({3, 4, -20}, Quaternion::Euler(10, 20, 5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One camera serves all cases, so screen size, projection and viewport are each set again;
        // a value left out would carry over from the case before.
        Screen::SetSize(c.width, c.height);
        camera->SetOrthographic(c.orthographic);
        camera->SetViewportRect(c.viewport);
        for (Vector3 local : points) {
            const Vector3 world = camera->GetTransform()->TransformPoint(local);
            const Vector3 screen = camera->WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-3f); // depth along the view axis
            // The way back needs screen.z as well: x and y alone fix a line of points, not one
            // point.
            EXPECT_TRUE(Near(camera->ScreenToWorldPoint(screen), world, 2e-3f));
            EXPECT_TRUE(
                Near(camera->ViewportToWorldPoint(camera->WorldToViewportPoint(world)), world, 2e-3f));
        }
    }
}

TEST_F(CameraTest, ViewportRectPlacesThePixelsAndTheAspect) {
    Camera* camera = MakeCamera();
    camera->SetViewportRect({0.5f, 0.0f, 0.5f, 0.5f});
    // The rectangle is in fractions of the screen: x starts at 0.5 · 1080 = 540 and the height is
    // 0.5 · 1920 = 960.
    EXPECT_EQ(camera->PixelRect(), Rect(540, 0, 540, 960));
    EXPECT_FLOAT_EQ(camera->Aspect(), 540.0f / 960.0f);
    // The axis meets the middle of the camera's rectangle, not of the screen: 540 + 270 = 810 and
    // 960 / 2 = 480.
    EXPECT_TRUE(Near(camera->WorldToScreenPoint({0, 0, 3}), {810, 480, 3}, 1e-3f));
    // Parts outside the screen are clipped.
    camera->SetViewportRect({-0.5f, 0.5f, 1.0f, 1.0f});
    // Across, −0.5 to 0.5 is cut to 0 to 0.5, or 540 pixels; upwards, 0.5 to 1.5 is cut to 0.5 to
    // 1, or 960 pixels from y = 960.
    EXPECT_EQ(camera->PixelRect(), Rect(0, 960, 540, 960));
    // A set aspect holds in place of the one taken from the rectangle until ResetAspect.
    camera->SetAspect(2.0f);
    EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
    camera->ResetAspect();
    EXPECT_FLOAT_EQ(camera->Aspect(), 540.0f / 960.0f);
}

TEST_F(CameraTest, ScreenPointRaysStartOnTheNearPlane) {
    Camera* camera = MakeCamera();
    camera->GetTransform()->SetPosition({1, 2, 3});
    const Vector3 screenPoint{200, 1500, 0};
    const Ray ray = camera->ScreenPointToRay(screenPoint);
    EXPECT_NEAR(camera->WorldToScreenPoint(ray.origin).z, camera->NearClipPlane(), 1e-4f);
    // A second point under the same pixel, 50 deep. Going its distance from the origin along the
    // ray must reach it, which checks origin and direction together.
    const Vector3 far = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 50});
    EXPECT_TRUE(Near(ray.GetPoint((far - ray.origin).Magnitude()), far, 1e-2f));

    camera->SetOrthographic(true);
    const Ray straight = camera->ScreenPointToRay(screenPoint);
    // Orthographic rays are parallel: even this pixel, well off the centre at (540, 960), looks
    // straight ahead.
    EXPECT_TRUE(Near(straight.direction, camera->GetTransform()->Forward(), 1e-5f));
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMain) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* ui = MakeCamera("UI");
    Camera* first = MakeCamera("First");
    Camera* second = MakeCamera("Second");
    EXPECT_EQ(Camera::Main(), nullptr); // none tagged yet
    // Tagged in reverse order on purpose: `first` must still win, so the order of enabling decides
    // and not the order of tagging.
    second->GetGameObject()->SetTag(Camera::kMainCameraTag);
    first->GetGameObject()->SetTag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::Main(), first);
    // The untagged UI camera counts here too.
    EXPECT_EQ(Camera::AllCamerasCount(), 3);

    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), second);
    // Switching off the whole object drops its camera just as disabling the component does.
    second->GetGameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    first->SetEnabled(true); // enabled again: now after the others
    EXPECT_EQ(Camera::Main(), first);
    // `first` has moved behind `ui` by being enabled again, and `second` is missing while its
    // object is inactive.
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{ui, first}));
}

} // namespace
} // namespace engine
