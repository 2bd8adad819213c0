// The player's rack: buying into the first free slot, the choice of the merge pair and the rack after a
// merge, the top level that never merges, the rebuild of a saved rack, merges asked for while one
// animates, and how the rack copes with authoring errors in WheelLevels.
#include "WheelsTestSupport.h"

#include "engine/core/Instantiate.h"
#include "engine/math/Quaternion.h"
#include "game/wheels/WheelHolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace wheels_test {
namespace {

using Game::Scripts::WheelHolder;

// Money per second of one wheel: ten per level, so sums stay whole and easy to read.
constexpr float kMoneyPerLevel = 10.0f;

// Runs the player's wheel rack against a wheel model whose events stand for the buttons. BuildRack
// saves a level list and wires an inactive rack, Start rebuilds the saved wheels, and tests then
// invoke the add or merge event and let time pass. ExpectRack compares slots, free flags and wheel
// objects with one list of levels, where 0 means free. Templates add their level to the speeds and
// ten times their level to the money, so the model's totals show whether an upgrade was added or
// removed the right number of times.
class WheelHolderTest : public engine::test::EngineTest {
protected:
    // A rack of as many slots as `saved` has entries, over templates of levels 1 … templateCount; it
    // starts with Start().
    void BuildRack(int templateCount, const std::vector<int>& saved) {
        std::vector<float> money;
        for (int level = 1; level <= templateCount; ++level) {
            // The entry at position level - 1 belongs to that level: five templates give 10, 20,
            // 30, 40 and 50.
            money.push_back(kMoneyPerLevel * static_cast<float>(level));
        }
        data = MakeWheelData(money);
        family = std::make_unique<WheelFamily>(m, *data, templateCount);
        // The list is in place before the rack exists, as a loaded save would be. Its length also
        // decides the number of slots created below.
        m.wheelLevels.SetValueWithoutNotify(saved);

        summon = &MakeWheelObject("summon", family->holder->GetTransform());
        // An unusual rotation, so that a bought wheel that ignored the summon wheel's rotation
        // would be noticed.
        summon->GetTransform()->SetRotation(engine::Quaternion::Euler({0.0f, 30.0f, 0.0f}));
        auto* effect = engine::GameObject::Create("merge", family->holder->GetTransform())
                           ->AddComponent<engine::ParticleSystem>();
        // The effect is a template to be cloned at a merge and must not play by itself.
        effect->SetPlayOnAwake(false);

        rack = engine::GameObject::Create("rack");
        rack->SetActive(false);
        // Away from the origin, so that world and slot-local positions differ and a mix-up of the
        // two shows in the position checks.
        rack->GetTransform()->SetPosition({0.0f, 1.0f, 5.0f});
        slots = MakeSlots(rack->GetTransform(), static_cast<int>(saved.size()));
        holder = rack->AddComponent<WheelHolder>();
        Wire<mvvm::CollectionProperty<std::int32_t>>(*holder, "_wheelLevels", m.wheelLevels);
        Wire<mvvm::Event<>>(*holder, "_addWheel", m.addWheel);
        Wire<mvvm::Event<>>(*holder, "_mergeWheel", m.mergeWheel);
        Wire<mvvm::Event<>>(*holder, "_newWheelCount", m.newWheelCount);
        Wire<mvvm::Property<bool>>(*holder, "_isPossibleToAdd", m.possibleToAdd);
        Wire<mvvm::Property<bool>>(*holder, "_isPossibleToMerge", m.possibleToMerge);
        AuthoredField<std::vector<engine::Ref<WheelPoint>>>(*holder, "_wheelPoints") = Refs(slots);
        AuthoredField<std::vector<engine::Ref<Wheel>>>(*holder, "_allWheels") = family->Refs();
        AuthoredField<engine::Ref<Wheel>>(*holder, "_wheelToSummon") = engine::Ref<Wheel>(summon);
        AuthoredField<engine::Ref<engine::ParticleSystem>>(*holder, "_mergeParticle") =
            engine::Ref<engine::ParticleSystem>(effect);
        // The tests' waiting times and heights are written for these defaults. If a default
        // changes, it fails here by name instead of as a puzzling timing error later.
        EXPECT_FLOAT_EQ(AuthoredField<float>(*holder, "_startWheelTime"), 1.5f);
        EXPECT_FLOAT_EQ(AuthoredField<float>(*holder, "_addYPos"), 10.0f);
        EXPECT_FLOAT_EQ(AuthoredField<float>(*holder, "_mergeYPos"), 0.75f);
        // Read rather than fixed: the merge tests wait in multiples of it and keep working when
        // the duration is tuned.
        mergeTime = AuthoredField<float>(*holder, "_mergeTime");

        // Subscribed before the start, so wheels rebuilt from the save are counted as well as
        // bought and merged ones.
        m.newWheelCount.Invoked().Add(this, [this] { ++placements; });
    }

