// The level's win and lose rule: the player put last of the level's race when the level wakes (before the
// rival manager numbers its first rival), one win on reaching first place, one loss when the time runs
// out, nothing after the end (no overtake pays once the race has stopped scoring), and the time display.
#include "RaceTestSupport.h"

#include "engine/assets/AnimationCurve.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/race/Enemy.h"
#include "game/race/EnemyManager.h"
#include "game/race/OvertakingRewardData.h"
#include "game/race/Player.h"
#include "game/race/RaceGoal.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace race_test {
namespace {

using Game::Scripts::Enemy;
using Game::Scripts::EnemyManager;
using Game::Scripts::OvertakingRewardData;
using Game::Scripts::Player;
using Game::Scripts::RaceGoal;

// Runs a small level around a race goal and records each result it sends in the list of ends, so
// that a missing, wrong or repeated result shows up as a different list. The level is built
// inactive, which lets a test finish all bindings and fields before Start wakes everything
// together. From then on the tests move the player by writing the position number and move the
// clock by advancing time. The derived fixture further down adds a real player, rivals and
// physics, so that there the position changes through actual contacts.
class RaceGoalTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        levelEnd.GenericInvoked().Add([this](bool won) { ends.push_back(won); });
        level = engine::GameObject::Create("Level");
        level->SetActive(false);
        goal = MakeGoal(level, 6, 3.0f);
    }

    // The parent must be inactive, or the goal would wake before its handles and fields are set.
    // Each call also points timeText at the new goal's own text, so checks on it concern the goal
    // made last.
    RaceGoal* MakeGoal(engine::GameObject* parent, int positions, float finishTime) {
        auto* object = engine::GameObject::Create("RaceGoal", parent->GetTransform());
        auto* component = object->AddComponent<RaceGoal>();
        BindProperty(*component, "_playerNumber", playerNumber);
        BindProperty(*component, "_enemyMaxCount", enemyMaxCount);
        BindEvent(*component, "_levelEnd", levelEnd);
        FieldOf<std::int32_t>(*component, "_positions") = positions;
        FieldOf<float>(*component, "_finishTime") = finishTime;
        timeText = engine::GameObject::Create("Time", parent->GetTransform())->AddComponent<engine::Text>();
        SetRef(*component, "_timeText", timeText);
        return component;
    }

    // Waking and the first frame belong together: the frame already takes 0.02 s off the clock.
    void Start() {
        level->SetActive(true);
        RunFrame();
    }

    IntProperty& enemyMaxCount = Add<IntProperty>("EnemyMaxCount", 10);
    mvvm::BoolEvent& levelEnd = Add<mvvm::BoolEvent>("LevelEndEvent");
    std::vector<bool> ends;
    engine::GameObject* level = nullptr;
    RaceGoal* goal = nullptr;
    engine::Text* timeText = nullptr;
};

