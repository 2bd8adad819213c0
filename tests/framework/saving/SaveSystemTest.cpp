// The save system: start-up and the load and save passes with their reports, files and folders, the
// registry, triggers, the disabled system and the sub-folder operations.
#include "SaveSystemFixture.h"

#include "engine/core/GameObject.h"
#include "framework/saving/SafeFile.h"
#include "framework/saving/SaveFileError.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvel::Saving::Runtime {
namespace {

namespace fs = std::filesystem;
using Testing::Progress;
using Strings = std::vector<std::string>;

// Runs a SaveSystem built in code through first start, saving, reloading and folder changes, and
// checks the model values, the files on disk and the captured log. A typical test makes a model,
// wraps it in a DataModelSave, hands that to MakeSystem as a raw pointer and then calls Init,
// which registers the static container and runs the first load pass. Settings such as log events
// or triggers go in before Init, because that load pass already reports. Tests that prove a reload
// first change the value in memory or build a new model, so that the old value can come only from
// a file.
class SaveSystemPasses : public Testing::SaveSystemTest {};

TEST_F(SaveSystemPasses, FirstRunTakesDefaultsCreatesNothingAndTheFirstSaveWritesEveryFile) {
    Progress progress = MakeProgress();
    progress.money->SetValue(40); // not what a first run starts with
    // Model, saveable and system are declared in this order so that they are destroyed in reverse:
    // the system goes first, while the raw pointers it was given still point to live objects.
    auto save = MakeModelSave("PROGRESS", {progress.model.get()});
    auto system = MakeSystem({save.get()});
    system->Init();

    // The whole message is compared, with the space after the colon and the final line break. The
    // container comes first, and a saveable without a file is marked WITH DEFAULT VALUE.
    EXPECT_EQ(
        Reports("Next Saves is loaded"),
        Strings{
            "Next Saves is loaded: \nSTATIC_CONTAINER WITH DEFAULT VALUE\nPROGRESS WITH DEFAULT VALUE\n"});
    EXPECT_EQ(progress.money->Value(), 0) << "defaults, not the value before start";
    EXPECT_EQ(progress.wheels->Value(), (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_FALSE(save->SuccessfulyLoaded());
    // Checked before SaveAll, which creates the folder and would hide one made by loading.
    EXPECT_FALSE(fs::exists(DataFolder() / "saves")) << "loading creates no folder";

    system->SaveAll();
    EXPECT_EQ(Reports("Next Saves is saved"), Strings{"Next Saves is saved: \nSTATIC_CONTAINER\nPROGRESS\n"});
    EXPECT_TRUE(fs::is_regular_file(FileOf("STATIC_CONTAINER")));
    EXPECT_TRUE(fs::is_regular_file(FileOf("PROGRESS")));
}

TEST_F(SaveSystemPasses, StateSurvivesARestart) {
    {
        // The inner scope is the first run. Its model is gone when the scope ends, so the values
        // checked on the new model below can come only from the files.
        Progress progress = MakeProgress();
        auto save = MakeModelSave("PROGRESS", {progress.model.get()});
        auto system = MakeSystem({save.get()});
        system->Init();
        progress.money->SetValue(250);
        progress.speed->SetValue(2.5);
        progress.wheels->SetValue({1, 2, 0});
        // The two bytes C3 AB are one UTF-8 character, so this also checks that text outside ASCII
        // returns byte for byte.
        progress.name->SetValue("Zo\xC3\xAB");
        progress.audio->SetValue(true);
        SaveSystem::Container()->SetInt("coins", 5);
        SaveSystem::Container()->SetString("player", "Ada");
        system->SaveAll();
    }
    // The first run logged its own "Next Saves is loaded" report. Without this call Reports would
    // return two messages and the comparison below would fail.
    log_->Clear();
    Progress progress = MakeProgress();
    auto save = MakeModelSave("PROGRESS", {progress.model.get()});
    auto system = MakeSystem({save.get()});
    system->Init();

    EXPECT_EQ(Reports("Next Saves is loaded"),
              Strings{"Next Saves is loaded: \nSTATIC_CONTAINER\nPROGRESS\n"});
    EXPECT_TRUE(save->SuccessfulyLoaded());
    EXPECT_EQ(progress.money->Value(), 250);
    EXPECT_EQ(progress.speed->Value(), 2.5);
    EXPECT_EQ(progress.wheels->Value(), (std::vector<std::int32_t>{1, 2, 0}));
    EXPECT_EQ(progress.name->Value(), "Zo\xC3\xAB");
    EXPECT_FALSE(progress.audio->Value()) << "a member that does not save keeps its value";
    EXPECT_EQ(SaveSystem::Container()->GetInt("coins"), 5);
    EXPECT_EQ(SaveSystem::Container()->GetString("player"), "Ada");
}

TEST_F(SaveSystemPasses, OneSaveableAtATimeReportsOnOneLine) {
    Progress progress = MakeProgress();
    auto save = MakeModelSave("PROGRESS", {progress.model.get()});
    auto system = MakeSystem({save.get()});
    system->Init();
    log_->Clear();
    // The same call is made before and after the file exists: the first Load finds nothing and
    // takes defaults, and the one after Save reads the file. The expected texts differ in their
    // line ends too, since the plain "Loaded" has none.
    system->Load(*save);
    system->Save(*save);
    system->Load(*save);
    EXPECT_EQ(Reports("PROGRESS"),
              (Strings{"PROGRESS Loaded WITH DEFAULT VALUE\n", "PROGRESS Saved\n", "PROGRESS Loaded"}));
}

TEST_F(SaveSystemPasses, NoReportsWithoutLogEventsButErrorsStill) {
    Progress progress = MakeProgress();
    auto first = MakeModelSave("SAME", {progress.model.get()});
    // An empty model list is enough here, because the error depends only on the repeated
    // identifier.
    auto second = MakeModelSave("SAME", {});
    auto system = MakeSystem({first.get(), second.get()});
    // Must come before Init, whose load pass would otherwise already log a report.
    system->SetLogEvents(false);
    system->Init();
    system->SaveAll();
    EXPECT_TRUE(Reports("Next Saves").empty());
    EXPECT_EQ(log_->Count(engine::LogType::Error), 1u);
}

TEST_F(SaveSystemPasses, OnBeforeSaveRunsFirstAndItsChangesAreSaved) {
    Progress progress = MakeProgress();
    auto save = MakeModelSave("PROGRESS", {progress.model.get()});
    auto system = MakeSystem({save.get()});
    system->Init();
    // onBeforeSave belongs to the class, not to this system, and the handler captures a local by
    // reference. It is therefore removed below, or a save in a later test would call it after
    // progress is gone.
    const auto pushed = SaveSystem::onBeforeSave().Add([&] { progress.money->SetValue(99); });
    system->SaveAll();
    SaveSystem::onBeforeSave().Remove(pushed);

    // Overwrites the pushed 99 in memory, so that reading 99 after LoadAll proves the handler's
    // change reached the file.
    progress.money->SetValue(1);
    system->LoadAll();
    EXPECT_EQ(progress.money->Value(), 99);
}

TEST_F(SaveSystemPasses, TriggerEventsSaveEverythingUntilShutDown) {
    Progress progress = MakeProgress();
    auto save = MakeModelSave("PROGRESS", {progress.model.get()});
    auto system = MakeSystem({save.get()});
    // Handed over before Init. The Invoke below then writes the files without a direct call to
    // SaveAll.
    system->SetSaveTriggers({MVVM::Runtime::Event<>(progress.save)});
    system->Init();

    progress.save->Invoke();
    EXPECT_TRUE(fs::exists(FileOf("PROGRESS")));
    // Clears the files of the first trigger, so that one found at the end could come only from
    // another save.
    fs::remove_all(SaveFolder());
    // The model and its event outlive this call, so the second Invoke still fires and must find no
    // subscriber that saves.
    system->Destory();
    progress.save->Invoke();
    EXPECT_FALSE(fs::exists(FileOf("PROGRESS"))) << "no longer subscribed";
}

class SaveSystemRegistry : public Testing::SaveSystemTest {};

TEST_F(SaveSystemRegistry, ContainerFirstThenTheListedSavesAndLookupsByIdentifier) {
    Progress progress = MakeProgress();
    auto save = MakeModelSave("PROGRESS", {progress.model.get()});
    auto system = MakeSystem({save.get()});
    system->Init();

    const auto saves = system->GetTopLevelSaves();
    // An assertion that ends the test on failure, because the next lines index the list.
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[0], SaveSystem::Container());
    EXPECT_EQ(saves[1], save.get());
    EXPECT_EQ(save->SaveSystem(), system.get());

    DataModelSave* asModels = nullptr;
    StaticContainer* asContainer = nullptr;
    // The result tells whether the identifier is registered, and the out pointer whether the
    // saveable has the requested type. A known identifier of another type thus gives true and
    // null.
    EXPECT_TRUE(system->GetSavedItem("PROGRESS", asModels));
    EXPECT_EQ(asModels, save.get());
    EXPECT_TRUE(system->GetSavedItem("PROGRESS", asContainer)) << "registered, though not of that kind";
    EXPECT_EQ(asContainer, nullptr);
    // asModels still points to the saveable from the lookup above, so the null check after this
    // proves that a miss clears the pointer.
    EXPECT_FALSE(system->GetSavedItem("NOPE", asModels));
    EXPECT_EQ(asModels, nullptr);
    EXPECT_TRUE(system->ContainsSave("STATIC_CONTAINER"));
    EXPECT_FALSE(system->ContainsSave("NOPE"));
}

TEST_F(SaveSystemRegistry, DuplicateIdentifierIsOneErrorAndBothShareTheFileTheLaterWins) {
    // The two models get different GUIDs so that the content of the shared file shows which
    // saveable wrote it.
    Progress first = MakeProgress("first");
    Progress second = MakeProgress("second");
    auto a = MakeModelSave("SAME", {first.model.get()});
    auto b = MakeModelSave("SAME", {second.model.get()});
    auto system = MakeSystem({a.get(), b.get()});
    system->Init();

    ASSERT_EQ(log_->Count(engine::LogType::Error), 1u);
    EXPECT_TRUE(
        log_->Contains(engine::LogType::Error,
                       "SaveSystem: The saveID SAME of SAME (quorvel.Saving.Runtime.DataModelSave) are "
                       "already exists, it must be unique!"));
    EXPECT_EQ(
        Reports("Next Saves is loaded"),
        Strings{"Next Saves is loaded: \nSTATIC_CONTAINER WITH DEFAULT VALUE\nSAME WITH DEFAULT VALUE\nSAME "
                "WITH DEFAULT VALUE\n"});
    first.money->SetValue(1);
    second.money->SetValue(2);
    // The saves run in list order into the same file: the first writes its model with 1, then the
    // second replaces the file with its own.
    system->SaveAll();

    // The file holds the later saveable's model only.
    const engine::Boxed graph = system->LoadFile("SAME");
    const auto& entries = *AsEntries(graph)->get();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, "second");
}

TEST_F(SaveSystemRegistry, SavingAnUnregisteredKeySaysSoAndStillWrites) {
    auto system = MakeSystem({});
    // Log events are off, yet the message about the unlisted key is still expected, so it does not
    // depend on that setting.
    system->SetLogEvents(false);
    system->Init();
    system->SaveFile(BoxEntries(Entries{{"a", 1}}), "LOOSE");
    EXPECT_TRUE(log_->Contains(engine::LogType::Log,
                               "SaveSystem: Save with key LOOSE is saved explicitly, and not "
                               "contained in SaveSystem Saves list"));
    EXPECT_TRUE(fs::is_regular_file(FileOf("LOOSE")));
}

TEST_F(SaveSystemRegistry, DisabledSystemNeitherLoadsNorSavesButStillActsOnFolders) {
    Progress progress = MakeProgress();
    auto save = MakeModelSave("PROGRESS", {progress.model.get()});
    auto system = MakeSystem({save.get()});
    system->Init();
    system->SaveAll();
    // Drops the reports of the enabled phase, so that the empty log checked below covers only the
    // calls made while disabled.
    log_->Clear();

    system->SetEnabled(false);
    // The file holds 0, so a load that ran despite the disabled state would turn this 5 back into
    // 0.
    progress.money->SetValue(5);
    system->LoadAll();
    system->Load(*save);
    EXPECT_EQ(progress.money->Value(), 5);
    // With the file gone, any of the three save calls below would show itself by creating it
    // again.
    fs::remove(FileOf("PROGRESS"));
    system->SaveAll();
    system->Save(*save);
    system->SaveFile(BoxEntries(Entries{}), "PROGRESS");
    EXPECT_FALSE(fs::exists(FileOf("PROGRESS")));
    // This file does exist, as SaveExists confirms below, so the null result comes from the
    // disabled state and not from a missing file.
    EXPECT_TRUE(system->LoadFile("STATIC_CONTAINER").IsNull());
    EXPECT_TRUE(log_->Entries().empty());

    EXPECT_TRUE(system->SaveExists("STATIC_CONTAINER"));
    system->AddSubFolder("other");
    EXPECT_EQ(system->SubFolders().size(), 2u);
    system->DeleteAllSaves();
    EXPECT_FALSE(fs::exists(DataFolder() / "saves"));
}

TEST_F(SaveSystemRegistry, InitWorksAlsoWhenDisabled) {
    auto system = MakeSystem({});
    system->SetEnabled(false);
    system->Init();
    EXPECT_NE(SaveSystem::Container(), nullptr);
    EXPECT_TRUE(system->ContainsSave("STATIC_CONTAINER"));
    ASSERT_NE(system->AutoSaver(), nullptr);
    EXPECT_EQ(system->AutoSaver()->GetGameObject()->Name(), "autosaver");
    EXPECT_TRUE(system->AutoSaver()->GetGameObject()->GetScene().IsPersistent());
}

TEST_F(SaveSystemRegistry, OnlyThePersistentPathAndTheBinaryTypeExist) {
    SaveSystemPath path(static_cast<SaveSystemPath::PathType>(1));
    // The inner catch checks the message and throws again. Without the rethrow EXPECT_THROW would
    // see no exception and fail.
    EXPECT_THROW(
        {
            try {
                (void)path.ToString();
            } catch (const engine::InvalidOperationException& error) {
                EXPECT_STREQ(error.what(), "Save path not found");
                throw;
            }
        },
        engine::InvalidOperationException);
    try {
        SaveSystem::Core::Serialize(static_cast<SerializationType>(3), BoxEntries(Entries{}));
        // Reached only if Serialize returns. FAIL records the failure and leaves the test without
        // throwing, so the handler below does not see it.
        FAIL();
    } catch (const engine::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "Invalid serialization type");
    }
}

