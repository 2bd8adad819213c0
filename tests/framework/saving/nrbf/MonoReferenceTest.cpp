// Against the runtime itself (Mono): its files equal the checked-in fixtures and we read and rewrite them
// exactly; it reads the files we write with the values we meant and writes them back to the same bytes.
#include "MonoReference.h"
#include "NrbfTestSupport.h"
#include "SampleGraphs.h"
#include "SemanticDump.h"

#include "framework/saving/nrbf/Describe.h"
#include "framework/saving/nrbf/GraphReader.h"
#include "framework/saving/nrbf/GraphWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace quorvel::Saving::Nrbf {
namespace {

using Testing::FirstDifference;
using Testing::MonoReference;

class MonoReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        reference_ = MonoReference::Find();
        if (!reference_)
            GTEST_SKIP() << MonoReference::Unavailable();
    }

    std::string Path(const std::string& name) const { return reference_->Folder() + "/" + name; }

    // Writes the graph, has the runtime read it and write it again; both must agree with ours.
    void ExpectRuntimeAgrees(const Graph& graph, const std::string& name) const {
        const auto bytes = WriteGraph(graph);
        Testing::WriteFile(Path(name + ".ours.bin"), bytes);
        EXPECT_EQ(reference_->Dump(Path(name + ".ours.bin")), Testing::SemanticDump(graph.Root())) << name;
        reference_->Rewrite(Path(name + ".ours.bin"), Path(name + ".again.bin"));
        EXPECT_EQ(FirstDifference(bytes, Testing::ReadFile(Path(name + ".again.bin"))), "") << name;
    }

    const MonoReference* reference_ = nullptr;
};

TEST_F(MonoReferenceTest, ItsSamplesAreTheFixturesAndRoundTrip) {
    const std::string folder = Path("samples");
    std::filesystem::create_directories(folder);
    reference_->WriteSamples(folder);
    for (const std::string& name : Testing::kSampleNames) {
        const std::string file = (std::filesystem::path(folder) / (name + ".bin")).string();
        const auto bytes = Testing::ReadFile(file);
        EXPECT_EQ(FirstDifference(Testing::LoadFixture(name), bytes), "")
            << name << ": fixture is out of date";
        const Graph graph = ReadGraph(bytes);
        EXPECT_EQ(FirstDifference(bytes, WriteGraph(graph)), "") << name;
        EXPECT_EQ(reference_->Dump(file), Testing::SemanticDump(graph.Root())) << name;
    }
}

TEST_F(MonoReferenceTest, ReadsTheSamplesWeBuild) {
    for (const Testing::SampleGraph& sample : Testing::BuiltSamples()) {
        Graph graph;
        sample.build(graph);
        ExpectRuntimeAgrees(graph, sample.fixture);
    }
}

TEST_F(MonoReferenceTest, ReadsEveryValueKindWeWrite) {
    Graph graph;
    Testing::BuildEveryKind(graph);
    ExpectRuntimeAgrees(graph, "every_kind");
}

} // namespace
} // namespace quorvel::Saving::Nrbf
