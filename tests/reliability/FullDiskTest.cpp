// A phone's storage fills up, and then the game autosaves. Three ways of running out, one row each: a tiny
// tmpfs that is full (mounted in a private mount namespace, when this machine permits mounting), a file
// size limit (RLIMIT_FSIZE, as a quota would stop a write), and a write error injected at the file layer.
// In every row the files the failing save did not finish keep their previous complete contents, no
// temporary file is left behind, the log reports the error with the file and the reason, and once there is
// room again the next autosave succeeds.
#include "SavedGame.h"

#include "engine/app/LogCapture.h"
#include "engine/app/PersistentData.h"
#include "engine/time/Host.h"
#include "framework/saving/SafeFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace quorvel::Saving::Runtime::Reliability {
namespace {

namespace fs = std::filesystem;

enum class Exhaustion { FullTmpfs, FileSizeLimit, InjectedWriteError };

struct Row {
    const char* name;
    Exhaustion how;
    const char* reason;  // the system's words for it, as the log must show them
    bool containerSaved; // whether the first file of the save (the small store) still fits
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

const Row kRows[] = {
    {"FullTmpfs", Exhaustion::FullTmpfs, "No space left on device", false},
    {"FileSizeLimit", Exhaustion::FileSizeLimit, "File too large", true},
    {"InjectedWriteError", Exhaustion::InjectedWriteError, "No space left on device", false},
};

// Large enough that the progress file outgrows every limit below; the store's file stays small.
constexpr std::size_t kPadding = std::size_t{64} * 1024;
constexpr rlim_t kFileSizeLimit = rlim_t{16} * 1024;
constexpr const char* kTmpfsSize = "size=128k";
constexpr double kAutosaveInterval = 120.0; // saves/SaveSystem.asset.json

std::vector<std::uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FullDisk : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qv-full-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        if (GetParam().how == Exhaustion::FullTmpfs) {
            // A namespace of this process's own: the mount goes with the process whatever happens.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, kTmpfsSize) != 0) {
                GTEST_SKIP() << "mounting a tmpfs is not permitted here (" << std::strerror(errno)
                             << "); the file size limit row stands for a full disk";
            }
            mounted_ = true;
        }
    }

    void TearDown() override {
        SafeFile::InjectWriteFailureAfter(std::nullopt);
        engine::PersistentData::SetOverride({});
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path File(const char* id) const { return folder_ / "saves" / "save" / (std::string(id) + ".save"); }

    // Takes the room away; Restore gives it back.
    void Exhaust() {
        switch (GetParam().how) {
        case Exhaustion::FullTmpfs: {
            const int fd = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ASSERT_GE(fd, 0);
            const std::vector<char> block(4096, 'f');
            while (::write(fd, block.data(), block.size()) > 0) {
            }
            ASSERT_EQ(errno, ENOSPC);
            ::close(fd);
            break;
        }
        case Exhaustion::FileSizeLimit: {
            ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &savedLimit_), 0);
            // Past the limit a write fails with EFBIG instead of ending the process.
            previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{kFileSizeLimit, savedLimit_.rlim_max};
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
            limited_ = true;
            break;
        }
        case Exhaustion::InjectedWriteError:
            SafeFile::InjectWriteFailureAfter(100);
            break;
        }
    }

    void Restore() {
        switch (GetParam().how) {
        case Exhaustion::FullTmpfs:
            fs::remove(folder_ / "filler");
            break;
        case Exhaustion::FileSizeLimit:
            if (limited_) {
                ::setrlimit(RLIMIT_FSIZE, &savedLimit_);
                std::signal(SIGXFSZ, previousHandler_);
                limited_ = false;
            }
            break;
        case Exhaustion::InjectedWriteError:
            SafeFile::InjectWriteFailureAfter(std::nullopt);
            break;
        }
    }

    fs::path folder_;
    bool mounted_ = false;
    bool limited_ = false;
    rlimit savedLimit_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

TEST_P(FullDisk, TheOldFilesSurviveTheErrorIsLoggedAndTheNextSaveWorks) {
    const Row& row = GetParam();
    engine::PersistentData::SetOverride(folder_);
    std::vector<std::uint8_t> progressBefore;
    std::vector<std::uint8_t> packageBefore;
    std::vector<std::string> reported;
    {
        engine::LogCapture log;
        engine::Host host;
        host.SetFrameDelta(0.25);
        const SavedGame game;
        game.System().Init();
        game.Apply(1);
        game.System().SaveAll();
        progressBefore = Bytes(File("PROGRESS"));
        packageBefore = Bytes(File("PACKAGE"));
        ASSERT_FALSE(progressBefore.empty());

        game.Apply(2, kPadding);
        Exhaust();
        log.Clear();
        host.Advance(kAutosaveInterval + 1.0); // the autosaver's turn, as in play
        Restore();
        for (const engine::LogEntry& entry : log.Entries()) {
            if (entry.type == engine::LogType::Exception || entry.type == engine::LogType::Error) {
                reported.push_back(entry.text);
            }
        }
        host.Shutdown();
    }

    EXPECT_EQ(Bytes(File("PROGRESS")), progressBefore)
        << "the progress file is the previous one, byte for byte";
    EXPECT_EQ(Bytes(File("PACKAGE")), packageBefore);
    for (const char* id : {"STATIC_CONTAINER", "PROGRESS", "PACKAGE"}) {
        EXPECT_FALSE(fs::exists(SafeFile::TemporaryPathOf(File(id))))
            << id << ": the unfinished copy is gone";
    }
    ASSERT_EQ(reported.size(), 1u) << "one error for the failed save";
    const char* failed = row.containerSaved ? "PROGRESS.save.tmp" : "STATIC_CONTAINER.save.tmp";
    EXPECT_NE(reported[0].find(std::string("Cannot write ") + (folder_ / "saves/save").string()),
              std::string::npos)
        << reported[0];
    EXPECT_NE(reported[0].find(failed), std::string::npos) << reported[0];
    EXPECT_NE(reported[0].find(row.reason), std::string::npos) << reported[0];

    const SavedGame::Restart relaunch = SavedGame::Relaunch(folder_);
    EXPECT_TRUE(relaunch.errors.empty()) << relaunch.errors.front();
    EXPECT_EQ(relaunch.generations.fault, "");
    EXPECT_EQ(relaunch.generations.progress, 1);
    EXPECT_EQ(relaunch.generations.package, 1);
    EXPECT_EQ(relaunch.generations.container, row.containerSaved ? 2 : 1);

    // With room again, the next autosave writes everything.
    engine::PersistentData::SetOverride(folder_);
    {
        engine::LogCapture log;
        engine::Host host;
        host.SetFrameDelta(0.25);
        const SavedGame game;
        game.System().Init();
        game.Apply(3, kPadding);
        host.Advance(kAutosaveInterval + 1.0);
        EXPECT_EQ(log.Count(engine::LogType::Exception), 0u);
        host.Shutdown();
    }
    const SavedGame::Restart recovered = SavedGame::Relaunch(folder_);
    EXPECT_EQ(recovered.generations.progress, 3);
    EXPECT_EQ(recovered.generations.package, 3);
    EXPECT_EQ(recovered.generations.container, 3);
}

INSTANTIATE_TEST_SUITE_P(Exhaustions, FullDisk, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace quorvel::Saving::Runtime::Reliability
