// The game's authored data in content/: the game model with every member the game's components bind to,
// the level progress the level manager writes, the save system and its triggers, the ten-level world
// graph with its loop, the balance tables, and a headless start of the whole content folder.
#include "engine/app/Application.h"
#include "engine/app/Boot.h"
#include "engine/app/LogCapture.h"
#include "engine/app/PersistentData.h"
#include "engine/assets/AnimationCurve.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Component.h"
#include "framework/core/SubSystemsProjectSettings.h"
#include "framework/mvvm/CollectionProperty.h"
#include "framework/mvvm/DataModel.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "framework/mvvm/members/CollectionMembers.h"
#include "framework/mvvm/members/EventMembers.h"
#include "framework/mvvm/members/PropertyMembers.h"
#include "framework/pooling/PoolingProjectSettings.h"
#include "framework/saving/DataModelSave.h"
#include "framework/saving/SaveSystem.h"
#include "framework/scenes/LinearResolver.h"
#include "framework/scenes/SceneHandle.h"
#include "framework/scenes/WorldGraph.h"
#include "framework/scenes/WorldGraphManager.h"
#include "framework/scenes/WorldGraphProjectSettings.h"
#include "framework/tweening/TweeningProjectSettings.h"
#include "game/buttons/BalanceData.h"
#include "game/buttons/MainButtonsData.h"
#include "game/race/MVVMSummonReward.h"
#include "game/race/OvertakingRewardData.h"
#include "game/wheels/WheelData.h"
#include "support/ScratchFolder.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace Game::Scripts {
namespace {

namespace fs = std::filesystem;
namespace MVVM = quorvel::MVVM::Runtime;
namespace Saving = quorvel::Saving::Runtime;
namespace Scenes = quorvel::SceneManagement::Runtime;

// Loads the real content and holds it to the rules the game's code depends on. GameContentTest
// points the asset database at the content folder and fails a test if an error was logged; the
// fixtures for saving, levels and balance build on it and add their own loaders. Most tests
// compare assets with each other, such as curves with the model's first values, so that numbers
// can be tuned while their relations hold. The boot test at the end uses no fixture and runs the
// engine's own start, loop and shutdown. The paths below are relative to the content root, so they
// can be loaded only after it is set.
constexpr const char* kGameModel = "data/GameModel.asset.json";
constexpr const char* kLevelProgress = "data/LevelProgress.asset.json";

using quorvel::Testing::ScratchFolder;

// The asset database over the real content folder, with the log captured so that load-time complaints
// (a handle rejected for its member's type, a duplicate GUID) fail the test that caused them.
class GameContentTest : public engine::test::EngineTest {
protected:
    // The path is built from the source folder, so the tests read the same content whatever
    // directory they are started in.
    void SetUp() override { engine::Assets().SetRoot(QV_SOURCE_DIR "/content"); }
    // Only errors and exceptions fail a test here; warnings pass. The entries are read before the
    // base class tears down, so messages from that step are not judged. A test that provokes an
    // error on purpose would fail in this loop.
    void TearDown() override {
        for (const engine::LogEntry& entry : log.Entries()) {
            EXPECT_NE(entry.type, engine::LogType::Error) << entry.text;
            EXPECT_NE(entry.type, engine::LogType::Exception) << entry.text;
        }
        EngineTest::TearDown();
    }

    static MVVM::DataModel& Model(const char* path) { return engine::Assets().Load<MVVM::DataModel>(path); }
    // The template argument picks the concrete class needed to read or write a value; the default
    // gives the base class, enough for GUIDs, save flags and binding. Tests write through one call
    // and read through another, so they depend on repeated loads giving the same object.
    template <class M = MVVM::DataModelMember> static M* Member(const char* model, const char* name) {
        return engine::Assets().Load(model).FindSubAsset<M>(name);
    }

