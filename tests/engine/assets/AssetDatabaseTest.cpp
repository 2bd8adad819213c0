// The asset database over the fixture content: loading every kind of field, shared objects, cycles,
// hooks, GUID lookup, preloading, writing back, and the bad-file table.
#include "AssetTestTypes.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/time/Host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace AssetTests;
using engine::AssetDatabase;
using engine::ContentError;

namespace {

class AssetDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These counters are static and survive from one test to the next, while the database is
        // new for each test.
        Settings::enables = 0;
        Settings::disables = 0;
    }
    AssetDatabase db{FixtureRoot()};
};

TEST_F(AssetDatabaseTest, LoadsEveryKindOfField) {
    Balance& b = db.Load<Balance>("data/Balance.asset.json");
    EXPECT_EQ(b.Name(), "Balance");
    EXPECT_EQ(b.Guid(), "aa37d945-4f55-4ef0-8888-5a7caea6ca4c");
    EXPECT_EQ(b.AssetPath(), "data/Balance.asset.json");
    EXPECT_TRUE(b._enabled);
    EXPECT_EQ(b._small, -12);
    // The numbers are large enough to expose a read that is too narrow: 65000 is above the signed
    // 16-bit maximum of 32767, and 9000000000 is above the unsigned 32-bit maximum of 4294967295.
    EXPECT_EQ(b._wide, 65000);
    EXPECT_EQ(b._big, 9000000000LL);
    EXPECT_DOUBLE_EQ(b._booster, 1.25);
    EXPECT_EQ(b._title, "Wheel \"Race\"");
    EXPECT_EQ(b._shape, Shape::Star);
    ASSERT_EQ(b._tiers.size(), 2u);
    EXPECT_EQ(b._tiers[0].level, 1);
    EXPECT_FLOAT_EQ(b._tiers[0].price, 10.5f);
    EXPECT_EQ(b._tiers[0].bonuses, (std::vector<int>{1, 2}));
    EXPECT_TRUE(b._tiers[1].bonuses.empty());
    EXPECT_EQ(b._fixed[2], 6);

    ASSERT_EQ(b._modules.size(), 3u);
    // Each list element names its own type in the file, so the casts check that the right class
    // was built behind the base pointer.
    auto* move = dynamic_cast<MoveModule*>(b._modules[0].get());
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(move->_weight, 0.5f);
    EXPECT_TRUE(move->_offset.Equals({1, 2, 3}));
    auto* tint = dynamic_cast<TintModule*>(b._modules[1].get());
    ASSERT_NE(tint, nullptr);
    EXPECT_FLOAT_EQ(tint->_weight, 1.0f) << "a field the file leaves out keeps its default";
    EXPECT_FLOAT_EQ(tint->_color.r, 1.0f);
    // The alpha is one byte out of 255, so 128 becomes about 0.50196 and not exactly one half.
    EXPECT_NEAR(tint->_color.a, 128.0f / 255.0f, 1e-6);
    // A null element keeps its place in the list, which is why the size is 3 with two real
    // modules.
    EXPECT_EQ(b._modules[2], nullptr);
}

TEST_F(AssetDatabaseTest, EveryReferenceGetsTheSameObjects) {
    // Balance is loaded first and already brings in the model it refers to, so the next load must
    // return that same object and not a second one.
    Balance& b = db.Load<Balance>("data/Balance.asset.json");
    TestModel& model = db.Load<TestModel>("data/Model.asset.json");
    EXPECT_EQ(&db.Load("data/Balance.asset.json"), &b) << "cached";
    EXPECT_EQ(db.Find("./data//Model.asset.json"), &model) << "paths are normalised";

    // The name comes from inside the file and differs from the file name, which is Model.
    EXPECT_EQ(model.Name(), "GameModel");
    ASSERT_EQ(model._members.size(), 2u);
    IntMember* money = model.FindSubAsset<IntMember>("Money");
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(model._members[0].Get(), money);
    EXPECT_EQ(money->MainAsset(), &model);
    // The sub-asset points back at the asset that contains it, so the main object has to exist
    // before the references of its sub-assets are resolved.
    EXPECT_EQ(money->_model.Get(), &model) << "a reference to the file's own main asset";
    EXPECT_EQ(money->_value, 10);
    EXPECT_EQ(money->Guid(), "541e9727-bfa2-443c-8d1d-437c973c3107");
    EXPECT_EQ(model.FindSubAsset("Speed")->Guid(), "") << "sub-assets need no GUID";

    EXPECT_EQ(b._model.Get(), &model);
    EXPECT_EQ(b._money.Get(), money);
    EXPECT_EQ(static_cast<MoveModule*>(b._modules[0].get())->_target.Get(), model.FindSubAsset("Speed"));
    EXPECT_EQ(&db.LoadSubAsset("data/Model.asset.json", "Money"), money);
    // The Load functions return references and so report a missing sub-asset or a wrong type by
    // throwing, even though the file itself is present and already loaded.
    EXPECT_THROW(db.LoadSubAsset("data/Model.asset.json", "Gems"), ContentError);
    EXPECT_THROW(db.Load<Settings>("data/Model.asset.json"), ContentError);
}

