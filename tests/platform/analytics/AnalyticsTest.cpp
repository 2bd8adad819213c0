// Analytics reports: the JSON lines in the persistent data folder, the log and the in-memory sink, the
// refusal of a level number that is not decimal text, and a data folder that cannot be written.
#include "platform/analytics/Analytics.h"

#include "engine/app/LogCapture.h"
#include "engine/app/PersistentData.h"
#include "engine/core/Errors.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace platform::analytics {
namespace {

// Runs analytics calls against a throwaway data folder and checks the places a report reaches: the
// JSON lines file, the log and the list returned by Sent(). SetUp saves the current data folder
// override, points it at a folder of the test's own and empties the list, since that list is
// shared by the whole process. TearDown undoes this in turn, so each test starts with no file and
// no kept reports.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = engine::PersistentData::Override();
        // The process id and the test name keep test processes that run at the same time out of
        // each other's folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("platform_analytics_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so leftovers of an earlier run are removed; reports
        // are appended, and old lines would upset the counts.
        std::filesystem::remove_all(folder_);
        engine::PersistentData::SetOverride(folder_);
        ClearSent();
    }
    void TearDown() override {
        // The override goes back before the folder is deleted, so the data path never names a
        // folder that has just been removed.
        engine::PersistentData::SetOverride(previous_);
        std::filesystem::remove_all(folder_);
        ClearSent();
    }

    // Parses each line by itself, so a report spread over two lines or a blank line throws and
    // fails the test. A missing file gives an empty vector, because the stream does not open and
    // the first getline fails.
    std::vector<nlohmann::json> FileLines() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(folder_ / "analytics" / "reports.jsonl");
        for (std::string line; std::getline(in, line);) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }

    std::filesystem::path folder_;

private:
    std::filesystem::path previous_;
};

TEST_F(AnalyticsTest, ReportsAreAppendedAsJsonLinesLoggedAndKept) {
    engine::LogCapture log;
    GameplayStarted();
    LevelStarted("7");
    LevelStarted("12");

    EXPECT_EQ(ReportFilePath(), folder_ / "analytics" / "reports.jsonl");
    const std::vector<nlohmann::json> lines = FileLines();
    // An assertion that stops the test, because the checks below index the first three lines.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "gameplay_started");
    // Asked with contains, because reading an absent key of a const json object with [] is not
    // defined.
    EXPECT_FALSE(lines[0].contains("level"));
    EXPECT_EQ(lines[1]["event"], "level_started");
    EXPECT_EQ(lines[1]["level"], "7");
    EXPECT_EQ(lines[2]["level"], "12");
    // regex_match must cover the whole text, so the time needs exactly three decimals of a second
    // and a closing Z.
    const std::regex iso(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");
    for (const nlohmann::json& line : lines) {
        EXPECT_TRUE(std::regex_match(line["time"].get<std::string>(), iso)) << line.dump();
    }

    ASSERT_EQ(Sent().size(), 3u);
    EXPECT_EQ(Sent()[1].event, LevelStartedEvent);
    ASSERT_EQ(Sent()[1].parameters.size(), 1u);
    EXPECT_EQ(Sent()[1].parameters[0], (std::pair<std::string, std::string>{"level", "7"}));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "Analytics: " + Sent()[1].line));
}

TEST_F(AnalyticsTest, ALevelNumberMustBeDecimalText) {
    // A minus sign before digits is accepted. This is the one report that the count at the end
    // finds; the refused texts add none.
    LevelStarted("-1");
    for (const char* bad : {"", "seven", "3.5", "-", "12a"}) {
        try {
            LevelStarted(bad);
            ADD_FAILURE() << "accepted \"" << bad << "\"";
        } catch (const engine::ArgumentException& error) {
            EXPECT_NE(error.Message().find("\"" + std::string(bad) + "\""), std::string::npos)
                << error.Message();
        }
    }
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(AnalyticsTest, AnUnwritableDataFolderWarnsAndStillKeepsTheReport) {
    // The data folder is a file: nothing can be created in it.
    std::filesystem::create_directories(folder_.parent_path());
    // The temporary stream closes at the end of the statement, so the file is in place before the
    // first report. SetUp has removed the folder, which leaves the name free, and remove_all in
    // TearDown deletes a plain file too.
    std::ofstream(folder_) << "not a folder";
    engine::LogCapture log;
    GameplayStarted();
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, folder_.string()));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "gameplay_started"));
}

} // namespace
} // namespace platform::analytics