    engine::LogCapture log;
};

// ---- the models ----

// Whether the member fits the handle type the game's components declare for it.
template <class Handle> bool Fits(MVVM::DataModelMember& member) {
    // The handle is a temporary, so the question leaves no binding behind; only the answer of
    // SetMemberObject counts.
    return Handle().SetMemberObject(&member);
}

struct MemberCase {
    const char* name;
    // Holds one instance of Fits, so rows with different handle types can share a table.
    std::function<bool(MVVM::DataModelMember&)> fits;
    // The expected save flag: true for progress that must survive a restart, false for state a
    // race builds up again.
    bool saved;
};

TEST_F(GameContentTest, TheGameModelHasEveryGameStateMemberWithItsHandleTypeAndSaveFlag) {
    using MVVM::CollectionProperty;
    using MVVM::Event;
    using MVVM::Property;
    // Every member of the model needs a row, because the size of the table is compared with the
    // member count below.
    const std::vector<MemberCase> table = {
        {"Money", Fits<Property<std::int32_t>>, true},
        {"BaseMoneyPerSecond", Fits<Property<std::int32_t>>, false},
        {"IncomeBooster", Fits<Property<double>>, true},
        {"SpeedBooster", Fits<Property<double>>, true},
        {"MaxSpeedBooster", Fits<Property<double>>, false},
        {"PlayerStaticSpeed", Fits<Property<double>>, false},
        {"PlayerSpeed", Fits<Property<double>>, false},
        {"EnemySpeed", Fits<Property<double>>, false},
        {"WasSpeedUp", Fits<Property<bool>>, false},
        {"PlayerNumber", Fits<Property<std::int32_t>>, false},
        {"EnemyCount", Fits<Property<std::int32_t>>, false},
        {"EnemyMaxCount", Fits<Property<std::int32_t>>, false},
        {"LevelNumber", Fits<Property<std::int32_t>>, false},
        {"AddLevel", Fits<Property<std::int32_t>>, true},
        {"MergeLevel", Fits<Property<std::int32_t>>, true},
        {"IncomeLevel", Fits<Property<std::int32_t>>, true},
        {"SpeedLevel", Fits<Property<std::int32_t>>, true},
        {"IsPossibleToAdd", Fits<Property<bool>>, false},
        {"IsPossibleToMerge", Fits<Property<bool>>, false},
        {"WheelLevels", Fits<CollectionProperty<std::int32_t>>, true},
        {"AudioOn", Fits<Property<bool>>, true},
        {"TapTicOn", Fits<Property<bool>>, true},
        // The reward texts read the race camera through a component handle.
        {"MainCamera", Fits<Property<engine::Ref<engine::Component>>>, false},
        {"AddWheelEvent", Fits<Event<>>, false},
        {"MergeWheelEvent", Fits<Event<>>, false},
        {"NewWheelCountEvent", Fits<Event<>>, false},
        {"SpeedButtonEvent", Fits<Event<>>, false},
        {"IncomeButtonEvent", Fits<Event<>>, false},
        {"PlayerOvertakeEnemyEvent", Fits<Event<>>, false},
        {"SummonRewardEvent", Fits<Event<MVVMSummonReward>>, false},
        {"PlayerEnterEndOfRoadEvent", Fits<Event<>>, false},
        {"TutorialEvent", Fits<Event<bool>>, false},
        {"HideLastPanelsEvent", Fits<Event<>>, false},
        {"LevelEndEvent", Fits<Event<bool>>, false},
    };

    MVVM::DataModel& model = Model(kGameModel);
    // The loop finds only missing members. An extra one would pass every lookup, so the count has
    // to match too.
    ASSERT_EQ(model.MemberCount(), static_cast<int>(table.size())) << "a member is missing or extra";
    for (const MemberCase& c : table) {
        SCOPED_TRACE(c.name);
        MVVM::DataModelMember* member = model.FindSubAsset<MVVM::DataModelMember>(c.name);
        ASSERT_NE(member, nullptr);
        // Finding a sub-asset by name doesn't prove that the model counts it among its members, so
        // its back reference is compared as well.
        EXPECT_EQ(member->Model(), &model) << "listed in the model's members";
        EXPECT_TRUE(c.fits(*member));
        EXPECT_EQ(member->SaveState(), c.saved);
    }
    // The race state handles of one kind must not accept the neighbouring kind either.
    EXPECT_FALSE(Fits<Property<std::int32_t>>(*model.FindSubAsset<MVVM::DataModelMember>("WheelLevels")));
    // PlayerSpeed holds a double, and a float handle must be refused: handles don't convert
    // between number types.
    EXPECT_FALSE(Fits<Property<float>>(*model.FindSubAsset<MVVM::DataModelMember>("PlayerSpeed")));
    EXPECT_FALSE(Fits<Event<bool>>(*model.FindSubAsset<MVVM::DataModelMember>("AddWheelEvent")));
}

TEST_F(GameContentTest, SavedIdentifiersAreDistinctAcrossBothModels) {
    // One set takes the identifiers of both models and of their members, so a clash between a
    // model and a member of the other one is found too.
    std::set<std::string> guids;
    for (const char* path : {kGameModel, kLevelProgress}) {
        MVVM::DataModel& model = Model(path);
        // The second part of the insert result is false when the identifier is already in the set.
        EXPECT_TRUE(guids.insert(model.GUID()).second) << "model " << model.Name();
        for (MVVM::DataModelMember* member : model) {
            ASSERT_NE(member, nullptr) << "an empty entry in " << model.Name();
            EXPECT_TRUE(guids.insert(member->GUID()).second) << model.Name() << "/" << member->Name();
            MVVM::DataModelMember* found = nullptr;
            // The lookup must lead back to this very member, not just to some member. The &&
            // matters: found is compared only after the call has filled it.
            EXPECT_TRUE(model.TryGetMember(member->GUID(), found) && found == member) << member->Name();
        }
    }
}

TEST_F(GameContentTest, ANewPlayerStartsWithTheAuthoredFirstRunValues) {
    MVVM::DataModel& game = Model(kGameModel);
    MVVM::DataModel& progress = Model(kLevelProgress);
    // A player with progress, then a fresh install: no save file means the models' default state.
    Member<MVVM::Members::IntProperty>(kGameModel, "Money")->SetValue(5000);
    Member<MVVM::Members::DoubleProperty>(kGameModel, "SpeedBooster")->SetValue(1.8);
    Member<MVVM::IntCollectionProperty>(kGameModel, "WheelLevels")->SetValue({3, 3, 2, 1, 0, 0, 0, 0});
    Member<MVVM::Members::BoolProperty>(kGameModel, "AudioOn")->SetValue(false);
    Member<MVVM::Members::IntProperty>(kLevelProgress, "CompletedLevelsCount")->SetValue(7);
    // Both models need the reset, since CompletedLevelsCount lives in the progress model and the
    // rest in the game model.
    game.SetDefaultState();
    progress.SetDefaultState();

    EXPECT_EQ(Member<MVVM::Members::IntProperty>(kGameModel, "Money")->Value(), 30);
    EXPECT_EQ(Member<MVVM::Members::DoubleProperty>(kGameModel, "IncomeBooster")->Value(), 1.0);
    EXPECT_EQ(Member<MVVM::Members::DoubleProperty>(kGameModel, "SpeedBooster")->Value(), 1.0);
    for (const char* level : {"AddLevel", "MergeLevel", "IncomeLevel", "SpeedLevel"}) {
        EXPECT_EQ(Member<MVVM::Members::IntProperty>(kGameModel, level)->Value(), 0) << level;
    }
    EXPECT_EQ(Member<MVVM::IntCollectionProperty>(kGameModel, "WheelLevels")->Value(),
              std::vector<std::int32_t>(8, 0))
        << "one empty entry per slot of the rack";
    EXPECT_TRUE(Member<MVVM::Members::BoolProperty>(kGameModel, "AudioOn")->Value());
    EXPECT_TRUE(Member<MVVM::Members::BoolProperty>(kGameModel, "TapTicOn")->Value());
    EXPECT_EQ(Member<MVVM::Members::StringProperty>(kLevelProgress, "NextLevelGUID")->Value(), "")
        << "empty: the graph's entry level";
    EXPECT_EQ(Member<MVVM::Members::IntProperty>(kLevelProgress, "CompletedLevelsCount")->Value(), 1)
        << "the first level reads Level 01";

    // The race starts last of EnemyMaxCount, with a booster ceiling above the cruising speed.
    const auto max = Member<MVVM::Members::IntProperty>(kGameModel, "EnemyMaxCount")->Value();
    EXPECT_GT(max, 1);
    EXPECT_EQ(Member<MVVM::Members::IntProperty>(kGameModel, "PlayerNumber")->Value(), max);
    EXPECT_GT(Member<MVVM::Members::DoubleProperty>(kGameModel, "MaxSpeedBooster")->Value(), 1.0);
}

// ---- saving ----

class GameSaveTest : public GameContentTest {
protected:
    void SetUp() override {
        GameContentTest::SetUp();
        // Saves go to a scratch folder from here on. This has to happen before a test starts the
        // save system, or it would work on the real saved data.
        engine::PersistentData::SetOverride(data.Path());
        engine::Application::Reset();
    }
    void TearDown() override {
        // The base class tears down while the override still stands, so a write during that step
        // would also land in the scratch folder.
        GameContentTest::TearDown();
        engine::PersistentData::SetOverride({});
    }

