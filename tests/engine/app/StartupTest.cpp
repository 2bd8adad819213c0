// Start-up steps: each step runs once at its own moment, in name order; a failing step stops start-up
// with its own error; bad registrations are refused; the macro fills the global registry.
#include "engine/app/Startup.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/LogCapture.h"
#include "engine/core/Errors.h"

namespace {

using engine::LogCapture;
using engine::LogType;
using engine::StartupMoment;
using engine::StartupRegistry;

// Lives outside the fixture because the registered step is a plain function with no access to a
// test object. It keeps its value between tests, so readers compare a difference, not the total.
int gMacroStepRuns = 0;
void MacroStep() {
    ++gMacroStepRuns;
}

} // namespace

QV_STARTUP_STEP(engine::StartupMoment::AfterModulesLoaded, "Tests.App.MacroStep", &MacroStep);

namespace {

class StartupTest : public ::testing::Test {
protected:
    // The returned step holds its own copy of the name but a raw pointer to the fixture. It may be
    // run only while that fixture is alive, which holds here because the registry is a member of
    // the same fixture.
    std::function<void()> Record(const std::string& name) {
        return [this, name] { ran.push_back(name); };
    }
    StartupRegistry registry;
    std::vector<std::string> ran;
    LogCapture log;
};

TEST_F(StartupTest, EachMomentRunsItsOwnStepsOnceInNameOrder) {
    // Moments are interleaved and names are out of order on purpose: Saves is registered before
    // Pools, yet must run after it, so registration order cannot pass for name order.
    registry.Register(StartupMoment::BeforeFirstScene, "Saves", Record("Saves"));
    registry.Register(StartupMoment::AfterModulesLoaded, "Easing", Record("Easing"));
    registry.Register(StartupMoment::BeforeFirstScene, "Pools", Record("Pools"));
    registry.Register(StartupMoment::AfterFirstScene, "Updater", Record("Updater"));
    registry.Register(StartupMoment::AfterModulesLoaded, "Blackboard", Record("Blackboard"));

    EXPECT_EQ(registry.Run(StartupMoment::AfterModulesLoaded), 2u);
    EXPECT_EQ(ran, (std::vector<std::string>{"Blackboard", "Easing"}));
    EXPECT_EQ(registry.Run(StartupMoment::BeforeFirstScene), 2u);
    EXPECT_EQ(registry.Run(StartupMoment::AfterFirstScene), 1u);
    EXPECT_EQ(ran, (std::vector<std::string>{"Blackboard", "Easing", "Pools", "Saves", "Updater"}));

    // A second run of each moment finds its steps already marked as run, so it returns 0 and adds
    // nothing to the list.
    for (StartupMoment moment : {StartupMoment::AfterModulesLoaded, StartupMoment::BeforeFirstScene,
                                 StartupMoment::AfterFirstScene}) {
        EXPECT_EQ(registry.Run(moment), 0u) << engine::StartupMomentName(moment);
    }
    EXPECT_EQ(ran.size(), 5u);
    EXPECT_EQ(registry.RanCount(), 5u);

    // Resetting clears the run marks but keeps the registrations, so Updater is there to run a
    // second time.
    registry.ResetRuns();
    EXPECT_EQ(registry.RanCount(), 0u);
    EXPECT_EQ(registry.Run(StartupMoment::AfterFirstScene), 1u);
}

TEST_F(StartupTest, StepRegisteredLaterRunsWhenItsMomentRunsAgain) {
    registry.Register(StartupMoment::BeforeFirstScene, "A", Record("A"));
    registry.Run(StartupMoment::BeforeFirstScene);
    // A is already marked as run, so the second run of the moment counts and executes B alone.
    registry.Register(StartupMoment::BeforeFirstScene, "B", Record("B"));
    EXPECT_EQ(registry.Run(StartupMoment::BeforeFirstScene), 1u);
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "B"}));
}

TEST_F(StartupTest, FailingStepStopsStartUpWithItsOwnError) {
    registry.Register(StartupMoment::BeforeFirstScene, "A.First", Record("A.First"));
    registry.Register(StartupMoment::BeforeFirstScene, "B.Subsystems", [] {
        throw engine::InvalidOperationException("SubSystem at index 2 is null! Check your project settings.");
    });
    registry.Register(StartupMoment::BeforeFirstScene, "C.Later", Record("C.Later"));

    try {
        registry.Run(StartupMoment::BeforeFirstScene);
        // FAIL returns from the test, so the checks below are made only when the step's exception
        // got out of Run.
        FAIL() << "expected the step's error";
    } catch (const engine::InvalidOperationException& error) {
        // The caller gets the original type and text. The step name and moment are added in the
        // log entry, not in the exception.
        EXPECT_STREQ(error.what(), "SubSystem at index 2 is null! Check your project settings.");
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"A.First"}));
    EXPECT_TRUE(log.Contains(LogType::Exception, "Start-up step 'B.Subsystems' (BeforeFirstScene) failed: "
                                                 "SubSystem at index 2 is null!"));

    // The list is in name order, so indexes 0, 1 and 2 are A.First, B.Subsystems and C.Later.
    const auto steps = registry.Steps(StartupMoment::BeforeFirstScene);
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_TRUE(steps[0].ran);
    EXPECT_TRUE(steps[1].ran); // a failed step is not retried
    EXPECT_FALSE(steps[2].ran);
}

TEST_F(StartupTest, RefusesEmptyAndDuplicateRegistrations) {
    // A name has to be unique within one moment, not across the registry, which is why the same
    // name is accepted again for BeforeFirstScene.
    EXPECT_TRUE(registry.Register(StartupMoment::AfterFirstScene, "Same", Record("first")));
    EXPECT_FALSE(registry.Register(StartupMoment::AfterFirstScene, "Same", Record("second")));
    EXPECT_TRUE(registry.Register(StartupMoment::BeforeFirstScene, "Same", Record("other moment")));
    EXPECT_FALSE(registry.Register(StartupMoment::AfterFirstScene, "Empty", std::function<void()>()));

    EXPECT_TRUE(log.Contains(LogType::Error, "'Same' is registered twice for AfterFirstScene"));
    EXPECT_TRUE(log.Contains(LogType::Error, "'Empty' (AfterFirstScene) has no function"));
    // Running the moment shows which function was kept: the first registration stays, and neither
    // the duplicate nor the empty one left a step behind.
    registry.Run(StartupMoment::AfterFirstScene);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
}

TEST_F(StartupTest, MacroRegistersInTheGlobalRegistry) {
    const auto steps = StartupRegistry::Global().Steps(StartupMoment::AfterModulesLoaded);
    // Searches by name because the global registry may hold steps from other code in the same
    // program, so neither the index nor the count is fixed.
    const bool found = std::any_of(steps.begin(), steps.end(), [](const engine::StartupStepInfo& step) {
        return step.name == "Tests.App.MacroStep";
    });
    EXPECT_TRUE(found);

    // The global registry is shared by the whole process and this step may already have run.
    // Without the reset both calls below could skip it and the difference would be 0.
    StartupRegistry::Global().ResetRuns();
    const int before = gMacroStepRuns;
    engine::RunStartupSteps(StartupMoment::AfterModulesLoaded);
    engine::RunStartupSteps(StartupMoment::AfterModulesLoaded);
    // The first call runs the step and the second finds it marked, so two calls add one run.
    EXPECT_EQ(gMacroStepRuns - before, 1);
}

} // namespace
