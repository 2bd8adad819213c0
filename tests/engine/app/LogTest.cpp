// Log: message types and texts, notification order, stack trace policy, re-entrant and failing
// subscribers, the console and file sinks, and the capture helper.
#include "engine/app/Log.h"
#include "engine/app/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Errors.h"

namespace {

using engine::Log;
using engine::LogCapture;
using engine::LogType;

// Sends messages through the process-wide Log and checks what arrives at its subscribers, the
// console, the file and the per-type counters. Most tests first put a LogCapture in scope, which
// records every message that subscribers are notified of and, unless told to keep it, silences the
// console. Subscriber is a second kind of listener, added as an object and method pair, whose
// calls land in a vector shared with its siblings so that their order shows. Log settings,
// counters and the open file outlive a test, so tests that touch them reset or restore them.
struct Subscriber {
    std::string name;
    std::vector<std::string>* calls;
    // Joins the three parts, as in "a:Log:one". The stack trace is left out because its contents
    // would make the expected text unstable.
    void OnMessage(const std::string& text, const std::string&, LogType type) {
        calls->push_back(name + ":" + std::string(engine::LogTypeName(type)) + ":" + text);
    }
};

TEST(LogTest, EachCallWritesItsTypeAndText) {
    struct Case {
        void (*write)();
        LogType type;
        const char* text;
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in Case. An
    // exception's text starts with its type name: bare for the engine's own type, qualified for
    // the standard one.
    const Case cases[] = {
        {[] { Log::Info("plain"); }, LogType::Log, "plain"},
        {[] { Log::Message("also plain"); }, LogType::Log, "also plain"},
        {[] { Log::Warning("careful"); }, LogType::Warning, "careful"},
        {[] { Log::Error("broken"); }, LogType::Error, "broken"},
        {[] { Log::Exception(engine::InvalidOperationException("Not now")); }, LogType::Exception,
         "InvalidOperationException: Not now"},
        {[] { Log::Exception(std::runtime_error("disk full")); }, LogType::Exception,
         "std::runtime_error: disk full"},
        {[] { Log::Assert(false, "x > 0"); }, LogType::Assert, "Assertion failed: x > 0"},
        {[] { Log::Write(LogType::Warning, "direct"); }, LogType::Warning, "direct"},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so entry 0 belongs to this case; the ASSERT on the count
        // guards that index.
        LogCapture capture;
        c.write();
        ASSERT_EQ(capture.Count(), 1u) << c.text;
        EXPECT_EQ(capture.Entries()[0].type, c.type) << c.text;
        EXPECT_EQ(capture.Entries()[0].text, c.text);
    }
}

TEST(LogTest, PassingAssertWritesNothing) {
    LogCapture capture;
    Log::Assert(true, "fine");
    EXPECT_EQ(capture.Count(), 0u);
}

TEST(LogTest, SubscribersHearEveryMessageInOrder) {
    LogCapture quiet;
    std::vector<std::string> calls;
    Subscriber a{"a", &calls};
    Subscriber b{"b", &calls};
    Log::MessageReceived().Add(&a, &Subscriber::OnMessage);
    Log::MessageReceived().Add(&b, &Subscriber::OnMessage);

    Log::Info("one");
    Log::Error("two");
    // Removal needs the same object and method as Add. Only a's pair goes, so b still hears
    // "three".
    Log::MessageReceived().Remove(&a, &Subscriber::OnMessage);
    Log::Warning("three");
    Log::MessageReceived().Remove(&b, &Subscriber::OnMessage);
    Log::Info("unheard");

    EXPECT_EQ(calls, (std::vector<std::string>{"a:Log:one", "b:Log:one", "a:Error:two", "b:Error:two",
                                               "b:Warning:three"}));
    // The capture was added first and never removed, so it also holds "unheard", which shows that
    // the message was sent and merely had no Subscriber left.
    EXPECT_EQ(quiet.Texts(), (std::vector<std::string>{"one", "two", "three", "unheard"}));
}

TEST(LogTest, NestedCapturesBothRecord) {
    LogCapture outer;
    {
        LogCapture inner;
        Log::Info("inside");
        EXPECT_TRUE(inner.Contains(LogType::Log, "inside"));
    }
    Log::Info("after");
    // The end of the inner capture must not detach or silence the outer one, which goes on to
    // record "after".
    EXPECT_EQ(outer.Texts(), (std::vector<std::string>{"inside", "after"}));
    EXPECT_FALSE(outer.Contains(LogType::Warning, "inside"));
    EXPECT_EQ(outer.Count(LogType::Log), 2u);
}

TEST(LogTest, StackTracesFollowTheTypeSettingOrTheCall) {
    LogCapture capture;
    Log::Info("plain");
    Log::Error("error");
    // The mode given with the call wins over the type's setting in both directions: an error
    // without a trace, a plain message with one.
    Log::Write(LogType::Error, "error without trace", engine::StackTraceMode::Never);
    Log::Write(LogType::Log, "plain with trace", engine::StackTraceMode::Always);

    ASSERT_EQ(capture.Count(), 4u);
    EXPECT_TRUE(capture.Entries()[0].stackTrace.empty());
    EXPECT_NE(capture.Entries()[1].stackTrace.find("  at "), std::string::npos);
    EXPECT_TRUE(capture.Entries()[2].stackTrace.empty());
    EXPECT_FALSE(capture.Entries()[3].stackTrace.empty());

    Log::SetStackTraceEnabled(LogType::Error, false);
    Log::Error("now without");
    // The setting is shared by the whole program, so it is switched back on before the check.
    Log::SetStackTraceEnabled(LogType::Error, true);
    EXPECT_TRUE(capture.Entries().back().stackTrace.empty());
}

TEST(LogTest, SubscriberLoggingIsNotNotifiedAgain) {
    LogCapture capture;
    int calls = 0;
    const auto echo = Log::MessageReceived().Add([&](const std::string& text, const std::string&, LogType) {
        ++calls;
        // Logging from inside a notification. If this message were notified again, the handler
        // would call itself without end: "echo of first", "echo of echo of first" and so on. The
        // capture holds only "first", so no subscriber hears the nested message.
        Log::Info("echo of " + text);
    });
    Log::Info("first");
    Log::MessageReceived().Remove(echo);

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"first"}));
}