    Saving::SaveSystem& System() {
        return engine::Assets().Load<Saving::SaveSystem>("settings/SaveSystem.asset.json");
    }
    // Saves are counted by the start of their log message, so a change of that wording brings
    // every count to zero. The count covers everything since the log capture was created, which is
    // why a test compares it with an earlier reading.
    std::size_t Saves() const {
        std::size_t count = 0;
        for (const engine::LogEntry& entry : log.Entries()) {
            count += entry.text.starts_with("SaveSystem: Next Saves is saved") ? 1 : 0;
        }
        return count;
    }

    ScratchFolder data;
};

TEST_F(GameSaveTest, OneFileHoldsBothModelsAndItIsWrittenOnQuitAndEveryTwoMinutes) {
    Saving::SaveSystem& system = System();
    // The size is asserted first because the next line takes the first element.
    ASSERT_EQ(system.Saves().size(), 1u);
    auto* save = dynamic_cast<Saving::DataModelSave*>(system.Saves()[0].Get());
    ASSERT_NE(save, nullptr);
    ASSERT_EQ(save->Models().size(), 2u);
    // The save must refer to the very objects the components use. The order is fixed as well: the
    // game model comes first.
    EXPECT_EQ(save->Models()[0].Get(), &Model(kGameModel));
    EXPECT_EQ(save->Models()[1].Get(), &Model(kLevelProgress));

    const Saving::AutosavingSettings& autosave = system.Autosaving();
    EXPECT_TRUE(autosave.autosaveInterval.enabled);
    // The interval is in seconds, so two minutes are 120.
    EXPECT_FLOAT_EQ(autosave.autosaveInterval.value, 120.0f);
    EXPECT_TRUE(autosave.onApplicationQuit);

    auto& subsystems = engine::Assets().Load<quorvel::Core::Runtime::SubSystemsProjectSettings>(
        "settings/SubSystems.asset.json");
    ASSERT_EQ(subsystems.Count(), 1u);
    EXPECT_EQ(subsystems.SubSystems()[0].Get(), &system) << "the save system starts with the framework";
}

TEST_F(GameSaveTest, PurchasesAndTheLevelEndSaveTheProgressAndAStartRestoresIt) {
    Saving::SaveSystem& system = System();
    system.Init();
    // Read after Init, so that a save made while starting would not be counted as the work of a
    // trigger.
    const std::size_t atStart = Saves();

    // Each trigger as the game raises it: purchases without payload, the level end with the result.
    struct Trigger {
        const char* event;
        std::function<void(MVVM::DataModelMember&)> raise;
    };
    // The lambda returns void, as ASSERT_TRUE requires. A failed binding leaves only the lambda,
    // and the missing save is then noticed by the caller.
    const auto plain = [](MVVM::DataModelMember& member) {
        MVVM::Event<> handle;
        ASSERT_TRUE(handle.SetMemberObject(&member));
        handle.Invoke();
    };
    const std::vector<Trigger> triggers = {
        {"AddWheelEvent", plain},
        {"MergeWheelEvent", plain},
        {"SpeedButtonEvent", plain},
        {"IncomeButtonEvent", plain},
        {"LevelEndEvent",
         [](MVVM::DataModelMember& member) {
             // The level end carries a bool, and a handle has to match the payload type, so the
             // plain lambda can't raise this event.
             MVVM::Event<bool> handle;
             ASSERT_TRUE(handle.SetMemberObject(&member));
             handle.Invoke(true);
         }},
        {"HideLastPanelsEvent", plain},
    };
    // The loop below can't see a trigger that is absent from this list, so the sizes have to agree
    // too. A new trigger in the asset needs a row here.
    EXPECT_EQ(system.SaveTriggers().size(), triggers.size());
    std::size_t expected = atStart;
    for (const Trigger& trigger : triggers) {
        trigger.raise(*Member(kGameModel, trigger.event));
        // The expected count rises by one for each event, so a trigger that saves twice fails just
        // as one that doesn't save.
        EXPECT_EQ(Saves(), ++expected) << trigger.event << " saves";
    }
    for (const char* silent : {"NewWheelCountEvent", "PlayerOvertakeEnemyEvent", "TutorialEvent"}) {
        plain(*Member(kGameModel, silent));
        EXPECT_EQ(Saves(), expected) << silent << " does not save";
    }

    // Progress and race state, saved, then changed as if the run went on without saving.
    auto* money = Member<MVVM::Members::IntProperty>(kGameModel, "Money");
    auto* wheels = Member<MVVM::IntCollectionProperty>(kGameModel, "WheelLevels");
    auto* next = Member<MVVM::Members::StringProperty>(kLevelProgress, "NextLevelGUID");
    auto* playerNumber = Member<MVVM::Members::IntProperty>(kGameModel, "PlayerNumber");
    money->SetValue(420);
    // The values differ by slot, with a wheel in the last one, so a load that shifts or shortens
    // the list is noticed.
    wheels->SetValue({2, 1, 0, 0, 0, 0, 0, 1});
    next->SetValue("saved-level");
    // Set to 3 before the save and to 7 after it. Were the member saved, loading would bring back
    // the 3.
    playerNumber->SetValue(3);
    system.SaveAll();
    EXPECT_TRUE(fs::is_regular_file(data.Path() / "saves" / "save" / "PROGRESS.save"));
    // Everything is overwritten before loading; otherwise the old values would still be in memory
    // and the checks would prove nothing.
    money->SetValue(0);
    wheels->SetValue(std::vector<std::int32_t>(8, 0));
    next->SetValue("");
    playerNumber->SetValue(7);

    system.LoadAll();
    EXPECT_EQ(money->Value(), 420);
    EXPECT_EQ(wheels->Value(), (std::vector<std::int32_t>{2, 1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(next->Value(), "saved-level");
    EXPECT_EQ(playerNumber->Value(), 7) << "the race position is not progress";
    system.Destory();
}

// ---- levels ----

class LevelContentTest : public GameContentTest {
protected:
    Scenes::WorldGraphProjectSettings& Settings() {
        return engine::Assets().Load<Scenes::WorldGraphProjectSettings>("settings/WorldGraph.asset.json");
    }
    Scenes::WorldGraphManager& Manager() {
        Scenes::WorldGraphProjectSettings& settings = Settings();
        // The size is tested first, so the first element is looked at only if it exists.
        if (settings.Managers().size() != 1 || settings.Managers()[0].Get() == nullptr) {
            // The function returns a reference, which rules out the ASSERT macros. GoogleTest
            // reports the exception as a failure of the running test.
            throw std::runtime_error("expected one level manager in the world-graph settings");
        }
        return *settings.Managers()[0].Get();
    }
};

TEST_F(LevelContentTest, TenLevelsFollowEachOtherAndTheLastLoopsBackToLevelThree) {
    EXPECT_TRUE(Settings().ExecuteInitSequence()) << "the game turns it off itself";
    EXPECT_TRUE(Settings().UseGraphs());
    Scenes::WorldGraph* graph = Manager().DefaultGraph();
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetAllSceneHandles().size(), 10u);

    // Making the resolver also checks that no two levels share a GUID.
    const std::vector<int> order = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 3, 4, 5, 6, 7, 8, 9, 10, 3};
    // The expected order has 19 steps and closes the loop twice: level 10 at step 9 leads to level
    // 3 at step 10, and again from step 17 to step 18. The second turn shows that the loop itself
    // is stable.
    std::vector<Scenes::SceneHandle*> played;
    for (Scenes::SceneHandle* handle : Scenes::LinearResolver::CollectScenes(*graph, true)) {
        played.push_back(handle);
        // A looping graph gives scenes without end, so this break is what stops the loop. If the
        // chain ends early, the size check after it fails.
        if (played.size() == order.size()) {
            break;
        }
    }
    ASSERT_EQ(played.size(), order.size()) << "the chain ended instead of looping";
    // The surroundings repeat every three levels, counted from the level number and not from the
    // step: level 1 is Day, level 3 is Night, and level 10 gives 9 % 3 = 0, so Day again. After
    // the jump back, level 3 therefore still has Night.
    const char* environments[] = {"Day", "Sunset", "Night"};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int level = order[i];
        char name[16];
        // File names have two digits: level 1 becomes "01" and level 10 stays "10".
        std::snprintf(name, sizeof name, "%02d", level);
        SCOPED_TRACE("step " + std::to_string(i) + ", level " + name);
        ASSERT_NE(played[i], nullptr);
        EXPECT_EQ(played[i]->Path(), std::string("levels/Level") + name + ".scene.json");
        EXPECT_TRUE(played[i]->HasReference());
        ASSERT_NE(played[i]->Environment(), nullptr);
        EXPECT_EQ(played[i]->Environment()->Path(),
                  std::string("levels/Environment") + environments[(level - 1) % 3] + ".scene.json");
    }
}

TEST_F(LevelContentTest, ASavedLevelIdentifierResumesThatLevelAndNoneStartsAtLevelOne) {
    Scenes::WorldGraph* graph = Manager().DefaultGraph();
    ASSERT_NE(graph, nullptr);
    Scenes::LinearResolver resolver(*graph);
    const std::vector<Scenes::SceneHandle*> handles = graph->GetAllSceneHandles();
    // Without this, an empty list would let the loop below pass without checking anything.
    ASSERT_EQ(handles.size(), 10u);

    const auto fresh = resolver.ResolveGUID("");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh.ConnectedHandle()->Path(), "levels/Level01.scene.json");
    for (Scenes::SceneHandle* handle : handles) {
        // Each identifier must lead back to the same handle object, so a level can't resume as
        // another one.
        const auto resumed = resolver.ResolveGUID(handle->GUID());
        ASSERT_TRUE(resumed) << handle->Name();
        EXPECT_EQ(resumed.ConnectedHandle(), handle);
    }
}

