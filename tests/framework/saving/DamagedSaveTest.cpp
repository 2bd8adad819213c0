// The two faults the save system mends: a write that fails part-way leaves the previous file intact and
// readable, and a damaged file at start-up is kept aside while its saveable takes its defaults and the
// others load. Also end to end through the engine's boot sequence with authored content.
#include "SaveSystemFixture.h"

#include "engine/app/Boot.h"
#include "engine/assets/AssetDatabase.h"
#include "framework/saving/SafeFile.h"
#include "framework/saving/nrbf/GraphWriter.h"
#include "framework/saving/nrbf/ShapeBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace quorvel::Saving::Runtime {
namespace {

namespace fs = std::filesystem;
using Testing::Progress;
using Testing::ReadBytes;
using Testing::WriteBytes;
using Strings = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

// The files kept aside for `file`.
std::vector<fs::path> SetAside(const fs::path& file) {
    // The names looked for begin with the full file name, as in "PROGRESS.save.damaged-" followed
    // by any ending. The folder must exist, since the directory iterator throws otherwise.
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().starts_with(file.filename().string() + ".damaged-"))
            found.push_back(entry.path());
    // Directory order is unspecified, so sorting keeps the result the same from run to run.
    std::sort(found.begin(), found.end());
    return found;
}

class InterruptedWrites : public Testing::SaveSystemTest {};

TEST_F(InterruptedWrites, AWriteThatFailsHalfWayLeavesTheOldFileReadable) {
    Progress progress = MakeProgress();
    auto save = MakeModelSave("PROGRESS", {progress.model.get()});
    auto system = MakeSystem({save.get()});
    system->Init();
    progress.money->SetValue(250);
    system->SaveAll();
    const Bytes before = ReadBytes(FileOf("PROGRESS"));
    // SaveAll writes the static container first, and the failure below is set to strike after half
    // the size of PROGRESS. If that file had 400 bytes, the limit would be 200 and the container
    // has to stay under it, or the wrong write would fail.
    ASSERT_LT(fs::file_size(FileOf("STATIC_CONTAINER")), before.size() / 2) << "only the second file fails";

    // A new value makes the interrupted save differ from the stored one, so finding 250 later
    // proves that the old file survived.
    progress.money->SetValue(999);
    SafeFile::InjectWriteFailureAfter(before.size() / 2);
    try {
        system->SaveAll();
        FAIL() << "the failure is passed on";
    } catch (const SaveIOError& error) {
        // The error names the temporary file: new contents go there first, and the real file is
        // replaced only once they are complete.
        EXPECT_NE(std::string(error.what()).find("PROGRESS.save.tmp"), std::string::npos) << error.what();
    }
    // The limit belongs to SafeFile as a whole, so it is lifted before anything else is written.
    SafeFile::InjectWriteFailureAfter(std::nullopt);

    EXPECT_EQ(ReadBytes(FileOf("PROGRESS")), before);
    EXPECT_FALSE(fs::exists(SafeFile::TemporaryPathOf(FileOf("PROGRESS")))) << "the unfinished copy is gone";
    // Fresh models and a second system are used for reading, so the 250 below can come only from
    // the disk and not from values still in memory.
    Progress again = MakeProgress();
    auto reread = MakeModelSave("PROGRESS", {again.model.get()});
    auto restarted = MakeSystem({reread.get()});
    restarted->Init();
    EXPECT_TRUE(reread->SuccessfulyLoaded());
    EXPECT_EQ(again.money->Value(), 250);
}

TEST_F(InterruptedWrites, AValueThatCannotBeStoredFailsBeforeTheDiskIsTouched) {
    auto system = MakeSystem({});
    system->Init();
    SaveSystem::Container()->SetInt("coins", 3);
    // Writes a good file first, so that there are bytes to compare with after the failed save.
    system->SaveAll();
    const Bytes before = ReadBytes(FileOf("STATIC_CONTAINER"));
    // The container accepts the value here; the error comes only when SaveAll has to serialise it.
    SaveSystem::Container()->SetValue("bad", engine::Boxed(engine::Vector2(1, 2)));
    try {
        system->SaveAll();
        FAIL() << "a Vector2 has no surrogate";
    } catch (const SerializationException& error) {
        // The message names the key of the entry, which is what leads back to the call that stored
        // the value.
        EXPECT_NE(std::string(error.what()).find("entry 'bad'"), std::string::npos) << error.what();
    }
    EXPECT_EQ(ReadBytes(FileOf("STATIC_CONTAINER")), before);
}