TEST_F(AssetDatabaseTest, HandlesAreCheckedOnceAfterReferencesAndBeforeTheAssetsHook) {
    Balance& b = db.Load<Balance>("data/Balance.asset.json");
    // Exactly one check per handle, although Balance and its partner refer to each other and are
    // loaded together.
    EXPECT_EQ(b._handle.checks, 1);
    EXPECT_NE(b._handle._member.Get(), nullptr);
    EXPECT_EQ(b._wrongHandle.checks, 1);
    EXPECT_EQ(b._wrongHandle._member.Get(), nullptr) << "the check cleared a handle to a float member";
    EXPECT_EQ(b.afterLoads, 1);
    // The hook stored the handle's check count at the moment it ran. A value of 1 proves that the
    // check came first; the reverse order would have stored 0.
    EXPECT_EQ(b.handleChecksAtAfterLoad, 1);
}

TEST_F(AssetDatabaseTest, ReferenceCyclesResolveToTheSameObjects) {
    Balance& b = db.Load<Balance>("data/Balance.asset.json");
    // Balance refers to Partner and Partner back to Balance. This can end only if an object is
    // findable before its own references are complete; otherwise each load would start the other
    // again.
    auto* partner = dynamic_cast<Balance*>(b._partner.Get());
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner->_title, "partner");
    EXPECT_EQ(partner->_partner.Get(), &b);
    EXPECT_EQ(partner->afterLoads, 1);
    // Balance, Partner and Model. Sub-assets such as Money are not counted on their own.
    EXPECT_EQ(db.Loaded().size(), 3u);
}

TEST_F(AssetDatabaseTest, AuthoredCallsReachTheirTargets) {
    Balance& b = db.Load<Balance>("data/Balance.asset.json");
    // The first call adds its authored 3 to the starting 10, giving 13. The second passes on the
    // argument of the event, giving 13 + 4 = 17.
    b._onBuy.Invoke();
    EXPECT_EQ(b._money->_value, 13);
    b._onGain.Invoke(4);
    EXPECT_EQ(b._money->_value, 17) << "the dynamic call got the event's argument";
}

TEST_F(AssetDatabaseTest, FindsAssetsByGuidLoadingTheirFiles) {
    // Find does not load anything, so the null result shows that the file is not in memory yet and
    // that FindByGuid has to read it itself.
    EXPECT_EQ(db.Find("settings/Settings.asset.json"), nullptr);
    engine::DataAsset* found = db.FindByGuid("bf32cb6e-9e86-453b-a702-7ab23ff65e8d");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->AssetPath(), "settings/Settings.asset.json");
    // An unknown GUID gives null and does not throw, unlike loading by a path that does not exist.
    EXPECT_EQ(db.FindByGuid("00000000-0000-4000-8000-000000000000"), nullptr);
}

TEST_F(AssetDatabaseTest, LoadsAFolderInPathOrder) {
    std::vector<engine::DataAsset*> all = db.LoadAll("data");
    // Loading Balance already pulls in the other two files through its references. Even so, each
    // asset appears once and the order follows the paths, not the order of loading.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->AssetPath(), "data/Balance.asset.json");
    EXPECT_EQ(all[1]->AssetPath(), "data/Model.asset.json");
    EXPECT_EQ(all[2]->AssetPath(), "data/Partner.asset.json");
    // The typed form filters by type: Balance and Partner remain, the model is left out.
    EXPECT_EQ(db.LoadAll<Balance>("data").size(), 2u);
    EXPECT_THROW(db.LoadAll("nowhere"), ContentError);
}

