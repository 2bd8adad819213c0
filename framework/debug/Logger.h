// Logger: the debug console's memory of the engine log. While enabled it hears every log message, keeps
// those of the captured types as colour-tagged entries, oldest first, up to _maxLogsCount (the oldest
// giving way), and raises onLogUpdate after every change.
//
// Entry: <color=C>[HH:mm:ss S] "message"⏎stack trace</color>, C and S by the message's type: errors and
// exceptions red "E", asserts red "A", warnings yellow "W", plain messages white "I"; the stack trace only
// with _logStacktrace.
#pragma once

#include "engine/app/Log.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::Core::Runtime::Debugging {

class Logger : public engine::Component {
    QV_REFLECT();

public:
    enum class LogTypeFilter : std::int32_t {
        None = 0,
        Log = 1,
        Warning = 2,
        Error = 4,
        Assert = 8,
        Exception = 16,
        All = 31,
    };
    using UpdateList = engine::CallbackList<void()>;

    const std::vector<std::string>& Logs() const { return _logs; }
    std::int32_t CurrentLogsCount() const { return static_cast<std::int32_t>(_logs.size()); }
    // Empties the list and raises onLogUpdate.
    void Clear();
    UpdateList& onLogUpdate() { return _onLogUpdate; }

    LogTypeFilter CaptureLogsFromCategory() const { return _captureLogsFromCategory; }
    void SetCaptureLogsFromCategory(LogTypeFilter filter) { _captureLogsFromCategory = filter; }
    // 0 or less keeps nothing.
    std::int32_t MaxLogsCount() const { return _maxLogsCount; }
    void SetMaxLogsCount(std::int32_t count) { _maxLogsCount = count; }
    bool LogStacktrace() const { return _logStacktrace; }
    void SetLogStacktrace(bool log) { _logStacktrace = log; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnMessage(const std::string& text, const std::string& stackTrace, engine::LogType type);

    LogTypeFilter _captureLogsFromCategory = LogTypeFilter::All;
    std::int32_t _maxLogsCount = 100;
    bool _logStacktrace = true;
    std::string _stringBuilder;
    std::vector<std::string> _logs;
    UpdateList _onLogUpdate;
};

constexpr Logger::LogTypeFilter operator|(Logger::LogTypeFilter a, Logger::LogTypeFilter b) {
    return static_cast<Logger::LogTypeFilter>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}

} // namespace quorvel::Core::Runtime::Debugging
