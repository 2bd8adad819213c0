// SafeFile: a write of the bytes the file holds already (as this process wrote it) leaves the file alone;
// any other write, or the same bytes after someone else changed the file, replaces it.
#include "framework/saving/SafeFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using quorvel::Saving::Runtime::SafeFile;

// Tells a skipped write from a real one by the file's inode number: it stays when Write leaves the
// file alone and changes when a new file takes its place. Each test works on one file in a fresh
// temporary folder, which TearDown removes.
class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qv-safefile-XXXXXX").string();
        // mkdtemp replaces the X's in the string's own buffer, so the folder name is taken from
        // pattern only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder / "PROGRESS.save";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    static ino_t Inode(const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        return info.st_ino;
    }
    fs::path folder;
    fs::path file;
};

TEST_F(SafeFileTest, TheSameBytesAgainLeaveTheFileAloneOtherBytesReplaceIt) {
    // Same length, different last byte: a check of the size alone would miss the change.
    const std::vector<std::uint8_t> a{1, 2, 3, 4}, b{1, 2, 3, 5};
    SafeFile::Write(file, a);
    const ino_t written = Inode(file);
    SafeFile::Write(file, a);
    EXPECT_EQ(Inode(file), written) << "not written again";
    SafeFile::Write(file, b);
    // The new file exists beside the old one until it takes its place, so the two cannot share an
    // inode number.
    EXPECT_NE(Inode(file), written) << "replaced through a new temporary file";
    EXPECT_EQ(SafeFile::Read(file), b);
}

TEST_F(SafeFileTest, AFileChangedBySomeoneElseIsWrittenAgainEvenWithTheSameBytes) {
    const std::vector<std::uint8_t> bytes{9, 8, 7, 6};
    struct Case {
        const char* what;
        void (*change)(const fs::path&);
    };
    // "abcd" is four bytes, as is the content it overwrites, so the size gives no hint.
    const Case cases[] = {
        {"overwritten in place with other bytes of the same size",
         [](const fs::path& p) { std::ofstream(p, std::ios::binary | std::ios::trunc) << "abcd"; }},
        {"deleted", [](const fs::path& p) { fs::remove(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SafeFile::Write(file, bytes);
        c.change(file);
        SafeFile::Write(file, bytes);
        EXPECT_EQ(SafeFile::Read(file), bytes);
    }
}

} // namespace