TEST_F(AssetDatabaseTest, PreloadEnablesSettingsAndUnloadDisablesThem) {
    std::vector<engine::DataAsset*> preloaded = db.LoadPreloaded();
    ASSERT_EQ(preloaded.size(), 1u) << "listed twice (by path and by folder), loaded once";
    ASSERT_NE(Settings::Instance(), nullptr);
    EXPECT_EQ(Settings::Instance()->_volume, 7);
    EXPECT_TRUE(Settings::Instance()->IsEnabled());
    EXPECT_EQ(Settings::enables, 1);

    // Taken while the asset is still loaded. The raw pointer in the vector is not cleared by
    // unloading, so the reference is what can be tested afterwards.
    engine::Ref<engine::DataAsset> ref(preloaded[0]);
    db.UnloadAll();
    // Unloading runs the disable step once, and the static instance is gone afterwards, so later
    // code cannot reach the unloaded settings.
    EXPECT_EQ(Settings::disables, 1);
    EXPECT_EQ(Settings::Instance(), nullptr);
    EXPECT_FALSE(ref) << "references to unloaded assets read empty";
    EXPECT_TRUE(db.Loaded().empty());
}

TEST_F(AssetDatabaseTest, WrittenFilesLoadBackTheSame) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / "qv-assets-roundtrip" / "content";
    // Removes what an interrupted earlier run may have left, since the clean-up at the end is
    // skipped if an exception leaves the test.
    std::filesystem::remove_all(root.parent_path());
    std::filesystem::create_directories(root / "data");
    Balance& b = db.Load<Balance>("data/Balance.asset.json");
    // All three files are needed: Balance refers to Model and Partner, and the second database
    // would fail on a dangling reference if either were absent.
    for (const char* path : {"data/Balance.asset.json", "data/Model.asset.json", "data/Partner.asset.json"}) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the second database opens it.
        std::ofstream(root / path) << db.ToJson(db.Load(path)).dump(4);
    }
    AssetDatabase copy(root);
    Balance& reloaded = copy.Load<Balance>("data/Balance.asset.json");
    // Compared as JSON because the two databases hold different objects. References are written as
    // paths and names, which match where addresses would not.
    EXPECT_EQ(copy.ToJson(reloaded), db.ToJson(b));
    EXPECT_EQ(copy.ToJson(copy.Load("data/Model.asset.json")), db.ToJson(db.Load("data/Model.asset.json")));
    EXPECT_EQ(reloaded._money->_value, 10);

    const engine::Json written = db.ToJson(b);
    EXPECT_EQ(written["_shape"], "Star") << "enumerations are written by name";
    // A reference to a sub-asset is written as the file's path plus the sub-asset's name, and
    // neither its GUID nor its contents are repeated.
    EXPECT_EQ(written["_money"],
              engine::Json::parse(R"({"asset": "data/Model.asset.json", "sub": "Money"})"));
    // The type name has to be written with each module, because the declared base type does not
    // tell the reader which class to build.
    EXPECT_EQ(written["_modules"][0]["$type"], "AssetTests.MoveModule");
    std::filesystem::remove_all(root.parent_path());
}

// The file name is given without folder or extension; the loop adds both.
struct BadFile {
    const char* file;
    std::vector<std::string> expected; // substrings of the message, in order
};

