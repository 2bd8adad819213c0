// Proves the test executable links and runs.
#include "engine/core/EngineVersion.h"

#include <gtest/gtest.h>
#include <string>

TEST(BuildSmoke, EngineVersionIsSet) {
    EXPECT_FALSE(std::string(engine::kEngineVersion).empty());
}