// Starts each folder test with an initialised system over one model, in the sub-folder "save" at
// index 0, with reports off and no file written yet.
class SaveSystemFolders : public Testing::SaveSystemTest {
protected:
    void SetUp() override {
        SaveSystemTest::SetUp();
        progress_ = MakeProgress();
        save_ = MakeModelSave("PROGRESS", {progress_.model.get()});
        system_ = MakeSystem({save_.get()});
        system_->SetLogEvents(false);
        system_->Init();
    }
    void TearDown() override {
        // The system must go before the base class takes down the test environment. The saveable
        // and the model live until the fixture itself is destroyed, which is later.
        system_.reset();
        SaveSystemTest::TearDown();
    }

    // The order of these members matters: save_ refers to the model in progress_, and system_
    // refers to save_.
    Progress progress_;
    std::unique_ptr<DataModelSave> save_;
    std::unique_ptr<SaveSystem> system_;
};

TEST_F(SaveSystemFolders, PathsOfTheRootSubFoldersAndFiles) {
    const std::string root = DataFolder().string() + "/saves/";
    EXPECT_EQ(system_->RootSavePath(), root);
    EXPECT_EQ(system_->CurrentSavePath(), root + "save/");
    EXPECT_EQ(system_->GetSubFolderPath("slot/"), root + "slot/") << "no second slash";
    EXPECT_EQ(system_->FilePath("PROGRESS"), root + "save/PROGRESS.save");
    // The extension carries its own dot and is read again for each path, so the change shows in
    // the next FilePath.
    system_->Directory().extension = ".bin";
    EXPECT_EQ(system_->FilePath("PROGRESS"), root + "save/PROGRESS.bin");
}