    void Start() {
        rack->SetActive(true);
        RunFrame();
    }

    // Long enough for a merge to rise, join and land.
    void FinishMerge() { Advance(4.0 * mergeTime + 0.2); }

    int LevelIn(std::size_t slot) const {
        const Wheel* wheel = slots[slot]->CurrentWheel.Get();
        // A free slot reads as level 0, the same encoding the saved list uses, so both can be
        // compared directly.
        return wheel != nullptr ? wheel->Level : 0;
    }

    // Every slot agrees with `levels`: free exactly when 0, its wheel a child of the slot otherwise.
    void ExpectRack(const std::vector<int>& levels) {
        ASSERT_EQ(levels.size(), slots.size());
        for (std::size_t i = 0; i < slots.size(); ++i) {
            EXPECT_EQ(LevelIn(i), levels[i]) << "slot " << i;
            EXPECT_EQ(slots[i]->IsEnable, levels[i] == 0) << "slot " << i;
            if (const Wheel* wheel = slots[i]->CurrentWheel.Get()) {
                EXPECT_EQ(wheel->GetTransform()->Parent(), slots[i]->GetTransform()) << "slot " << i;
            }
        }
        // Counting the wheel components below the rack catches what the slots cannot show: a
        // merged wheel that left its slot but was never destroyed.
        const std::size_t occupied = static_cast<std::size_t>(
            std::count_if(levels.begin(), levels.end(), [](int l) { return l != 0; }));
        EXPECT_EQ(rack->GetComponentsInChildren<Wheel>().size(), occupied) << "merged wheels are gone";
    }

    // The sum of the upgrades of the wheels at `levels` (speed = level, money = ten per level).
    static int LevelSum(const std::vector<int>& levels) {
        // For {5, 0, 5, 4} this is 14, so both speeds should be 14 and the money 140 when the
        // model started from zero.
        return std::accumulate(levels.begin(), levels.end(), 0);
    }

    std::size_t MergeEffects() const {
        std::size_t count = 0;
        for (const engine::Transform* child : rack->GetTransform()->Children()) {
            // Cloned effects are recognised by the suffix that instantiation adds to the name.
            // They are expected to remain below the rack, so the count tells how many merges have
            // taken place.
            count += child->Name() == "merge (Clone)" ? 1 : 0;
        }
        return count;
    }

