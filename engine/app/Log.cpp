// The engine log: sinks, counters, stack traces and the message notification.
#include "engine/app/Log.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <execinfo.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>
#include <typeinfo>

#include "engine/core/Errors.h"

namespace engine {

namespace {

// Sends each message through Emit, which takes the stack trace, counts the message, writes the
// console and file sinks under one mutex, and calls the subscribers after that mutex is released.
// The public writers only shape the text and type before handing over. Settings, counters, sinks
// and the subscriber list share one state object. The switches and counters are atomics, so they
// are read and set without the mutex; the file and its path are touched only while holding it.
constexpr std::size_t kTypeCount = 5;

// Maps a type to its array slot. A value outside the enum, negative ones included since the cast
// makes them huge, lands in slot 0 with the plain messages instead of reading past the arrays.
std::size_t Index(LogType type) noexcept {
    const auto index = static_cast<std::size_t>(type);
    return index < kTypeCount ? index : 0;
}

struct LogState {
    Log::MessageList messageReceived;
    std::atomic<bool> consoleEnabled{true};
    // Number of captures now asking for quiet; the console prints only at 0.
    std::atomic<int> consoleSilence{0};
    // Slots follow the order of LogType, so a reordered enum needs this list reordered too.
    std::array<std::atomic<bool>, kTypeCount> stackTraces{false, false, true, true, true};
    std::array<std::atomic<std::size_t>, kTypeCount> counts{};

    std::mutex sinkMutex; // guards the file and keeps console lines whole
    std::ofstream file;
    std::filesystem::path filePath;
};

// Made on first use, so static initialisers of other files (start-up step registrations) can log.
LogState& State() {
    static LogState state;
    return state;
}

// Set while this thread is calling subscribers. Being per thread, it does not hold back the
// notifications of messages written by other threads meanwhile.
thread_local bool tNotifying = false;

std::string Demangle(const char* name) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    // "St13runtime_error" becomes "std::runtime_error"; a name it rejects is returned unchanged.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}

// backtrace_symbols gives "module(symbol+0xoffset) [0xaddress]"; the symbol is demangled when present.
std::string FormatFrame(const char* raw) {
    const char* open = std::strchr(raw, '(');
    const char* plus = open != nullptr ? std::strchr(open, '+') : nullptr;
    // A frame without a symbol, such as "./app(+0x1c) [0x55]", has its plus right after the
    // parenthesis and is kept raw. "./app(_ZN1A1fEv+0x1c) [0x55]" becomes "A::f()
    // ./app(_ZN1A1fEv+0x1c) [0x55]".
    if (open == nullptr || plus == nullptr || plus == open + 1) {
        return raw;
    }
    const std::string symbol(open + 1, plus);
    return Demangle(symbol.c_str()) + " " + raw;
}

std::string TimeStamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The part below a second: 1700000000007 ms since the epoch leaves 7, which is padded to
    // ".007" below.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    std::array<char, 32> buffer{};
    const std::size_t length = std::strftime(buffer.data(), buffer.size(), "%Y-%m-%d %H:%M:%S", &local);
    std::array<char, 8> fraction{};
    std::snprintf(fraction.data(), fraction.size(), ".%03d", static_cast<int>(millis));
    return std::string(buffer.data(), length) + fraction.data();
}

} // namespace

// Returns views of string literals, so data() ends in a null character; Emit relies on that when
// it passes the name to fprintf.
std::string_view LogTypeName(LogType type) noexcept {
    switch (type) {
    case LogType::Log:
        return "Log";
    case LogType::Warning:
        return "Warning";
    case LogType::Error:
        return "Error";
    case LogType::Exception:
        return "Exception";
    case LogType::Assert:
        return "Assert";
    }
    return "Log";
}

void Log::Info(std::string_view message) {
    // The 1 stands for this wrapper's own frame, so that the trace begins at its caller.
    Emit(LogType::Log, message, StackTraceMode::ByType, 1);
}

void Log::Message(std::string_view message) {
    Emit(LogType::Log, message, StackTraceMode::ByType, 1);
}

void Log::Warning(std::string_view message) {
    Emit(LogType::Warning, message, StackTraceMode::ByType, 1);
}

void Log::Error(std::string_view message) {
    Emit(LogType::Error, message, StackTraceMode::ByType, 1);
}

void Log::Exception(const std::exception& error) {
    std::string text;
    // Engine exceptions are named by their kind. Others get their demangled dynamic type, so a
    // std::runtime_error("disk full") caught as std::exception logs "std::runtime_error: disk
    // full".
    if (const auto* engineError = dynamic_cast<const engine::Exception*>(&error)) {
        text = ErrorKindName(engineError->Kind());
    } else {
        text = Demangle(typeid(error).name());
    }
    text += ": ";
    text += error.what();
    Emit(LogType::Exception, text, StackTraceMode::ByType, 1);
}

void Log::Assert(bool condition, std::string_view message) {
    if (condition) {
        return;
    }
    std::string text = "Assertion failed: ";
    text += message;
    Emit(LogType::Assert, text, StackTraceMode::ByType, 1);
}

void Log::Write(LogType type, std::string_view message, StackTraceMode stackTrace) {
    Emit(type, message, stackTrace, 1);
}

