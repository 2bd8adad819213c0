// Reward texts: where RewardUI places one (the race camera's view of the reward's position, as a point of
// the interface), that nothing shows without a camera in MainCamera, and the text's flight: pop-up, rise,
// sway to either side, fade and destruction.
#include "ScreensTestSupport.h"

#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/Reward.h"
#include "game/screens/RewardUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace screens_test {
namespace {

using Game::Scripts::MVVMSummonReward;
using Game::Scripts::Reward;
using Game::Scripts::RewardUI;

// The canvas stays inactive until a test needs it, and the template reward lives outside it, so
// the canvas's child count is exactly the number of rewards that were placed there.
class RewardTest : public ScreensTest {
protected:
    RewardTest() {
        canvasObject = Inactive("Canvas");
        canvasObject->AddComponent<engine::Canvas>();
        canvas = &engine::RectTransform::Ensure(*canvasObject);
        original = MakeReward("Reward");
    }

    // A reward text with its own text element: "+" before the amount, growing to twice its size.
    static Reward* MakeReward(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject* object = Inactive(name, parent);
        engine::RectTransform::Ensure(*object);
        auto* text = object->AddComponent<engine::Text>();
        auto* reward = object->AddComponent<Reward>();
        SetField(*reward, "_textElement", engine::Ref<engine::Text>(text));
        SetField(*reward, "_textString", std::string("+"));
        SetField(*reward, "_textScale", 2.0f);
        // Activated only after the fields are set, so the reward never wakes with an empty text
        // element.
        object->SetActive(true);
        return reward;
    }

    // Call this while the canvas is still inactive: the component is added and wired first, and
    // the activation at the end wakes it with all its fields in place.
    RewardUI* MakeRewardUI() {
        auto* rewards = canvasObject->AddComponent<RewardUI>();
        SetField(*rewards, "_canvas", engine::Ref<engine::RectTransform>(canvas));
        // The field is bound to the model member itself, not to a camera, so a test can change
        // what MainCamera holds later and the display uses the new value at the next reward.
        SetField(*rewards, "_cameraMainSource", Property<engine::Ref<engine::Component>>(&mainCamera));
        SetField(*rewards, "_reward", engine::Ref<Reward>(original));
        SetField(*rewards, "_summonReward", Event<MVVMSummonReward>(&summonRewardEvent));
        canvasObject->SetActive(true);
        return rewards;
    }

    // A camera at the origin looking along +z, as the race camera would.
    static engine::Camera* MakeCamera() {
        return engine::GameObject::Create("RaceCamera")->AddComponent<engine::Camera>();
    }

