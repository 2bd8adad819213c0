// SaveFileError: a save file that cannot be understood (damaged, truncated, written by another version
// whose types are unknown here, or holding the wrong kind of graph). The message names the file, the
// byte offset and what was wrong, so a player's bug report is enough to find the fault.
#pragma once

#include "engine/core/Errors.h"

#include <cstddef>
#include <limits>
#include <string>

namespace quorvel::Saving::Runtime {

class SaveFileError : public engine::Exception {
public:
    static constexpr std::size_t kNoOffset = std::numeric_limits<std::size_t>::max();

    // "<source>: at byte <offset>: <reason>" (without the offset part when there is none).
    SaveFileError(std::string source, std::size_t offset, std::string reason);

    // The file (or buffer) the bytes came from.
    const std::string& Source() const { return source_; }
    std::size_t Offset() const { return offset_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string source_;
    std::size_t offset_;
    std::string reason_;
};

} // namespace quorvel::Saving::Runtime
