// PersistentData: which setting chooses the folder, creation on first use, and the errors for a folder
// that cannot be made or used.
#include "engine/app/PersistentData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using engine::PersistentData;
namespace fs = std::filesystem;

// Saves and restores the variables the folder depends on, and starts each test from a scratch folder.
class PersistentDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            // The value is copied at once because later setenv calls may invalidate the pointer
            // from getenv. An unset variable is stored as nullopt, which keeps it apart from one
            // set to an empty string.
            const char* value = std::getenv(name);
            saved.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        savedOverride = PersistentData::Override();
        // An override outranks the environment, so one left in place would hide every variable
        // these tests set.
        PersistentData::SetOverride({});
        scratch =
            fs::temp_directory_path() /
            ("qv_data_test_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override {
        // saved was filled in the order of kVariables, so the same index links a value to its
        // name.
        for (std::size_t i = 0; i < std::size(kVariables); ++i) {
            if (saved[i]) {
                setenv(kVariables[i], saved[i]->c_str(), 1);
            } else {
                // Unset, not set to "", so that the variable's absence is restored as well.
                unsetenv(kVariables[i]);
            }
        }
        PersistentData::SetOverride(savedOverride);
        fs::remove_all(scratch);
    }

    static constexpr const char* kVariables[] = {"QV_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved;
    fs::path savedOverride;
    fs::path scratch;
};

TEST_F(PersistentDataTest, PrecedenceOfTheSettings) {
    // Goes from the weakest setting to the strongest without removing the earlier ones, so each
    // step shows that the new one wins.
    setenv("HOME", (scratch / "home").c_str(), 1);
    unsetenv("QV_DATA_DIR");
    unsetenv("XDG_DATA_HOME");
    // HOME gets ".local/share/wheelrace" added and XDG_DATA_HOME gets "wheelrace", while
    // QV_DATA_DIR and the override are used exactly as given.
    EXPECT_EQ(PersistentData::ResolvedPath(), scratch / "home" / ".local" / "share" / "wheelrace");
    EXPECT_EQ(PersistentData::Source(), "HOME");

    // A relative XDG_DATA_HOME does not count as set, so the choice falls back to HOME.
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    EXPECT_EQ(PersistentData::Source(), "HOME");

    setenv("XDG_DATA_HOME", (scratch / "xdg").c_str(), 1);
    EXPECT_EQ(PersistentData::ResolvedPath(), scratch / "xdg" / "wheelrace");
    EXPECT_EQ(PersistentData::Source(), "XDG_DATA_HOME");

    setenv("QV_DATA_DIR", (scratch / "env").c_str(), 1);
    EXPECT_EQ(PersistentData::ResolvedPath(), scratch / "env");
    EXPECT_EQ(PersistentData::Source(), "QV_DATA_DIR");

    PersistentData::SetOverride(scratch / "option");
    EXPECT_EQ(PersistentData::ResolvedPath(), scratch / "option");
    EXPECT_EQ(PersistentData::Source(), "command line");
}

TEST_F(PersistentDataTest, FolderFromTheEnvironmentIsCreatedOnFirstUse) {
    const fs::path dir = scratch / "deep" / "data";
    setenv("QV_DATA_DIR", dir.c_str(), 1);
    // Setting the variable creates nothing; the first Path call makes the folder, with its missing
    // parent "deep".
    EXPECT_FALSE(fs::exists(dir));

    EXPECT_EQ(PersistentData::Path(), dir);
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(PersistentData::PathOf("saves/save"), dir / "saves" / "save");
    EXPECT_EQ(PersistentData::Path(), dir); // an existing folder is fine
}

TEST_F(PersistentDataTest, NoSettingAtAllIsAClearError) {
    unsetenv("QV_DATA_DIR");
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // The inner catch checks the message and rethrows, so EXPECT_THROW can check the type as well.
    EXPECT_THROW(
        {
            try {
                PersistentData::Path();
            } catch (const engine::PersistentDataError& error) {
                EXPECT_NE(std::string(error.what()).find("QV_DATA_DIR"), std::string::npos);
                throw;
            }
        },
        engine::PersistentDataError);
}

TEST_F(PersistentDataTest, UnusableFolderNamesThePathAndTheReason) {
    std::ofstream(scratch / "file") << "x";
    struct Case {
        fs::path path;
        const char* reason;
    };
    // The second path exists but is a regular file, so its error comes from checking the folder,
    // not from creating it.
    const Case cases[] = {
        {scratch / "file" / "data", "Not a directory"}, // a parent is a file: cannot be created
        {scratch / "file", "is not a folder"},
    };
    for (const Case& c : cases) {
        setenv("QV_DATA_DIR", c.path.c_str(), 1);
        try {
            PersistentData::Path();
            // Does not return from the test, so the remaining case still runs.
            ADD_FAILURE() << "expected an error for " << c.path;
        } catch (const engine::PersistentDataError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("'" + c.path.string() + "'"), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            // The message also names the setting that chose the folder, so a user knows what to
            // change.
            EXPECT_NE(message.find("QV_DATA_DIR"), std::string::npos) << message;
        }
    }
}

} // namespace
