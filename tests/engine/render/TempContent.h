// A content folder of its own for one test: made empty under the system's temporary folder, made the asset
// database's root, filled by the test and removed afterwards.
#pragma once

#include "engine/assets/AssetDatabase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

namespace engine::test {

class TempContent {
public:
    TempContent() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("qv-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        AssetDatabase::Current().SetRoot(root_);
    }
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    const std::filesystem::path& Root() const { return root_; }

    // Writes a file at a content path (folders made as needed).
    void Write(const std::string& contentPath, const std::string& text) const {
        const auto path = root_ / contentPath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void Write(const std::string& contentPath, std::span<const std::uint8_t> bytes) const {
        const auto path = root_ / contentPath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path root_;
};

} // namespace engine::test