TEST_F(LevelContentTest, TheManagersProgressGoesIntoSavedMembersAndTheLevelNumberIntoTheGameModel) {
    Scenes::WorldGraphManager& manager = Manager();
    EXPECT_TRUE(manager.LoadFromSave());
    // This is a local copy, and the table below refers to its fields, so it must live as long as
    // the table does.
    Scenes::WorldGraphManager::References references = manager.Data();

    struct Binding {
        const char* reference;
        // A reference to the common interface lets providers of a string and of numbers share one
        // table.
        MVVM::IValueProvider& provider;
        const char* model;
        const char* member;
        bool saved;
    };
    for (const Binding& b : std::vector<Binding>{
             {"NextLevelGUID", references.NextLevelGUID, kLevelProgress, "NextLevelGUID", true},
             {"CompletedLevelsCount", references.CompletedLevelsCount, kLevelProgress, "CompletedLevelsCount",
              true},
             {"CurrentLevelNumber", references.CurrentLevelNumber, kGameModel, "LevelNumber", false}}) {
        SCOPED_TRACE(b.reference);
        EXPECT_TRUE(b.provider.InPropertyMode());
        MVVM::DataModelMember* member = Member(b.model, b.member);
        ASSERT_NE(member, nullptr);
        // Comparing the member itself rules out a binding to a member of the same name in the
        // other model.
        EXPECT_EQ(b.provider.PropertyHandle().Member(), member);
        EXPECT_EQ(member->SaveState(), b.saved);
    }

    // What the manager does when a level has loaded: the screens then read LevelNumber.
    references.CurrentLevelNumber.SetValue(references.CompletedLevelsCount.Value());
    EXPECT_EQ(Member<MVVM::Members::IntProperty>(kGameModel, "LevelNumber")->Value(), 1);
}