TEST(LogTest, FailingSubscriberDoesNotStopTheOthers) {
    LogCapture quiet;
    const auto failing = Log::MessageReceived().Add(
        [](const std::string&, const std::string&, LogType) { throw std::runtime_error("subscriber down"); });
    // Added after the failing subscriber, so it hears the message only if the throw did not end
    // the round of notifications.
    LogCapture later(LogCapture::Console::Keep);

    testing::internal::CaptureStderr();
    Log::Info("still heard");
    const std::string err = testing::internal::GetCapturedStderr();
    Log::MessageReceived().Remove(failing);

    EXPECT_TRUE(later.Contains("still heard"));
    // The subscriber's failure is reported on stderr, even though the silencing capture is still
    // in scope.
    EXPECT_NE(err.find("subscriber down"), std::string::npos);
}

TEST(LogTest, ConsoleShowsTheTypeUnlessSilenced) {
    {
        LogCapture keep(LogCapture::Console::Keep);
        testing::internal::CaptureStderr();
        Log::Warning("to the console");
        // Compares the whole output, so the format is fixed: the type in brackets, a space, the
        // text and a newline.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Warning] to the console\n");
    }
    {
        LogCapture silence;
        testing::internal::CaptureStderr();
        Log::Error("hidden");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(silence.Contains(LogType::Error, "hidden"));
    }
}

TEST(LogTest, CountsMessagesPerType) {
    LogCapture quiet;
    // The counters run for the whole program and earlier tests have logged, so exact counts need a
    // reset first.
    Log::ResetCounts();
    Log::Warning("w1");
    Log::Warning("w2");
    Log::Error("e");
    EXPECT_EQ(Log::Count(LogType::Warning), 2u);
    EXPECT_EQ(Log::Count(LogType::Error), 1u);
    EXPECT_EQ(Log::Count(LogType::Log), 0u);
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("qv_log_test_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes the folder without making it again, so OpenFile has to create the missing
        // folders itself.
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        // Runs even when a test stopped early with its file open, so later messages do not go to
        // that file and the folder can be removed.
        Log::CloseFile();
        std::filesystem::remove_all(dir);
    }
    // A file that cannot be opened reads as an empty string, so a missing log fails the searches
    // for expected text.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path dir;
};

TEST_F(LogFileTest, WritesMessagesWithTypeAndStackTrace) {
    LogCapture quiet;
    const auto path = dir / "logs" / "run.log";
    Log::OpenFile(path);
    EXPECT_EQ(Log::FilePath(), path);
    Log::Info("hello file");
    Log::Error("bad thing");
    // Closed before reading, so everything written has reached the file.
    Log::CloseFile();
    Log::Info("after close");

    const std::string text = Read(path);
    EXPECT_NE(text.find("[Log] hello file\n"), std::string::npos);
    // The stack trace must start on the line right after its message.
    EXPECT_NE(text.find("[Error] bad thing\n  at "), std::string::npos);
    EXPECT_EQ(text.find("after close"), std::string::npos);
    EXPECT_TRUE(Log::FilePath().empty());
}

TEST_F(LogFileTest, ReopeningReplacesTheEarlierRun) {
    LogCapture quiet;
    const auto path = dir / "run.log";
    Log::OpenFile(path);
    Log::Info("first run");
    // Opened again without CloseFile in between: the second call has to release the first file and
    // empty it.
    Log::OpenFile(path);
    Log::Info("second run");
    Log::CloseFile();

    const std::string text = Read(path);
    EXPECT_EQ(text.find("first run"), std::string::npos);
    EXPECT_NE(text.find("second run"), std::string::npos);
}

TEST_F(LogFileTest, UnopenableFileNamesThePathAndReason) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "plain-file") << "x";
    // The path runs through a regular file, so creating the folder fails with the system's "Not a
    // directory".
    const auto path = dir / "plain-file" / "logs" / "run.log";
    try {
        Log::OpenFile(path);
        FAIL() << "expected an error";
    } catch (const engine::Exception& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(path.string()), std::string::npos) << message;
        EXPECT_NE(message.find("Not a directory"), std::string::npos) << message;
    }
    // A failed open must not leave its path behind as the current file.
    EXPECT_TRUE(Log::FilePath().empty());
}

} // namespace
