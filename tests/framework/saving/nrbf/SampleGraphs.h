// The sample graphs of mono/NrbfReference.cs built with the shape helpers, to compare with the runtime's
// files (FixtureTest) and to hand to the runtime to read (MonoReferenceTest).
#pragma once

#include "framework/saving/nrbf/Graph.h"

#include <functional>
#include <string>
#include <vector>

namespace quorvel::Saving::Nrbf::Testing {

struct SampleGraph {
    std::string fixture; // the reference program's sample of the same graph
    std::function<void(Graph&)> build;
};

// dictionary, empty_dictionary, container, datamodel, package, lists, shared.
const std::vector<SampleGraph>& BuiltSamples();

// Every primitive kind boxed, in typed arrays and in typed members, null runs, and nested shapes, using only
// types the reference program knows (so that it can read the file).
void BuildEveryKind(Graph& graph);

} // namespace quorvel::Saving::Nrbf::Testing