// ---- balance ----

class BalanceContentTest : public GameContentTest {
protected:
    static MainButtonsData& Buttons() {
        return engine::Assets().Load<MainButtonsData>("data/MainButtonsData.asset.json");
    }
    // The value is cut toward zero, as a button does with its price: 99.9 counts as 99. The checks
    // thus compare the whole amounts a player would see.
    static std::int32_t At(const engine::AnimationCurve& curve, int x) {
        return static_cast<std::int32_t>(curve.Evaluate(static_cast<float>(x)));
    }
};

TEST_F(BalanceContentTest, PricesArePositiveAndNeverFallUpToTheirCap) {
    MainButtonsData& data = Buttons();
    struct Price {
        const char* name;
        // Refers to the curve inside the loaded asset, so the checks evaluate the authored curve
        // and not a copy.
        const engine::AnimationCurve& curve;
        std::int32_t cap;
    };
    for (const Price& p : {Price{"AddPrice", data.AddPrice, data.AddPriceMaxLevel},
                           Price{"MergePrice", data.MergePrice, data.MergePriceMaxLevel},
                           Price{"IncomePrice", data.IncomePrice, data.IncomeMaxLevel},
                           Price{"SpeedPrice", data.SpeedPrice, data.SpeedMaxLevel}}) {
        SCOPED_TRACE(p.name);
        ASSERT_GE(p.cap, 10) << "a cap this low would freeze the price almost at once";
        EXPECT_GT(At(p.curve, 0), 0) << "a price of 0 or less gives upgrades away (or pays for them)";
        // Starts at 1 because each level is compared with the one before. Equal neighbours are
        // allowed; only a fall fails.
        for (int level = 1; level <= p.cap; ++level) {
            EXPECT_GE(At(p.curve, level), At(p.curve, level - 1)) << "level " << level;
        }
        // For example, a first price of 20 would need more than 200 at the cap.
        EXPECT_GT(At(p.curve, p.cap), 10 * At(p.curve, 0)) << "prices have to keep up with the income";
    }
    // A new player can buy a wheel at once with the starting money.
    EXPECT_LE(At(data.AddPrice, 0), Member<MVVM::Members::IntProperty>(kGameModel, "Money")->Value());
}