__attribute__((noinline)) void Log::Emit(LogType type, std::string_view message, StackTraceMode stackTrace,
                                         int skipFrames) {
    LogState& state = State();
    const bool withTrace = stackTrace == StackTraceMode::Always ||
                           (stackTrace == StackTraceMode::ByType && state.stackTraces[Index(type)].load());
    // Taken before the lock, so symbol lookup does not hold up other writers. The extra 1 skips
    // Emit itself.
    const std::string trace = withTrace ? CaptureStackTrace(skipFrames + 1) : std::string();
    // The copy supplies the terminating null that %s needs and the std::string that subscribers
    // receive.
    const std::string text(message);
    // Counted even when both sinks are off. Relaxed order is enough because no other data depends
    // on the counter.
    state.counts[Index(type)].fetch_add(1, std::memory_order_relaxed);

    {
        // Held for the sinks only. A subscriber may write to the log, and that nested Emit would
        // deadlock on this non-recursive mutex if it were still held.
        std::lock_guard lock(state.sinkMutex);
        if (state.consoleEnabled.load() && state.consoleSilence.load() == 0) {
            std::fprintf(stderr, "[%s] %s\n", LogTypeName(type).data(), text.c_str());
            std::fflush(stderr);
        }
        if (state.file.is_open()) {
            state.file << TimeStamp() << " [" << LogTypeName(type) << "] " << text << '\n';
            if (!trace.empty()) {
                state.file << trace;
            }
            // Flushed per message so that a crash right afterwards does not lose lines left in the
            // stream's buffer.
            state.file.flush();
        }
    }

    // A message written by a subscriber stops here, after counting and both sinks, which ends the
    // recursion.
    if (tNotifying) {
        return;
    }
    const auto subscribers = state.messageReceived.TakeSnapshot();
    if (!subscribers) {
        return;
    }
    tNotifying = true;
    for (const auto& callback : *subscribers) {
        // Catching per callback lets the remaining ones run and guarantees that the flag is
        // cleared below; otherwise this thread would stop notifying. The failure goes straight to
        // stderr, not through Emit.
        try {
            callback(text, trace, type);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "[Error] A log subscriber failed: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "[Error] A log subscriber failed with an unknown error\n");
        }
    }
    tNotifying = false;
}

Log::MessageList& Log::MessageReceived() {
    return State().messageReceived;
}

void Log::SetStackTraceEnabled(LogType type, bool enabled) {
    State().stackTraces[Index(type)] = enabled;
}

bool Log::StackTraceEnabled(LogType type) {
    return State().stackTraces[Index(type)].load();
}

void Log::SetConsoleEnabled(bool enabled) {
    State().consoleEnabled = enabled;
}

bool Log::ConsoleEnabled() {
    return State().consoleEnabled.load();
}

// Counted rather than a flag: with two captures alive the value is 2, and ending one leaves 1,
// still quiet. Each push needs exactly one pop.
void Log::PushConsoleSilence() {
    State().consoleSilence.fetch_add(1);
}

void Log::PopConsoleSilence() {
    State().consoleSilence.fetch_sub(1);
}

void Log::OpenFile(const std::filesystem::path& path) {
    LogState& state = State();
    std::lock_guard lock(state.sinkMutex);
    // The old file is closed before the new path is tried, so after a failure no file is open and
    // FilePath() is empty.
    if (state.file.is_open()) {
        state.file.close();
        state.filePath.clear();
    }
    std::error_code error;
    // A bare name such as "run.log" has no parent and needs no folder.
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), error);
        if (error) {
            throw engine::Exception("Cannot open the log file '" + path.string() + "': cannot create '" +
                                    path.parent_path().string() + "': " + error.message());
        }
    }
    state.file.open(path, std::ios::out | std::ios::trunc);
    if (!state.file.is_open()) {
        // Saved at once, since building the message below could change errno.
        const int reason = errno;
        throw engine::Exception("Cannot open the log file '" + path.string() +
                                "': " + (reason != 0 ? std::strerror(reason) : "unknown error"));
    }
    state.filePath = path;
}

void Log::CloseFile() {
    LogState& state = State();
    std::lock_guard lock(state.sinkMutex);
    if (state.file.is_open()) {
        state.file.close();
    }
    state.filePath.clear();
}

std::filesystem::path Log::FilePath() {
    LogState& state = State();
    std::lock_guard lock(state.sinkMutex);
    return state.filePath;
}

std::size_t Log::Count(LogType type) {
    return State().counts[Index(type)].load(std::memory_order_relaxed);
}

void Log::ResetCounts() {
    for (auto& count : State().counts) {
        count.store(0, std::memory_order_relaxed);
    }
}

__attribute__((noinline)) std::string Log::CaptureStackTrace(int skipFrames) {
    constexpr int kMaxFrames = 64;
    std::array<void*, kMaxFrames> frames{};
    const int count = backtrace(frames.data(), kMaxFrames);
    // With 0 only frame 0, this function, is dropped. Emit passes 2, so first is 3 and the frames
    // of this function, Emit and the public writer are left out. Negative values count as 0.
    const int first = 1 + (skipFrames > 0 ? skipFrames : 0); // this function's own frame
    if (count <= first) {
        return {};
    }
    // backtrace_symbols returns one malloc block holding both the pointers and the strings; it is
    // freed once, and the strings must not be freed singly.
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames.data(), count), std::free);
    if (!symbols) {
        return {};
    }
    std::string trace;
    for (int i = first; i < count; ++i) {
        trace += "  at ";
        trace += FormatFrame(symbols.get()[i]);
        trace += '\n';
    }
    return trace;
}

} // namespace engine
