// The saveable kinds: data-model saves by GUID (with run-time models), packages of saveables, the key-value
// store, and identifiers that name files.
#include "SaveSystemFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvel::Saving::Runtime {
namespace {

namespace fs = std::filesystem;
using Testing::Progress;
using Strings = std::vector<std::string>;

// Models are matched to file entries by GUID, which these tests pass to MakeProgress. A save and a
// system receive plain pointers, so the locals are declared models first, then the save, then the
// system. Destruction runs in the opposite order, which leaves no pointer dangling while its
// holder is still alive. Keep that order when adding a test.
class DataModelSaves : public Testing::SaveSystemTest {};

TEST_F(DataModelSaves, LoadingGoesByGuidAndEntriesOfModelsGoneAreDropped) {
    {
        // The inner scope plays the first run of the program. Its models, save and system are
        // destroyed at the closing brace, so the second half can get the value 2 for Q only from
        // the file.
        Progress p = MakeProgress("P");
        Progress q = MakeProgress("Q");
        p.money->SetValue(1);
        q.money->SetValue(2);
        auto save = MakeModelSave("MODELS", {p.model.get(), q.model.get()});
        auto system = MakeSystem({save.get()});
        system->Init();
        // The values are set a second time because Init finds no file and puts the listed models
        // into their default state, which wipes the 1 and 2 set above. Without these lines SaveAll
        // would write zeros.
        p.money->SetValue(1);
        q.money->SetValue(2);
        system->SaveAll();
    }
    Progress q = MakeProgress("Q");
    Progress r = MakeProgress("R");
    r.money->SetValue(55);
    // The file holds P and Q, the new save lists Q and R. Q finds its entry although it moved from
    // second to first place, P's entry has no model to go to, and R has no entry, so its 55 falls
    // back to 0.
    auto save = MakeModelSave("MODELS", {q.model.get(), r.model.get()});
    auto system = MakeSystem({save.get()});
    system->Init();
    EXPECT_EQ(q.money->Value(), 2);
    EXPECT_EQ(r.money->Value(), 0) << "a model the file lacks takes its default state";
    EXPECT_TRUE(save->SuccessfulyLoaded());

    // Saving again writes the current list only, so P's entry is lost from the file here and the
    // order becomes Q, R.
    system->SaveAll();
    const engine::Boxed file = system->LoadFile("MODELS");
    const auto& entries = **AsEntries(file);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "Q");
    EXPECT_EQ(entries[1].key, "R");
}

TEST_F(DataModelSaves, EachModelEntryIsItsSavingMembersInOrder) {
    Progress p = MakeProgress("P");
    auto save = MakeModelSave("MODELS", {p.model.get()});
    // Serialize is called directly, so this test needs no system and touches no file.
    p.money->SetValue(7);
    p.speed->SetValue(2.5);
    p.wheels->SetValue({1, 2});
    const EntriesPtr entries = save->Serialize();
    ASSERT_EQ(entries->size(), 1u);
    const auto& saves = **AsMemberSaves((*entries)[0].value);
    // The member order is part of the expectation, and each GUID is the model's GUID, a dot and
    // the member's name. The name member is saved as well although the test never sets it.
    ASSERT_EQ(saves.size(), 4u) << "audio does not save and the event has no state";
    EXPECT_EQ(saves[0].guid, "P.money");
    EXPECT_EQ(saves[0].data, engine::Boxed(7));
    EXPECT_EQ(saves[1].guid, "P.speed");
    EXPECT_EQ(saves[2].guid, "P.wheels");
    EXPECT_EQ(saves[3].guid, "P.name");
}

