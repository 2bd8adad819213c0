// PhaseTimes: scopes add their time to their phase, a scope inside one of the same phase counts once,
// phases overlap freely, and a reset forgets everything (a scope open across it adds nothing).
#include "engine/app/PhaseTimes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using engine::PhaseTimes;

// sleep_for blocks for at least the requested time and may take longer, so the tests compare
// against lower bounds and against each other, not against an upper limit in seconds.
void Sleep(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class PhaseTimesTest : public ::testing::Test {
protected:
    // The times are kept behind static functions and outlive a test, so they are cleared on both
    // sides of each one.
    void SetUp() override { PhaseTimes::Reset(); }
    void TearDown() override { PhaseTimes::Reset(); }
};

TEST_F(PhaseTimesTest, NestedScopesOfOnePhaseCountOnceAndOtherPhasesOverlap) {
    {
        const PhaseTimes::Scope outer("loading");
        Sleep(5);
        {
            const PhaseTimes::Scope inner("loading");
            const PhaseTimes::Scope other("saves");
            Sleep(5);
        }
    }
    const double loading = PhaseTimes::Seconds("loading");
    const double saves = PhaseTimes::Seconds("saves");
    // Two sleeps of 5 ms give at least 0.010 s. Double counting would give about 0.015 s and still
    // pass here; the scope count of 1 further down is what rules it out.
    EXPECT_GE(loading, 0.010);
    EXPECT_GE(saves, 0.005);
    EXPECT_LT(saves, loading) << "the inner scopes lie within the outer one";
    const auto all = PhaseTimes::All();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, "loading") << "in the order of first use";
    EXPECT_EQ(all[0].scopes, 1u) << "the inner scope of the same phase is not a scope of its own";
    EXPECT_EQ(all[1].name, "saves");
    EXPECT_EQ(PhaseTimes::Seconds("never"), 0.0);
}

TEST_F(PhaseTimesTest, ScopesAddUpAndAResetForgetsEvenAnOpenScope) {
    for (int i = 0; i < 3; ++i) {
        const PhaseTimes::Scope scope("step");
        Sleep(1);
    }
    EXPECT_EQ(PhaseTimes::All().at(0).scopes, 3u);
    EXPECT_GE(PhaseTimes::Seconds("step"), 0.003);
    {
        const PhaseTimes::Scope open("step");
        // The scope is still alive here and its destructor runs at the closing brace, after the
        // reset. It must not bring the phase back.
        PhaseTimes::Reset();
    }
    EXPECT_TRUE(PhaseTimes::All().empty());
    EXPECT_EQ(PhaseTimes::Seconds("step"), 0.0);
}

} // namespace
