// Spreading the occupied slots along the path: the depths at b / (n + 1), free slots left alone, wheels
// put back on their slot's axis, the event subscription, a missing path, and a player's rack whose
// purchases drive the spread.
#include "WheelsTestSupport.h"

#include "game/wheels/WheelHolder.h"
#include "game/wheels/WheelPointSpotter.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace wheels_test {
namespace {

using Game::Scripts::WheelHolder;
using Game::Scripts::WheelPointSpotter;

// The path runs from z = 0 to z = 8, so the point at t has depth 8t.
constexpr float kPathLength = 8.0f;
constexpr float kUntouched = -3.0f;

class WheelPointSpotterTest : public engine::test::EngineTest {
protected:
    // A spotter over `count` slots that all start at depth kUntouched; listening to NewWheelCountEvent
    // when `listen`.
    void Build(int count, bool listen) {
        path = &MakeStraightPath(kPathLength);
        rack = engine::GameObject::Create("rack");
        rack->SetActive(false);
        slots = MakeSlots(rack->GetTransform(), count);
        for (WheelPoint* slot : slots) {
            engine::Vector3 position = slot->GetTransform()->Position();
            position.z = kUntouched;
            slot->GetTransform()->SetPosition(position);
        }
        spotter = rack->AddComponent<WheelPointSpotter>();
        AuthoredField<std::vector<engine::Ref<WheelPoint>>>(*spotter, "_wheelPoints") = Refs(slots);
        AuthoredField<engine::Ref<platform::bezier::BezierPath>>(*spotter, "_path") =
            engine::Ref<platform::bezier::BezierPath>(path);
        if (listen) {
            Wire<mvvm::Event<>>(*spotter, "_newWheelCount", m.newWheelCount);
        }
        EXPECT_FLOAT_EQ(AuthoredField<float>(*spotter, "_spottingSpeed"), 0.25f);
        rack->SetActive(true);
    }

    // Marks the slots whose entry is true occupied, with a wheel off the slot's axis in each.
    void Occupy(const std::vector<bool>& occupied) {
        parked = engine::GameObject::Create("parked");
        parked->SetActive(false);
        for (std::size_t i = 0; i < occupied.size(); ++i) {
            if (!occupied[i]) {
                continue;
            }
            Wheel& wheel = MakeWheelObject("wheel", parked->GetTransform());
            wheel.GetTransform()->SetParent(slots[i]->GetTransform(), false);
            wheel.GetTransform()->SetLocalPosition({0.4f, 1.5f, -0.7f});
            slots[i]->CurrentWheel = engine::Ref<Wheel>(&wheel);
            slots[i]->IsEnable = false;
        }
    }

    float Depth(std::size_t slot) const { return slots[slot]->GetTransform()->Position().z; }

    WheelModel m;
    platform::bezier::BezierPath* path = nullptr;
    engine::GameObject* rack = nullptr;
    engine::GameObject* parked = nullptr;
    std::vector<WheelPoint*> slots;
    WheelPointSpotter* spotter = nullptr;
    engine::LogCapture log;
};

struct SpreadCase {
    const char* name;
    std::vector<bool> occupied;
    // Depth of each slot after the spread, as a fraction of the path (none: left where it was).
    std::vector<std::optional<float>> at;
};

void PrintTo(const SpreadCase& c, std::ostream* os) {
    *os << c.name;
}

class WheelPointSpotterSpreadTest : public WheelPointSpotterTest,
                                    public ::testing::WithParamInterface<SpreadCase> {};

TEST_P(WheelPointSpotterSpreadTest, PlacesTheOccupiedSlotsEvenly) {
    const SpreadCase& c = GetParam();
    Build(static_cast<int>(c.occupied.size()), false);
    Occupy(c.occupied);

    spotter->Spotting();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (const Wheel* wheel = slots[i]->CurrentWheel.Get()) {
            const engine::Vector3 local = wheel->GetTransform()->LocalPosition();
            EXPECT_FLOAT_EQ(local.x, 0.0f);
            EXPECT_FLOAT_EQ(local.y, 1.5f) << "the wheel keeps its height";
            EXPECT_FLOAT_EQ(local.z, 0.0f);
        }
    }
    Advance(0.3);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const float expected = c.at[i] ? *c.at[i] * kPathLength : kUntouched;
        EXPECT_NEAR(Depth(i), expected, 1e-3f) << "slot " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Racks, WheelPointSpotterSpreadTest,
    ::testing::Values(
        SpreadCase{"ThreeOfFour", {true, false, true, true}, {0.25f, std::nullopt, 0.5f, 0.75f}},
        SpreadCase{"One", {false, true}, {std::nullopt, 0.5f}},
        SpreadCase{"AllFree", {false, false, false}, {std::nullopt, std::nullopt, std::nullopt}},
        SpreadCase{
            "Full", {true, true, true, true, true}, {1 / 6.0f, 2 / 6.0f, 3 / 6.0f, 4 / 6.0f, 5 / 6.0f}}),
    [](const ::testing::TestParamInfo<SpreadCase>& info) { return std::string(info.param.name); });

