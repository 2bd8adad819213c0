// Resolution and creation of the persistent data folder.
#include "engine/app/PersistentData.h"

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace engine {

namespace {

// Finds the data folder by trying the override, then three environment variables, and keeps the
// winner's name for error messages. Nothing is cached: each query resolves again, so a changed
// override or variable takes effect on the next call. Path() also creates and checks the folder,
// while ResolvedPath() and Source() stop at the choice. The override is shared state and is read
// and written under its mutex.
struct Resolution {
    std::filesystem::path path;
    std::string source;
};

struct OverrideState {
    std::mutex mutex;
    std::filesystem::path path;
};

// Made on first use: static initialisers elsewhere may already ask for the folder.
OverrideState& Overrides() {
    static OverrideState state;
    return state;
}

// A variable that is set but empty counts as unset, so the search moves on to the next source.
const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

Resolution Resolve() {
    {
        OverrideState& overrides = Overrides();
        std::lock_guard lock(overrides.mutex);
        if (!overrides.path.empty()) {
            return {overrides.path, "command line"};
        }
    }
    if (const char* dir = NonEmptyEnv(PersistentData::kEnvironmentVariable)) {
        // Used exactly as given, without the folder name: QV_DATA_DIR=/tmp/t gives /tmp/t, whereas
        // XDG_DATA_HOME=/data gives /data/wheelrace.
        return {std::filesystem::path(dir), PersistentData::kEnvironmentVariable};
    }
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        return {std::filesystem::path(xdg) / PersistentData::kFolderName, "XDG_DATA_HOME"};
    }
    if (const char* home = NonEmptyEnv("HOME")) {
        return {std::filesystem::path(home) / ".local" / "share" / PersistentData::kFolderName, "HOME"};
    }
    throw PersistentDataError("Cannot find the persistent data folder: none of --data-dir, QV_DATA_DIR, "
                              "XDG_DATA_HOME or HOME is set");
}

std::string Describe(const Resolution& where) {
    return "the persistent data folder '" + where.path.string() + "' (from " + where.source + ")";
}

} // namespace

std::filesystem::path PersistentData::Path() {
    const Resolution where = Resolve();
    std::error_code error;
    const auto status = std::filesystem::status(where.path, error);
    // Tested before the error code, because status() can set that code for a path that merely does
    // not exist yet.
    if (status.type() == std::filesystem::file_type::not_found) {
        std::filesystem::create_directories(where.path, error);
        if (error) {
            throw PersistentDataError("Cannot create " + Describe(where) + ": " + error.message());
        }
    } else if (error) {
        throw PersistentDataError("Cannot read " + Describe(where) + ": " + error.message());
    } else if (status.type() != std::filesystem::file_type::directory) {
        throw PersistentDataError("Cannot use " + Describe(where) + ": it exists and is not a folder");
    }
    // Making files in a folder takes both write and search permission. This also runs for a folder
    // created just above.
    if (::access(where.path.c_str(), W_OK | X_OK) != 0) {
        throw PersistentDataError("Cannot use " + Describe(where) + ": it is not writable");
    }
    return where.path;
}

std::filesystem::path PersistentData::PathOf(const std::filesystem::path& relative) {
    // Goes through Path(), so it creates the folder and can throw for the same reasons.
    return Path() / relative;
}

std::filesystem::path PersistentData::ResolvedPath() {
    return Resolve().path;
}

std::string PersistentData::Source() {
    return Resolve().source;
}

void PersistentData::SetOverride(const std::filesystem::path& path) {
    OverrideState& overrides = Overrides();
    std::lock_guard lock(overrides.mutex);
    // Affects later lookups only; paths already handed out stay as they were.
    overrides.path = path;
}

std::filesystem::path PersistentData::Override() {
    OverrideState& overrides = Overrides();
    std::lock_guard lock(overrides.mutex);
    return overrides.path;
}

} // namespace engine
