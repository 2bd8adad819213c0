// Writes a Graph as one MS-NRBF stream in the form the reference writer produces: objects breadth first,
// ids from one counter shared with libraries, libraries declared before the first record that needs them,
// a full class record the first time a class appears and ClassWithId after, strings inline the first time,
// value-type objects inline in slots of their class, null runs coalesced.
#pragma once

#include "framework/saving/nrbf/Graph.h"

#include <cstdint>
#include <vector>

namespace quorvel::Saving::Nrbf {

// NrbfError when the graph cannot be written: the root is not an object, a value refers to an object of
// another graph, a primitive slot holds something else, a value-type object contains itself, and the like.
std::vector<std::uint8_t> WriteGraph(const Graph& graph);

} // namespace quorvel::Saving::Nrbf
