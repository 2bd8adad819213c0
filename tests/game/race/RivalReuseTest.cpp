// Reused rivals, on the game's own rival templates (content/templates): a rival that was overtaken and
// comes back from its manager (with its own wheels, or kept ones of other rivals, when it draws their
// templates) is, field by field and over its first frames, the rival a fresh clone is, effects included;
// and a seeded race summons the same rivals, numbers and wheels whether overtaken rivals are reused or
// destroyed, with a draw heard between the summon and the wheels' start pass kept in its place.
#include "RaceTestSupport.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Object.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/math/Random.h"
#include "engine/math/Vector2Int.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/WorldText.h"
#include "engine/scene/Template.h"
#include "game/race/Enemy.h"
#include "game/race/EnemyManager.h"
#include "game/wheels/EnemyWheelGenerator.h"
#include "game/wheels/Wheel.h"
#include "game/wheels/WheelPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace race_test {
namespace {

using Game::Scripts::Enemy;
using Game::Scripts::EnemyManager;
using Game::Scripts::EnemyWheelGenerator;
using Game::Scripts::Wheel;
using Game::Scripts::WheelPoint;

std::string Text(engine::Vector3 v) {
    return v.ToString(6);
}
std::string Text(engine::Quaternion q) {
    return std::to_string(q.x) + " " + std::to_string(q.y) + " " + std::to_string(q.z) + " " +
           std::to_string(q.w);
}
std::string Pose(const engine::Transform& t) {
    return Text(t.LocalPosition()) + " | " + Text(t.LocalRotation()) + " | " + Text(t.LocalScale());
}

// The object tree below a rival: names, activity and components, depth first.
void Tree(const engine::Transform& t, std::string& out) {
    out += t.GetGameObject()->Name() + (t.GetGameObject()->ActiveSelf() ? "" : "(off)") + "[";
    for (std::size_t i = 1; i < t.GetGameObject()->ComponentCount(); ++i) {
        out += t.GetGameObject()->GetComponentAt(i)->TypeName() + ",";
    }
    for (const engine::Transform* child : t.Children()) {
        Tree(*child, out);
    }
    out += "]";
}

const engine::Transform& Part(const Enemy& rival, const char* path) {
    const engine::Transform* part = rival.GetTransform()->Find(path);
    if (part == nullptr) {
        throw std::runtime_error(std::string("the rival has no ") + path);
    }
    return *part;
}

struct Row {
    const char* field;
    std::function<std::string(const Enemy&)> read;
};

// Everything a summon, an overtake and the race change on a rival.
const std::vector<Row>& Rows() {
    static const std::vector<Row> rows = {
        {"name", [](const Enemy& r) { return r.GetGameObject()->Name(); }},
        {"last among the manager's children",
         [](const Enemy& r) {
             const engine::Transform& t = *r.GetTransform();
             return std::to_string(t.SiblingIndex() + 1 == static_cast<int>(t.Parent()->ChildCount()));
         }},
        {"position and rotation",
         [](const Enemy& r) {
             return Text(r.GetTransform()->Position()) + Text(r.GetTransform()->Rotation());
         }},
        {"local scale", [](const Enemy& r) { return Text(r.GetTransform()->LocalScale()); }},
        {"body velocity",
         [](const Enemy& r) {
             const auto* body = r.GetGameObject()->GetComponent<engine::Rigidbody>();
             return Text(body->Velocity()) + " / " + Text(body->AngularVelocity());
         }},
        {"body kinematic",
         [](const Enemy& r) {
             return std::to_string(r.GetGameObject()->GetComponent<engine::Rigidbody>()->IsKinematic());
         }},
        {"WasContact", [](const Enemy& r) { return std::to_string(r.WasContact); }},
        {"Number", [](const Enemy& r) { return std::to_string(r.Number); }},
        {"number text",
         [](const Enemy& r) {
             return r.GetGameObject()->GetComponentInChildren<engine::WorldText>()->Text();
         }},
        {"hull pose (its float phases)", [](const Enemy& r) { return Pose(Part(r, "Hull")); }},
        {"animator state",
         [](const Enemy& r) {
             const auto* animator = r.GetGameObject()->GetComponentInChildren<engine::Animator>();
             return animator->CurrentStateName() + " " + std::to_string(animator->CurrentStateTime());
         }},
        {"animated pose",
         [](const Enemy& r) {
             return Pose(Part(r, "Hull/Body")) + Pose(Part(r, "Hull/Body/Stickman/ShoulderL")) +
                    Pose(Part(r, "Hull/Body/Stickman/ShoulderR"));
         }},
        {"colours",
         [](const Enemy& r) {
             std::string out;
             for (const char* part : {"Hull/Body/Keel", "Hull/Body/Stripe", "Hull/Body/Flag"}) {
                 out += Part(r, part)
                            .GetGameObject()
                            ->GetComponent<engine::MeshRenderer>()
                            ->SharedMaterial()
                            ->Name();
                 out += " ";
             }
             return out;
         }},
        {"wheel tier",
         [](const Enemy& r) {
             auto& generator = *r.GetGameObject()->GetComponent<EnemyWheelGenerator>();
             const auto range = FieldOf<engine::Vector2Int>(generator, "_minMaxLevel");
             return std::to_string(range.x) + "-" + std::to_string(range.y);
         }},
        {"emoji", [](const Enemy& r) { return std::to_string(Part(r, "EmojiPoint").ChildCount()); }},
        {"slots and wheels",
         [](const Enemy& r) {
             std::string out;
             for (const engine::Transform* slot : Part(r, "Rack").Children()) {
                 const auto* point = slot->GetGameObject()->GetComponent<WheelPoint>();
                 out += Pose(*slot) + (point->IsEnable ? " free" : " taken");
                 if (const Wheel* wheel = point->CurrentWheel.Get()) {
                     out += " level " + std::to_string(wheel->Level) + " " + Pose(*wheel->GetTransform()) +
                            (wheel->IsRotating() ? " spinning" : " landing");
                 }
                 // The landing and spin effects, under the wheel until it lands and under the slot after.
                 for (const auto* effect :
                      slot->GetGameObject()->GetComponentsInChildren<engine::ParticleSystem>()) {
                     out += " " + effect->GetGameObject()->Name() + " at " +
                            Text(effect->GetTransform()->Position()) +
                            (effect->IsPlaying() ? " playing " : " stopped ") +
                            std::to_string(effect->ParticleCount()) + " particles";
                 }
                 out += "; ";
             }
             return out;
         }},
        {"object tree",
         [](const Enemy& r) {
             std::string out;
             Tree(*r.GetTransform(), out);
             return out;
         }},
    };
    return rows;
}

std::vector<std::string> Snapshot(const Enemy& rival) {
    std::vector<std::string> values;
    for (const Row& row : Rows()) {
        values.push_back(row.read(rival));
    }
    return values;
}

class RivalReuseTest : public RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        engine::AssetDatabase::Current().SetRoot(QV_SOURCE_DIR "/content");
        spawn = engine::GameObject::Create("Spawn");
        spawn->GetTransform()->SetPosition({30.0f, 0.0f, 0.0f});
        // Nearer than 30 / 1.5 to the spawn point and to the first rival's place (x = 10): the rivals are
        // carried by the physics (they fall: there is no road), so they have a velocity.
        player = engine::GameObject::Create("Player");
        player->GetTransform()->SetPosition({20.0f, 0.0f, 0.0f});
    }

    static Enemy* Template(const char* path) {
        return engine::Templates::Load(path).Root()->GetComponent<Enemy>();
    }

    EnemyManager* MakeManager(const std::vector<const char*>& templates) {
        auto* manager = Make<EnemyManager>("Rivals");
        BindProperty(*manager, "_enemyCount", enemyCount);
        BindProperty(*manager, "_playerNumber", playerNumber);
        BindEvent(*manager, "_playerOvertakeEnemy", playerOvertakeEnemy);
        SetRef(*manager, "_playerTransform", player->GetTransform());
        SetRef(*manager, "_enemySpawnPoint", spawn->GetTransform());
        auto& list = FieldOf<std::vector<engine::Ref<Enemy>>>(*manager, "_enemys");
        for (const char* path : templates) {
            list.emplace_back(Template(path));
        }
        return manager;
    }

    // What the player does to the rival it touches, with the removal the game had before rivals were
    // reused (destroyed after _timeToDestroy) when `destroyed` is set.
    void Overtake(Enemy& rival, bool destroyed) {
        rival.WasContact = true;
        if (destroyed) {
            engine::Destroy(rival.GetGameObject(), rival.TimeToDestroy());
        } else {
            rival.Destroy();
        }
        rival.ChangeNumber(rival.Number + 1);
        rival.DoAnimation();
        rival.ShowParticle();
    }

    static Enemy* Leader(EnemyManager& manager) {
        for (Enemy* rival : manager.GetGameObject()->GetComponentsInChildren<Enemy>()) {
            if (!rival->WasContact) {
                return rival;
            }
        }
        return nullptr;
    }

    engine::GameObject* spawn = nullptr;
    engine::GameObject* player = nullptr;
};

