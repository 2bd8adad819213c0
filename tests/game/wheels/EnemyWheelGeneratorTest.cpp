// Rival racks: how many wheels are drawn (one to four, the bound drawn afresh before every wheel), which
// templates they come from, where they go, that they add no upgrades, a template range that does not fit
// the templates, and wheels given back to a pool and taken again.
#include "WheelsTestSupport.h"

#include "engine/core/Object.h"
#include "engine/math/Random.h"
#include "engine/math/Vector2Int.h"
#include "game/wheels/EnemyWheelGenerator.h"
#include "game/wheels/WheelPointSpotter.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace wheels_test {
namespace {

using Game::Scripts::EnemyWheelGenerator;
using Game::Scripts::RivalWheelPool;
using Game::Scripts::WheelPointSpotter;

// Builds a rival rack over five wheel templates and checks what the generator puts into its slots.
// Build wires an inactive rack, Start activates it and thereby causes the first draw, and further
// draws come from calling Generate directly, with Clear or ReturnWheels emptying the slots in
// between. PlacedWheels counts the result and at the same time checks the rack's basic rule:
// occupied slots form an unbroken run from the first one. The draws use the engine's global random
// state, so tests that depend on a particular sequence seed it first.
class EnemyWheelGeneratorTest : public engine::test::EngineTest {
protected:
    // A rival rack of `slotCount` slots over templates of levels 1 … 5; it starts with Start().
    void Build(int slotCount, engine::Vector2Int range, bool withSpotter) {
        // Five templates give the indices 0 to 4. The range is half-open, so {1, 3} picks indices
        // 1 and 2, which are levels 2 and 3, and {0, 5} covers every template.
        family = std::make_unique<WheelFamily>(m, *data, 5);
        rack = engine::GameObject::Create("rival");
        // Kept inactive so that the generator does not start before its slots, templates and range
        // are set.
        rack->SetActive(false);
        slots = MakeSlots(rack->GetTransform(), slotCount);
        generator = rack->AddComponent<EnemyWheelGenerator>();
        AuthoredField<std::vector<engine::Ref<WheelPoint>>>(*generator, "_wheelPoints") = Refs(slots);
        AuthoredField<std::vector<engine::Ref<Wheel>>>(*generator, "_allWheels") = family->Refs();
        AuthoredField<engine::Vector2Int>(*generator, "_minMaxLevel") = range;
        // The spotter is optional. Without it the wheels are still placed, and tests that just
        // count them do not need a path.
        if (withSpotter) {
            auto* spotter = rack->AddComponent<WheelPointSpotter>();
            AuthoredField<std::vector<engine::Ref<WheelPoint>>>(*spotter, "_wheelPoints") = Refs(slots);
            AuthoredField<engine::Ref<platform::bezier::BezierPath>>(*spotter, "_path") =
                engine::Ref<platform::bezier::BezierPath>(&MakeStraightPath(10.0f));
            AuthoredField<engine::Ref<WheelPointSpotter>>(*generator, "_wheelPointSpotter") =
                engine::Ref<WheelPointSpotter>(spotter);
        }
    }

    void Start() {
        // Activating and running one frame lets the generator do its own first draw, so a rack is
        // already decorated when this returns unless its range was refused.
        rack->SetActive(true);
        RunFrame();
    }

    // The wheels placed, checking that they fill the slots from the first one without gaps.
    int PlacedWheels() {
        int placed = 0;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const Wheel* wheel = slots[i]->CurrentWheel.Get();
            // A slot's free flag and its wheel reference must agree: a slot marked free with a
            // wheel in it, or the reverse, fails here.
            EXPECT_EQ(wheel == nullptr, slots[i]->IsEnable) << "slot " << i;
            if (wheel == nullptr) {
                continue;
            }
            // The index equals the number of wheels seen so far as long as there is no gap. With
            // wheels in slots 0 and 2, slot 2 would be compared with 1 and fail.
            EXPECT_EQ(static_cast<int>(i), placed) << "wheels fill the slots in order";
            EXPECT_EQ(wheel->GetTransform()->Parent(), slots[i]->GetTransform());
            ++placed;
        }
        return placed;
    }

    // Takes the wheels off again for the next draw.
    void Clear() {
        for (WheelPoint* slot : slots) {
            if (Wheel* wheel = slot->CurrentWheel.Get()) {
                // Destroyed at once rather than at the end of the frame, because the loops draw
                // again without running a frame in between.
                engine::DestroyImmediate(wheel->GetGameObject());
            }
            slot->CurrentWheel.Reset();
            // The flag has to be raised along with dropping the reference; otherwise the next
            // PlacedWheels would find an empty slot that still counts as taken.
            slot->IsEnable = true;
        }
    }

