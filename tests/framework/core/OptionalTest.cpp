// Optional<T>: construction, the value read whether enabled or not, IfEnabled, and the file form.
#include "framework/core/Optional.h"

#include "CoreTestTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using quorvel::Core::Runtime::Optional;

// Checks that the enabled flag and the value of an Optional are independent: the flag decides what
// the bool conversion and IfEnabled do, while the value can be read either way. Just the last test
// needs a host, since it loads an asset and writes it back.
TEST(OptionalTest, ValueIsReadWhetherEnabledOrNot) {
    const Optional<float> fromValue = 0.4f;
    EXPECT_TRUE(fromValue.enabled);
    EXPECT_TRUE(static_cast<bool>(fromValue));
    EXPECT_FLOAT_EQ(static_cast<float>(fromValue), 0.4f);

    const Optional<std::string> off("kept", false);
    EXPECT_FALSE(off);
    const std::string& text = off;
    EXPECT_EQ(text, "kept") << "the conversion gives the value even when disabled";

    // Default construction gives a disabled optional whose value is zero, not an indeterminate
    // int.
    const Optional<int> none;
    EXPECT_FALSE(none);
    EXPECT_EQ(static_cast<int>(none), 0);
}

TEST(OptionalTest, IfEnabledCallsOnlyWhenEnabled) {
    int calls = 0;
    int seen = 0;
    Optional<int>(7).IfEnabled([&](int v) {
        ++calls;
        seen = v;
    });
    // A call for this disabled 9 would raise calls to 2.
    Optional<int>(9, false).IfEnabled([&](int) { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, 7);
}

TEST(OptionalTest, ReadsItsFileForm) {
    engine::test::TestHost host;
    // The path passed to Load is relative to this root, so the root is set first.
    engine::Assets().SetRoot(core_test::FixtureRoot());
    auto& holder = engine::Assets().Load<core_test::TypeRefHolder>("cases/TypeRefs.asset.json");
    EXPECT_TRUE(holder._duration.enabled);
    EXPECT_FLOAT_EQ(holder._duration.value, 0.4f);
    const engine::Json written = engine::Assets().ToJson(holder);
    EXPECT_EQ(written["_duration"]["enabled"], true);
    EXPECT_EQ(engine::TypeRegistry::Of<Optional<float>>().Name(), "quorvel.Core.Runtime.Optional`1[float]");
}

} // namespace