TEST_F(BalanceContentTest, BoostersStartAtTheFirstRunValueAndRiseSlowly) {
    MainButtonsData& data = Buttons();
    struct Booster {
        const char* name;
        const engine::AnimationCurve& curve;
        std::int32_t cap;
        // The name of the game-model member whose first value must equal the curve at level 0. If
        // they differed, the first purchase would make a jump unrelated to its level.
        const char* member;
    };
    for (const Booster& b :
         {Booster{"IncomeBooster", data.IncomeBooster, data.IncomeMaxLevel, "IncomeBooster"},
          Booster{"SpeedBooster", data.SpeedBooster, data.SpeedMaxLevel, "SpeedBooster"}}) {
        SCOPED_TRACE(b.name);
        // The curve at the new level is written after each purchase: level 0 is what a new player has.
        EXPECT_FLOAT_EQ(
            b.curve.Evaluate(0),
            static_cast<float>(Member<MVVM::Members::DoubleProperty>(kGameModel, b.member)->Value()));
        // Strictly greater here, while later steps may be flat: a player must notice the first
        // purchase.
        EXPECT_GT(b.curve.Evaluate(1), b.curve.Evaluate(0)) << "the first purchase shows";
        for (int level = 1; level <= b.cap; ++level) {
            const float step =
                b.curve.Evaluate(static_cast<float>(level)) - b.curve.Evaluate(static_cast<float>(level - 1));
            EXPECT_GE(step, 0.0f) << "level " << level;
            // The limit applies to each level, so over 20 levels a booster could gain at most 3.0.
            EXPECT_LE(step, 0.15f) << "level " << level;
        }
    }
}

