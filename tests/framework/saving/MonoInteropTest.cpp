// Save files against the reference serializer itself (the binary formatter on Mono): it reads the files we
// write with the values we meant and writes them back to the same bytes; we read the files it writes with
// the values it meant and write them back to the same bytes.
#include "SaveReference.h"
#include "SaveSystemFixture.h"
#include "SaveTestSupport.h"

#include "engine/app/Boot.h"
#include "engine/assets/AssetDatabase.h"

#include "framework/saving/SaveSerializer.h"
#include "framework/saving/SaveValues.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvel::Saving::Runtime {
namespace {

using Testing::FirstDifference;
using Testing::ReadBytes;
using Testing::SaveReference;

// Passes save bytes back and forth between the serializer and the reference program and compares
// them in two ways: by value, as dump text, and by byte, where an empty FirstDifference means
// equal. The first fixture exchanges files in the reference's folder; the second boots the engine
// on fixture content with such a file in place, or reads the files a boot left behind. Both look
// the reference up in SetUp and skip when there is none, so the test bodies use the pointer
// unchecked.
class MonoInteropTest : public ::testing::Test {
protected:
    // GTEST_SKIP returns from SetUp, and gtest then leaves the test body out.
    void SetUp() override {
        reference_ = SaveReference::Find();
        if (reference_ == nullptr)
            GTEST_SKIP() << SaveReference::Unavailable();
    }

    std::string Path(const std::string& name) const { return reference_->Folder() + "/" + name; }

    const SaveReference* reference_ = nullptr;
    SaveSerializer serializer_;
};

TEST_F(MonoInteropTest, ReadsWhatWeWriteAndWritesItBackTheSame) {
    const engine::Boxed value = Testing::EveryKind();
    const auto bytes = serializer_.Serialize(value);
    Testing::WriteBytes(Path("every_kind.save"), bytes);
    // Values are compared as well as bytes: a reader and a writer that misread a field the same
    // way would still reproduce the bytes, and only the dump would show it.
    EXPECT_EQ(reference_->Dump(Path("every_kind.save")), Testing::ReferenceDump(value));
    reference_->Rewrite(Path("every_kind.save"), Path("every_kind.again.save"));
    EXPECT_EQ(FirstDifference(bytes, ReadBytes(Path("every_kind.again.save"))), "");
}

TEST_F(MonoInteropTest, WeReadWhatItWritesAndWriteItBackTheSame) {
    const std::string folder = Path("samples");
    std::filesystem::create_directories(folder);
    reference_->WriteSamples(folder);
    for (const char* name : {"container", "models", "package", "shared", "profile", "profile_v1"}) {
        SCOPED_TRACE(name);
        const std::string file = folder + "/" + name + ".save";
        const auto bytes = ReadBytes(file);
        // Runs for profile_v1 too, so that sample must at least read without throwing.
        const engine::Boxed read = serializer_.Deserialize(bytes, file);
        if (std::string(name) == "profile_v1")
            continue; // read with today's class: checked by the adapted-defaults tests
        EXPECT_EQ(Testing::ReferenceDump(read), reference_->Dump(file));
        // Shared strings become separate ones here, so only the samples without them come back byte for byte.
        if (std::string(name) != "shared") {
            EXPECT_EQ(FirstDifference(bytes, serializer_.Serialize(read)), "");
        }
    }
}

TEST_F(MonoInteropTest, TheReferenceFixturesAreWhatItWrites) {
    const std::string folder = Path("fixtures");
    std::filesystem::create_directories(folder);
    reference_->WriteSamples(folder);
    const std::string fixtures = std::string(QV_SOURCE_DIR) + "/tests/fixtures/saving/reference/";
    // The program's output drives the loop, so each sample it writes needs both a .save and a .txt
    // fixture of the same stem.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        EXPECT_EQ(FirstDifference(ReadBytes(fixtures + name + ".save"), ReadBytes(entry.path())), "")
            << "fixture out of date";
        std::string dump = Testing::ReadFile(fixtures + name + ".txt");
        // Dump's text is compared without a final newline, which a fixture kept as text may carry.
        while (!dump.empty() && dump.back() == '\n')
            dump.pop_back();
        EXPECT_EQ(reference_->Dump(entry.path().string()), dump);
    }
}

TEST_F(MonoInteropTest, AnOlderClassItWroteReadsWithTheAdaptedDefaultsOfTheNewFields) {
    const std::string folder = Path("old");
    std::filesystem::create_directories(folder);
    reference_->WriteSamples(folder);
    const engine::Boxed read =
        serializer_.Deserialize(ReadBytes(folder + "/profile_v1.save"), "profile_v1.save");
    // The profile is the value of the first entry in the root list; the two dereferences go
    // through the pointer AsEntries returns and the one it points at.
    const auto profile = AdaptableClass::Unbox<Testing::Profile>((**AsEntries(read))[0].value);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->name, "Old");
    EXPECT_EQ(profile->level, 3);
    EXPECT_TRUE(profile->tutorial) << "adapted value";
    EXPECT_EQ(profile->volume, 0.8f) << "adapted value provider";
    EXPECT_EQ(profile->score, 0);
}