TEST_F(RaceGoalTest, TheLevelStartsWithThePlayerLastAndTheFirstRivalNumberedFromTheLevelsPositions) {
    // The previous level left the player first; the rival manager wakes earlier in the hierarchy.
    playerNumber.SetValueWithoutNotify(1);
    auto* managerObject = engine::GameObject::Create("EnemyManager");
    // The object is inactive while the component is added, so the manager cannot wake with unbound
    // handles.
    managerObject->SetActive(false);
    managerObject->GetTransform()->SetParent(level->GetTransform());
    // Index 0 puts the manager ahead of the goal among the level's children, the order in which a
    // stale position would do harm: counting from the old 1 would number the rival 0 instead of 5.
    managerObject->GetTransform()->SetSiblingIndex(0);
    auto* manager = managerObject->AddComponent<EnemyManager>();
    BindProperty(*manager, "_enemyCount", enemyCount);
    BindProperty(*manager, "_playerNumber", playerNumber);
    BindEvent(*manager, "_playerOvertakeEnemy", playerOvertakeEnemy);
    auto* spawn = engine::GameObject::Create("Spawn", level->GetTransform());
    spawn->GetTransform()->SetPosition({30.0f, 0.0f, 0.0f});
    SetRef(*manager, "_enemySpawnPoint", spawn->GetTransform());
    auto* rivalTemplate = engine::GameObject::Create("Rival");
    rivalTemplate->SetActive(false);
    FieldOf<std::vector<engine::Ref<Enemy>>>(*manager, "_enemys") = {
        engine::Ref<Enemy>(rivalTemplate->AddComponent<Enemy>())};
    // This wakes nothing yet, because the level above is still inactive; Start wakes manager and
    // goal together.
    managerObject->SetActive(true);

    Start();

    EXPECT_EQ(playerNumber.Value(), 6);
    EXPECT_EQ(enemyMaxCount.Value(), 6);
    // The template is inactive, so the search includes inactive rivals too. The template itself
    // lies outside the manager and is not counted.
    std::vector<Enemy*> rivals = managerObject->GetComponentsInChildren<Enemy>(true);
    ASSERT_EQ(rivals.size(), 1u);
    EXPECT_EQ(rivals[0]->Number, 5) << "the rival ahead of the last place";
    EXPECT_EQ(enemyCount.Value(), 4);
    EXPECT_TRUE(ends.empty()) << "putting the player last is no race result";
}

TEST_F(RaceGoalTest, FirstPlaceWinsOnceAndNothingFollowsTheEnd) {
    Start();
    // The jump from 6 to 3 and the step to 2 show that a change of position alone ends nothing;
    // only 1 does.
    playerNumber.SetValue(3);
    playerNumber.SetValue(2);
    EXPECT_TRUE(ends.empty());

    playerNumber.SetValue(1);
    EXPECT_EQ(ends, std::vector<bool>{true});
    EXPECT_EQ(goal->Result(), true);

    // Passing the rival behind the leader, and the time running out later, change nothing.
    playerNumber.SetValue(0);
    // Four seconds go well past the limit of 3, so a clock still running after the win would add a
    // loss here.
    Advance(4.0);
    EXPECT_EQ(ends, std::vector<bool>{true});
}

TEST_F(RaceGoalTest, RunningOutOfTimeWhileNotFirstLosesOnceAndALaterFirstPlaceDoesNotWin) {
    Start();
    playerNumber.SetValue(4);
    Advance(2.5);
    EXPECT_TRUE(ends.empty());
    // Start used 0.02 s and this advance 2.5 s, leaving about 0.48 s, which is rounded up to one
    // second.
    EXPECT_EQ(timeText->GetText(), "0:01");

    Advance(0.6);
    EXPECT_EQ(ends, std::vector<bool>{false});
    // The clock passes its limit by about 0.12 s, and the time left must stop at zero instead of
    // going negative.
    EXPECT_FLOAT_EQ(goal->TimeLeft(), 0.0f);
    EXPECT_EQ(timeText->GetText(), "0:00");

    playerNumber.SetValue(1);
    Advance(1.0);
    EXPECT_EQ(ends, std::vector<bool>{false});
}

TEST_F(RaceGoalTest, RepeatedEnableAndDisableLeaveOneSubscriptionAndADisabledGoalNeitherCountsNorHears) {
    Start();
    for (int round = 0; round < 3; ++round) {
        goal->SetEnabled(false);
        // Nothing else in this test listens to the position, so the count is the goal's own
        // subscription: 0 while disabled, 1 while enabled, however often it is switched.
        EXPECT_EQ(playerNumber.ValueChanged().Count(), 0u);
        goal->SetEnabled(true);
        EXPECT_EQ(playerNumber.ValueChanged().Count(), 1u);
    }

    goal->SetEnabled(false);
    // Read after disabling, so the value stays comparable however many frames follow.
    const float left = goal->TimeLeft();
    Advance(5.0);
    playerNumber.SetValue(2);
    playerNumber.SetValue(1);
    EXPECT_FLOAT_EQ(goal->TimeLeft(), left) << "the clock stops with the goal";
    EXPECT_TRUE(ends.empty());

    // Enabled again at first place: the first place missed meanwhile still wins, at the whistle.
    goal->SetEnabled(true);
    // The advance covers the whole limit, whatever was left. The win also shows that enabling
    // again does not put the player last a second time, since a position of 6 would lose.
    Advance(3.1);
    EXPECT_EQ(ends, std::vector<bool>{true});
}

