// The income icon: fade in and out while rising, on the tween library's default ease, ending in the
// icon's destruction; and the icon an income purchase releases.
#include "ButtonsTestSupport.h"

#include "engine/app/LogCapture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/scene/Template.h"
#include "game/buttons/IncomeButton.h"
#include "game/buttons/IncomeParticle.h"

#include <gtest/gtest.h>

namespace Game::Scripts::test {
namespace {

class IncomeParticleTest : public ButtonsTest {
protected:
    // A clone of the fixture icon under a parent at height 40.
    IncomeParticle* MakeIcon() {
        parent = engine::GameObject::Create("Button");
        const engine::Template& icon = engine::Templates::Load("IncomeIcon.template.json");
        engine::GameObject* clone = engine::Instantiate(icon, parent->GetTransform());
        clone->GetTransform()->SetLocalPosition({5, 40, 0});
        return clone->GetComponent<IncomeParticle>();
    }

    static float Alpha(const IncomeParticle* icon) {
        return icon->GetGameObject()->GetComponent<engine::Image>()->Color().a;
    }

    engine::GameObject* parent = nullptr;
};

TEST_F(IncomeParticleTest, FadesInAndOutWhileRisingThenIsDestroyed) {
    IncomeParticle* icon = MakeIcon();
    ASSERT_NE(icon, nullptr);
    const engine::Ref<engine::GameObject> object(icon->GetGameObject());
    engine::Transform* transform = icon->GetTransform();
    icon->DoAnimation();

    // Half of the fade in: out-quad has covered three quarters.
    Advance(0.3);
    EXPECT_NEAR(Alpha(icon), 0.75f, 1e-3f);
    EXPECT_NEAR(transform->LocalPosition().y, 40.0f + 500.0f * (1.0f - 0.76f * 0.76f), 0.05f);
    Advance(0.3);
    EXPECT_FLOAT_EQ(Alpha(icon), 1.0f);
    // The fade out follows the fade in; it has ended by the time the rise ends.
    Advance(0.3);
    EXPECT_LT(Alpha(icon), 0.3f);
    EXPECT_GT(Alpha(icon), 0.2f);
    Advance(0.3 + 1.0 / 60.0);
    EXPECT_FLOAT_EQ(Alpha(icon), 0.0f);
    ASSERT_TRUE(object);
    EXPECT_EQ(transform->LocalPosition().x, 5.0f);

    Advance(1.25 - 1.2 - 1.0 / 60.0);
    EXPECT_FALSE(object) << "destroyed when the rise ends";
    EXPECT_NE(parent->GetTransform(), nullptr);
}

TEST_F(IncomeParticleTest, RisesAndGoesWithoutAnImage) {
    IncomeParticle* icon = MakeIcon();
    Wire(*icon, R"({"_particleImage": null})");
    const engine::Ref<engine::GameObject> object(icon->GetGameObject());
    engine::LogCapture log;
    icon->DoAnimation();
    EXPECT_TRUE(log.Contains("'_particleImage'"));
    Advance(1.25);
    EXPECT_FALSE(object);
}

TEST_F(IncomeParticleTest, EveryIncomePurchaseReleasesItsOwnIcon) {
    money.SetValue(10000);
    const Widget widget = MakeButton(Kind::Income);
    widget.root->GetTransform()->SetPosition({0, 100, 0});
    auto& button = ButtonOf<IncomeButton>(widget);
    button.OnClick();
    Advance(0.5);
    button.OnClick();
    EXPECT_EQ(engine::FindObjectsOfType<IncomeParticle>().size(), 2u);
    // The template itself is never touched.
    EXPECT_EQ(engine::Templates::Load("IncomeIcon.template.json").Root()->GetTransform()->LocalPosition().y,
              0.0f);
    Advance(0.8);
    EXPECT_EQ(engine::FindObjectsOfType<IncomeParticle>().size(), 1u);
    Advance(0.5);
    EXPECT_TRUE(engine::FindObjectsOfType<IncomeParticle>().empty());
}

} // namespace
} // namespace Game::Scripts::test