TEST_F(DataModelSaves, RuntimeModelsSaveAfterTheListedOnesAndLoadOnRequest) {
    Progress listed = MakeProgress("listed");
    Progress extra = MakeProgress("extra");
    auto save = MakeModelSave("MODELS", {listed.model.get()});
    EXPECT_TRUE(save->AddRuntimeModel(*extra.model));
    EXPECT_FALSE(save->AddRuntimeModel(*extra.model)) << "a set";
    // The 9 is set before Init on purpose: were the extra model treated like a listed one, the
    // missing file would reset it to 0.
    extra.money->SetValue(9);
    auto system = MakeSystem({save.get()});
    system->Init(); // no file yet: the listed model takes its defaults, the extra one keeps its value
    EXPECT_EQ(extra.money->Value(), 9);
    system->SaveAll();
    const engine::Boxed file = system->LoadFile("MODELS");
    const auto& entries = **AsEntries(file);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].key, "extra");

    // The 1 differs from the 9 in the file, so it shows which call really loads: LoadAll leaves
    // the 1 alone, and LoadModel brings the 9 back.
    extra.money->SetValue(1);
    system->LoadAll();
    EXPECT_EQ(extra.money->Value(), 1) << "run-time models are not loaded with the others";
    save->LoadModel(*extra.model);
    EXPECT_EQ(extra.money->Value(), 9);
}

TEST_F(DataModelSaves, TheSameGuidTwiceFailsTheSave) {
    Progress model = MakeProgress("M");
    auto save = MakeModelSave("MODELS", {model.model.get()});
    // The model is now both listed and a run-time model. Nothing is reported until Serialize
    // reaches the key M for the second time and throws.
    save->AddRuntimeModel(*model.model);
    EXPECT_THROW(save->Serialize(), engine::DuplicateKeyException);
}

TEST_F(DataModelSaves, AGraphOfAnotherTypeIsAnInvalidCastAndNullStaysNull) {
    Progress model = MakeProgress("M");
    // A value other than the default, so that the reset to 0 by the null graph below can be seen.
    model.money->SetValue(3);
    auto save = MakeModelSave("MODELS", {model.model.get()});
    EXPECT_THROW(save->DeserializeWithoutType(engine::Boxed(5)), engine::InvalidCastException);
    save->DeserializeWithoutType(engine::Boxed());
    EXPECT_EQ(model.money->Value(), 0) << "no entries: every model takes its default state";
    // Here the outer list has the right type but the value of entry M is an int instead of member
    // saves, so the cast fails one level further down.
    EXPECT_THROW(save->DeserializeWithoutType(BoxEntries(Entries{{"M", 5}})), engine::InvalidCastException);
}

class SavePackages : public Testing::SaveSystemTest {};

TEST_F(SavePackages, SubSavesTravelInThePackageFileAndAMissingEntryTakesDefaults) {
    Progress a = MakeProgress("A");
    Progress b = MakeProgress("B");
    auto saveA = MakeModelSave("SUB_A", {a.model.get()});
    auto saveB = MakeModelSave("SUB_B", {b.model.get()});
    auto package = std::make_unique<SavePackage>();
    package->SetName("PACKAGE");
    package->SetSaveId(SaveID("PACKAGE"));
    package->SetSubSaves({saveA.get(), saveB.get()});
    // Only the package is handed over; its sub-saves reach the system through the package's own
    // registration. The count of 2 top-level saves below therefore includes one that this test did
    // not pass in.
    auto system = MakeSystem({package.get()});
    system->Init();
    EXPECT_TRUE(system->ContainsSave("SUB_A")) << "sub-saves are registered";
    EXPECT_EQ(system->GetTopLevelSaves().size(), 2u) << "but are not top-level saves";

    a.money->SetValue(4);
    system->SaveAll();
    EXPECT_FALSE(fs::exists(FileOf("SUB_A"))) << "no file of their own";

    // A file whose package lacks SUB_B's entry.
    system->SaveFile(BoxEntries(Entries{{"SUB_A", saveA->SerializeWithoutType()}}), "PACKAGE");
    // Both values are changed after saveA was serialized with 4, and each differs from what
    // loading must give: A goes from 0 to the 4 in the file, B from 6 to its default 0. Moving
    // these lines above the SaveFile call would store A as 0.
    b.money->SetValue(6);
    a.money->SetValue(0);
    system->LoadAll();
    EXPECT_EQ(a.money->Value(), 4);
    EXPECT_EQ(b.money->Value(), 0);
    EXPECT_TRUE(package->SuccessfulyLoaded());
    EXPECT_TRUE(saveA->SuccessfulyLoaded());
    EXPECT_TRUE(saveB->SuccessfulyLoaded()) << "every sub-save of a package read from a file";
}