TEST_F(RaceGoalTest, WithoutATimeLimitOnlyFirstPlaceEndsTheLevel) {
    // NaN is among the cases because each ordered comparison with it is false, so a plain check
    // for zero or less would let it through as a limit.
    for (float finishTime : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(finishTime);
        ends.clear();
        auto* other = engine::GameObject::Create("Other");
        other->SetActive(false);
        // The round before left the player at 1. Starting from another place makes the later write
        // of 1 a real change in each round.
        playerNumber.SetValueWithoutNotify(10);
        RaceGoal* endless = MakeGoal(other, 4, finishTime);
        // The fixture's goal shares the same position and end event, so it is kept out of these
        // rounds.
        goal->SetEnabled(false);
        other->SetActive(true);
        Advance(10.0);
        EXPECT_TRUE(ends.empty());
        EXPECT_EQ(timeText->GetText(), "") << "no clock is shown";
        playerNumber.SetValue(1);
        EXPECT_EQ(ends, std::vector<bool>{true});
        // Destroying the goal at once removes its subscription before the next round creates
        // another on the same property.
        engine::DestroyImmediate(endless->GetGameObject());
    }
}

TEST_F(RaceGoalTest, TheTimeTextShowsWholeSecondsRoundedUp) {
    struct Case {
        const char* format;
        float secondsLeft;
        const char* shown;
    };
    // Placeholder 0 is the total seconds, 1 the minutes and 2 the seconds within the minute.
    // Rounding up comes before the split: 59.5 becomes 60 and then 1:00, not 0:60. Negative time
    // counts as zero.
    for (const Case& c : std::vector<Case>{{"{1}:{2:00}", 75.0f, "1:15"},
                                           {"{1}:{2:00}", 59.5f, "1:00"},
                                           {"{1}:{2:00}", 0.2f, "0:01"},
                                           {"{1}:{2:00}", 0.0f, "0:00"},
                                           {"{1}:{2:00}", -1.0f, "0:00"},
                                           {"{0}s", 12.3f, "13s"}}) {
        SCOPED_TRACE(std::string(c.format) + " at " + std::to_string(c.secondsLeft));
        // The level is never woken here, and the format changes between calls, so TimeText has to
        // work from the current field alone.
        FieldOf<std::string>(*goal, "_timeTextFormat") = c.format;
        EXPECT_EQ(goal->TimeText(c.secondsLeft), c.shown);
    }
}

TEST_F(RaceGoalTest, ABrokenTimeFormatIsReportedOnceAndTheRaceGoesOn) {
    // The placeholder has no closing brace. The clock runs for 1.5 s afterwards, long enough for
    // the shown second to change, so an error per update would be counted more than once.
    FieldOf<std::string>(*goal, "_timeTextFormat") = "{1:00";
    Start();
    Advance(1.5);
    std::size_t errors = 0;
    for (const engine::LogEntry& entry : logCapture.Entries()) {
        errors +=
            entry.type == engine::LogType::Error && entry.text.find("_timeTextFormat") != std::string::npos;
    }
    EXPECT_EQ(errors, 1u);
    playerNumber.SetValue(1);
    EXPECT_EQ(ends, std::vector<bool>{true});
}

