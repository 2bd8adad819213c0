// A deterministic text form of a graph, for logs, messages and tests: two graphs with the same text have
// the same shape, values, types and sharing. An object reached more than once is shown as #n=... the first
// time and @n after.
#pragma once

#include "framework/saving/nrbf/Graph.h"

#include <string>

namespace quorvel::Saving::Nrbf {

std::string Describe(const Value& root);
std::string Describe(const Graph& graph);

} // namespace quorvel::Saving::Nrbf
