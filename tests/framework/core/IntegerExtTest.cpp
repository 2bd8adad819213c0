// IntegerExt: byte sizes as text (the exact rounding rules at every boundary), clamps with and without
// storing back, and counters mapped onto slot indices.
#include "framework/core/IntegerExt.h"

#include "engine/core/Errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using quorvel::Core::Runtime::IntegerExt;

constexpr std::int64_t KB = 1024;
constexpr std::int64_t MB = KB * KB;
constexpr std::int64_t PB = MB * MB * MB / KB;

TEST(IntegerExtTest, FormatAsSize) {
    struct Case {
        std::int64_t bytes;
        const char* text;
    };
    const Case cases[] = {
        {0, "0.0Bytes"},
        {100, "100.0Bytes"},
        {512, "512.0Bytes"}, // 512 / 1024 is one half, which rounds to 0 (ties to even)
        {513, "0.5KB"},      // just above one half rounds to 1
        {600, "0.6KB"},      // 0.5859375
        {1024, "1.0KB"},
        {1280, "1.3KB"}, // 1.25: the one decimal rounds half away from zero
        {1536, "1.5KB"},
        {1000 * KB, "1.0MB"}, // 0.9765625 MB
        {512 * KB, "512.0KB"},
        {512 * KB + 1, "0.5MB"},
        {MB, "1.0MB"},
        {MB + 52 * KB, "1.1MB"}, // 1.05078125
        {5 * MB * KB + 123, "5.0GB"},
        {3 * MB * MB / 2, "1.5TB"},
        {512 * PB, "512.0PB"},     // 2^59, the top of the suffix table
        {512 * PB + 1, "512.0PB"}, // beyond it the value stays in PB
        {INT64_MAX, "8,192.0PB"},
        {-5, "-5.0Bytes"},
        {-1048576, "-1,048,576.0Bytes"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntegerExt::FormatAsSize(c.bytes), c.text) << c.bytes;
    }
}

TEST(IntegerExtTest, ClampsStoreBackOnlyInTheirPlainForm) {
    int value = 12;
    EXPECT_EQ(IntegerExt::Clamp(value, 0, 10), 10);
    EXPECT_EQ(value, 10);
    value = -3;
    EXPECT_EQ(IntegerExt::Clamp0(value, 5), 0);
    EXPECT_EQ(value, 0);
    value = -3;
    EXPECT_EQ(IntegerExt::Clamp0(value), 0);
    EXPECT_EQ(value, 0);
    value = 8;
    EXPECT_EQ(IntegerExt::Clamp0(value), 8);

    const int kept = 12;
    EXPECT_EQ(IntegerExt::ClampNoRef(kept, 0, 10), 10);
    EXPECT_EQ(IntegerExt::ClampNoRef(-4, -2, 3), -2);
    EXPECT_EQ(IntegerExt::Clamp0NoRef(7, 5), 5);
    EXPECT_EQ(IntegerExt::Clamp0NoRef(-7, 5), 0);
    EXPECT_EQ(IntegerExt::Clamp0NoRef(-7), 0);
    EXPECT_EQ(IntegerExt::Clamp0NoRef(70), 70);
}

TEST(IntegerExtTest, MapAsIndex) {
    struct Case {
        int i;
        float step;
        int length;
        int index;
    };
    const Case cases[] = {
        {0, 1, 3, 0},    {2, 1, 3, 2}, {3, 1, 3, 0}, {7, 2, 3, 0}, // 3.5 mod 3 = 0.5
        {5, 2, 3, 2},                                              // 2.5
        {9, 0.5f, 4, 2},                                           // 18 mod 4
        {-1, 1, 3, 2},                                             // negative counters still land on a slot
        {-4, 2, 3, 1},                                             // -2 mod 3 = 1
        {-1, 4, 3, 2},                                             // -0.25 mod 3 = 2.75
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntegerExt::MapAsIndex(c.i, c.step, c.length), c.index)
            << c.i << " / " << c.step << " mod " << c.length;
    }
    EXPECT_THROW(IntegerExt::MapAsIndex(1, 1, 0), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(IntegerExt::MapAsIndex(1, 0, 3), engine::ArgumentOutOfRangeException);
}

} // namespace
