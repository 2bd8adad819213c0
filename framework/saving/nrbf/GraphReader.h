// Reads one MS-NRBF stream (header, records of one graph, MessageEnd) into a Graph.
#pragma once

#include "framework/saving/nrbf/Graph.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace quorvel::Saving::Nrbf {

// Limits against hostile input. Lengths and counts are always checked against the bytes left; these cap
// what bytes alone do not bound (null runs fill many slots from five bytes, inline records nest).
struct ReadOptions {
    std::size_t maxDepth = 128;              // inline records inside inline records
    std::size_t maxArrayElements = 1u << 22; // all array elements of the graph together
};

// The graph of the stream; NrbfError naming the fault and its byte offset for anything malformed:
// bad header, unknown or misplaced record, truncation, bad lengths, dangling or duplicate ids, bytes after
// MessageEnd.
Graph ReadGraph(std::span<const std::uint8_t> bytes, const ReadOptions& options = {});

} // namespace quorvel::Saving::Nrbf
