// Formats NrbfError messages.
#include "framework/saving/nrbf/NrbfError.h"

namespace quorvel::Saving::Nrbf {

// Builds the what() text with an "NRBF: " prefix and any byte offset, while reason_ keeps the bare
// message for callers adding their own context.
NrbfError::NrbfError(const std::string& what, std::size_t offset)
    : std::runtime_error("NRBF: " + what + " (at byte " + std::to_string(offset) + ")"), reason_(what),
      offset_(offset) {}

NrbfError::NrbfError(const std::string& what)
    : std::runtime_error("NRBF: " + what), reason_(what), offset_(kNoOffset) {}

} // namespace quorvel::Saving::Nrbf
