// The fuzz targets of the readers that meet bytes from outside: a save file (as a phone keeps it, damaged
// or not) and a content file (as a developer writes it). Each target is a class made once per process that
// runs one input at a time; libFuzzer drives it (FuzzEntry.cpp) and the regression suite replays the
// inputs it found (FuzzRegressionTest.cpp). An input may fail in the ways the reader promises; anything
// else (a crash, a sanitizer report, another exception, a broken round trip) is a Finding.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>

namespace fuzz {

// A promise of a reader that an input broke.
class Finding : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Save-file bytes through the record-graph library (read, describe, write, read back) and through the
// save reader the game uses, whose graph then goes to real saveables as at start-up, which save again.
class SaveFileTarget {
public:
    SaveFileTarget();
    ~SaveFileTarget();
    SaveFileTarget(const SaveFileTarget&) = delete;
    SaveFileTarget& operator=(const SaveFileTarget&) = delete;

    void Run(std::span<const std::uint8_t> bytes);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Content-file bytes as an asset file, a scene file or a template file (whichever the text looks like),
// loaded through the asset database and the object-tree reader in a scratch content folder that also
// holds the engine's test fixtures, so that references can reach real files. Loaded objects are woken
// and run for a frame.
class ContentTarget {
public:
    ContentTarget();
    ~ContentTarget();
    ContentTarget(const ContentTarget&) = delete;
    ContentTarget& operator=(const ContentTarget&) = delete;

    void Run(std::span<const std::uint8_t> bytes);

private:
    std::filesystem::path root_;
};

} // namespace fuzz