TEST_F(BalanceContentTest, WheelsAddWholeNumbersAndAMergeNeverLowersTheIncome) {
    auto& wheel = engine::Assets().Load<WheelData>("data/WheelData.asset.json");
    // Starts at 1 because level 0 stands for an empty slot in WheelLevels.
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        const float speed = wheel.SpeedUp.Evaluate(static_cast<float>(level));
        // With 3.5, adding would give 3 and taking back would remove 4, so the income would shrink
        // by 1 each time.
        const float money = wheel.MoneyPerSecondUp.Evaluate(static_cast<float>(level));
        // Money is added rounded down and taken back rounded to even: only whole values come out even.
        EXPECT_EQ(money, std::floor(money));
        EXPECT_EQ(speed, std::floor(speed));
        EXPECT_GE(speed, 1.0f);
        if (level > 1) {
            // A merge turns two wheels of one level into a single wheel of the next. If a level 1
            // wheel earns 3, a level 2 wheel must earn at least 6.
            EXPECT_GE(money, 2 * wheel.MoneyPerSecondUp.Evaluate(static_cast<float>(level - 1)))
                << "the merged wheel earns less than the pair it replaced";
            // Speed is compared with one wheel of the level before and not with the pair, so a
            // merge may lower the total speed.
            EXPECT_GE(speed, wheel.SpeedUp.Evaluate(static_cast<float>(level - 1)));
        }
    }
}