struct ReuseCase {
    const char* name;
    const char* overtaken; // the template of the rival that is overtaken and parked
    const char* summoned;  // the template the next summon draws
    unsigned firstSeed;    // of the draws of the first rival (9: the wheels the next summon draws)
};

class RivalReuseCaseTest : public RivalReuseTest, public testing::WithParamInterface<ReuseCase> {};

TEST_P(RivalReuseCaseTest, AnOvertakenRivalComesBackAsAFreshCloneWould) {
    EnemyManager* manager = MakeManager({GetParam().overtaken});
    engine::Random::InitState(GetParam().firstSeed);
    Activate(manager);
    RunFrame();
    Enemy* first = Leader(*manager);
    std::size_t firstWheels = 0;
    for (const engine::Transform* slot : Part(*first, "Rack").Children()) {
        firstWheels += slot->GetGameObject()->GetComponent<WheelPoint>()->CurrentWheel ? 1 : 0;
    }
    ASSERT_NE(first, nullptr);
    const engine::Ref<Enemy> firstRef(first);
    // It races, falls and floats; then it is overtaken (animation, emoji) and left to its removal.
    Advance(1.0);
    Overtake(*first, false);
    // Something after it among the manager's children (an object of no behaviour, so that both rivals
    // below race in the same surroundings).
    engine::GameObject::Create("Next", manager->GetTransform());
    Advance(4.8);
    // It has fallen out of reach (kinematic); brought near again, it leaves falling, with a velocity.
    player->GetTransform()->SetPosition(first->GetTransform()->Position());
    Advance(0.3);
    player->GetTransform()->SetPosition({20.0f, 0.0f, 0.0f});
    ASSERT_TRUE(firstRef);
    ASSERT_FALSE(first->GetGameObject()->ActiveInHierarchy());
    ASSERT_EQ(manager->ParkedCount(), 1u);
    ASSERT_EQ(manager->KeptWheelCount(), firstWheels) << "the parked rival's wheels are kept";

    // The manager's next draw is the summoned template (the parked rival was of the overtaken one).
    FieldOf<std::vector<engine::Ref<Enemy>>>(*manager, "_enemys") = {Template(GetParam().summoned)};
    const auto summon = [&] {
        enemyCount.SetValue(4);
        engine::Random::InitState(9);
        Enemy* rival = manager->SummonEnemy(spawn->GetTransform()->Position());
        std::vector<std::vector<std::string>> frames;
        RunFrame();
        frames.push_back(Snapshot(*rival));
        Advance(0.6);
        frames.push_back(Snapshot(*rival));
        return std::make_pair(rival, frames);
    };
    const auto [reused, reusedFrames] = summon();
    // Every case draws wheels that can take kept ones (of their template or one of the same tree).
    EXPECT_LT(manager->KeptWheelCount(), firstWheels) << "kept wheels are taken back";
    ASSERT_EQ(reused, first) << "the parked rival is taken back";
    EXPECT_EQ(manager->ParkedCount(), 0u);
    if (std::string(GetParam().overtaken) == GetParam().summoned && GetParam().firstSeed == 9) {
        EXPECT_EQ(manager->KeptWheelCount(), 0u) << "the same draws take back every kept wheel";
    }
    engine::DestroyImmediate(reused->GetGameObject());
    // The fresh rival clones its wheels: the wheels still kept go.
    if (engine::Transform* kept = manager->GetTransform()->Find("Kept wheels")) {
        engine::DestroyImmediate(kept->GetGameObject());
    }
    ASSERT_EQ(manager->KeptWheelCount(), 0u);
    const auto [fresh, freshFrames] = summon();
    ASSERT_FALSE(firstRef);

    for (std::size_t frame = 0; frame < freshFrames.size(); ++frame) {
        for (std::size_t i = 0; i < Rows().size(); ++i) {
            EXPECT_EQ(reusedFrames[frame][i], freshFrames[frame][i])
                << Rows()[i].field << (frame == 0 ? ", first frame" : ", after 0.6 s");
        }
    }
    EXPECT_EQ(logCapture.Count(engine::LogType::Error) + logCapture.Count(engine::LogType::Exception), 0u)
        << testing::PrintToString(logCapture.Texts());
}