// The game's own save system (tests/fixtures/saving/content) against the reference, through whole boots.
class MonoGameSaveTest : public Testing::SaveSystemTest {
protected:
    // The skip comes before the base SetUp, so nothing is redirected when the reference is
    // missing; gtest still calls TearDown then.
    void SetUp() override {
        reference_ = SaveReference::Find();
        if (reference_ == nullptr)
            GTEST_SKIP() << SaveReference::Unavailable();
        SaveSystemTest::SetUp();
        host.Reset();
    }

    engine::BootOptions Options() const {
        engine::BootOptions options;
        options.contentRoot = std::string(QV_SOURCE_DIR) + "/tests/fixtures/saving/content";
        options.dataDir = DataFolder();
        options.logFile = false;
        options.maxFrames = 2;
        return options;
    }

    // Both lookups are dereferenced unchecked: call it after boot.Start(), with a member name the
    // asset has and the type it was made with.
    template <class M> static M& Member(const char* name) {
        auto* model = engine::Assets().Find("data/Progress.asset.json");
        return *model->FindSubAsset<M>(name);
    }

    const SaveReference* reference_ = nullptr;
    SaveSerializer serializer_;
};

TEST_F(MonoGameSaveTest, ItsModelSaveLoadsIntoTheGamesModels) {
    const std::string folder = reference_->Folder() + "/game";
    std::filesystem::create_directories(folder);
    reference_->WriteSamples(folder);
    // The sample must lie under the name of the PROGRESS save before the boot starts, since the
    // values are expected right after Start.
    Testing::WriteBytes(FileOf("PROGRESS"), ReadBytes(folder + "/models.save"));

    engine::Boot boot(Options());
    boot.Start();
    EXPECT_EQ(Member<Testing::IntProperty>("Money").Value(), 7);
    EXPECT_EQ(Member<Testing::DoubleProperty>("Speed").Value(), 2.5);
    EXPECT_EQ(Member<Testing::IntCollectionProperty>("Wheels").Value(), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(Member<Testing::StringProperty>("Name").Value(), "Ada");
    EXPECT_TRUE(Member<MVVM::Runtime::Members::BoolProperty>("Audio").Value());
    // 1 << 40 is 1099511627776; its low 32 bits are zero, so a value cut to 32 bits would read as
    // 0.
    EXPECT_EQ(Member<MVVM::Runtime::Members::LongProperty>("Best").Value(), std::int64_t{1} << 40);
    EXPECT_EQ(Member<MVVM::Runtime::Members::FloatProperty>("Volume").Value(), 0.5f);
    EXPECT_EQ(Member<MVVM::Runtime::BoolCollectionProperty>("Flags").Value(),
              (std::vector<bool>{false, true}));
    EXPECT_EQ(Member<MVVM::Runtime::StringCollectionProperty>("Tags").Value(),
              (std::vector<std::string>{"x", "yy"}));
    EXPECT_EQ(Member<Testing::StringProperty>("Nickname").Value(), "") << "a null text";
    EXPECT_FALSE(log_->Contains(engine::LogType::Error, "damaged"));
}

TEST_F(MonoGameSaveTest, ItReadsTheFilesTheGameWrites) {
    {
        // The block destroys the Boot before the files are read, so the run and its shutdown are
        // both over by then.
        engine::Boot boot(Options());
        boot.Start();
        Member<Testing::IntProperty>("Money").SetValue(-5);
        // UTF-8 bytes for an accented letter (two bytes) and the euro sign (three), so byte length
        // and character count differ.
        Member<Testing::StringProperty>("Name").SetValue("caf\xC3\xA9 \xE2\x82\xAC");
        Member<Testing::IntCollectionProperty>("Wheels").SetValue({3, 0, 9});
        // -0.0f equals 0.0f in a comparison and differs only in its sign bit, so this value asks
        // for more than numeric equality from the file.
        Member<MVVM::Runtime::Members::FloatProperty>("Volume").SetValue(-0.0f);
        boot.RunLoop();
    }
    for (const char* id : {"STATIC_CONTAINER", "PROGRESS", "PACKAGE"}) {
        SCOPED_TRACE(id);
        const std::string file = FileOf(id).string();
        const engine::Boxed ours = serializer_.Deserialize(ReadBytes(file), file);
        EXPECT_EQ(reference_->Dump(file), Testing::ReferenceDump(ours));
        reference_->Rewrite(file, file + ".again");
        EXPECT_EQ(FirstDifference(ReadBytes(file), ReadBytes(file + ".again")), "");
    }
}

} // namespace
} // namespace quorvel::Saving::Runtime