TEST_F(RaceGoalTest, EntriesOfTheEndListThatAreNoObjectsAreReportedAndTheLevelStillEnds) {
    auto rewards = std::make_unique<OvertakingRewardData>();
    // One entry is empty and the other is a data object, which can be neither deactivated nor
    // disabled. Each must be reported under its own index, without keeping the end event from
    // being sent.
    FieldOf<std::vector<engine::Ref<engine::Object>>>(*goal, "_disableOnEnd") = {
        engine::Ref<engine::Object>(), engine::Ref<engine::Object>(rewards.get())};
    Start();
    playerNumber.SetValue(1);
    EXPECT_EQ(ends, std::vector<bool>{true});
    std::vector<std::string> errors;
    for (const engine::LogEntry& entry : logCapture.Entries()) {
        if (entry.type == engine::LogType::Error) {
            errors.push_back(entry.text);
        }
    }
    // A fatal check, because the lines below index both entries.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("_disableOnEnd[0] is not set"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("_disableOnEnd[1]"), std::string::npos) << errors[1];
    EXPECT_NE(errors[1].find("neither a game object nor a component"), std::string::npos) << errors[1];
}

// A race of three in the level: the player (a body whose child trigger reaches into the rivals' line, as
// the boat has it) and the rival manager, both switched off by the goal at the end. Each overtake pays 10.
class RaceGoalEndTest : public RaceGoalTest, public ::testing::WithParamInterface<bool> {
protected:
    // The player's body stays at z = 0 and only its trigger reaches this lane, so contacts come
    // from the trigger alone.
    static constexpr float kLaneZ = 4.0f;

    void SetUp() override {
        RaceGoalTest::SetUp();
        // Replacing the fixture's 6 still works here because the goal has not woken yet.
        FieldOf<std::int32_t>(*goal, "_positions") = 3;
        // Both keys hold 10, so the reward is the same for second and first place, and the income
        // booster of 1 leaves it unchanged.
        rewards->OvertakingReward = engine::AnimationCurve{{1.0f, 10.0f}, {3.0f, 10.0f}};

        player = engine::GameObject::Create("Player", level->GetTransform())->AddComponent<Player>();
        KinematicBody(player->GetGameObject());
        overtakeTrigger = Box(engine::GameObject::Create("OvertakeTrigger", player->GetTransform()),
                              {0.0f, 0.0f, kLaneZ}, {2.0f, 2.0f, 2.0f}, true);
        BindEvent(*player, "_playerOvertakeEnemy", playerOvertakeEnemy);
        BindProperty(*player, "_money", money);
        BindProperty(*player, "_incomeBooster", incomeBooster);
        BindProperty(*player, "_playerNumber", playerNumber);
        BindEvent(*player, "_summonReward", summonReward);
        BindProperty(*player, "_wasSpeedUp", wasSpeedUp);
        SetRef(*player, "_overtakingRewardData", rewards.get());

        // The rival template waits far below the race, its gravity off, so that its clones keep their line.
        auto* rival = engine::GameObject::Create("Rival")->AddComponent<Enemy>();
        // The template is active, so its clones are found by Rivals without asking for inactive
        // ones. Its depth of 100 keeps it out of the trigger's reach.
        rival->GetTransform()->SetPosition({0.0f, -100.0f, kLaneZ});
        SetRef(*rival, "_rb", KinematicBody(rival->GetGameObject()));
        Box(engine::GameObject::Create("Hull", rival->GetTransform()), {0.0f, -100.0f, kLaneZ},
            engine::Vector3::One(), false);

        manager =
            engine::GameObject::Create("EnemyManager", level->GetTransform())->AddComponent<EnemyManager>();
        BindProperty(*manager, "_enemyCount", enemyCount);
        BindProperty(*manager, "_playerNumber", playerNumber);
        BindEvent(*manager, "_playerOvertakeEnemy", playerOvertakeEnemy);
        SetRef(*manager, "_playerTransform", player->GetTransform());
        auto* spawn = engine::GameObject::Create("Spawn", level->GetTransform());
        // The spawn point is far ahead of the player's start at x = 0, so no overtake happens
        // before DriveInto asks for one.
        spawn->GetTransform()->SetPosition({300.0f, 0.0f, kLaneZ});
        SetRef(*manager, "_enemySpawnPoint", spawn->GetTransform());
        FieldOf<std::vector<engine::Ref<Enemy>>>(*manager, "_enemys") = {engine::Ref<Enemy>(rival)};

        // The list mixes a game object and a component: the first is to be deactivated, the second
        // disabled.
        FieldOf<std::vector<engine::Ref<engine::Object>>>(*goal, "_disableOnEnd") = {
            engine::Ref<engine::Object>(overtakeTrigger), engine::Ref<engine::Object>(manager)};
    }

