// A scoped recorder of log messages, for tests and tools: every message written while it lives is kept
// in order; it can also keep the console quiet meanwhile.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Log.h"

namespace engine {

struct LogEntry {
    std::string text;
    std::string stackTrace;
    LogType type = LogType::Log;
};

class LogCapture {
public:
    enum class Console { Keep, Silence };

    explicit LogCapture(Console console = Console::Silence);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const noexcept { return entries_; }
    std::size_t Count() const noexcept { return entries_.size(); }
    std::size_t Count(LogType type) const;
    // True when a message of the type contains the text (any type when none is given).
    bool Contains(std::string_view text) const;
    bool Contains(LogType type, std::string_view text) const;
    // The texts, in order, for compact assertions.
    std::vector<std::string> Texts() const;
    void Clear() noexcept { entries_.clear(); }

private:
    void OnMessage(const std::string& text, const std::string& stackTrace, LogType type);

    std::vector<LogEntry> entries_;
    bool silenced_;
};

} // namespace engine