    WheelModel m;
    std::unique_ptr<WheelData> data;
    std::unique_ptr<WheelFamily> family;
    Wheel* summon = nullptr;
    engine::GameObject* rack = nullptr;
    std::vector<WheelPoint*> slots;
    WheelHolder* holder = nullptr;
    float mergeTime = 0.0f;
    int placements = 0;
    engine::LogCapture log;
};

TEST_F(WheelHolderTest, BuyingFillsTheFreeSlotsInRackOrderAndStopsWhenFull) {
    BuildRack(5, {0, 0, 0});
    Start();
    EXPECT_TRUE(m.possibleToAdd.Value());
    EXPECT_FALSE(m.possibleToMerge.Value()) << "an empty rack has nothing to merge";

    m.addWheel.Invoke();
    // Checked without any time passing: slot, saved list and upgrades must be up to date as soon
    // as the event returns, while the wheel is still in the air. A player who buys quickly then
    // gets the next slot and not the same one again.
    ExpectRack({1, 0, 0});
    EXPECT_EQ(m.Levels(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(placements, 1);
    const Wheel& bought = *slots[0]->CurrentWheel;
    const engine::Vector3 above = slots[0]->GetTransform()->Position() + engine::Vector3{0.0f, 10.0f, 0.0f};
    EXPECT_NEAR((bought.GetTransform()->Position() - above).Magnitude(), 0.0f, 1e-4f) << "created 10 above";
    EXPECT_NEAR(
        engine::Quaternion::Angle(bought.GetTransform()->Rotation(), summon->GetTransform()->Rotation()),
        0.0f, 0.1f);
    EXPECT_DOUBLE_EQ(m.staticSpeed.Value(), 1.0);
    EXPECT_DOUBLE_EQ(m.enemySpeed.Value(), 1.0);
    EXPECT_EQ(m.money.Value(), 10);
    EXPECT_FALSE(bought.IsRotating());

    // 1.4 s and then 1.6 s in total enclose the landing time of 1.5 s from both sides.
    Advance(1.4);
    EXPECT_FALSE(bought.IsRotating()) << "lands in 1.5 s";
    Advance(0.2);
    EXPECT_TRUE(bought.IsRotating());
    EXPECT_NEAR(bought.GetTransform()->LocalPosition().Magnitude(), 0.0f, 1e-4f);

    m.addWheel.Invoke();
    EXPECT_TRUE(m.possibleToMerge.Value()) << "two level-1 wheels";
    m.addWheel.Invoke();
    ExpectRack({1, 1, 1});
    EXPECT_FALSE(m.possibleToAdd.Value());

    // The flag is already down, but the event can still arrive. The rack must refuse by itself,
    // with no placement and no added money.
    m.addWheel.Invoke();
    ExpectRack({1, 1, 1});
    EXPECT_EQ(placements, 3) << "a full rack places nothing";
    EXPECT_EQ(m.money.Value(), 30);
}

// One rack before and after a merge request. The number of templates matters because it sets the
// top level: a pair of 5s cannot merge among five templates. For impossible merges the two lists
// are equal.
struct MergeCase {
    const char* name;
    int templates;
    std::vector<int> saved;
    bool possible;
    std::vector<int> after;
};

// Found by the test framework through argument-dependent lookup; failures then print the case name
// instead of the struct's raw bytes.
void PrintTo(const MergeCase& c, std::ostream* os) {
    *os << c.name;
}

class WheelHolderMergeTest : public WheelHolderTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(WheelHolderMergeTest, MergesTheFirstPairOfTheLowestLevel) {
    const MergeCase& c = GetParam();
    BuildRack(c.templates, c.saved);
    Start();
    EXPECT_EQ(m.possibleToMerge.Value(), c.possible);
    // Asked before the merge, while both wheels are still in place. The slots outlive the merge,
    // so the pair can still be used to find the result afterwards.
    const auto pair = holder->GetMergeWheelPoints();
    EXPECT_EQ(pair.has_value(), c.possible);

    // Invoked even where no merge is possible, because a refused request must leave rack, list,
    // totals and effects untouched.
    m.mergeWheel.Invoke();
    FinishMerge();
    ExpectRack(c.after);
    EXPECT_EQ(m.Levels(), c.after);
    // The totals reveal leftovers of the old wheels: {5, 3, 5, 3} sums to 16 and its result {5, 0,
    // 5, 4} to 14, so the speed has to fall by 2. Had the two level-3 wheels kept their upgrades,
    // it would be 20.
    EXPECT_DOUBLE_EQ(m.staticSpeed.Value(), LevelSum(c.after));
    EXPECT_DOUBLE_EQ(m.enemySpeed.Value(), LevelSum(c.after));
    EXPECT_EQ(m.money.Value(), 10 * LevelSum(c.after));
    EXPECT_EQ(MergeEffects(), c.possible ? 1u : 0u);
    if (c.possible) {
        // The merged wheel lands in the second slot of the pair.
        const Wheel& merged = *pair->second->CurrentWheel;
        // The wait is long enough for the landing too, so the wheel must be turning and sit
        // exactly on its slot.
        EXPECT_TRUE(merged.IsRotating());
        EXPECT_NEAR(merged.GetTransform()->LocalPosition().Magnitude(), 0.0f, 1e-4f);
        EXPECT_TRUE(pair->first->IsEnable);
    }
}

// In {2, 1, 2, 1} there are two pairs; the level-1 pair in slots 1 and 3 wins although a 2 comes
// first in the rack. Slot 1 becomes free and slot 3 holds the new level 2. With three equal wheels
// the first two are taken and the third stays. A top-level pair is passed over, and the search
// goes on to lower pairs but finds none in {4, 5, 5, 0}.
INSTANTIATE_TEST_SUITE_P(
    Racks, WheelHolderMergeTest,
    ::testing::Values(MergeCase{"LowerLevelFirst", 5, {2, 1, 2, 1}, true, {2, 0, 2, 2}},
                      MergeCase{"FirstTwoInRackOrder", 5, {1, 1, 1, 0}, true, {0, 2, 1, 0}},
                      MergeCase{"TopLevelNeverMerges", 5, {5, 5, 0, 0}, false, {5, 5, 0, 0}},
                      MergeCase{"BelowTheTopPairMerges", 5, {5, 3, 5, 3}, true, {5, 0, 5, 4}},
                      MergeCase{"LoneLowerLevelBesideTopPair", 5, {4, 5, 5, 0}, false, {4, 5, 5, 0}},
                      MergeCase{"IntoTheTopLevel", 3, {3, 2, 3, 2}, true, {3, 0, 3, 3}},
                      MergeCase{"SingleWheel", 5, {0, 2, 0, 0}, false, {0, 2, 0, 0}}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST_F(WheelHolderTest, RebuildsTheSavedRackWithoutWritingIt) {
    BuildRack(5, {0, 3, 0, 1});
    // What the balance set-up left before the rack starts.
    m.staticSpeed.SetValueWithoutNotify(20.0);
    m.enemySpeed.SetValueWithoutNotify(7.0);
    m.money.SetValueWithoutNotify(100);
    int writes = 0;
    // A rebuild reads the list and must not write it back, so any change notification during the
    // start counts as a failure.
    m.wheelLevels.VoidValueChanged().Add(this, [&writes] { ++writes; });

    Start();
    ExpectRack({0, 3, 0, 1});
    EXPECT_EQ(writes, 0);
    // One placement for each saved wheel; the two free slots raise none.
    EXPECT_EQ(placements, 2);
    // Levels 3 and 1 add 4 to both speeds and 40 to the money, on top of what was there: 20 + 4, 7
    // + 4 and 100 + 40. A rack that set the values instead of adding would lose the starting
    // amounts.
    EXPECT_DOUBLE_EQ(m.staticSpeed.Value(), 24.0) << "each wheel adds its upgrades once";
    EXPECT_DOUBLE_EQ(m.enemySpeed.Value(), 11.0);
    EXPECT_EQ(m.money.Value(), 140);
    EXPECT_TRUE(m.possibleToAdd.Value());
    EXPECT_FALSE(m.possibleToMerge.Value());
    for (std::size_t i : {1u, 3u}) {
        const Wheel& wheel = *slots[i]->CurrentWheel;
        // Unlike a bought wheel, a saved one does not drop from 10 above; it appears in place and
        // has the short landing.
        EXPECT_NEAR(wheel.GetTransform()->LocalPosition().Magnitude(), 0.0f, 1e-4f) << "created at the slot";
    }
    Advance(0.12);
    EXPECT_TRUE(slots[1]->CurrentWheel->IsRotating()) << "saved wheels land in 0.1 s";
    EXPECT_TRUE(slots[3]->CurrentWheel->IsRotating());
}

TEST_F(WheelHolderTest, AMergeAskedForWhileOneAnimatesIsRefused) {
    BuildRack(5, {1, 1, 1, 1});
    Start();
    ASSERT_TRUE(m.possibleToMerge.Value());

    m.mergeWheel.Invoke();
    // The flag has to fall within the event itself. If it waited for the next frame, a second
    // press in the same frame would still be accepted.
    EXPECT_FALSE(m.possibleToMerge.Value()) << "the merge button must refuse before it takes money";
    EXPECT_TRUE(holder->IsMerging());
    // While the pair rises, and again while it joins.
    for (const double wait : {0.5 * mergeTime, 1.0 * mergeTime}) {
        // The waits add up: the first ends at half a merge time, during the rise, and the second
        // at one and a half, during the join.
        Advance(wait);
        ASSERT_TRUE(holder->IsMerging());
        m.mergeWheel.Invoke();
        EXPECT_FALSE(m.possibleToMerge.Value());
        m.addWheel.Invoke(); // a full rack: the checks it runs must not raise the merge flag either
        EXPECT_FALSE(m.possibleToMerge.Value());
    }
    FinishMerge();
    EXPECT_FALSE(holder->IsMerging());
    // The first two of the four level-1 wheels have merged into slot 1. If one of the repeated
    // requests had been queued, slots 2 and 3 would have merged as well.
    ExpectRack({0, 2, 1, 1});
    // Four placements come from the rebuild and one from the merge.
    EXPECT_EQ(placements, 4 + 1) << "one merged wheel for one merge";
    EXPECT_EQ(MergeEffects(), 1u);
    EXPECT_TRUE(m.possibleToMerge.Value()) << "checked again at the merge end: two level-1 wheels remain";
    EXPECT_TRUE(m.possibleToAdd.Value());

    // The rack is now worked down one merge at a time, which shows that the refused requests left
    // nothing blocked: slots 2 and 3 merge into slot 3, then the two level-2 wheels become a level
    // 3 there.
    m.mergeWheel.Invoke();
    FinishMerge();
    ExpectRack({0, 2, 0, 2});
    m.mergeWheel.Invoke();
    FinishMerge();
    ExpectRack({0, 0, 0, 3});
    EXPECT_FALSE(m.possibleToMerge.Value());
    EXPECT_EQ(m.Levels(), (std::vector<int>{0, 0, 0, 3}));
    // Merging 1s keeps the total at 40, since 10 + 10 equals the 20 of a level 2. The last merge
    // replaces 20 + 20 with 30.
    EXPECT_EQ(m.money.Value(), 30);
}

TEST_F(WheelHolderTest, HearsItsEventsOnlyWhileEnabled) {
    BuildRack(5, {1, 1, 0, 0});
    Start();
    holder->SetEnabled(false);
    m.addWheel.Invoke();
    m.mergeWheel.Invoke();
    // The wait gives a merge that was started by mistake time to finish and show up in the rack.
    FinishMerge();
    ExpectRack({1, 1, 0, 0});

    // Re-enabled twice in a row with one disabling between. A subscription left over from the
    // first time would place two wheels for one event and fill the rack.
    holder->SetEnabled(true);
    holder->SetEnabled(false);
    holder->SetEnabled(true);
    m.addWheel.Invoke(); // one subscription after enabling twice: one wheel
    ExpectRack({1, 1, 1, 0});
    // The same check for the merge event: the first two of three level-1 wheels merge once, and
    // one effect is left.
    m.mergeWheel.Invoke();
    FinishMerge();
    ExpectRack({0, 2, 1, 0});
    EXPECT_EQ(MergeEffects(), 1u);
}

TEST_F(WheelHolderTest, DisablingStopsARisingMergeButNotOneThatJoins) {
    BuildRack(5, {1, 1, 1, 1});
    Start();

    m.mergeWheel.Invoke();
    // Half a merge time is within the rise, when both wheels still belong to their slots and the
    // merge can be called off without loss.
    Advance(0.5 * mergeTime);
    holder->SetEnabled(false);
    EXPECT_FALSE(holder->IsMerging());
    // Time passes while the holder is disabled, so a cancelled merge that was still running
    // somewhere would complete and be seen.
    FinishMerge();
    ExpectRack({1, 1, 1, 1});

    holder->SetEnabled(true);
    EXPECT_TRUE(m.possibleToMerge.Value()) << "the flag follows the rack again";
    m.mergeWheel.Invoke();
    // Past the rise, the merge is no longer cancelled by disabling. It has to run to its end, or
    // the rack would be left between the old pair and the new wheel.
    Advance(mergeTime + 0.1); // the pair has risen and joins
    ASSERT_TRUE(holder->IsMerging());
    holder->SetEnabled(false);
    FinishMerge();
    ExpectRack({0, 2, 1, 1});
    // The saved list is written as well although the holder is disabled by then; otherwise the
    // save would still describe the four old wheels.
    EXPECT_EQ(m.Levels(), (std::vector<int>{0, 2, 1, 1}));
}

TEST_F(WheelHolderTest, BadSavedLevelsAreReportedAndLeaveTheirSlotsFree) {
    // Two kinds of bad entry beside a good one: 7 is above the top level of 5, and -1 is below the
    // 0 that marks a free slot. The good wheel in slot 0 must still be built.
    BuildRack(5, {2, 7, 0, -1});
    Start();
    ExpectRack({2, 0, 0, 0});
    EXPECT_TRUE(log.Contains(engine::LogType::Error,
                             "WheelLevels[1] is 7, but the rack's wheels have levels 1 to 5"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "WheelLevels[3] is -1"));
}

TEST_F(WheelHolderTest, AShortLevelListIsReportedAndOnlyItsEntriesAreUsed) {
    BuildRack(5, {2, 0, 0});
    // Replaced after building, because BuildRack makes as many slots as the list has entries. This
    // leaves three slots with two entries.
    m.wheelLevels.SetValueWithoutNotify({2, 2});
    Start();
    ExpectRack({2, 2, 0});
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "WheelLevels holds 2 entries for 3 slots"));

    m.mergeWheel.Invoke();
    FinishMerge();
    // The third slot has no entry and stays free, while the two slots that do have one merge as
    // usual.
    ExpectRack({0, 3, 0});
    EXPECT_EQ(m.Levels(), (std::vector<int>{0, 3})) << "entries are overwritten, never added";
}

TEST_F(WheelHolderTest, NamesTheHandlesLeftUnwired) {
    engine::GameObject* object = engine::GameObject::Create("bare");
    object->SetActive(false);
    // Added while inactive, so the checks run at the activation below. None of the handles is
    // wired, and one pass must report all six by name rather than stop at the first.
    object->AddComponent<WheelHolder>();
    object->SetActive(true);
    for (const char* field : {"_wheelLevels", "_addWheel", "_mergeWheel", "_newWheelCount",
                              "_isPossibleToAdd", "_isPossibleToMerge"}) {
        EXPECT_TRUE(log.Contains(engine::LogType::Error, std::string("WheelHolder 'bare': ") + field +
                                                             " points at no data-model member."))
            << field;
    }
}

} // namespace
} // namespace wheels_test
