// The road stream: pieces added at the spawn point one length apart and trimmed to _maxRoadCount, the
// line speed held to 0 … _maxSpeed unless sped up, end-of-road contacts through real trigger volumes
// (two in one step), and a body resting on a piece carried along by the conveyor.
#include "../race/RaceTestSupport.h"

#include "engine/physics/PhysicsWorld.h"
#include "game/race/Player.h"
#include "game/road/EndRoadTrigger.h"
#include "game/road/IMovable.h"
#include "game/road/Road.h"
#include "game/road/RoadLine.h"
#include "game/road/RoadsManager.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace race_test {
namespace {

using Game::Scripts::EndRoadTrigger;
using Game::Scripts::Player;
using Game::Scripts::Road;
using Game::Scripts::RoadLine;
using Game::Scripts::RoadsManager;

// Used for the slab, for the scale that gives a piece its length, and through that for the spacing
// of the line. The first piece starts at x 0, the next at 20, then 40. Multiples of 20 are exact
// in a float, so the tests can compare starts with plain equality.
constexpr float kLength = 20.0f;

// The lines are active after SetUp but hold no piece; activating the manager puts the first one on
// each line. The manager is therefore left inactive, and a test sets speeds, the speed-up flag or
// the piece count before it calls Activate(manager).
class RoadStreamTest : public RaceTest {
protected:
    // The template has to exist before the lines, because MakeLine stores it in their _road. The
    // lines start 10 apart in z; with slabs 4 wide they cover z -2 to 2 and 8 to 12, so pieces of
    // one line never touch those of the other.
    void SetUp() override {
        RaceTest::SetUp();
        original = MakePiece();
        playerLine = MakeLine("PlayerLine", "PlayerRoad", playerSpeed, {0.0f, 0.0f, 0.0f});
        enemyLine = MakeLine("EnemyLine", "EnemyRoad", enemySpeed, {0.0f, 0.0f, 10.0f});
        manager = Make<RoadsManager>("Roads");
        BindEvent(*manager, "_playerEnterEndOfRoad", playerEnterEndOfRoad);
        SetRef(*manager, "_playerLine", playerLine);
        SetRef(*manager, "_enemyLine", enemyLine);
    }

    // A kinematic slab 20 long whose top is at y 0, starting at its origin and running along +x.
    Road* MakePiece() {
        auto* piece = Make<Road>("RoadTemplate");
        engine::GameObject* object = piece->GetGameObject();
        // The template stays active, so it is parked 100 below the lines, where its collider meets
        // nothing. Pieces take their place from the spawn point, not from here.
        object->GetTransform()->SetPosition({0.0f, -100.0f, 0.0f});
        auto* slab = object->AddComponent<engine::BoxCollider>();
        // With size 20 x 0.5 x 4, this centre makes the slab run from x 0 to 20 and from y -0.5 to
        // 0. A unit box resting on it therefore has its centre at y 0.5, the height the boat tests
        // expect.
        slab->SetCenter({kLength * 0.5f, -0.25f, 0.0f});
        slab->SetSize({kLength, 0.5f, 4.0f});
        slab->SetFriction(1.0f);
        SetRef(*piece, "_rigidbody", KinematicBody(object));
        engine::GameObject* length = engine::GameObject::Create("Road", object->GetTransform());
        // The x scale of this child is the length GetRoadScale works from; keep it equal to the
        // slab's length, or neighbouring slabs would overlap or leave gaps. Without the reference
        // set below, GetRoadScale throws.
        length->GetTransform()->SetLocalScale({kLength, 1.0f, 4.0f});
        SetRef(*piece, "_road", length->GetTransform());
        Activate(piece);
        return piece;
    }

