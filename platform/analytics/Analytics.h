// The publisher's analytics reports: game play started, and a level started with its number as
// decimal text. Each report is appended as one JSON line with a UTC timestamp to
// <persistent data folder>/analytics/reports.jsonl and written to the engine log:
//
//     {"time":"2025-03-01T12:00:00.125Z","event":"level_started","level":"7"}
//
// The reports of this run are also kept in memory (Sent()), for tests and tools. A report that cannot
// be written to its file is still logged and kept, with a warning naming the file and the reason.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::analytics {

struct Report {
    std::string event;
    // Named values, in the order they were given.
    std::vector<std::pair<std::string, std::string>> parameters;
    // ISO 8601, UTC, milliseconds: "2025-03-01T12:00:00.125Z".
    std::string time;
    // The JSON line as written.
    std::string line;
};

inline constexpr std::string_view GameplayStartedEvent = "gameplay_started";
inline constexpr std::string_view LevelStartedEvent = "level_started";

void GameplayStarted();
// `levelNumber` is decimal text ("7", "-1"); anything else is refused with engine::ArgumentException.
void LevelStarted(std::string_view levelNumber);

// The file reports are appended to (the folder is not created by asking).
std::filesystem::path ReportFilePath();

// Reports sent since start (or since ClearSent), oldest first.
const std::vector<Report>& Sent();
void ClearSent();

} // namespace platform::analytics