INSTANTIATE_TEST_SUITE_P(
    Templates, RivalReuseCaseTest,
    testing::Values(ReuseCase{"SameTemplate", "templates/RivalGreen3.template.json",
                              "templates/RivalGreen3.template.json", 5},
                    // The same draws: the rival comes back with its own wheels, reset.
                    ReuseCase{"SameTemplateAndWheels", "templates/RivalGreen3.template.json",
                              "templates/RivalGreen3.template.json", 9},
                    // Another colour and wheel tier on the same tree: the rival takes the drawn template's.
                    ReuseCase{"AnotherTemplate", "templates/RivalRed1.template.json",
                              "templates/RivalPurple5.template.json", 5}),
    [](const testing::TestParamInfo<ReuseCase>& info) { return std::string(info.param.name); });

TEST_F(RivalReuseTest, ASeededRaceSummonsTheSameRivalsWhetherRivalsAreReusedOrDestroyed) {
    const auto race = [&](bool destroyed) {
        std::vector<std::string> log;
        EnemyManager* manager =
            MakeManager({"templates/RivalRed1.template.json", "templates/RivalGreen3.template.json",
                         "templates/RivalPurple5.template.json"});
        playerNumber.SetValue(20);
        // A draw heard after the manager's summon and before the new rival's start pass (as the sounds
        // of an overtake draw theirs): the wheels must still be drawn after it.
        playerOvertakeEnemy.Invoked().Add(
            this, [&log] { log.push_back("heard " + std::to_string(engine::Random::Range(0, 1000))); });
        engine::Random::InitState(21);
        Activate(manager);
        RunFrames(2);
        std::vector<engine::Ref<Enemy>> seen;
        int reuses = 0;
        for (int step = 0; step < 12; ++step) {
            Enemy* leader = Leader(*manager);
            if (leader == nullptr) {
                ADD_FAILURE() << "no rival ahead at step " << step;
                break;
            }
            Overtake(*leader, destroyed);
            playerOvertakeEnemy.Invoke();
            RunFrame();
            Enemy* summoned = Leader(*manager);
            // A destroyed rival's reference reads empty, so only a rival that lived on can match.
            reuses += std::find(seen.begin(), seen.end(), engine::Ref<Enemy>(summoned)) != seen.end() ? 1 : 0;
            seen.emplace_back(summoned);
            const auto range = FieldOf<engine::Vector2Int>(
                *summoned->GetGameObject()->GetComponent<EnemyWheelGenerator>(), "_minMaxLevel");
            std::string entry = "rival " + std::to_string(summoned->Number) + " tier " +
                                std::to_string(range.x) + "-" + std::to_string(range.y) + " wheels";
            for (const engine::Transform* slot : summoned->GetTransform()->Find("Rack")->Children()) {
                const Wheel* wheel = slot->GetGameObject()->GetComponent<WheelPoint>()->CurrentWheel.Get();
                entry += " " + std::to_string(wheel != nullptr ? wheel->Level : 0);
            }
            log.push_back(entry);
            // Overtakes 2 to 3.5 s apart: rivals leave (after 5 s) while others race.
            Advance(step % 3 == 0 ? 3.5 : 2.0);
        }
        log.push_back("then " + std::to_string(engine::Random::Range(0, 1000)));
        playerOvertakeEnemy.Invoked().Clear();
        engine::DestroyImmediate(manager->GetGameObject());
        RunFrame();
        return std::make_pair(log, reuses);
    };
    const auto [before, noReuse] = race(true);
    const auto [pooled, reuses] = race(false);
    EXPECT_EQ(noReuse, 0);
    EXPECT_GT(reuses, 3) << "overtaken rivals come back";
    EXPECT_EQ(pooled, before);
    EXPECT_EQ(logCapture.Count(engine::LogType::Error) + logCapture.Count(engine::LogType::Exception), 0u)
        << testing::PrintToString(logCapture.Texts());
}

} // namespace
} // namespace race_test
