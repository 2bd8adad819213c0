// What vessels do every fixed step besides racing: rivals leave the physics only when far from the
// player (unless they are the vigor kind), followers stay level with their target, and the player's
// vessel shows wind and a splash every reload time while sped up.
#include "RaceTestSupport.h"

#include "engine/fx/ParticleSystem.h"
#include "game/race/Enemy.h"
#include "game/race/Player.h"
#include "game/race/TargetFollow.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace race_test {
namespace {

using Game::Scripts::Enemy;
using Game::Scripts::Player;
using Game::Scripts::TargetFollow;

// The limit comes from the player's distance to the spawn point: 30 / 1.5 = 20.
struct DistanceCase {
    const char* name;
    float distance; // from the player; the spawn point at x 30 puts the limit at 20
    bool vigor;
    bool startKinematic;
    bool expectKinematic;
};
void PrintTo(const DistanceCase& c, std::ostream* os) {
    *os << c.name;
}

class RivalPhysicsTest : public RaceTest, public testing::WithParamInterface<DistanceCase> {};

TEST_P(RivalPhysicsTest, FarRivalsAreKinematic) {
    const DistanceCase& c = GetParam();
    engine::GameObject* player = engine::GameObject::Create("Player");
    engine::GameObject* spawn = engine::GameObject::Create("Spawn");
    spawn->GetTransform()->SetPosition({30.0f, 0.0f, 0.0f});
    auto* rival = Make<Enemy>("Rival");
    // Along z, so that the distance and not the x coordinate decides.
    rival->GetTransform()->SetPosition({0.0f, 0.0f, c.distance});
    engine::Rigidbody* body = KinematicBody(rival->GetGameObject());
    // The cases that expect a change start in the opposite state, so the result can't come from
    // the setup.
    body->SetIsKinematic(c.startKinematic);
    SetRef(*rival, "_rb", body);
    FieldOf<bool>(*rival, "_isVigor") = c.vigor;
    Activate(rival);
    RunFrame();
    EXPECT_EQ(body->IsKinematic(), c.startKinematic) << "nothing happens before the manager sets it up";

    // The rival needs both transforms to work out its distance and its limit; until they are set a
    // frame leaves the body as it was.
    rival->PlayerTransform = player->GetTransform();
    rival->SpawnPoint = spawn->GetTransform();
    RunFrame();
    EXPECT_EQ(body->IsKinematic(), c.expectKinematic);
}

// The limit itself counts as far: 19.9 is dynamic, 20.0 kinematic. Both vigor cases start in the
// state the distance rule would change, near but kinematic and far but dynamic, and must keep it.
INSTANTIATE_TEST_SUITE_P(Distances, RivalPhysicsTest,
                         testing::Values(DistanceCase{"NearTurnsDynamic", 19.9f, false, true, false},
                                         DistanceCase{"AtTheLimitIsKinematic", 20.0f, false, false, true},
                                         DistanceCase{"FarTurnsKinematic", 50.0f, false, false, true},
                                         DistanceCase{"VigorNearStaysKinematic", 5.0f, true, true, true},
                                         DistanceCase{"VigorFarStaysDynamic", 50.0f, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaceTest, AFollowerKeepsItsOffsetInXAndYAndItsDepth) {
    engine::GameObject* target = engine::GameObject::Create("Target");
    auto* follower = Make<TargetFollow>("Camera");
    follower->GetTransform()->SetPosition({1.0f, 2.0f, -10.0f});
    SetRef(*follower, "_target", target->GetTransform());
    Activate(follower);
    // The offset (1, 2) and the depth -10 are taken before this move, so the 100s must leave no
    // trace. With the target at (40, 5, 7) the follower lands on (40 + 1, 5 + 2, -10), ignoring
    // the target's z.
    follower->GetTransform()->SetPosition({100.0f, 100.0f, 100.0f});
    target->GetTransform()->SetPosition({40.0f, 5.0f, 7.0f});
    RunFrame();
    EXPECT_TRUE(follower->GetTransform()->Position().Equals({41.0f, 7.0f, -10.0f}))
        << follower->GetTransform()->Position().ToString(3);
}

class PlayerEffectsTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        player = Make<Player>("Player");
        wind = Effect("Wind");
        splash = Effect("Splash");
        BindProperty(*player, "_playerNumber", playerNumber);
        BindProperty(*player, "_wasSpeedUp", wasSpeedUp);
        SetRef(*player, "_windVFX", wind);
        SetRef(*player, "_waterVertical", splash);
        FieldOf<float>(*player, "_waterVerticalReloadTime") = 0.5f;
    }

    engine::ParticleSystem* Effect(const std::string& name) {
        auto* effect =
            engine::GameObject::Create(name, player->GetTransform())->AddComponent<engine::ParticleSystem>();
        // Without this the effect could start by itself, and the tests could not credit the player
        // with the play.
        effect->SetPlayOnAwake(false);
        // Longer than any test here runs, so Time() reads as the seconds since the last play.
        effect->SetDuration(10.0f);
        return effect;
    }

    Player* player = nullptr;
    engine::ParticleSystem* wind = nullptr;
    engine::ParticleSystem* splash = nullptr;
};

// With a reload time of 0.5 s the splashes fall at about 0.5 and 1.0 s after the speed-up. The
// checks at 0.4, 0.6, 0.9 and 1.1 s therefore see no splash, one 0.1 s old, the same one 0.4 s
// old, and a new one 0.1 s old.
TEST_F(PlayerEffectsTest, ASpeedUpBlowsWindAndSplashesEveryReloadTime) {
    Activate(player);
    RunFrame();
    wasSpeedUp.SetValue(true);
    // No frame runs between the change and this check: the wind starts within the property's
    // notification, while the splash waits for its routine.
    EXPECT_TRUE(wind->IsEmitting());
    EXPECT_TRUE(player->SplashRunning());
    Advance(0.4);
    EXPECT_FALSE(splash->IsPlaying()) << "the first splash waits one reload time";
    Advance(0.2);
    EXPECT_TRUE(splash->IsPlaying());
    EXPECT_LT(splash->Time(), 0.15f);
    Advance(0.3);
    EXPECT_GT(splash->Time(), 0.3f);
    Advance(0.2);
    EXPECT_LT(splash->Time(), 0.15f) << "stopped and played again";

    // A repeated true starts no second routine: the splashes stay 0.5 s apart.
    wasSpeedUp.SetValue(false);
    wasSpeedUp.SetValue(true);
    EXPECT_TRUE(player->SplashRunning());

    wasSpeedUp.SetValue(false);
    EXPECT_FALSE(wind->IsEmitting());
    EXPECT_FALSE(player->SplashRunning());
    // The splash already playing is left to run on. The next second covers two reload times, so a
    // further splash would set its time back and miss since + 0.9.
    const float since = splash->Time();
    Advance(1.0);
    EXPECT_GT(splash->Time(), since + 0.9f) << "no splash after the speed-up";
}

TEST_F(PlayerEffectsTest, ADisabledPlayerStopsSplashingAndHearsNoSpeedUp) {
    Activate(player);
    RunFrame();
    wasSpeedUp.SetValue(true);
    player->SetEnabled(false);
    EXPECT_FALSE(player->SplashRunning());
    // The wind is still blowing from the speed-up above, so it shows whether this change got
    // through. It also leaves the property false, which makes the true after enabling a change the
    // player can hear.
    wasSpeedUp.SetValue(false);
    EXPECT_TRUE(wind->IsEmitting()) << "the false was not heard";
    player->SetEnabled(true);
    wasSpeedUp.SetValue(true);
    EXPECT_TRUE(player->SplashRunning());
}

} // namespace
} // namespace race_test