TEST_F(SavePackages, RegistersEverySubSaveEvenAfterAFailure) {
    // The model lists are empty because only the identifiers matter here. The system's Init takes
    // TAKEN for the first save, so the package fails on clash, reports false, and must still go on
    // to AFTER.
    auto first = MakeModelSave("TAKEN", {});
    auto clash = MakeModelSave("TAKEN", {});
    auto after = MakeModelSave("AFTER", {});
    auto package = std::make_unique<SavePackage>();
    package->SetSaveId(SaveID("PACKAGE"));
    package->SetSubSaves({clash.get(), after.get()});
    auto system = MakeSystem({first.get()});
    system->Init();
    EXPECT_FALSE(package->Register(*system));
    EXPECT_TRUE(system->ContainsSave("AFTER"));
}

TEST_F(SavePackages, AMissingFileGivesEverySubSaveItsDefaults) {
    Progress a = MakeProgress("A");
    a.money->SetValue(3);
    auto saveA = MakeModelSave("SUB_A", {a.model.get()});
    auto package = std::make_unique<SavePackage>();
    package->SetSaveId(SaveID("PACKAGE"));
    package->SetSubSaves({saveA.get()});
    auto system = MakeSystem({package.get()});
    system->Init();
    // With no package file the sub-save is reset from 3 to 0 and counts as not loaded. That
    // differs from a package file that merely lacks an entry, where the sub-save also takes its
    // defaults but counts as loaded.
    EXPECT_EQ(a.money->Value(), 0);
    EXPECT_FALSE(package->SuccessfulyLoaded());
    EXPECT_FALSE(saveA->SuccessfulyLoaded());
}

class StaticContainers : public Testing::SaveSystemTest {};

TEST_F(StaticContainers, TypedAccessIsExact) {
    StaticContainer store;
    EXPECT_EQ(store.ID(), "STATIC_CONTAINER");
    store.SetFloat("volume", 0.5f);
    EXPECT_EQ(store.GetFloat("volume"), 0.5f);
    // A stored float is not converted to an int. The fallback value covers a missing key only,
    // never an entry of another type.
    EXPECT_THROW(store.GetInt("volume"), engine::InvalidCastException);
    EXPECT_EQ(store.GetInt("missing", 4), 4);
    EXPECT_FALSE(store.DeleteValue("missing"));
    EXPECT_TRUE(store.DeleteValue("volume"));
    EXPECT_FALSE(store.HasValue("volume"));
    store.SetBool("music", true);
    store.SetBool("music", false);
    // The fallback is true, so a result of false can only come from the stored entry.
    EXPECT_FALSE(store.GetBool("music", true)) << "set replaces";
    store.SetValue("nothing", engine::Boxed());
    EXPECT_EQ(store.GetString("nothing", "x"), "") << "a stored null reads as empty text";
}

