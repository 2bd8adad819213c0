// The race's overtakes: rival numbering from the player's position, the swap of positions through a real
// trigger contact, the reward (each factor cut to an integer) with its flying text, the order in which the
// members hear of it, and the contacts that must change nothing.
#include "RaceTestSupport.h"

#include "engine/core/Instantiate.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/WorldText.h"
#include "game/race/Enemy.h"
#include "game/race/EnemyManager.h"
#include "game/race/OvertakingRewardData.h"
#include "game/race/Player.h"
#include "game/race/RaceEffects.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace race_test {
namespace {

using Game::Scripts::Enemy;
using Game::Scripts::EnemyManager;
using Game::Scripts::MVVMSummonReward;
using Game::Scripts::OvertakingRewardData;
using Game::Scripts::Player;

// The fixture assembles a player and rivals by hand, each with body, collider, label, particle
// point and animator, and leaves them to be activated once wired. A contact with a rival's hull
// reaches Player::OnTriggerEnter, through physics in one test and by direct call in others. The
// player then takes the better position, pays the reward and raises playerOvertakeEnemy, which
// makes the EnemyManager bring the next rival. The tests follow this chain through the shared
// properties and events of RaceTest and through the labels and emojis.
class OvertakeTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        // Reward 7.8 at position 9 and 100 at 10: paying for the position before the overtake shows.
        rewards->OvertakingReward = engine::AnimationCurve{{9.0f, 7.8f}, {10.0f, 100.0f}};
        emoji = engine::GameObject::Create("Emoji")->AddComponent<engine::ParticleSystem>();
        emoji->SetPlayOnAwake(false);
        // Turned on purpose: a copy that kept this rotation would fail the check that emojis are
        // placed unrotated.
        emoji->GetTransform()->SetEulerAngles({0.0f, 45.0f, 0.0f});
    }

    // Hangs the text below its owner, where TextOf finds it again.
    static engine::WorldText* Label(engine::GameObject* owner) {
        return engine::GameObject::Create("Label", owner->GetTransform())->AddComponent<engine::WorldText>();
    }

    // The player's vessel: a kinematic box with the Player, a reward point above it.
    Player* MakePlayer(engine::Vector3 at = {}) {
        auto* player = Make<Player>("Player");
        engine::GameObject* object = player->GetGameObject();
        // A solid box, while the rivals' hulls are triggers; the overlap of the two is what raises
        // the contact.
        Box(object, at, engine::Vector3::One(), false);
        KinematicBody(object);
        BindEvent(*player, "_playerOvertakeEnemy", playerOvertakeEnemy);
        BindProperty(*player, "_money", money);
        BindProperty(*player, "_incomeBooster", incomeBooster);
        BindProperty(*player, "_playerNumber", playerNumber);
        BindEvent(*player, "_summonReward", summonReward);
        BindProperty(*player, "_wasSpeedUp", wasSpeedUp);
        SetRef(*player, "_overtakingRewardData", rewards.get());
        SetRef(*player, "_numberText", Label(object));
        engine::GameObject* rewardPoint = engine::GameObject::Create("RewardPoint", object->GetTransform());
        // Set in world space, so a player at the origin sends its reward from (0, 3, 0).
        rewardPoint->GetTransform()->SetPosition(at + engine::Vector3(0.0f, 3.0f, 0.0f));
        SetRef(*player, "_rewardSpawnPoint", rewardPoint->GetTransform());
        FieldOf<engine::Vector3>(*player, "_rewardScale") = {2.0f, 2.0f, 2.0f};
        engine::GameObject* particlePoint = engine::GameObject::Create("Particles", object->GetTransform());
        SetRef(*player, "_particleSpawnPoint", particlePoint->GetTransform());
        FieldOf<std::vector<engine::Ref<engine::ParticleSystem>>>(*player, "_emodjiParticles") = {emoji};
        SetRef(*player, "_playerAnimator", OvertakeAnimator(object));
        return player;
    }

    // A rival: a body on the root and its trigger hull on a child, as the overtake expects.
    Enemy* MakeRival(const std::string& name, engine::Vector3 at) {
        auto* rival = Make<Enemy>(name);
        engine::GameObject* object = rival->GetGameObject();
        object->GetTransform()->SetPosition(at);
        SetRef(*rival, "_rb", KinematicBody(object));
        // Must be the first child created, because HullOf takes child 0; the label and the
        // particle point follow.
        Box(engine::GameObject::Create("Hull", object->GetTransform()), at, engine::Vector3::One(), true);
        SetRef(*rival, "_numberText", Label(object));
        // EmojiCount looks this child up by name, so both builders have to call it Particles.
        engine::GameObject* particlePoint = engine::GameObject::Create("Particles", object->GetTransform());
        SetRef(*rival, "_particleSpawnPoint", particlePoint->GetTransform());
        FieldOf<std::vector<engine::Ref<engine::ParticleSystem>>>(*rival, "_emodjiParticles") = {emoji};
        SetRef(*rival, "_enemyAnimator", OvertakeAnimator(object));
        return rival;
    }

    // Gives the collider whose parent is the rival, the only kind of contact that counts as an
    // overtake.
    static engine::Collider* HullOf(Enemy* rival) {
        return rival->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<engine::Collider>();
    }
    static const std::string& TextOf(engine::Component* owner) {
        return owner->GetGameObject()->GetComponentInChildren<engine::WorldText>()->Text();
    }
    // Each emoji is placed as a child of the particle point, so the number of children is the
    // number of emojis shown.
    static std::size_t EmojiCount(engine::Component* owner) {
        return owner->GetTransform()->Find("Particles")->ChildCount();
    }

    // The player holds only a reference to this data, so the fixture owns it for the length of the
    // test. The curve may still be replaced before a contact, as the reward cases do.
    std::unique_ptr<OvertakingRewardData> rewards = std::make_unique<OvertakingRewardData>();
    engine::ParticleSystem* emoji = nullptr;
};

