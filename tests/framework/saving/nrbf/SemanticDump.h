// The text form of a graph that the Mono reference program prints for the same graph after reading it:
// runtime dictionaries and lists by their contents, other objects by their members, values by kind and
// bits. Comparing the two shows that both sides read the same values.
#pragma once

#include "framework/saving/nrbf/Graph.h"

#include <string>

namespace quorvel::Saving::Nrbf::Testing {

std::string SemanticDump(const Value& root);

} // namespace quorvel::Saving::Nrbf::Testing
