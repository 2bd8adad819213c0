// Building, writing and keeping the analytics reports.
#include "platform/analytics/Analytics.h"

#include "engine/app/Log.h"
#include "engine/app/PersistentData.h"
#include "engine/core/Errors.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <system_error>

namespace platform::analytics {

namespace {

// Turns each game event into one JSON line, appends it to a file, logs it and remembers it for
// this run. Both public report calls go through Send, which stamps the time, builds the line, then
// hands it to Append, the log and the journal in that order. Append turns the file problems it
// checks for into warnings, so the later steps still run. The journal is a single vector that Sent
// exposes and ClearSent empties.
const std::filesystem::path kRelativePath = std::filesystem::path("analytics") / "reports.jsonl";

std::vector<Report>& Journal() {
    static std::vector<Report> sent;
    return sent;
}

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // gmtime_r fills this local struct instead of a shared static one. Its years count from 1900
    // and its months from 0, so March 2025 arrives as 125 and 2, hence the additions below.
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96]; // room for any int the format could print
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

// Accepts one optional minus and then at least one digit: "-1" passes, while "", "-", "+7" and
// "7.0" fail. Length and numeric range are not limited.
bool IsDecimal(std::string_view text) {
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

void Append(const std::string& line) {
    std::filesystem::path file;
    try {
        file = engine::PersistentData::PathOf(kRelativePath);
        std::error_code error;
        // The error_code overload reports failure through error instead of throwing, and a folder
        // that already exists is no error.
        std::filesystem::create_directories(file.parent_path(), error);
        if (error) {
            engine::Log::Warning("Analytics: cannot create " + file.parent_path().string() + ": " +
                                 error.message());
            return;
        }
    } catch (const engine::PersistentDataError& error) {
        engine::Log::Warning(std::string("Analytics: report not saved: ") + error.what());
        return;
    }
    std::ofstream out(file, std::ios::app);
    if (!out) {
        engine::Log::Warning("Analytics: cannot open " + file.string() + " to append a report.");
        return;
    }
    out << line << '\n';
    // Flushing here brings a failed write to light while it can still be reported; the stream's
    // destructor would swallow it.
    if (!out.flush()) {
        engine::Log::Warning("Analytics: cannot write a report to " + file.string() + ".");
    }
}

void Send(std::string_view event, std::vector<std::pair<std::string, std::string>> parameters) {
    Report report;
    report.event = std::string(event);
    report.parameters = std::move(parameters);
    report.time = UtcNow();
    // The ordered variant keeps insertion order; plain nlohmann::json would sort the keys and put
    // "event" before "time".
    nlohmann::ordered_json json;
    json["time"] = report.time;
    json["event"] = report.event;
    for (const auto& [name, value] : report.parameters) {
        json[name] = value;
    }
    report.line = json.dump();
    Append(report.line);
    engine::Log::Info("Analytics: " + report.line);
    // Moved last, because the lines above still read report.line.
    Journal().push_back(std::move(report));
}

} // namespace

void GameplayStarted() {
    Send(GameplayStartedEvent, {});
}

void LevelStarted(std::string_view levelNumber) {
    if (!IsDecimal(levelNumber)) {
        throw engine::ArgumentException("LevelStarted: the level number must be decimal text, not \"" +
                                            std::string(levelNumber) + "\".",
                                        "levelNumber");
    }
    Send(LevelStartedEvent, {{"level", std::string(levelNumber)}});
}

std::filesystem::path ReportFilePath() {
    return engine::PersistentData::ResolvedPath() / kRelativePath;
}

const std::vector<Report>& Sent() {
    return Journal();
}

void ClearSent() {
    Journal().clear();
}

} // namespace platform::analytics
