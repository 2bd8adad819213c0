// Reading and writing whole save files. A write never leaves a damaged file behind: the bytes go to a
// temporary file in the same folder, which is flushed to disk and then renamed over the old file in one
// step, so the previous save survives any failure or crash (the folder is flushed too, so the rename
// itself is durable). A failure is still passed on, as a SaveIOError naming the file and the reason.
// A write of the bytes a file holds already, when it is the file this process last wrote and flushed
// there, is left out: the two flushes to disk are what a save costs most, and the game saves after every
// purchase with most files unchanged.
#pragma once

#include "engine/core/Errors.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvel::Saving::Runtime {

// A file that cannot be opened, read, written or renamed; the message names the path and the reason.
class SaveIOError : public engine::Exception {
public:
    using engine::Exception::Exception;
};

class SafeFile {
public:
    SafeFile() = delete;

    // Replaces (or creates) the file with `bytes`, atomically. The folder must exist.
    static void Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
    // The whole file.
    static std::vector<std::uint8_t> Read(const std::filesystem::path& path);

    // The temporary file a write to `path` goes through ("<name>.tmp" beside it).
    static std::filesystem::path TemporaryPathOf(const std::filesystem::path& path);

    // For tests: the next writes stop with an error after this many bytes of the temporary file, as a
    // full disk would stop them (nullopt: no injected failure).
    static void InjectWriteFailureAfter(std::optional<std::size_t> bytes);
};

} // namespace quorvel::Saving::Runtime