TEST_F(WheelPointSpotterTest, SpreadsOnTheEventOnlyWhileEnabled) {
    Build(2, true);
    Occupy({true, false});
    spotter->SetEnabled(false);
    m.newWheelCount.Invoke();
    Advance(0.3);
    EXPECT_FLOAT_EQ(Depth(0), kUntouched);

    spotter->SetEnabled(true);
    m.newWheelCount.Invoke();
    Advance(0.1);
    spotter->SetEnabled(false); // kills the move under way
    const float stopped = Depth(0);
    EXPECT_GT(stopped, kUntouched);
    EXPECT_LT(stopped, 0.5f * kPathLength);
    Advance(0.3);
    EXPECT_FLOAT_EQ(Depth(0), stopped);
    spotter->SetEnabled(true);
    EXPECT_EQ(m.newWheelCount.Invoked().Count(), 1u);
}

TEST_F(WheelPointSpotterTest, WorksWithoutTheEventAndReportsAMissingPath) {
    Build(1, false);
    EXPECT_EQ(m.newWheelCount.Invoked().Count(), 0u);
    Occupy({true});
    AuthoredField<engine::Ref<platform::bezier::BezierPath>>(*spotter, "_path").Reset();
    spotter->Spotting();
    Advance(0.3);
    EXPECT_FLOAT_EQ(Depth(0), kUntouched);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "WheelPointSpotter 'rack': _path is not set"));
}

// The whole road of a purchase: the rack places a wheel, says so, and the spotter spreads the rack.
TEST_F(WheelPointSpotterTest, FollowsThePlayersPurchases) {
    Build(4, true);
    const auto data = MakeWheelData({1.0f, 2.0f});
    const WheelFamily family(m, *data, 2);
    m.wheelLevels.SetValueWithoutNotify({0, 0, 0, 0});
    engine::GameObject* holderObject = engine::GameObject::Create("holder");
    holderObject->SetActive(false);
    auto* holder = holderObject->AddComponent<WheelHolder>();
    Wire<mvvm::CollectionProperty<std::int32_t>>(*holder, "_wheelLevels", m.wheelLevels);
    Wire<mvvm::Event<>>(*holder, "_addWheel", m.addWheel);
    Wire<mvvm::Event<>>(*holder, "_mergeWheel", m.mergeWheel);
    Wire<mvvm::Event<>>(*holder, "_newWheelCount", m.newWheelCount);
    Wire<mvvm::Property<bool>>(*holder, "_isPossibleToAdd", m.possibleToAdd);
    Wire<mvvm::Property<bool>>(*holder, "_isPossibleToMerge", m.possibleToMerge);
    AuthoredField<std::vector<engine::Ref<WheelPoint>>>(*holder, "_wheelPoints") = Refs(slots);
    AuthoredField<std::vector<engine::Ref<Wheel>>>(*holder, "_allWheels") = family.Refs();
    holder->GetGameObject()->SetActive(true);
    RunFrame();

    for (int i = 0; i < 3; ++i) {
        m.addWheel.Invoke();
    }
    Advance(0.3);
    EXPECT_NEAR(Depth(0), 0.25f * kPathLength, 1e-3f);
    EXPECT_NEAR(Depth(1), 0.5f * kPathLength, 1e-3f);
    EXPECT_NEAR(Depth(2), 0.75f * kPathLength, 1e-3f);
    EXPECT_FLOAT_EQ(Depth(3), kUntouched);
}

} // namespace
} // namespace wheels_test
