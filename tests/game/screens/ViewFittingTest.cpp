// Small view pieces: the billboard's two ways of facing the main camera (and nothing without one), and
// the safe-area fit of an interface rectangle, by its target or its own rectangle.
#include "ScreensTestSupport.h"

#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/SafeAreaFitter.h"
#include "game/screens/WorldUI.h"

#include <gtest/gtest.h>

namespace screens_test {
namespace {

using Game::Scripts::SafeAreaFitter;
using Game::Scripts::WorldUI;

struct BillboardCase {
    WorldUI::Mode mode;
    engine::Vector3 labelAt;
    engine::Vector3 forward;
};

class WorldUITest : public ScreensTest, public ::testing::WithParamInterface<BillboardCase> {};

TEST_P(WorldUITest, TheLabelFacesTheCameraByItsMode) {
    // The camera at (0, 0, -10) turned 90 degrees about y: it looks along +x.
    engine::GameObject* cameraObject = engine::GameObject::Create("MainCamera");
    cameraObject->SetTag(engine::Camera::kMainCameraTag);
    cameraObject->GetTransform()->SetPosition({0.0f, 0.0f, -10.0f});
    cameraObject->GetTransform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
    cameraObject->AddComponent<engine::Camera>();

    engine::GameObject* label = Inactive("Label");
    label->GetTransform()->SetPosition(GetParam().labelAt);
    auto* billboard = label->AddComponent<WorldUI>();
    SetField(*billboard, "_mode", GetParam().mode);
    label->SetActive(true);
    RunFrame();
    EXPECT_TRUE(Near(label->GetTransform()->Forward(), GetParam().forward));

    // It keeps facing as things move.
    label->GetTransform()->SetPosition(GetParam().labelAt + engine::Vector3(0.0f, 0.0f, 10.0f));
    RunFrame();
    const engine::Vector3 moved =
        GetParam().mode == WorldUI::Mode::LookAtCamera
            ? (GetParam().labelAt + engine::Vector3(0.0f, 0.0f, 20.0f)).Normalized() // from (0, 0, -10)
            : GetParam().forward;
    EXPECT_TRUE(Near(label->GetTransform()->Forward(), moved));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, WorldUITest,
    ::testing::Values(
        // Away from the camera's position: the label at (10, 0, 0) seen from (0, 0, -10).
        BillboardCase{
            WorldUI::Mode::LookAtCamera, {10.0f, 0.0f, 0.0f}, engine::Vector3(1.0f, 0.0f, 1.0f).Normalized()},
        // Along the camera's view, wherever the label is.
        BillboardCase{
            WorldUI::Mode::LookAtClosestPointAtCameraPlane, {10.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        // Behind the camera's plane it turns its back to the camera's view.
        BillboardCase{
            WorldUI::Mode::LookAtClosestPointAtCameraPlane, {-5.0f, 3.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}}));

class ViewFittingTest : public ScreensTest {};

TEST_F(ViewFittingTest, TheBillboardIsTheDefaultModeAndNeedsAMainCamera) {
    engine::GameObject* label = engine::GameObject::Create("Label");
    label->GetTransform()->SetPosition({3.0f, 0.0f, 4.0f});
    auto* billboard = label->AddComponent<WorldUI>();
    EXPECT_EQ(billboard->GetMode(), WorldUI::Mode::LookAtClosestPointAtCameraPlane);
    RunFrame();
    EXPECT_EQ(billboard->GetCamera(), nullptr);
    EXPECT_TRUE(Near(label->GetTransform()->Forward(), {0.0f, 0.0f, 1.0f})) << "left as it was";
}

TEST_F(ViewFittingTest, TheSafeAreaSetsTheAnchorsOfTheTargetOrOfTheOwnRectangle) {
    engine::Screen::SetSize(1000, 2000);
    engine::Screen::SetSafeArea(engine::Rect(50.0f, 100.0f, 900.0f, 1700.0f));

    engine::GameObject* root = Inactive("SafeRoot");
    engine::RectTransform& own = engine::RectTransform::Ensure(*root);
    engine::GameObject* other = engine::GameObject::Create("Panel");
    engine::RectTransform& target = engine::RectTransform::Ensure(*other);
    auto* byTarget = root->AddComponent<SafeAreaFitter>();
    SetField(*byTarget, "m_target", engine::Ref<engine::RectTransform>(&target));
    root->AddComponent<SafeAreaFitter>(); // no target: its own rectangle
    root->SetActive(true);

    for (const engine::RectTransform* fitted : {&target, &own}) {
        EXPECT_TRUE(Near(fitted->AnchorMin(), {0.05f, 0.05f}, 1e-6f));
        EXPECT_TRUE(Near(fitted->AnchorMax(), {0.95f, 0.9f}, 1e-6f));
    }

    // A new safe area is taken at the next fit (an authored call, say after a rotation).
    engine::Screen::SetSafeArea(engine::Rect(0.0f, 0.0f, 1000.0f, 1900.0f));
    engine::InvokeMethod(*byTarget, "Fit");
    EXPECT_TRUE(Near(target.AnchorMin(), {0.0f, 0.0f}, 1e-6f));
    EXPECT_TRUE(Near(target.AnchorMax(), {1.0f, 0.95f}, 1e-6f));
}

TEST_F(ViewFittingTest, AFitterOnAPlainObjectWithoutATargetSaysSo) {
    engine::GameObject::Create("Plain")->AddComponent<SafeAreaFitter>();
    EXPECT_TRUE(log.Contains(engine::LogType::Error,
                             "Game.Scripts.SafeAreaFitter on 'Plain': field 'm_target' is not set"));
}

} // namespace
} // namespace screens_test