    // The line object is called name, while lineName is what its pieces are called. The speed is
    // bound by reference, so a test can change it while the line runs; lineMaxSpeed and wasSpeedUp
    // are shared by both lines.
    RoadLine* MakeLine(const std::string& name, const std::string& lineName, DoubleProperty& speed,
                       engine::Vector3 start) {
        auto* line = Make<RoadLine>(name);
        // Created without a parent, not under the line: the tests read the line's ChildCount as
        // its number of pieces, and a spawn point among the children would add one.
        engine::GameObject* spawn = engine::GameObject::Create("Spawn");
        spawn->GetTransform()->SetPosition(start);
        FieldOf<std::string>(*line, "_lineName") = lineName;
        BindProperty(*line, "_wasSpeedUp", wasSpeedUp);
        BindProperty(*line, "_roadSpeed", speed);
        SetRef(*line, "_roadSpawnPoint", spawn->GetTransform());
        BindProperty(*line, "_maxSpeed", lineMaxSpeed);
        SetRef(*line, "_road", original);
        Activate(line);
        return line;
    }

    // Start x of each piece in the line's order, oldest first, so back() is the piece added last.
    static std::vector<float> StartsOf(const RoadLine* line) {
        std::vector<float> starts;
        for (const engine::Ref<Road>& piece : line->Roads()) {
            starts.push_back(piece->GetTransform()->Position().x);
        }
        return starts;
    }