TEST_F(BalanceContentTest, RivalsCruiseFasterThanThePlayerButTappingCatchesThem) {
    auto& balance = engine::Assets().Load<BalanceData>("data/BalanceData.asset.json");
    const double ceiling = Member<MVVM::Members::DoubleProperty>(kGameModel, "MaxSpeedBooster")->Value();
    EXPECT_GT(balance.StartPlayerSpeed, 0.0) << "the income per second divides by it";
    EXPECT_GT(balance.StartEnemySpeed, balance.StartPlayerSpeed);
    // The boosted player must beat a rival by a clear margin. With a player speed of 10 and a
    // rival speed of 12, the right side is 18, so the ceiling would have to be above 1.8.
    EXPECT_GT(balance.StartPlayerSpeed * ceiling, balance.StartEnemySpeed * 1.5);
    EXPECT_GT(balance.StartMoneyPerSecond, 0);

    // Overtakes pay something at every position of the race, more the closer to first place.
    auto& rewards = engine::Assets().Load<OvertakingRewardData>("data/OvertakingRewardData.asset.json");
    // The range is taken from the model, so raising EnemyMaxCount also asks for rewards at the new
    // positions.
    const auto positions = Member<MVVM::Members::IntProperty>(kGameModel, "EnemyMaxCount")->Value();
    for (int position = 1; position <= positions; ++position) {
        // The reward is cut to a whole number first, so 0.9 counts as 0 and fails.
        EXPECT_GT(At(rewards.OvertakingReward, position), 0) << "position " << position;
        if (position > 1) {
            // A higher position number is further from first place, so the reward may stay level
            // or fall as the number grows.
            EXPECT_LE(At(rewards.OvertakingReward, position), At(rewards.OvertakingReward, position - 1))
                << "position " << position;
        }
    }
}

// ---- the whole content folder ----

TEST(GameContentBoot, TheContentStartsHeadlessWithItsSettingsAndSavesOnQuit) {
    // Declared outside the inner block, so the folder is still there when the save file is looked
    // for after the engine has gone.
    ScratchFolder data;
    engine::BootOptions options;
    options.contentRoot = QV_SOURCE_DIR "/content";
    options.dataDir = data.Path();
    options.logFile = false;
    // The frame limit lets RunLoop return by itself, since nothing in the test asks the
    // application to quit.
    options.maxFrames = 5;
    {
        // Created before the engine, so messages from loading and starting are caught, and
        // destroyed after it.
        engine::LogCapture log;
        engine::Boot boot(options);
        ASSERT_NO_THROW(boot.Start()) << boot.Report().error;
        // The settings are asked for while the engine runs, after Start has loaded them and before
        // Shutdown.
        EXPECT_NE(quorvel::Core::Runtime::SubSystemsProjectSettings::Get(), nullptr);
        EXPECT_NE(quorvel::Tweening::Runtime::TweeningProjectSettings::Get(), nullptr);
        EXPECT_NE(quorvel::Pooling::Runtime::PoolingProjectSettings::Get(), nullptr);
        ASSERT_NE(Scenes::WorldGraphProjectSettings::Get(), nullptr);
        boot.RunLoop();
        boot.Shutdown();
        EXPECT_EQ(boot.Report().exitCode, 0) << boot.Report().error;
        EXPECT_TRUE(boot.Report().error.empty()) << boot.Report().error;
        // The same rule as in GameContentTest, repeated because this test has no fixture. It comes
        // after Shutdown, so errors while quitting count too.
        for (const engine::LogEntry& entry : log.Entries()) {
            EXPECT_NE(entry.type, engine::LogType::Error) << entry.text;
            EXPECT_NE(entry.type, engine::LogType::Exception) << entry.text;
        }
    }
    EXPECT_TRUE(fs::is_regular_file(data.Path() / "saves" / "save" / "PROGRESS.save")) << "saved on quit";
}

} // namespace
} // namespace Game::Scripts
