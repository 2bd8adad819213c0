// The game state the reliability tests save: the authored save system of tests/fixtures/saving/content (a
// data-model save of the Progress and Options models, a package holding the save of the Stats model, and
// the key-value store), with every saved value a function of one generation number. A file read back
// tells which save wrote it, and a file that mixes generations or lost values is caught.
#pragma once

#include "framework/saving/SaveSystem.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvel::Saving::Runtime::Reliability {

class SavedGame {
public:
    // The generation of each save file, as a load found it.
    struct Generations {
        std::optional<int> progress;  // PROGRESS.save (Progress and Options)
        std::optional<int> package;   // PACKAGE.save (Stats)
        std::optional<int> container; // STATIC_CONTAINER.save
        std::string fault;            // empty, or what belongs to no single generation
    };

    // What the next launch finds: each file's generation, and the errors its log reported (a damaged file
    // that was set aside is one).
    struct Restart {
        Generations generations;
        std::vector<std::string> errors;
    };

    // Loads the save system's content into the running Host's asset database (not initialised yet).
    SavedGame();

    SaveSystem& System() const { return *system_; }

    // Every saved value for the generation; `padding` characters added to the player's name make the
    // progress file that much larger.
    void Apply(int generation, std::size_t padding = 0) const;

    // What the last load gave each saveable: its generation, or nothing when it took its defaults.
    Generations Read() const;

    // A launch on the persistent data folder: a fresh engine and save system that load every file. Needs no
    // running Host (makes its own).
    static Restart Relaunch(const std::filesystem::path& folder);

private:
    SaveSystem* system_ = nullptr;
};

} // namespace quorvel::Saving::Runtime::Reliability