    // The limit for both lines. Tests go over it with 35 and 40 to see the speed cut to 20.
    DoubleProperty& lineMaxSpeed = Add<DoubleProperty>("LineMaxSpeed", 20.0);
    Road* original = nullptr;
    RoadLine* playerLine = nullptr;
    RoadLine* enemyLine = nullptr;
    RoadsManager* manager = nullptr;
};

// No piece count is set in this test, so the five comes from RoadLine's own default.
TEST_F(RoadStreamTest, EachContactAddsAPieceToBothLinesAndTheOldestBeyondFiveGoes) {
    Activate(manager);
    ASSERT_EQ(playerLine->Roads().size(), 1u);
    ASSERT_EQ(enemyLine->Roads().size(), 1u);
    EXPECT_EQ(playerLine->Roads()[0]->GetGameObject()->Name(), "PlayerRoad");
    EXPECT_EQ(enemyLine->Roads()[0]->GetGameObject()->Name(), "EnemyRoad");
    EXPECT_EQ(playerLine->Roads()[0]->GetTransform()->Parent(), playerLine->GetTransform());
    EXPECT_TRUE(enemyLine->Roads()[0]->GetTransform()->Position().Equals({0.0f, 0.0f, 10.0f}));

    // Pieces in the order they were made, the first one included: created[0] started at x 0 and
    // created[1] at x 20. The identity checks below use these to tell a reused piece from a fresh
    // clone.
    std::vector<engine::Ref<Road>> created{playerLine->Roads()[0]};
    // Four contacts take the line from one piece to five, which fills it without removing any: 0 +
    // 4 * 20 = 80 for the last start.
    for (int contact = 1; contact <= 4; ++contact) {
        playerEnterEndOfRoad.Invoke();
        created.push_back(playerLine->Roads().back());
        RunFrame();
    }
    EXPECT_EQ(StartsOf(playerLine), (std::vector<float>{0.0f, 20.0f, 40.0f, 60.0f, 80.0f}));

    // The fifth contact finds the line full. The piece at 0 leaves the front and comes back at 80
    // + 20 = 100, so the size stays 5 and the new back is created[0] again.
    playerEnterEndOfRoad.Invoke();
    created.push_back(playerLine->Roads().back());
    RunFrame();
    EXPECT_EQ(playerLine->Roads().size(), 5u);
    EXPECT_EQ(enemyLine->Roads().size(), 5u);
    // The first piece made is the one removed from the start; a full line hands it on to the far end.
    EXPECT_EQ(playerLine->Roads().back(), created[0]);
    EXPECT_EQ(playerLine->Roads().front(), created[1]);
    EXPECT_EQ(StartsOf(playerLine), (std::vector<float>{20.0f, 40.0f, 60.0f, 80.0f, 100.0f}));

    playerEnterEndOfRoad.Invoke();
    RunFrame();
    EXPECT_EQ(playerLine->Roads().size(), 5u);
    EXPECT_EQ(playerLine->Roads().back(), created[1]);
    // Counts the objects under the line and not just its list, so a piece dropped from the list
    // but left in the scene would show here.
    EXPECT_EQ(playerLine->GetTransform()->ChildCount(), 5u);

    // Only while enabled.
    manager->SetEnabled(false);
    playerEnterEndOfRoad.Invoke();
    EXPECT_EQ(StartsOf(playerLine).back(), 120.0f);
    manager->SetEnabled(true);
    // One contact after enabling moves the end by one length, 120 to 140. A manager that had
    // subscribed a second time would have added two pieces and ended at 160.
    playerEnterEndOfRoad.Invoke();
    EXPECT_EQ(StartsOf(playerLine).back(), 140.0f);
}

// One row of the speed table. Without a speed-up the speed is held to 0 … 20, so 35 gives 20 and
// -5 gives 0; with one, neither end is cut, and 35 and -5 pass through unchanged.
struct SpeedCase {
    const char* name;
    double speed;
    bool speedUp;
    float expected;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// SpeedCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << c.name;
}

class LineSpeedTest : public RoadStreamTest, public testing::WithParamInterface<SpeedCase> {};

TEST_P(LineSpeedTest, PiecesRunAtTheLineSpeed) {
    const SpeedCase& c = GetParam();
    playerSpeed.SetValueWithoutNotify(c.speed);
    wasSpeedUp.SetValueWithoutNotify(c.speedUp);
    Activate(manager);
    EXPECT_FLOAT_EQ(playerLine->LineSpeed(), c.expected);
    RunFrames(2);
    const Road* piece = playerLine->Roads()[0].Get();
    engine::Rigidbody* body = piece->GetGameObject()->GetComponent<engine::Rigidbody>();
    // The body reports the belt's speed although the piece stays put. Both halves matter: the
    // velocity is what carries a resting body, and the position check below shows that the piece
    // does not travel with it.
    EXPECT_NEAR(body->Velocity().x, c.expected, 1e-3f);
    EXPECT_TRUE(piece->GetTransform()->Position().Equals({0.0f, 0.0f, 0.0f}))
        << "a conveyor never goes anywhere: " << piece->GetTransform()->Position().ToString(4);
}

// The lambda turns the name field into the test's suffix, so names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Speeds, LineSpeedTest,
                         testing::Values(SpeedCase{"WithinTheLimit", 12.0, false, 12.0f},
                                         SpeedCase{"AboveTheLimitIsCut", 35.0, false, 20.0f},
                                         SpeedCase{"NegativeStops", -5.0, false, 0.0f},
                                         SpeedCase{"SpedUpAboveTheLimit", 35.0, true, 35.0f},
                                         SpeedCase{"SpedUpNegative", -5.0, true, -5.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoadStreamTest, TwoEndOfRoadContactsInOneStepAddTwoPiecesEach) {
    Activate(manager);
    auto* player = Make<Player>("Player");
    BindProperty(*player, "_playerNumber", playerNumber);
    BindProperty(*player, "_wasSpeedUp", wasSpeedUp);
    // Player and rival wait at y 50, clear of the road and of the end volumes, until the test
    // moves them.
    Box(player->GetGameObject(), {0.0f, 50.0f, 0.0f}, engine::Vector3::One(), false);
    KinematicBody(player->GetGameObject());
    Activate(player);
    engine::GameObject* rival =
        Box(engine::GameObject::Create("Rival"), {0.0f, 50.0f, 5.0f}, engine::Vector3::One(), false);
    KinematicBody(rival);
    // Both volumes are 2 deep and 0.3 apart in z, covering -1 to 1 and -0.7 to 1.3. A box placed
    // at z 0 enters the two in the same step, and since they raise the same event, each line has
    // to grow twice.
    for (const float z : {0.0f, 0.3f}) {
        auto* end = Make<EndRoadTrigger>("End");
        Box(end->GetGameObject(), {200.0f, 0.0f, z}, {2.0f, 2.0f, 2.0f}, true);
        BindEvent(*end, "_playerEnterEndOfRoad", playerEnterEndOfRoad);
        Activate(end);
    }
    RunFrame();

    // The rival is the same kind of box and body as the player but has no Player component. It
    // goes to the very spot the player will use later, so a difference in result cannot come from
    // the place.
    rival->GetTransform()->SetPosition({200.0f, 0.0f, 0.0f});
    RunFrame();
    EXPECT_EQ(playerLine->Roads().size(), 1u) << "a rival reaching the end adds nothing";
    // Shows that the rival really touched a volume. Without this check, the unchanged road above
    // could also mean that no contact took place.
    EXPECT_GT(engine::PhysicsWorld::Current().TriggerContactCount(), 0u);

    player->GetTransform()->SetPosition({200.0f, 0.0f, 0.0f});
    RunFrame();
    // The first piece plus one for each of the two volumes: 0, 20, 40.
    EXPECT_EQ(StartsOf(playerLine), (std::vector<float>{0.0f, 20.0f, 40.0f}));
    EXPECT_EQ(StartsOf(enemyLine), (std::vector<float>{0.0f, 20.0f, 40.0f}));
    // The player stays inside both volumes for five more frames; a trigger that reported staying
    // as well as entering would keep adding pieces.
    RunFrames(5);
    EXPECT_EQ(playerLine->Roads().size(), 3u) << "a contact reports once";
}

TEST_F(RoadStreamTest, ThePlayersLineCarriesABodyRestingOnIt) {
    playerSpeed.SetValueWithoutNotify(5.0);
    Activate(manager);
    for (int i = 0; i < 4; ++i) {
        playerEnterEndOfRoad.Invoke(); // 100 units of road, so that the boat stays on it
    }
    engine::GameObject* boat =
        Box(engine::GameObject::Create("Boat"), {5.0f, 0.5f, 0.0f}, engine::Vector3::One(), false);
    boat->GetComponent<engine::BoxCollider>()->SetFriction(0.5f);
    // A plain Rigidbody, not a kinematic one as for the player and the rival, so that gravity and
    // the contact with the piece move it.
    boat->AddComponent<engine::Rigidbody>();
    // At 5 per second the boat covers at most 15 in 3 seconds, from x 5 to 20. The check for x
    // above 10 leaves room for the time it needs to get up to speed.
    Advance(3.0);
    const engine::Rigidbody* body = boat->GetComponent<engine::Rigidbody>();
    EXPECT_NEAR(body->Velocity().x, 5.0f, 0.15f);
    EXPECT_GT(boat->GetTransform()->Position().x, 10.0f);
    EXPECT_NEAR(boat->GetTransform()->Position().y, 0.5f, 0.06f) << "rests on the piece";
    EXPECT_TRUE(playerLine->Roads()[0]->GetTransform()->Position().Equals({0.0f, 0.0f, 0.0f}));

    // Over the limit while not sped up: the line runs at _maxSpeed.
    playerSpeed.SetValueWithoutNotify(40.0);
    // At most 80 more in 4 seconds at 20, so the boat is at x 100 at the furthest, where the fifth
    // piece ends. A longer run or a higher limit needs more road.
    Advance(4.0);
    EXPECT_NEAR(body->Velocity().x, 20.0f, 0.5f);
}

// A piece handed on from the start of a full line must behave as a new clone at the far end would: placed
// at the spawn point with the template's rotation, last among the line's children, its body there too (the
// conveyor's home), carrying what lands on it; a line whose template changed clones the new one.
TEST_F(RoadStreamTest, APieceHandedOnFromAFullLineStartsLikeANewOne) {
    playerSpeed.SetValueWithoutNotify(5.0);
    // With room for two, the next contact fills the line (0, 20) and each one after that hands a
    // piece on.
    playerLine->SetMaxRoadCount(2);
    Activate(manager);
    playerEnterEndOfRoad.Invoke();
    RunFrame();
    // Kept as Refs because the end of the test asks whether the piece still exists, which a raw
    // pointer could not answer.
    const engine::Ref<Road> first = playerLine->Roads().front();
    const engine::Ref<Road> second = playerLine->Roads().back();

    // Handed on twice, the second time after running as a conveyor at its first new place.
    for (int contact = 0; contact < 3; ++contact) {
        playerEnterEndOfRoad.Invoke();
        RunFrames(3);
    }
    EXPECT_EQ(playerLine->GetTransform()->ChildCount(), 2u) << "no piece made or destroyed";
    EXPECT_EQ(StartsOf(playerLine), (std::vector<float>{60.0f, 80.0f}));
    EXPECT_EQ(playerLine->Roads().front(), second);
    ASSERT_EQ(playerLine->Roads().back(), first);
    Road* piece = first.Get();
    EXPECT_EQ(piece->GetGameObject()->Name(), "PlayerRoad");
    EXPECT_EQ(piece->GetTransform()->Parent(), playerLine->GetTransform());
    EXPECT_EQ(piece->GetTransform()->SiblingIndex(), 1);
    EXPECT_TRUE(piece->GetTransform()->Position().Equals({80.0f, 0.0f, 0.0f}));
    auto* body = piece->GetGameObject()->GetComponent<engine::Rigidbody>();
    // Checked apart from the transform: a body left at the old place would have its collider
    // there, or would pull the piece back from its new one.
    EXPECT_TRUE(body->Position().Equals({80.0f, 0.0f, 0.0f})) << body->Position().ToString(3);

    // Placed on the piece that covers x 80 to 100. In 2 seconds at 5 the boat gets to 95 at most,
    // so it is still the handed-on piece that carries it.
    engine::GameObject* boat =
        Box(engine::GameObject::Create("Boat"), {85.0f, 0.5f, 0.0f}, engine::Vector3::One(), false);
    boat->GetComponent<engine::BoxCollider>()->SetFriction(0.5f);
    boat->AddComponent<engine::Rigidbody>();
    Advance(2.0);
    EXPECT_NEAR(boat->GetComponent<engine::Rigidbody>()->Velocity().x, 5.0f, 0.15f);
    EXPECT_NEAR(boat->GetTransform()->Position().y, 0.5f, 0.06f) << "rests on the handed-on piece";
    EXPECT_TRUE(piece->GetTransform()->Position().Equals({80.0f, 0.0f, 0.0f}));

    // Another template: the far end gets a clone of it, and the old pieces are not handed on.
    Road* other = MakePiece();
    SetRef(*playerLine, "_road", other);
    // Two contacts are needed to replace both old pieces: the first removes the one at 60 and adds
    // 100, the second removes the one at 80, which is first, and adds 120.
    playerEnterEndOfRoad.Invoke();
    RunFrame();
    playerEnterEndOfRoad.Invoke();
    RunFrame();
    ASSERT_EQ(playerLine->Roads().size(), 2u);
    EXPECT_FALSE(first) << "a piece of the old template is removed, not handed on";
    EXPECT_EQ(StartsOf(playerLine), (std::vector<float>{100.0f, 120.0f}));
}

TEST_F(RoadStreamTest, APieceWithoutLengthIsRefusedBeforeTheLineChanges) {
    // This _road is the piece's length transform, not the line's template of the same name. The
    // line still has its template, so the refusal comes from the missing length.
    FieldOf<engine::Ref<engine::Transform>>(*original, "_road") = {};
    EXPECT_THROW(original->GetRoadScale(), engine::InvalidOperationException);
    // Called directly, since the manager is not active here. The length has to be read before
    // anything is cloned or listed; otherwise the throw would leave a half-added piece behind,
    // which the two checks below would find.
    EXPECT_THROW(playerLine->GenerateNewRoads(), engine::InvalidOperationException);
    EXPECT_TRUE(playerLine->Roads().empty());
    EXPECT_EQ(playerLine->GetTransform()->ChildCount(), 0u);
}

// Needs no scene, so it uses no fixture. The text is compared whole, including the missing space
// after the colon and the newline.
TEST(MovableTest, TheDefaultMoveReportsTheSpeed) {
    Game::Scripts::IMovable movable;
    testing::internal::CaptureStdout();
    movable.Move(2.5f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Move with speed :2.5\n");
}

} // namespace
} // namespace race_test
