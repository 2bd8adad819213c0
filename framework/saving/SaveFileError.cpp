// Formats the messages of SaveFileError.
#include "framework/saving/SaveFileError.h"

namespace quorvel::Saving::Runtime {
namespace {

// Puts the message together from whichever of source and offset is given; a missing source reads
// as "save data".
std::string Compose(const std::string& source, std::size_t offset, const std::string& reason) {
    std::string text = source.empty() ? std::string("save data") : source;
    if (offset != SaveFileError::kNoOffset)
        text += ": at byte " + std::to_string(offset);
    return text + ": " + reason;
}

} // namespace

// The base is built before the members, so Compose reads source and reason before they are moved
// from.
SaveFileError::SaveFileError(std::string source, std::size_t offset, std::string reason)
    : engine::Exception(Compose(source, offset, reason)), source_(std::move(source)), offset_(offset),
      reason_(std::move(reason)) {}

} // namespace quorvel::Saving::Runtime
