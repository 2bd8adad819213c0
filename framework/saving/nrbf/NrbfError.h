// The one exception of the record-format library: what went wrong and, for input, at which byte.
#pragma once

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>

namespace quorvel::Saving::Nrbf {

class NrbfError : public std::runtime_error {
public:
    static constexpr std::size_t kNoOffset = std::numeric_limits<std::size_t>::max();

    // An error in a byte stream, at `offset` from its start.
    NrbfError(const std::string& what, std::size_t offset);
    // An error in a graph (writing, or a helper finding the wrong shape).
    explicit NrbfError(const std::string& what);

    // Byte offset in the stream, or kNoOffset when the error is not about input bytes.
    std::size_t Offset() const { return offset_; }
    // The message without the offset suffix.
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
    std::size_t offset_;
};

} // namespace quorvel::Saving::Nrbf