// Follows one overtake from start to end: the first rival is brought in, the player is moved into
// it, both swap positions, a second rival appears, and the overtaken one leaves the race after its
// delay.
TEST_F(OvertakeTest, RivalsAreNumberedFromThePlayersPositionAndSwapOnContact) {
    incomeBooster.SetValueWithoutNotify(2.5);
    money.SetValueWithoutNotify(100);
    Player* player = MakePlayer();
    // The template stays far below the race; its gravity is off so that it waits there.
    Enemy* original = MakeRival("RivalTemplate", {0.0f, -100.0f, 0.0f});
    auto* manager = Make<EnemyManager>("Rivals");
    engine::GameObject* spawn = engine::GameObject::Create("Spawn");
    spawn->GetTransform()->SetPosition({30.0f, 0.0f, 2.0f});
    BindProperty(*manager, "_enemyCount", enemyCount);
    BindProperty(*manager, "_playerNumber", playerNumber);
    BindEvent(*manager, "_playerOvertakeEnemy", playerOvertakeEnemy);
    SetRef(*manager, "_playerTransform", player->GetTransform());
    SetRef(*manager, "_enemySpawnPoint", spawn->GetTransform());
    // The manager makes its rivals from this list; the template itself is not its child and so is
    // missing from the lists queried below.
    FieldOf<std::vector<engine::Ref<Enemy>>>(*manager, "_enemys") = {original};
    Activate(original);
    Activate(player);
    Activate(manager);
    RunFrame();

    EXPECT_EQ(TextOf(player), "10th");
    // The count holds the number the next rival will get: the first took 9 and left 8, the second
    // takes 8 and leaves 7.
    EXPECT_EQ(enemyCount.Value(), 8);
    std::vector<Enemy*> rivals = manager->GetGameObject()->GetComponentsInChildren<Enemy>();
    ASSERT_EQ(rivals.size(), 1u);
    Enemy* first = rivals[0];
    EXPECT_EQ(first->Number, 9);
    EXPECT_EQ(TextOf(first), "9th");
    EXPECT_TRUE(first->GetTransform()->Position().Equals({10.0f, 0.0f, 2.0f}))
        << "a third of the spawn point's x: " << first->GetTransform()->Position().ToString(3);
    EXPECT_EQ(first->PlayerTransform.Get(), player->GetTransform());
    EXPECT_EQ(first->SpawnPoint.Get(), spawn->GetTransform());

    // Into the rival's hull.
    player->GetTransform()->SetPosition({10.0f, 0.0f, 2.0f});
    // This single frame covers the whole chain: contact, swap, payment and the arrival of the next
    // rival.
    RunFrame();

    EXPECT_EQ(playerNumber.Value(), 9);
    EXPECT_EQ(TextOf(player), "9th");
    EXPECT_TRUE(first->WasContact);
    EXPECT_EQ(first->Number, 10);
    EXPECT_EQ(TextOf(first), "10th");
    // The curve is read at the new position 9. At the old position 10 it would pay 2 × 100 = 200,
    // and cutting only the final product 2.5 × 7.8 = 19.5 would pay 19.
    EXPECT_EQ(money.Value(), 114) << "2 × 7 = 14 on top of 100";
    // The earlier list is a snapshot from before the overtake and has to be fetched again.
    rivals = manager->GetGameObject()->GetComponentsInChildren<Enemy>();
    ASSERT_EQ(rivals.size(), 2u);
    Enemy* next = rivals[1];
    EXPECT_EQ(next->Number, 8);
    EXPECT_EQ(TextOf(next), "8th");
    // The second rival starts at the spawn point itself, not at a third of its x as the first did.
    EXPECT_TRUE(next->GetTransform()->Position().Equals({30.0f, 0.0f, 2.0f}));
    EXPECT_EQ(enemyCount.Value(), 7);

    EXPECT_EQ(EmojiCount(player), 1u);
    EXPECT_EQ(EmojiCount(first), 1u);
    const engine::Transform* rivalEmoji = first->GetTransform()->Find("Particles")->GetChild(0);
    EXPECT_EQ(rivalEmoji->Rotation(), engine::Quaternion::Identity()) << "emojis are placed unrotated";
    // Gives the animators one more frame to enter the state that the contact asked for.
    RunFrame();
    EXPECT_TRUE(player->GetGameObject()->GetComponent<engine::Animator>()->IsInState("Overtaken"));
    EXPECT_TRUE(first->GetGameObject()->GetComponent<engine::Animator>()->IsInState("Overtaken"));

    // A Ref can still be tested once its object has been destroyed; the raw pointer could not.
    const engine::Ref<Enemy> overtaken(first);
    Advance(4.8);
    ASSERT_TRUE(overtaken);
    EXPECT_TRUE(overtaken->GetGameObject()->ActiveInHierarchy()) << "removed only after _timeToDestroy (5 s)";
    // Together with the 4.8 s before, this makes 5.1 s and passes the delay of 5 s.
    Advance(0.3);
    // Removed from the race: switched off, stripped of its emoji and kept by the manager for reuse.
    ASSERT_TRUE(overtaken);
    EXPECT_FALSE(overtaken->GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(EmojiCount(overtaken.Get()), 0u);
    EXPECT_EQ(manager->ParkedCount(), 1u);
    // Only the second rival is still found here; the parked one no longer counts as part of the
    // race.
    EXPECT_EQ(manager->GetGameObject()->GetComponentsInChildren<Enemy>().size(), 1u);
    EXPECT_EQ(logCapture.Count(engine::LogType::Error) + logCapture.Count(engine::LogType::Exception), 0u)
        << testing::PrintToString(logCapture.Texts());
}

// With the player in position 1 the first rival gets 1 - 1 = 0 and leaves the count at -1; the
// next takes -1 and leaves -2. Nothing stops the numbering at zero.
TEST_F(OvertakeTest, AFirstRivalBelowOneIsNumberedZeroAndTheCountGoesNegative) {
    playerNumber.SetValueWithoutNotify(1);
    Enemy* original = MakeRival("RivalTemplate", {0.0f, -100.0f, 0.0f});
    auto* manager = Make<EnemyManager>("Rivals");
    BindProperty(*manager, "_enemyCount", enemyCount);
    BindProperty(*manager, "_playerNumber", playerNumber);
    BindEvent(*manager, "_playerOvertakeEnemy", playerOvertakeEnemy);
    SetRef(*manager, "_enemySpawnPoint", engine::GameObject::Create("Spawn")->GetTransform());
    FieldOf<std::vector<engine::Ref<Enemy>>>(*manager, "_enemys") = {original};
    Activate(original);
    Activate(manager);
    RunFrame();
    // Raised by hand, since this test has no player to overtake anyone.
    playerOvertakeEnemy.Invoke();

    const std::vector<Enemy*> rivals = manager->GetGameObject()->GetComponentsInChildren<Enemy>();
    ASSERT_EQ(rivals.size(), 2u);
    EXPECT_EQ(rivals[0]->Number, 0);
    EXPECT_EQ(rivals[1]->Number, -1);
    EXPECT_EQ(TextOf(rivals[1]), "-1th");
    EXPECT_EQ(enemyCount.Value(), -2);

    // Disabled, the manager no longer hears overtakes.
    manager->SetEnabled(false);
    playerOvertakeEnemy.Invoke();
    manager->SetEnabled(true);
    playerOvertakeEnemy.Invoke();
    // Of the last two events only the one after enabling brings a rival, 2 + 1 = 3. Hearing the
    // event while disabled, or subscribing twice, would give at least 4.
    EXPECT_EQ(manager->GetGameObject()->GetComponentsInChildren<Enemy>().size(), 3u);
}

struct RewardCase {
    const char* name;
    double incomeBooster;
    // Curve value at the position the player gains; the test puts 1000 at position 10, so reading
    // the wrong key stands out.
    float rewardAtNine;
    std::int32_t expected;
};
// Found through argument-dependent lookup, so it has to stay in the namespace of RewardCase.
void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the parameter to the overtake fixture, whose builders and reward data the cases reuse.
class OvertakeRewardTest : public OvertakeTest, public testing::WithParamInterface<RewardCase> {};

TEST_P(OvertakeRewardTest, PaysTheTruncatedBoosterTimesTheTruncatedCurve) {
    const RewardCase& c = GetParam();
    incomeBooster.SetValueWithoutNotify(c.incomeBooster);
    money.SetValueWithoutNotify(100);
    rewards->OvertakingReward = engine::AnimationCurve{{9.0f, c.rewardAtNine}, {10.0f, 1000.0f}};
    Player* player = MakePlayer();
    // Fifty units away, so physics causes no contact and the direct call below is the only one.
    Enemy* rival = MakeRival("Rival", {0.0f, 0.0f, 50.0f});
    // No manager numbers the rival here, so it is given the position just ahead of the player's
    // 10.
    rival->ChangeNumber(9);
    Activate(player);
    Activate(rival);
    RunFrame();

    // Filled by four listeners in the order they are called. They are added after the first frame,
    // so nothing from the start-up is recorded.
    std::vector<std::string> heard;
    playerNumber.ValueChanged().Add(this,
                                    [&heard](int, int n) { heard.push_back("number " + std::to_string(n)); });
    money.ValueChanged().Add(this, [&heard](int, int m) { heard.push_back("money " + std::to_string(m)); });
    MVVMSummonReward sent;
    summonReward.GenericInvoked().Add(this, [&heard, &sent](const MVVMSummonReward& reward) {
        // Copied, so that its position and scale can be compared after the call has returned.
        sent = reward;
        heard.push_back("reward " + std::to_string(reward.Value));
    });
    playerOvertakeEnemy.Invoked().Add(this, [&heard] { heard.push_back("overtake"); });

    player->OnTriggerEnter(*HullOf(rival));

    const std::string paid = std::to_string(100 + c.expected);
    std::vector<std::string> expected{"number 9", "reward " + std::to_string(c.expected), "overtake"};
    // A reward of 0 leaves the money as it was, so no money change is heard; the reward and the
    // overtake are still announced.
    if (c.expected != 0) {
        // Goes between the number and the reward: listeners to the reward already find the new
        // money in place.
        expected.insert(expected.begin() + 1, "money " + paid);
    }
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(money.Value(), 100 + c.expected);
    EXPECT_EQ(sent, MVVMSummonReward({0.0f, 3.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, c.expected));
}

// The factors are cut before they are multiplied: 1.9 counts as 1 and pays 10, 0.9 counts as 0 and
// pays nothing for a curve value of 50, and 3 × 2.99 pays 3 × 2 = 6, not 8.
INSTANTIATE_TEST_SUITE_P(Boosters, OvertakeRewardTest,
                         testing::Values(RewardCase{"TwoAndAHalfTimesSevenPointEight", 2.5, 7.8f, 14},
                                         RewardCase{"OnePointNineCountsAsOne", 1.9, 10.0f, 10},
                                         RewardCase{"BelowOnePaysNothing", 0.9, 50.0f, 0},
                                         RewardCase{"CurveIsCutToo", 3.0, 2.99f, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

// A contact counts only if the collider's parent carries an Enemy that has not been overtaken yet.
// Three colliders miss the first condition in different ways, and a repeated contact misses the
// second.
TEST_F(OvertakeTest, ContactsThatAreNotAFreshRivalsChildChangeNothing) {
    Player* player = MakePlayer();
    Enemy* rival = MakeRival("Rival", {0.0f, 0.0f, 50.0f});
    rival->ChangeNumber(9);
    // A collider on the rival's own object: its parent is no rival.
    Box(rival->GetGameObject(), {0.0f, 0.0f, 50.0f}, engine::Vector3::One(), false);
    // Its hull does have a parent, but one without an Enemy.
    engine::GameObject* plainParent = engine::GameObject::Create("Buoy");
    Box(engine::GameObject::Create("BuoyHull", plainParent->GetTransform()), {5.0f, 0.0f, 0.0f},
        engine::Vector3::One(), true);
    // This collider has no parent at all, so the lookup must cope with null.
    engine::GameObject* loose =
        Box(engine::GameObject::Create("Loose"), {8.0f, 0.0f, 0.0f}, engine::Vector3::One(), true);
    Activate(player);
    Activate(rival);
    RunFrame();
    int overtakes = 0;
    playerOvertakeEnemy.Invoked().Add(this, [&overtakes] { ++overtakes; });

    const std::vector<engine::Collider*> ignored{
        loose->GetComponent<engine::Collider>(),
        plainParent->GetTransform()->GetChild(0)->GetGameObject()->GetComponent<engine::Collider>(),
        rival->GetGameObject()->GetComponent<engine::Collider>()};
    for (engine::Collider* other : ignored) {
        player->OnTriggerEnter(*other);
        EXPECT_EQ(playerNumber.Value(), 10) << other->GetGameObject()->Name();
    }
    EXPECT_EQ(overtakes, 0);

    // Shows that the same setup does react to a proper hull; otherwise the checks above could pass
    // for lack of wiring.
    player->OnTriggerEnter(*HullOf(rival));
    EXPECT_EQ(overtakes, 1);
    const std::int32_t paid = money.Value();
    // The same hull again: the first contact marked the rival, so the positions stay at 10 and 9
    // and nothing more is paid.
    player->OnTriggerEnter(*HullOf(rival));
    EXPECT_EQ(overtakes, 1) << "a rival is overtaken once";
    EXPECT_EQ(rival->Number, 10);
    EXPECT_EQ(playerNumber.Value(), 9);
    EXPECT_EQ(money.Value(), paid);
}

// The ending is fixed, with no exception for 1, 2 or 3. Zero and negative positions are included
// because rival numbers can run below one.
TEST(RaceEffectsTest, EveryPositionReadsTh) {
    const std::vector<std::pair<std::int32_t, std::string>> cases{{1, "1th"},   {2, "2th"}, {3, "3th"},
                                                                  {11, "11th"}, {0, "0th"}, {-4, "-4th"}};
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(Game::Scripts::RaceEffects::PositionText(number), text);
    }
}

} // namespace
} // namespace race_test
