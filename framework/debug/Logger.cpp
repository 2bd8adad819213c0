// Logger: capturing, formatting and bounding the console's entries.
#include "framework/debug/Logger.h"

#include "engine/core/Format.h"

#include <algorithm>
#include <string_view>

namespace quorvel::Core::Runtime::Debugging {

namespace {

// Turns engine log messages into coloured text entries and keeps a bounded list of them. OnEnable
// subscribes OnMessage to the engine log and OnDisable removes it. Each message passes the
// category filter, is formatted in a reused string and stored, and then listeners are told. LookOf
// supplies the filter flag, colour and letter that these steps share.
struct TypeLook {
    Logger::LogTypeFilter flag;
    std::string_view color;
    std::string_view shortName;
};

TypeLook LookOf(engine::LogType type) {
    switch (type) {
    case engine::LogType::Error:
        return {Logger::LogTypeFilter::Error, "red", "E"};
    case engine::LogType::Assert:
        return {Logger::LogTypeFilter::Assert, "red", "A"};
    case engine::LogType::Warning:
        return {Logger::LogTypeFilter::Warning, "yellow", "W"};
    case engine::LogType::Log:
        return {Logger::LogTypeFilter::Log, "white", "I"};
    case engine::LogType::Exception:
        return {Logger::LogTypeFilter::Exception, "red", "E"};
    }
    // Reached by a value outside the cases above; its None flag lets the message pass every
    // filter.
    return {Logger::LogTypeFilter::None, "magenta", ""};
}

} // namespace

void Logger::OnEnable() {
    engine::Log::MessageReceived().Add(this, &Logger::OnMessage);
}

// Must name the same object and method as OnEnable, so that the subscription made there is the one
// removed.
void Logger::OnDisable() {
    engine::Log::MessageReceived().Remove(this, &Logger::OnMessage);
}

// Listeners are called after the list is emptied, so they read zero entries.
void Logger::Clear() {
    _logs.clear();
    _onLogUpdate.Invoke();
}

void Logger::OnMessage(const std::string& text, const std::string& stackTrace, engine::LogType type) {
    const TypeLook look = LookOf(type);
    const auto flag = static_cast<std::int32_t>(look.flag);
    // A type without a flag is never filtered out.
    if (flag != 0 && (static_cast<std::int32_t>(_captureLogsFromCategory) & flag) == 0) {
        return;
    }
    // The buffer is a member shared by successive messages, so it must be emptied before each
    // entry is built.
    _stringBuilder.clear();
    _stringBuilder.append("<color=").append(look.color).append(">[");
    _stringBuilder.append(engine::TimeOfDay::Now().ToString("T"));
    _stringBuilder.append(" ").append(look.shortName).append("] \"").append(text).append("\"\n");
    if (_logStacktrace) {
        _stringBuilder.append(stackTrace);
    }
    _stringBuilder.append("</color>");

    // This case must come first: with a limit of 0 the last branch would rotate and index an empty
    // vector.
    if (_maxLogsCount <= 0) {
        _logs.clear();
    } else if (static_cast<std::int32_t>(_logs.size()) < _maxLogsCount) {
        _logs.push_back(_stringBuilder);
    } else {
        // Full: everything moves one place towards the start and the newest takes the last place.
        _logs.resize(static_cast<std::size_t>(_maxLogsCount));
        // With a limit of 3 and entries a, b, c, the rotation gives b, c, a, and the new entry
        // then overwrites a.
        std::rotate(_logs.begin(), _logs.begin() + 1, _logs.end());
        _logs.back() = _stringBuilder;
    }
    // Also raised when the limit keeps nothing, since older entries may just have been cleared.
    _onLogUpdate.Invoke();
}

} // namespace quorvel::Core::Runtime::Debugging

QV_ENUM(quorvel::Core::Runtime::Debugging::Logger::LogTypeFilter,
        "quorvel.Core.Runtime.Debugging.Logger+LogTypeFilter")
    .Flags()
    .Value("None", Self::None)
    .Value("Log", Self::Log)
    .Value("Warning", Self::Warning)
    .Value("Error", Self::Error)
    .Value("Assert", Self::Assert)
    .Value("Exception", Self::Exception)
    .Value("All", Self::All);

// Only the three settings are registered as fields; the captured entries and the buffer are not.
QV_TYPE(quorvel::Core::Runtime::Debugging::Logger, "quorvel.Core.Runtime.Debugging.Logger")
    .Base<engine::Component>()
    .Field("_captureLogsFromCategory", &Self::_captureLogsFromCategory)
    .Field("_maxLogsCount", &Self::_maxLogsCount)
    .Field("_logStacktrace", &Self::_logStacktrace);