// One database serves all cases, so each case also relies on the one before having left nothing
// behind.
TEST_F(AssetDatabaseTest, BadFilesFailNamingFileObjectAndField) {
    const std::vector<BadFile> cases = {
        {"WrongFieldType",
         {"content/bad/WrongFieldType.asset.json: GameModel/Money: field '_value': expected an integer, got "
          "a "
          "string"}},
        {"DanglingAsset",
         {"content/bad/DanglingAsset.asset.json: DanglingAsset: field '_model': dangling reference: no asset "
          "file "
          "'data/Missing.asset.json'"}},
        {"DanglingSub",
         {"DanglingSub: field '_money': dangling reference: 'data/Model.asset.json' has no sub-asset "
          "'Gems'"}},
        {"UnknownType", {"content/bad/UnknownType.asset.json: ", "unknown type 'Game.Scripts.NoSuchAsset'"}},
        {"UnknownField", {"UnknownField: field '_titel': no such field in type 'AssetTests.Balance'"}},
        {"NotAnAsset", {"type 'AssetTests.Tier' is not a data asset"}},
        {"WrongReferenceType",
         {"field '_money': the reference points at 'GameModel', a 'AssetTests.TestModel', not a "
          "'AssetTests.IntMember'"}},
        {"BadEnum",
         {"field '_shape': unknown value 'Triangle' of enumeration 'AssetTests.Shape'",
          "Round, Square, Star"}},
        {"UnknownModuleType", {"field '_modules[1]': unknown type 'AssetTests.SpinModule'"}},
        {"UnknownMethod", {"field '_onBuy[0].method': no method 'Multiply' on 'Money'"}},
        {"WrongArgument", {"field '_onBuy[0].argument': expected an integer, got a string"}},
        {"DuplicateSubAsset", {"field '$subAssets[1]': two sub-assets are named 'Money'"}},
        {"FailedCheck", {"FailedCheck: OnAfterLoad failed: limit must not be negative"}},
        {"OutOfRange", {"field '_small': value 300 is out of range (-128 to 127)"}},
        {"BadGuid", {"\"$guid\" must be 36 lowercase characters"}},
        {"MissingGuid", {"content/bad/MissingGuid.asset.json: missing \"$guid\""}},
        {"Malformed", {"content/bad/Malformed.asset.json: malformed JSON: parse error at line 3"}},
        {"NoSuchFile", {"content/bad/NoSuchFile.asset.json: file not found"}},
    };
    for (const BadFile& bad : cases) {
        SCOPED_TRACE(bad.file);
        const std::string path = std::string("bad/") + bad.file + ".asset.json";
        try {
            db.Load(path);
            // A non-fatal failure, so the loop goes on to the next file.
            ADD_FAILURE() << "loaded without error";
        } catch (const ContentError& error) {
            const std::string message = error.what();
            // Each part is searched for from the end of the previous match, which enforces their
            // order: for BadEnum the list of valid names must come after the complaint about
            // 'Triangle'. A part that is not found leaves the position unchanged, so the parts
            // after it are still checked.
            std::size_t at = 0;
            for (const std::string& part : bad.expected) {
                const std::size_t found = message.find(part, at);
                EXPECT_NE(found, std::string::npos) << "message: " << message << "\nmissing: " << part;
                at = found == std::string::npos ? at : found + part.size();
            }
        }
        // DanglingSub shows why this matters: its model file exists and can be loaded, but it must
        // be dropped again when the asset that asked for it fails.
        EXPECT_TRUE(db.Loaded().empty())
            << "a failed load leaves nothing loaded, not even what it referenced";
        EXPECT_EQ(db.Find(path), nullptr);
    }
}

TEST(AssetDatabaseCurrentTest, EachHostHasItsOwnDatabase) {
    // Current() takes no path, so the databases it provides get their folder from this default. It
    // has to be set before the first of them is used.
    AssetDatabase::SetDefaultContentRoot(FixtureRoot());
    {
        engine::Host host;
        // While a Host is alive, Current() gives the database that belongs to it, the same object
        // as its service.
        AssetDatabase& first = AssetDatabase::Current();
        EXPECT_EQ(&host.Service<AssetDatabase>(), &first);
        first.Load("settings/Settings.asset.json");
        EXPECT_EQ(first.Loaded().size(), 1u);
    }
    {
        engine::Host host;
        EXPECT_TRUE(AssetDatabase::Current().Loaded().empty()) << "a new Host starts with an empty database";
    }
    // Both Hosts have ended by now, so this is the database used when no Host is active. It is
    // separate from theirs and is emptied by ResetGlobal.
    AssetDatabase& global = AssetDatabase::Current();
    global.Load("settings/Settings.asset.json");
    AssetDatabase::ResetGlobal();
    // Reads through the reference taken before the reset, so the database object must stay alive
    // and be emptied in place.
    EXPECT_TRUE(global.Loaded().empty());
    // The default root is shared by the whole process, so it is set back to the project's own
    // content for tests that run later.
    AssetDatabase::SetDefaultContentRoot(std::filesystem::path(QV_SOURCE_DIR) / "content");
}

} // namespace
