// Replays every input the fuzzers found (tests/fuzz/regressions/<target>/, one file per finding, named
// after what it broke) through the same targets, so that each fixed fault stays fixed in every build.
// Under the sanitizer preset the replay checks memory as the fuzzer did.
#include "FuzzTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Inputs(const char* target) {
    std::vector<fs::path> files;
    for (const auto& entry :
         fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "tests/fuzz/regressions" / target)) {
        if (entry.is_regular_file() && entry.path().filename() != "README.md") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <class Target> void Replay(const char* name) {
    const std::vector<fs::path> inputs = Inputs(name);
    ASSERT_FALSE(inputs.empty()) << "no regression inputs for " << name;
    Target target;
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        const std::vector<std::uint8_t> bytes = Bytes(input);
        try {
            target.Run(bytes);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

TEST(FuzzRegressions, SaveFileInputsAreReadOrRefusedCleanly) {
    Replay<SaveFileTarget>("save_file");
}

TEST(FuzzRegressions, ContentInputsLoadOrFailWithAContentError) {
    Replay<ContentTarget>("content");
}

} // namespace
} // namespace fuzz
