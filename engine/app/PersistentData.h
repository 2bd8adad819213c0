// The per-user folder where the application keeps what must outlive a run: saves, logs, reports.
// Where it is, in order of precedence: the path the application sets (its --data-dir option), the
// QV_DATA_DIR environment variable (tests point it at a scratch folder), $XDG_DATA_HOME/wheelrace, and
// ~/.local/share/wheelrace. The folder is created on first use.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Errors.h"

namespace engine {

// The folder cannot be found or created; the message names the path and the reason.
class PersistentDataError : public Exception {
public:
    using Exception::Exception;
};

class PersistentData {
public:
    PersistentData() = delete;

    // The folder name under the user's data folder.
    static constexpr std::string_view kFolderName = "wheelrace";
    static constexpr const char* kEnvironmentVariable = "QV_DATA_DIR";

    // The folder, created when it does not exist yet. Throws PersistentDataError when it cannot be
    // resolved or created, or is not a writable folder.
    static std::filesystem::path Path();
    // A path inside the folder (the folder is created; the sub-path is not).
    static std::filesystem::path PathOf(const std::filesystem::path& relative);

    // The folder the rules above choose, without touching the file system.
    static std::filesystem::path ResolvedPath();
    // What chose it: "command line", "QV_DATA_DIR", "XDG_DATA_HOME" or "HOME".
    static std::string Source();

    // The application's override (its command-line option). An empty path removes it.
    static void SetOverride(const std::filesystem::path& path);
    static std::filesystem::path Override();
};

} // namespace engine
