// The engine log: one place every layer writes messages to. Each message goes to the console (stderr),
// to the log file when one is open, and to every subscriber of MessageReceived() (text, stack trace, type),
// which is how the debug console and tests see the log.
#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/CallbackList.h"

namespace engine {

enum class LogType { Log, Warning, Error, Exception, Assert };

// "Log", "Warning", "Error", "Exception", "Assert".
std::string_view LogTypeName(LogType type) noexcept;

// Whether a message carries a stack trace: by the type's setting (Log::SetStackTraceEnabled), never, or
// always.
enum class StackTraceMode { ByType, Never, Always };

class Log {
public:
    using MessageCallback = void(const std::string& text, const std::string& stackTrace, LogType type);
    using MessageList = CallbackList<MessageCallback>;

    Log() = delete;

    // A plain message. Info and Message are the same.
    static void Info(std::string_view message);
    static void Message(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // The text is "<error kind or type name>: <what()>", e.g. "InvalidOperationException: Not now".
    static void Exception(const std::exception& error);
    // Writes "Assertion failed: <message>" as an Assert message when the condition is false.
    static void Assert(bool condition, std::string_view message);

    static void Write(LogType type, std::string_view message,
                      StackTraceMode stackTrace = StackTraceMode::ByType);

    // Runs for every message, after the console and the file have it. A subscriber that throws is
    // reported on the console and does not stop the others. Messages written from inside a subscriber
    // reach the console and the file but are not notified again (a subscriber cannot loop the log).
    static MessageList& MessageReceived();

    // Stack traces are off for plain messages and warnings, on for errors, exceptions and asserts.
    static void SetStackTraceEnabled(LogType type, bool enabled);
    static bool StackTraceEnabled(LogType type);

    // The console sink: "[Warning] text" lines on stderr. On by default.
    static void SetConsoleEnabled(bool enabled);
    static bool ConsoleEnabled();

    // The file sink: creates the folders, replaces an earlier file of this name and writes one line per
    // message (time, type, text) followed by its stack trace. Throws engine::Exception naming the path
    // and the reason when the file cannot be opened. Opening a file closes the one open before.
    static void OpenFile(const std::filesystem::path& path);
    static void CloseFile();
    // The open file's path; empty when there is none.
    static std::filesystem::path FilePath();

    // How many messages of a type were written since start (or since ResetCounts).
    static std::size_t Count(LogType type);
    static void ResetCounts();

    // The current call stack, one frame per line, without the logger's own frames. Empty where the
    // platform offers none.
    static std::string CaptureStackTrace(int skipFrames = 0);

private:
    friend class LogCapture;
    // Nested silencing: the console stays quiet while any capture asks for it.
    static void PushConsoleSilence();
    static void PopConsoleSilence();
    static void Emit(LogType type, std::string_view message, StackTraceMode stackTrace, int skipFrames);
};

} // namespace engine