// One kind of damage: how to make the file from a good one, and a part of the reason the log gives.
struct Damage {
    const char* name;
    // Receives the sound PROGRESS file of the same round. Cases that build their file from nothing
    // ignore it.
    std::function<Bytes(const Bytes& good)> make;
    const char* reason;
};

// Uses the save system's own serializer, so these files are well formed and only what they contain
// is wrong.
Bytes Serialized(const engine::Boxed& graph) {
    return SaveSystem::Core::Serializer().Serialize(graph);
}

// Everything around the payload is a valid entry array with the key the model looks up, so the
// undeclared class of the value is the only ground for refusal.
Bytes UnknownClass() {
    Nrbf::Graph graph;
    Nrbf::ShapeBuilder shapes(graph);
    Nrbf::ClassObject& payload = shapes.Class("Evil.Payload", "Evil, Version=1.0.0.0");
    payload.Add("command", Nrbf::MemberType::ForString(), shapes.String("rm -rf /"));
    graph.SetRoot(shapes.ClassArray(
        AdaptableSaveEntry::TypeName, LibraryOfModule("quorvel.Saving.Runtime"),
        {shapes.Struct(AdaptableSaveEntry::TypeName, LibraryOfModule("quorvel.Saving.Runtime"))
             .Add("key", Nrbf::MemberType::ForString(), shapes.String("progress"))
             .Add("value", Nrbf::MemberType::ForObject(), payload)}));
    return Nrbf::WriteGraph(graph);
}

// The cases fall into three groups: broken bytes, a class that may not be built, and files that
// read well but hold the wrong contents. Each reason is a fragment that must appear in the logged
// error, so changing the wording of a message means changing it here too.
const Damage kDamages[] = {
    {"truncated", [](const Bytes& good) { return Bytes(good.begin(), good.begin() + good.size() / 2); },
     "truncated"},
    {"empty", [](const Bytes&) { return Bytes(); }, "the file is empty"},
    {"not a save", [](const Bytes&) { return Bytes{'{', '"', 'a', '"', ':', '1', '}'}; }, "not a save file"},
    {"unknown record",
     [](const Bytes& good) {
         // The header is one record type byte and four 32-bit integers, 1 + 4 × 4 = 17 bytes at
         // indexes 0 to 16, so index 17 is the type byte of the next record.
         Bytes bad = good;
         bad[17] = 0xEE; // the first record after the header
         return bad;
     },
     "unknown record type 0xEE"},
    {"trailing bytes",
     [](const Bytes& good) {
         // The graph before the extra byte is still complete, so only a check that the input is
         // used up can notice this.
         Bytes bad = good;
         bad.push_back(0);
         return bad;
     },
     "trailing data"},
    {"unknown class", [](const Bytes&) { return UnknownClass(); }, "class 'Evil.Payload'"},
    {"wrong graph",
     [](const Bytes&) {
         // A readable array with one default-constructed value, but an array of plain objects and
         // not of entries, so the failure comes from the type of the root.
         return Serialized(engine::Boxed::Array(std::make_shared<std::vector<engine::Boxed>>(1)));
     },
     "to type 'quorvel.Saving.Runtime.AdaptableSave+Entry[]'"},
    {"wrong model state",
     [](const Bytes&) {
         // The entry has the right key, so the model finds it, but its value is a number where an
         // array of member saves is expected.
         return Serialized(BoxEntries(Entries{{"progress", 5}}));
     },
     "to type 'quorvel.MVVM.Runtime.DataModel+MemberSave[]'"},
    {"wrong member value",
     [](const Bytes&) {
         // Every level is right down to the member itself, whose text value does not fit the
         // integer property, so the fault appears only when the value is applied.
         return Serialized(BoxEntries(
             Entries{{"progress", BoxMemberSaves(MemberSaves{{"progress.money", engine::Boxed("lots")}})}}));
     },
     "Unable to cast object of type 'String' to type 'Int32'"},
    {"duplicate keys",
     [](const Bytes&) {
         // Each entry would be valid alone; only the repeated key makes the file unusable.
         return Serialized(BoxEntries(Entries{{"progress", BoxMemberSaves(MemberSaves{})},
                                              {"progress", BoxMemberSaves(MemberSaves{})}}));
     },
     "same key"},
};