TEST_F(StaticContainers, EveryKindOfValueComesBackAfterARestart) {
    auto profile = std::make_shared<Testing::Profile>();
    profile->name = "Ada";
    profile->unlocked = {3, 4};
    {
        auto system = MakeSystem({});
        system->Init();
        StaticContainer& store = *SaveSystem::Container();
        store.SetInt("coins", -7);
        // 1 << 50 does not fit in 32 bits, so a value cut down to an int on its way through the
        // file would be noticed.
        store.SetValue("big", std::int64_t{1} << 50);
        store.SetValue("ratio", 0.125);
        store.SetValue("spawn", engine::Vector3(1, 2, 3));
        store.SetValue("facing", engine::Quaternion(0, 1, 0, 0));
        store.SetValue("cell", engine::Vector3Int(-1, 5, 9));
        store.SetValue("levels", std::vector<std::int32_t>{1, 2, 3});
        store.SetValue("names", std::vector<std::string>{"a", ""});
        store.SetValue("profile", profile);
        system->SaveAll();
    }
    auto system = MakeSystem({});
    system->Init();
    const StaticContainer& store = *SaveSystem::Container();
    EXPECT_EQ(store.GetInt("coins"), -7);
    // The type is spelled out because the plain 0 would make the template deduce int, and access
    // is exact about types.
    EXPECT_EQ(store.GetValue<std::int64_t>("big", 0), std::int64_t{1} << 50);
    EXPECT_EQ(store.GetValue("ratio", 0.0), 0.125);
    EXPECT_EQ(store.GetValue("spawn", engine::Vector3()), engine::Vector3(1, 2, 3));
    EXPECT_EQ(store.GetValue("cell", engine::Vector3Int()), engine::Vector3Int(-1, 5, 9));
    EXPECT_EQ(store.GetValue("levels", std::vector<std::int32_t>{}), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(store.GetValue("names", std::vector<std::string>{}), (std::vector<std::string>{"a", ""}));
    // The null fallback turns a missing entry into a null pointer, which the assertion stops
    // before the fields are read.
    const auto read = store.GetValue<std::shared_ptr<Testing::Profile>>("profile", nullptr);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name, "Ada");
    EXPECT_EQ(read->unlocked, (std::vector<std::int32_t>{3, 4}));
}

TEST_F(StaticContainers, AMissingFileKeepsWhatIsInMemory) {
    StaticContainer store;
    store.SetInt("kept", 1);
    // Unlike a data model, which resets when its file is missing, the store leaves its entries as
    // they are.
    store.LoadDefault();
    EXPECT_EQ(store.GetInt("kept"), 1);
}

class SaveIds : public Testing::SaveSystemTest {};

TEST_F(SaveIds, TheIdentifierNamesTheFileAndSwitchingItsTypeFindsNoFile) {
    SaveID id;
    id._saveID = "DESIGNER";
    id.idType = SaveID::IDType::GUID;
    // A default-made SaveID already carries a GUID in text form: 32 hex digits and 4 hyphens make
    // 36 characters.
    EXPECT_EQ(id._GUID.size(), 36u);
    EXPECT_EQ(id.ToString(), id._GUID);

    Progress p = MakeProgress();
    auto save = MakeModelSave("unused", {p.model.get()});
    save->SetSaveId(id);
    auto system = MakeSystem({save.get()});
    system->Init();
    p.money->SetValue(12);
    system->SaveAll();
    EXPECT_TRUE(fs::is_regular_file(FileOf(id._GUID)));

    // The identifier now reads DESIGNER, and no file has that name. The file written under the
    // GUID is not tried instead, so Load returns false and the 12 is reset to 0.
    id.idType = SaveID::IDType::SaveID;
    save->SetSaveId(id);
    EXPECT_FALSE(save->Load());
    EXPECT_EQ(p.money->Value(), 0);
    EXPECT_FALSE(save->SuccessfulyLoaded());
}

TEST_F(SaveIds, ConstructorsFillWhatTheySay) {
    const SaveID made;
    EXPECT_EQ(made.idType, SaveID::IDType::SaveID);
    EXPECT_TRUE(made._saveID.empty());
    EXPECT_TRUE(engine::IsValidGuid(made._GUID));
    const SaveID named("PROGRESS");
    EXPECT_EQ(named.ToString(), "PROGRESS");
    // An identifier made from a name has no GUID, so switching its idType to GUID would leave
    // ToString with empty text.
    EXPECT_TRUE(named._GUID.empty());
}

} // namespace
} // namespace quorvel::Saving::Runtime