TEST_F(SaveSystemFolders, ChangingSubFolderClampsTheIndexAndReloads) {
    progress_.money->SetValue(7);
    system_->SaveAll();
    system_->AddSubFolder("second");
    // The list is now "save" and "second", so 40 is clamped to index 1 and, below, -5 to index 0.
    // Each change reloads: "second" has no file and gives 0, and going back gives the saved 7.
    system_->ChangeSubFolder(40);
    EXPECT_EQ(system_->CurrentSubFolderId(), 1);
    EXPECT_EQ(progress_.money->Value(), 0) << "the new folder has no file: defaults";
    system_->ChangeSubFolder(-5);
    EXPECT_EQ(system_->CurrentSubFolderId(), 0);
    EXPECT_EQ(progress_.money->Value(), 7);
}

TEST_F(SaveSystemFolders, AnUnnamedSubFolderIsAFreshGuid) {
    system_->AddSubFolder();
    const std::string& name = system_->SubFolders().back().Name();
    EXPECT_TRUE(engine::IsValidGuid(name)) << name;
    EXPECT_EQ(system_->SubFolders().back()._oldName, name);
}

TEST_F(SaveSystemFolders, CopyingANeverWrittenFolderFailsButAddsTheEntry) {
    EXPECT_FALSE(system_->CopySubFolder(0));
    EXPECT_EQ(system_->SubFolders().size(), 2u);
    progress_.money->SetValue(3);
    system_->SaveAll();
    EXPECT_TRUE(system_->CopySubFolder(0));
    ASSERT_EQ(system_->SubFolders().size(), 3u);
    EXPECT_EQ(system_->CurrentSubFolderId(), 0) << "copying does not change the current folder";
    // Index 2, because the failed copy above already added an entry at index 1.
    const fs::path copy = system_->GetSubFolderPath(2);
    EXPECT_TRUE(fs::is_regular_file(copy / "PROGRESS.save"));
    EXPECT_TRUE(fs::is_regular_file(copy / "STATIC_CONTAINER.save"));
    system_->ChangeSubFolder(2);
    EXPECT_EQ(progress_.money->Value(), 3);
}