class DamagedSaves : public Testing::SaveSystemTest {};

TEST_F(DamagedSaves, AreKeptAsideWhileTheirSaveableTakesDefaultsAndTheOthersLoad) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        // The round before left a file set aside, and the checks below expect exactly one.
        fs::remove_all(DataFolder() / "saves");
        Bytes good;
        {
            // The block ends the first session before the second begins, so the second knows only
            // what is on the disk; the good bytes are declared outside to outlast it.
            Progress progress = MakeProgress();
            Progress after = MakeProgress("after");
            auto save = MakeModelSave("PROGRESS", {progress.model.get()});
            auto later = MakeModelSave("AFTER", {after.model.get()});
            auto system = MakeSystem({save.get(), later.get()});
            system->Init();
            progress.money->SetValue(250);
            after.money->SetValue(5);
            system->SaveAll();
            good = ReadBytes(FileOf("PROGRESS"));
        }
        const Bytes bad = damage.make(good);
        WriteBytes(FileOf("PROGRESS"), bad);
        // Drops the messages of the first session, so the single error counted below belongs to
        // the damaged load.
        log_->Clear();

        Progress progress = MakeProgress();
        // Set before Init so that taking the defaults has a visible effect: the value must be put
        // back to 0, not merely left alone at 77.
        progress.money->SetValue(77);
        Progress after = MakeProgress("after");
        auto save = MakeModelSave("PROGRESS", {progress.model.get()});
        auto later = MakeModelSave("AFTER", {after.model.get()});
        // The damaged saveable comes before the sound one, so a load that stopped at the first
        // failure would leave the second without its 5.
        auto system = MakeSystem({save.get(), later.get()});
        ASSERT_NO_THROW(system->Init());

        EXPECT_EQ(Reports("Next Saves is loaded"),
                  Strings{"Next Saves is loaded: \nSTATIC_CONTAINER\nPROGRESS WITH DEFAULT VALUE\nAFTER\n"});
        EXPECT_EQ(progress.money->Value(), 0);
        EXPECT_EQ(after.money->Value(), 5) << "the saveables after it still load";
        const auto aside = SetAside(FileOf("PROGRESS"));
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), bad) << "kept as it was";
        // The file is moved and not copied, so its place is free for the next save and the damaged
        // contents are not read again.
        EXPECT_FALSE(fs::exists(FileOf("PROGRESS")));
        ASSERT_EQ(log_->Count(engine::LogType::Error), 1u);
        std::string error;
        for (const engine::LogEntry& entry : log_->Entries())
            if (entry.type == engine::LogType::Error)
                error = entry.text;
        EXPECT_NE(error.find("The save file " + FileOf("PROGRESS").string() + " is damaged"),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find(damage.reason), std::string::npos) << error;
        EXPECT_NE(error.find("moved to " + aside[0].string()), std::string::npos) << error;

        system->SaveAll();
        EXPECT_TRUE(fs::is_regular_file(FileOf("PROGRESS"))) << "the next save writes a sound file";
        // Still one: saving over the freed place sets nothing more aside.
        EXPECT_EQ(SetAside(FileOf("PROGRESS")).size(), 1u);
    }
}

TEST_F(DamagedSaves, EachDamagedFileIsKeptUnderANameOfItsOwn) {
    Progress progress = MakeProgress();
    auto save = MakeModelSave("PROGRESS", {progress.model.get()});
    auto system = MakeSystem({save.get()});
    system->SetLogEvents(false);
    system->Init();
    for (int i = 0; i < 3; ++i) {
        // Two bytes are too few for a save file, and the second differs each time. The three loads
        // follow at once, so the names given must differ even within the same moment; a repeated
        // name would lower the count below.
        WriteBytes(FileOf("PROGRESS"), Bytes{0x00, static_cast<std::uint8_t>(i)});
        // A damaged file makes Load return false instead of throwing.
        EXPECT_FALSE(save->Load());
    }
    EXPECT_EQ(SetAside(FileOf("PROGRESS")).size(), 3u);
}