    WheelModel m;
    std::unique_ptr<WheelData> data = MakeWheelData({1.0f, 2.0f, 3.0f, 4.0f, 5.0f});
    // Declared after the model and the data it is built from, so it is destroyed before them.
    std::unique_ptr<WheelFamily> family;
    engine::GameObject* rack = nullptr;
    std::vector<WheelPoint*> slots;
    EnemyWheelGenerator* generator = nullptr;
    engine::LogCapture log;
};

TEST_F(EnemyWheelGeneratorTest, DrawsOneToFourWheelsWithAFreshBoundEachTime) {
    Build(6, {1, 3}, false);
    Start();
    // Removes the rack drawn by Start, so that the statistics below hold just the draws made after
    // the seed.
    Clear();
    engine::Random::InitState(20240611);
    constexpr int kRacks = 2000;
    // One counter for each possible result, 0 to 6 wheels on six slots, so that results outside
    // one to four are counted and can be rejected.
    std::array<int, 7> counts{};
    std::set<int> levels;
    for (int i = 0; i < kRacks; ++i) {
        generator->Generate();
        ++counts[static_cast<std::size_t>(PlacedWheels())];
        for (const WheelPoint* slot : slots) {
            if (const Wheel* wheel = slot->CurrentWheel.Get()) {
                levels.insert(wheel->Level);
            }
        }
        Clear();
        if (i % 100 == 0) {
            RunFrame(); // lets the tween runner drop the landings of the cleared wheels
        }
    }
    // The smallest bound is one, so no draw can leave the rack empty.
    EXPECT_EQ(counts[0], 0) << "the first wheel is always placed";
    EXPECT_EQ(counts[5] + counts[6], 0) << "never more than four";
    // 1/4, 3/8, 9/32, 3/32; a bound drawn once would give a quarter each.
    const std::array<double, 4> expected{0.25, 0.375, 0.28125, 0.09375};
    // A further wheel follows while the number placed is below a new bound from 1 to 4. After one
    // wheel that has chance 3/4, after two 1/2, after three 1/4. Exactly two is therefore 3/4 ×
    // 1/2 = 3/8, and four is 3/4 × 1/2 × 1/4 = 3/32. The tolerance of 0.03 is well below the 0.125
    // that separates 3/8 from a plain quarter.
    for (std::size_t n = 1; n <= 4; ++n) {
        EXPECT_NEAR(counts[n] / static_cast<double>(kRacks), expected[n - 1], 0.03) << n << " wheels";
    }
    EXPECT_EQ(levels, (std::set<int>{2, 3})) << "template indices 1 and 2 only";
}

TEST_F(EnemyWheelGeneratorTest, FillsNoMoreSlotsThanThereAre) {
    // Two slots are fewer than the largest bound of four, so many draws ask for more wheels than
    // fit. They must stop at two, and both possible counts must turn up.
    Build(2, {0, 1}, false);
    Start();
    Clear();
    engine::Random::InitState(5);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        generator->Generate();
        seen.insert(PlacedWheels());
        Clear();
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

TEST_F(EnemyWheelGeneratorTest, StartsWithASpreadRackOfLandedWheelsThatAddNothing) {
    Build(4, {0, 5}, true);
    // Non-zero starting values make an unwanted addition and an unwanted reset both visible. The
    // enemy speed is left at its initial zero.
    m.money.SetValueWithoutNotify(50);
    m.staticSpeed.SetValueWithoutNotify(3.0);
    m.playerSpeed.SetValueWithoutNotify(1.0);
    Start();
    const int placed = PlacedWheels();
    ASSERT_GE(placed, 1);
    EXPECT_EQ(m.money.Value(), 50);
    EXPECT_DOUBLE_EQ(m.staticSpeed.Value(), 3.0);
    EXPECT_DOUBLE_EQ(m.enemySpeed.Value(), 0.0);

    Advance(0.3);
    for (int i = 0; i < placed; ++i) {
        const Wheel& wheel = *slots[static_cast<std::size_t>(i)]->CurrentWheel;
        EXPECT_TRUE(wheel.IsRotating()) << "lands in 0.1 s";
        // The n wheels divide the path of length 10 into n + 1 equal parts: three wheels stand at
        // 2.5, 5 and 7.5.
        EXPECT_NEAR(slots[static_cast<std::size_t>(i)]->GetTransform()->Position().z,
                    10.0f * static_cast<float>(i + 1) / static_cast<float>(placed + 1), 1e-3f)
            << "spread by the spotter";
    }
}

TEST_F(EnemyWheelGeneratorTest, ATemplateRangeOutsideTheTemplatesIsReported) {
    // One range for each way to be wrong: a negative start, an end beyond the five templates, an
    // empty range, and a reversed one.
    for (const engine::Vector2Int range : {engine::Vector2Int{-1, 2}, engine::Vector2Int{0, 6},
                                           engine::Vector2Int{2, 2}, engine::Vector2Int{3, 1}}) {
        Build(4, range, false);
        // Cleared after building, so the message found below was logged by this range's start and
        // not by an earlier round.
        log.Clear();
        Start();
        EXPECT_EQ(PlacedWheels(), 0) << range.x << ", " << range.y;
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "_minMaxLevel (" + std::to_string(range.x) + ", " +
                                                             std::to_string(range.y) +
                                                             ") must pick template indices"))
            << range.x << ", " << range.y;
    }
}