TEST_F(SaveSystemFolders, DeletingAnEarlierFolderMakesTheNextOneCurrent) {
    system_->AddSubFolder("b");
    system_->AddSubFolder("c");
    // The list is save, b, c. The test stores 11 in b and 22 in c, so that the loaded money tells
    // which folder is current.
    system_->ChangeSubFolder(1);
    progress_.money->SetValue(11);
    system_->SaveAll();
    system_->ChangeSubFolder(2);
    progress_.money->SetValue(22);
    system_->SaveAll();
    system_->ChangeSubFolder(1);

    // Removing "save" shifts the list to b, c. The current index stays 1 and now means c, whose 22
    // has to be loaded.
    system_->DeleteSubFolder(0);
    EXPECT_EQ(system_->CurrentSubFolderId(), 1) << "the index keeps its number";
    EXPECT_EQ(system_->SubFolders()[1].Name(), "c");
    EXPECT_EQ(progress_.money->Value(), 22);

    system_->DeleteSubFolder(1);
    EXPECT_EQ(system_->CurrentSubFolderId(), 0) << "clamped into the shorter list";
    EXPECT_FALSE(fs::exists(DataFolder() / "saves" / "c"));
}

TEST_F(SaveSystemFolders, DeletingTheLastFolderLeavesAFreshDefaultOne) {
    system_->DeleteSubFolder(0);
    ASSERT_EQ(system_->SubFolders().size(), 1u);
    EXPECT_EQ(system_->SubFolders()[0].Name(), "save");
}

TEST_F(SaveSystemFolders, DeletingAllSavesKeepsMemoryAndTheNextSaveWritesItBack) {
    progress_.money->SetValue(8);
    system_->SaveAll();
    // SetUp turned reports off, and the list of deleted files is checked through its report.
    system_->SetLogEvents(true);
    system_->DeleteAllSaves();
    EXPECT_FALSE(fs::exists(DataFolder() / "saves"));
    const auto deleted = Reports("Next save files was deleted:");
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_NE(deleted[0].find(FileOf("PROGRESS").string() + "\n"), std::string::npos) << deleted[0];
    EXPECT_EQ(progress_.money->Value(), 8);
    // Deleting did not touch the model, so this writes the 8 from memory into a new folder and
    // LoadAll reads it back.
    system_->SaveAll();
    system_->LoadAll();
    EXPECT_EQ(progress_.money->Value(), 8);
    system_->DeleteSavesAt((DataFolder() / "missing").string()); // nothing there: nothing happens
}

} // namespace
} // namespace quorvel::Saving::Runtime