// The whole start sequence with the authored save system of tests/fixtures/saving/content.
class SaveBoot : public Testing::SaveSystemTest {
protected:
    void SetUp() override {
        SaveSystemTest::SetUp();
        host.Reset(); // each boot makes its own engine
    }

    engine::BootOptions Options() const {
        engine::BootOptions options;
        options.contentRoot = std::string(QV_SOURCE_DIR) + "/tests/fixtures/saving/content";
        // Both boots of a test share this folder, which is how the second finds what the first
        // saved.
        options.dataDir = DataFolder();
        options.logFile = false;
        // Makes RunLoop end by itself after a few frames, which sets off the save on quit.
        options.maxFrames = 3;
        return options;
    }

    // Finds a member inside a data asset of the running engine, so it can be called only after
    // Start and while that boot exists. The result is null when the asset is not found.
    template <class M> static M* Member(const char* model, const char* member) {
        auto* data = engine::Assets().Find(std::string("data/") + model + ".asset.json");
        return data == nullptr ? nullptr : data->FindSubAsset<M>(member);
    }
};

TEST_F(SaveBoot, TheGameSavesWhenItQuitsAndLoadsOnTheNextStart) {
    {
        engine::Boot boot(Options());
        boot.Start();
        auto* money = Member<Testing::IntProperty>("Progress", "Money");
        ASSERT_NE(money, nullptr);
        EXPECT_EQ(money->Value(), 0);
        // Changed after Start, so loading cannot overwrite it and only the save on quit can carry
        // it into the next boot.
        money->SetValue(321);
        Member<Testing::IntProperty>("Stats", "Runs")->SetValue(4);
        boot.RunLoop();
        boot.Shutdown();
        EXPECT_EQ(boot.Report().exitCode, 0) << boot.Report().error;
    }
    EXPECT_TRUE(fs::is_regular_file(FileOf("PROGRESS"))) << "saved on quit";
    EXPECT_TRUE(fs::is_regular_file(FileOf("PACKAGE")));

    // The first boot was destroyed with its block, so this one begins with a new engine and the
    // values must come from the files.
    engine::Boot boot(Options());
    boot.Start();
    EXPECT_EQ(Member<Testing::IntProperty>("Progress", "Money")->Value(), 321);
    EXPECT_EQ(Member<Testing::IntProperty>("Stats", "Runs")->Value(), 4) << "through the package";
}

TEST_F(SaveBoot, ADamagedFileAtStartUpIsKeptAsideAndTheGameStarts) {
    {
        engine::Boot boot(Options());
        boot.Start();
        Member<Testing::IntProperty>("Progress", "Money")->SetValue(321);
        Member<Testing::IntProperty>("Stats", "Runs")->SetValue(4);
        boot.RunLoop();
    }
    Bytes progress = ReadBytes(FileOf("PROGRESS"));
    // Cutting the last ten bytes leaves the beginning intact, so the file still starts like a save
    // and the damage shows only further on.
    progress.resize(progress.size() - 10);
    WriteBytes(FileOf("PROGRESS"), progress);
    log_->Clear();

    engine::Boot boot(Options());
    ASSERT_NO_THROW(boot.Start());
    EXPECT_TRUE(boot.Report().error.empty()) << boot.Report().error;
    EXPECT_EQ(Member<Testing::IntProperty>("Progress", "Money")->Value(), 0) << "defaults";
    EXPECT_EQ(Member<Testing::IntProperty>("Stats", "Runs")->Value(), 4) << "the other save loaded";
    EXPECT_TRUE(log_->Contains(engine::LogType::Error, "is damaged"));
    const auto aside = SetAside(FileOf("PROGRESS"));
    ASSERT_EQ(aside.size(), 1u);
    // The variable holds the shortened bytes by now, so this checks that the damaged file itself
    // was kept, unchanged.
    EXPECT_EQ(ReadBytes(aside[0]), progress);
    // The quit at the end of this loop writes PROGRESS anew, as its old file has been moved away.
    boot.RunLoop();
    boot.Shutdown();
    EXPECT_EQ(boot.Report().exitCode, 0);
    EXPECT_GT(boot.Report().frames, 0);
    EXPECT_TRUE(fs::is_regular_file(FileOf("PROGRESS"))) << "the quit save wrote a sound file again";
}

} // namespace
} // namespace quorvel::Saving::Runtime