    std::vector<Enemy*> Rivals() const { return manager->GetGameObject()->GetComponentsInChildren<Enemy>(); }

    // Puts the player's trigger over the rival and runs the frame that reports the contact.
    void DriveInto(const Enemy* rival) {
        // Only x is copied from the rival; the trigger's own offset of 4 in z puts it on the
        // rival's lane.
        player->GetTransform()->SetPosition({rival->GetTransform()->Position().x, 0.0f, 0.0f});
        RunFrame();
    }

    std::unique_ptr<OvertakingRewardData> rewards = std::make_unique<OvertakingRewardData>();
    Player* player = nullptr;
    engine::GameObject* overtakeTrigger = nullptr;
    EnemyManager* manager = nullptr;
};

TEST_P(RaceGoalEndTest, NoOvertakePaysAndNoRivalIsSummonedAfterTheEnd) {
    const bool byWinning = GetParam();
    Start();
    ASSERT_EQ(Rivals().size(), 1u);
    // The player goes from 3 to 2, is paid 10, and a second rival appears. The passed rival stays
    // in the list, which makes two.
    DriveInto(Rivals()[0]);
    ASSERT_EQ(playerNumber.Value(), 2) << "the overtake before the end counts";
    ASSERT_EQ(money.Value(), 10);
    ASSERT_EQ(Rivals().size(), 2u);

    if (byWinning) {
        // The winning overtake pays, but summons no rival for a race that is over.
        DriveInto(Rivals()[1]);
        EXPECT_EQ(ends, std::vector<bool>{true});
        EXPECT_EQ(money.Value(), 20);
        EXPECT_EQ(Rivals().size(), 2u);
    } else {
        // The limit of 3 s runs out with the player second, which is a loss.
        Advance(3.1);
        EXPECT_EQ(ends, std::vector<bool>{false});
    }
    EXPECT_FALSE(overtakeTrigger->ActiveSelf());
    EXPECT_FALSE(manager->Enabled());

    // A rival still on the road is passed while the end panel shows.
    const std::int32_t moneyAtTheEnd = money.Value();
    const std::int32_t positionAtTheEnd = playerNumber.Value();
    // The manager is disabled but a direct call still summons. The rival count is read after it,
    // so that any further rival would show.
    Enemy* late = manager->SummonEnemy({500.0f, 0.0f, kLaneZ});
    ASSERT_NE(late, nullptr);
    const std::size_t rivals = Rivals().size();
    DriveInto(late);
    // One more frame gives a late contact or summon the chance to appear before the checks.
    RunFrame();
    EXPECT_EQ(money.Value(), moneyAtTheEnd);
    EXPECT_EQ(playerNumber.Value(), positionAtTheEnd);
    EXPECT_FALSE(late->WasContact);
    EXPECT_EQ(Rivals().size(), rivals);
    EXPECT_EQ(ends.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(WonOrLost, RaceGoalEndTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Test names may hold only letters, digits and underscores, so each
                             // case gets a plain word that can also be used in a filter.
                             return info.param ? std::string("Won") : std::string("TimeRanOut");
                         });

} // namespace
} // namespace race_test
