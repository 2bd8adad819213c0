// The console's logger: the entry format with its colour tags, the capture filter, the stack-trace
// switch and the bound on kept entries.
#include "framework/debug/Logger.h"
#include "engine/app/Log.h"
#include "engine/app/LogCapture.h"
#include "engine/core/GameObject.h"
#include "support/TestHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace debug_test {
namespace {

using quorvel::Core::Runtime::Debugging::Logger;
using Filter = Logger::LogTypeFilter;
using ::testing::MatchesRegex;

// Sends messages through the engine's global log and checks what a Logger component keeps of them.
// SetUp puts the logger on a new object and counts its update notifications in `updates`, so a
// test can check both the stored entries and how often listeners were told. Tests that loop over
// cases clear the logger first, which makes each case start from zero entries.
class LoggerTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        logger = engine::GameObject::Create("logger")->AddComponent<Logger>();
        logger->onLogUpdate().Add([this] { ++updates; });
    }

    engine::LogCapture quiet;
    Logger* logger = nullptr;
    int updates = 0;
};

TEST_F(LoggerTest, EntriesCarryColourTimeTypeAndText) {
    struct Case {
        engine::LogType type;
        const char* pattern;
    };
    // MatchesRegex has to match the whole entry. Log and Warning therefore allow nothing between
    // the line break and the closing tag, while the three red types accept further text there.
    const Case cases[] = {
        {engine::LogType::Log, R"(<color=white>\[[0-9]{2}:[0-9]{2}:[0-9]{2} I\] "hello"
</color>)"},
        {engine::LogType::Warning, R"(<color=yellow>\[[0-9]{2}:[0-9]{2}:[0-9]{2} W\] "hello"
</color>)"},
        {engine::LogType::Error, R"(<color=red>\[[0-9]{2}:[0-9]{2}:[0-9]{2} E\] "hello"
.*</color>)"},
        {engine::LogType::Exception, R"(<color=red>\[[0-9]{2}:[0-9]{2}:[0-9]{2} E\] "hello"
.*</color>)"},
        {engine::LogType::Assert, R"(<color=red>\[[0-9]{2}:[0-9]{2}:[0-9]{2} A\] "hello"
.*</color>)"},
    };
    for (const Case& c : cases) {
        logger->Clear();
        engine::Log::Write(c.type, "hello", engine::StackTraceMode::Never);
        ASSERT_EQ(logger->CurrentLogsCount(), 1);
        EXPECT_THAT(logger->Logs()[0], MatchesRegex(c.pattern)) << engine::LogTypeName(c.type);
    }
}

TEST_F(LoggerTest, StackTraceFollowsTheSwitch) {
    engine::Log::Write(engine::LogType::Error, "boom", engine::StackTraceMode::Always);
    // Taken as a copy, because the next write changes the list that back() refers into.
    const std::string with = logger->Logs().back();
    logger->SetLogStacktrace(false);
    engine::Log::Write(engine::LogType::Error, "boom", engine::StackTraceMode::Always);
    const std::string without = logger->Logs().back();
    EXPECT_TRUE(without.ends_with("\"boom\"\n</color>"));
    // Where no stack trace can be captured, both entries may be equally long, so the sizes are
    // compared only when a capture gives some text.
    if (!engine::Log::CaptureStackTrace().empty()) {
        EXPECT_GT(with.size(), without.size());
    }
}

TEST_F(LoggerTest, CaptureFilterDecidesWhatIsKept) {
    struct Case {
        Filter filter;
        engine::LogType type;
        bool kept;
    };
    // Filters combine as flags and each type needs its own: Error | Exception drops an Assert,
    // although all three are shown in red.
    const Case cases[] = {
        {Filter::Error | Filter::Exception, engine::LogType::Warning, false},
        {Filter::Error | Filter::Exception, engine::LogType::Error, true},
        {Filter::Error | Filter::Exception, engine::LogType::Exception, true},
        {Filter::Error | Filter::Exception, engine::LogType::Assert, false},
        {Filter::Log, engine::LogType::Log, true},
        {Filter::Warning, engine::LogType::Log, false},
        {Filter::All, engine::LogType::Assert, true},
        {Filter::None, engine::LogType::Error, false},
    };
    for (const Case& c : cases) {
        logger->Clear();
        logger->SetCaptureLogsFromCategory(c.filter);
        engine::Log::Write(c.type, "m", engine::StackTraceMode::Never);
        EXPECT_EQ(logger->CurrentLogsCount(), c.kept ? 1 : 0)
            << engine::LogTypeName(c.type) << " with filter " << static_cast<int>(c.filter);
    }
}

TEST_F(LoggerTest, TheHundredAndFirstEntryPushesTheOldestOut) {
    ASSERT_EQ(logger->MaxLogsCount(), 100);
    // Runs from 0 to 100 inclusive, which is 101 writes against a limit of 100, so only "message
    // 0" is pushed out.
    for (int i = 0; i <= 100; ++i) {
        engine::Log::Info("message " + std::to_string(i));
    }
    EXPECT_EQ(logger->CurrentLogsCount(), 100);
    // The quotes are part of the search text; without them "message 1" would also be found in
    // "message 10" or "message 100".
    EXPECT_THAT(logger->Logs().front(), ::testing::HasSubstr("\"message 1\""));
    EXPECT_THAT(logger->Logs().back(), ::testing::HasSubstr("\"message 100\""));
    // One notification per write: dropping the oldest entry does not raise a second one.
    EXPECT_EQ(updates, 101);
}

TEST_F(LoggerTest, ClearNotifiesAndDisabledLoggerHearsNothing) {
    engine::Log::Info("one");
    logger->Clear();
    EXPECT_EQ(logger->CurrentLogsCount(), 0);
    // One update came from the write and one from Clear.
    EXPECT_EQ(updates, 2);
    logger->SetEnabled(false);
    engine::Log::Info("two");
    EXPECT_EQ(logger->CurrentLogsCount(), 0);
    // Still 2, so the disabled logger neither stored "two" nor notified anyone.
    EXPECT_EQ(updates, 2);
}

} // namespace
} // namespace debug_test