    engine::GameObject* canvasObject = nullptr;
    engine::RectTransform* canvas = nullptr;
    Reward* original = nullptr;
};

TEST_F(RewardTest, ARewardAppearsWhereTheRaceCameraSeesItOnlyWithACamera) {
    auto* rewards = MakeRewardUI();
    // At the top edge of the view, in the middle: the top middle of the 1080 x 1920 screen.
    const float top = 10.0f * std::tan(30.0f * std::numbers::pi_v<float> / 180.0f);
    // With the camera at the origin, a point 10 ahead and 10 * tan(30°) ≈ 5.77 up lies on the
    // upper edge of a 60-degree vertical view.
    const MVVMSummonReward reward({0.0f, top, 10.0f}, {1.0f, 1.0f, 1.0f}, 1500);

    summonRewardEvent.Invoke(reward);
    // The event is handled within Invoke, so the count can be checked without running a frame.
    EXPECT_EQ(canvas->ChildCount(), 0u) << "MainCamera holds nothing";
    // A Transform is a valid Component for this property, so the display has to check the type of
    // what it holds before using it as a camera.
    mainCamera.SetValue(engine::Ref<engine::Component>(original->GetTransform()));
    summonRewardEvent.Invoke(reward);
    EXPECT_EQ(canvas->ChildCount(), 0u) << "MainCamera holds something that is no camera";

    engine::Camera* camera = MakeCamera();
    mainCamera.SetValue(engine::Ref<engine::Component>(camera));
    summonRewardEvent.Invoke(reward);
    ASSERT_EQ(canvas->ChildCount(), 1u);
    EXPECT_EQ(rewards->CameraMain(), camera);
    // The anchored position exists only on a RectTransform. The assertion after the cast stops the
    // test before a null pointer is used.
    auto* placed = dynamic_cast<engine::RectTransform*>(canvas->GetChild(0));
    ASSERT_NE(placed, nullptr);
    EXPECT_NEAR(placed->AnchoredPosition().x, 0.0f, 0.01f);
    // Positions are measured from the middle of the canvas, so the top edge is 1920 / 2 = 960.
    EXPECT_NEAR(placed->AnchoredPosition().y, 960.0f, 0.01f);
    EXPECT_EQ(placed->GetGameObject()->GetComponent<engine::Text>()->GetText(), "+1.5k");
    EXPECT_EQ(original->TextElement()->GetText(), "") << "the template itself is left alone";

    // Only the component is disabled; its object stays active. No time has passed, so the reward
    // placed earlier is still there and the count stays at 1.
    canvasObject->GetComponent<RewardUI>()->SetEnabled(false);
    summonRewardEvent.Invoke(reward);
    EXPECT_EQ(canvas->ChildCount(), 1u) << "a disabled display hears no rewards";
}

TEST_F(RewardTest, TheTextPopsUpRisesFadesAndIsGone) {
    Reward* reward = MakeReward("Flying", canvasObject);
    canvasObject->SetActive(true);
    engine::Transform* transform = reward->GetTransform();
    const engine::Vector3 start = transform->LocalPosition();
    // A Ref becomes false once its object is destroyed, which the last check needs; the raw
    // pointers must not be used by then.
    const engine::Ref<engine::GameObject> object(reward->GetGameObject());

    reward->DoAnimation("12");
    EXPECT_EQ(reward->TextElement()->GetText(), "+12");
    // The scale drops to zero within the call, so the text does not flash at full size before the
    // pop-up.
    EXPECT_EQ(transform->LocalScale(), engine::Vector3::Zero());
    Advance(0.5);
    EXPECT_EQ(transform->LocalScale(), engine::Vector3(2.0f, 2.0f, 2.0f));
    EXPECT_EQ(reward->TextElement()->Color().a, 1.0f);
    // At 0.75 s the text is at the top of its rise, 50 above the start, and already partly faded.
    Advance(0.25);
    EXPECT_NEAR(transform->LocalPosition().y, start.y + 50.0f, 1e-3f);
    const float fading = reward->TextElement()->Color().a;
    EXPECT_GT(fading, 0.0f);
    EXPECT_LT(fading, 1.0f);
    Advance(0.25);
    EXPECT_EQ(reward->TextElement()->Color().a, 0.0f);
    EXPECT_NEAR(transform->LocalPosition().x, start.x, 1e-3f) << "the sway is back where it began";
    // At 1.0 s the text has begun to come down again, by less than 10, while it is already
    // invisible.
    const float sinking = transform->LocalPosition().y;
    EXPECT_LT(sinking, start.y + 50.0f);
    EXPECT_GT(sinking, start.y + 40.0f);
    // The total of 1.3 s leaves a small margin after the end at 1.25 s.
    Advance(0.3);
    EXPECT_FALSE(object) << "destroyed after its 1.25 s";
}

TEST_F(RewardTest, HalfTheTextsSwayRightFirstAndTheOthersLeft) {
    canvasObject->SetActive(true);
    // A seed whose first draw of 0 … 99 is at most 50, and one whose first draw is above.
    const auto seedFor = [](bool right) {
        // The loop has no upper bound but ends quickly: 51 of the 100 possible values count as
        // right and 49 as left, so about two tries are enough on average.
        for (int seed = 1;; ++seed) {
            engine::Random::InitState(seed);
            if ((engine::Random::Range(0, 100) <= 50) == right) {
                return seed;
            }
        }
    };
    for (const bool right : {true, false}) {
        Reward* reward = MakeReward(right ? "Right" : "Left", canvasObject);
        const float x = reward->GetTransform()->LocalPosition().x;
        // seedFor has used up the draw it tested, so the generator is seeded again. The test
        // relies on the first draw in DoAnimation being the one that picks the side; an earlier
        // draw there would break it.
        engine::Random::InitState(seedFor(right));
        reward->DoAnimation("1");
        // The sway is at its widest, 15 to one side, after half a second and back at the start
        // after a full one. Both checks fall within the text's 1.25 s life, so the pointer is
        // still valid.
        Advance(0.5);
        EXPECT_NEAR(reward->GetTransform()->LocalPosition().x, x + (right ? 15.0f : -15.0f), 1e-3f) << right;
        Advance(0.5);
        EXPECT_NEAR(reward->GetTransform()->LocalPosition().x, x, 1e-3f) << right;
    }
}

} // namespace
} // namespace screens_test
