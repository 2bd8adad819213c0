// Fixture loading and byte comparison for the NRBF tests.
#include "NrbfTestSupport.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quorvel::Saving::Nrbf::Testing {

// Moves whole files between disk and byte vectors and tells where two byte vectors part. A fixture
// name becomes a path under the source tree, which LoadFixture passes to ReadFile. Failing to open
// throws, so a missing fixture is not mistaken for an empty one.
std::string FixturePath(const std::string& name) {
    return std::string(QV_SOURCE_DIR) + "/tests/fixtures/nrbf/" + name + ".bin";
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in its failed state, so this one check covers both opening
    // and writing.
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> LoadFixture(const std::string& name) {
    return ReadFile(FixturePath(name));
}

std::string FirstDifference(const std::vector<std::uint8_t>& expected,
                            const std::vector<std::uint8_t>& actual) {
    // The shared prefix is compared first: {1, 2} against {1, 3, 4} reports byte 1, and the size
    // message means one input is a prefix of the other.
    const std::size_t common = std::min(expected.size(), actual.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (expected[i] != actual[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "byte %zu: expected 0x%02X, got 0x%02X (sizes %zu and %zu)", i,
                          expected[i], actual[i], expected.size(), actual.size());
            return text;
        }
    }
    if (expected.size() != actual.size())
        return "sizes differ: expected " + std::to_string(expected.size()) + ", got " +
               std::to_string(actual.size());
    return {};
}

} // namespace quorvel::Saving::Nrbf::Testing
