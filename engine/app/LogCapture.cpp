// The scoped log recorder.
#include "engine/app/LogCapture.h"

#include <algorithm>

namespace engine {

// Records log messages by subscribing a member function for the object's lifetime, optionally
// holding a console silence for the same span. Log calls OnMessage, which appends copies to
// entries_, and the queries scan that list from the front.
LogCapture::LogCapture(Console console) : silenced_(console == Console::Silence) {
    if (silenced_) {
        Log::PushConsoleSilence();
    }
    Log::MessageReceived().Add(this, &LogCapture::OnMessage);
}

// Unsubscribes first, while entries_ still exists, then pops the silence only if the constructor
// pushed one, which keeps the counter balanced.
LogCapture::~LogCapture() {
    Log::MessageReceived().Remove(this, &LogCapture::OnMessage);
    if (silenced_) {
        Log::PopConsoleSilence();
    }
}

void LogCapture::OnMessage(const std::string& text, const std::string& stackTrace, LogType type) {
    entries_.push_back(LogEntry{text, stackTrace, type});
}

std::size_t LogCapture::Count(LogType type) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [type](const LogEntry& e) { return e.type == type; }));
}

bool LogCapture::Contains(std::string_view text) const {
    // An empty text matches any entry, so the result is then false only when nothing was recorded.
    return std::any_of(entries_.begin(), entries_.end(),
                       [text](const LogEntry& e) { return e.text.find(text) != std::string::npos; });
}

bool LogCapture::Contains(LogType type, std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(), [type, text](const LogEntry& e) {
        // Both conditions must hold for the same entry.
        return e.type == type && e.text.find(text) != std::string::npos;
    });
}

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(entries_.size());
    for (const LogEntry& e : entries_) {
        texts.push_back(e.text);
    }
    return texts;
}

} // namespace engine