TEST_F(EnemyWheelGeneratorTest, WheelsGivenBackToThePoolAreTakenAgainAndLandAsNew) {
    Build(4, {0, 5}, false);
    engine::GameObject* holder = engine::GameObject::Create("holder");
    const auto pool = std::make_shared<RivalWheelPool>(holder->GetTransform());
    // Set before the start, while the pool is still empty, so the first rack has to be made of
    // clones.
    generator->SetWheelPool(pool);
    m.playerSpeed.SetValueWithoutNotify(2.0);
    // The seed is set again before the second draw. Equal draws mean equal templates, which is
    // what lets every kept wheel be used again.
    engine::Random::InitState(3);
    Start();
    Advance(0.3);
    const int placed = PlacedWheels();
    std::vector<engine::Ref<Wheel>> wheels;
    // References to the spin effects are kept as well, because a landed wheel's effect hangs on
    // the slot, outside the wheel's own hierarchy, and could be lost when the wheel is given back.
    std::vector<engine::Ref<engine::ParticleSystem>> spins;
    for (int i = 0; i < placed; ++i) {
        Wheel* wheel = slots[static_cast<std::size_t>(i)]->CurrentWheel.Get();
        ASSERT_TRUE(wheel->IsRotating());
        wheels.emplace_back(wheel);
        spins.push_back(AuthoredField<engine::Ref<engine::ParticleSystem>>(*wheel, "_wheelParticle"));
        ASSERT_EQ(spins.back()->GetTransform()->Parent(), slots[static_cast<std::size_t>(i)]->GetTransform());
    }

    generator->ReturnWheels();
    // A frame passes so that a deferred destruction of a wheel or its effect would have taken
    // place before the references are checked.
    RunFrame();
    EXPECT_EQ(PlacedWheels(), 0) << "the slots are free again";
    EXPECT_EQ(pool->Count(), static_cast<std::size_t>(placed));
    for (int i = 0; i < placed; ++i) {
        const auto k = static_cast<std::size_t>(i);
        ASSERT_TRUE(wheels[k]);
        EXPECT_FALSE(wheels[k]->GetGameObject()->ActiveInHierarchy());
        ASSERT_TRUE(spins[k]) << "a kept wheel keeps its spin effect";
        // In the pool the effect is a child of its wheel again, so it travels with the wheel to
        // whichever slot comes next.
        EXPECT_EQ(spins[k]->GetTransform()->Parent(), wheels[k]->GetTransform());
    }

    // The same draws take the same templates: the kept wheels come back instead of clones.
    engine::Random::InitState(3);
    generator->Generate();
    ASSERT_EQ(PlacedWheels(), placed);
    // An empty pool together with the same number of wheels means that no clone was needed.
    EXPECT_EQ(pool->Count(), 0u);
    // Compared as a set of objects: the test asks that the same wheels return, not that each goes
    // back to its former slot.
    std::set<const Wheel*> taken;
    for (int i = 0; i < placed; ++i) {
        const Wheel* wheel = slots[static_cast<std::size_t>(i)]->CurrentWheel.Get();
        // A reused wheel must not carry over its spinning state; it starts to turn after its new
        // landing, like a fresh clone.
        EXPECT_FALSE(wheel->IsRotating()) << "lands again";
        taken.insert(wheel);
    }
    for (const engine::Ref<Wheel>& wheel : wheels) {
        EXPECT_EQ(taken.count(wheel.Get()), 1u) << "a kept wheel is placed again";
    }
    Advance(0.3);
    for (std::size_t k = 0; k < wheels.size(); ++k) {
        EXPECT_TRUE(wheels[k]->IsRotating());
        EXPECT_TRUE(wheels[k]->GetGameObject()->ActiveInHierarchy());
        ASSERT_TRUE(spins[k]);
        EXPECT_EQ(spins[k]->GetTransform()->Parent(), wheels[k]->GetTransform()->Parent())
            << "the spin effect moves to the slot again";
    }
    EXPECT_EQ(log.Count(engine::LogType::Error) + log.Count(engine::LogType::Exception), 0u);
}

} // namespace
} // namespace wheels_test
