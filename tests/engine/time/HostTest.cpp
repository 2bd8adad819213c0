// The main loop: the frame order with the extension systems, fixed steps and their cap, the clock
// values, application events, services and shut-down.
#include "engine/time/Host.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using test::EngineTest;
using Journal = std::vector<std::string>;

// Runs the host's main loop with chosen frame lengths and checks what ran in which order and how
// far the clock got. Systems added to the host and hooks of components write into journals owned
// by the tests, so both kinds of callback can be compared in one sequence. A frame length is given
// in unscaled seconds; the loop scales it and takes fixed steps of 0.02 s out of the result. The
// last test needs no host to exist, so it uses no fixture.
class PhaseHooks : public Component {
public:
    explicit PhaseHooks(Journal& journal) : journal_(journal) {}
    void OnFixedUpdate() override { journal_.push_back("fixed hooks"); }
    void OnUpdate() override { journal_.push_back("frame hooks"); }
    void OnLateUpdate() override { journal_.push_back("after-frame hooks"); }
    void OnGui() override { journal_.push_back("gui hooks"); }
    void OnDestroy() override { journal_.push_back("destruction"); }

private:
    Journal& journal_;
};

using HostTest = EngineTest;

TEST_F(HostTest, AFrameRunsItsPhasesInOrder) {
    Journal journal;
    HostSystems& systems = host->Systems();
    // The list begins with FrameEnd, the phase that runs last, so the order of adding cannot pass
    // for the order of the phases.
    const std::pair<FramePhase, const char*> phases[] = {
        {FramePhase::FrameEnd, "FrameEnd"},         {FramePhase::Input, "Input"},
        {FramePhase::FrameStart, "FrameStart"},     {FramePhase::PhysicsStep, "PhysicsStep"},
        {FramePhase::Triggers, "Triggers"},         {FramePhase::AfterUpdate, "AfterUpdate"},
        {FramePhase::LateUpdate, "LateUpdate"},     {FramePhase::Render3D, "Render3D"},
        {FramePhase::RenderCanvas, "RenderCanvas"}, {FramePhase::BeforeGui, "BeforeGui"},
        {FramePhase::AfterGui, "AfterGui"},         {FramePhase::EndOfFrame, "EndOfFrame"},
    };
    for (const auto& [phase, name] : phases) {
        systems.Add(phase, [&journal, name = std::string(name)] { journal.push_back(name); });
    }
    GameObject* object = GameObject::Create("hooks");
    object->AddComponent<PhaseHooks>(journal);
    // Asked for before the frame, yet the object still takes part in all of it: it is destroyed
    // only after EndOfFrame and before FrameEnd.
    Destroy(object);
    RunFrame(0.02); // exactly one fixed step

    EXPECT_EQ(journal,
              (Journal{"Input", "FrameStart", "fixed hooks", "PhysicsStep", "Triggers", "frame hooks",
                       "AfterUpdate", "after-frame hooks", "LateUpdate", "Render3D", "RenderCanvas",
                       "BeforeGui", "gui hooks", "AfterGui", "EndOfFrame", "destruction", "FrameEnd"}));
}

TEST_F(HostTest, SystemsRunByOrderThenAdditionAndCanBeRemoved) {
    Journal journal;
    HostSystems& systems = host->Systems();
    systems.Add(
        FramePhase::AfterUpdate, [&] { journal.push_back("b"); }, 10);
    systems.Add(
        FramePhase::AfterUpdate, [&] { journal.push_back("a"); }, -5);
    // Has the same order value as its neighbours b and c and sits between them, so removing it
    // must leave those two in the order they were added.
    const auto removed = systems.Add(
        FramePhase::AfterUpdate, [&] { journal.push_back("gone"); }, 10);
    systems.Add(
        FramePhase::AfterUpdate, [&] { journal.push_back("c"); }, 10);
    systems.Remove(removed);
    RunFrame();
    EXPECT_EQ(journal, (Journal{"a", "b", "c"}));

    // Added while its phase runs: from the next frame on.
    journal.clear();
    systems.Add(FramePhase::FrameEnd, [&] {
        journal.push_back("adder");
        // The count is 1 only the first time, while the adder is alone in its phase. From the
        // second frame on it is 2, so just one system is added.
        if (systems.Count(FramePhase::FrameEnd) == 1) {
            systems.Add(FramePhase::FrameEnd, [&] { journal.push_back("added"); });
        }
    });
    RunFrame();
    EXPECT_EQ(journal, (Journal{"a", "b", "c", "adder"}));
    journal.clear();
    RunFrame();
    EXPECT_EQ(journal, (Journal{"a", "b", "c", "adder", "added"}));
}

// The expected steps come from frame * timeScale in whole steps of 0.02 s, after the limit is
// applied. Sixteen steps take 0.32 s and fit into a third of a second; a seventeenth would need
// 0.34 s.
struct FixedStepCase {
    const char* name;
    double frame;
    double timeScale;
    std::int64_t steps;
};

class FixedStepTest : public EngineTest, public ::testing::WithParamInterface<FixedStepCase> {};

TEST_P(FixedStepTest, RunsTheStepsTheScaledTimeAsksForUpToAThirdOfASecond) {
    const FixedStepCase& c = GetParam();
    Time::SetTimeScale(static_cast<float>(c.timeScale));
    RunFrame(c.frame);
    EXPECT_EQ(host->GetWorld().Clock().fixedStepCount, c.steps);
}

// HalfSpeed gives 0.1 * 0.5 = 0.05 s, which is two steps with 0.01 s left over.
// FastForwardIsCapped gives 0.5 * 4 = 2 s, the same scaled time as LongFrameIsCapped, so the limit
// applies to scaled time. The names become part of the test names and must stay unique.
INSTANTIATE_TEST_SUITE_P(
    Frames, FixedStepTest,
    ::testing::Values(FixedStepCase{"ShortFrame", 0.01, 1.0, 0}, FixedStepCase{"OneStep", 0.02, 1.0, 1},
                      FixedStepCase{"FiveSteps", 0.1, 1.0, 5}, FixedStepCase{"HalfSpeed", 0.1, 0.5, 2},
                      FixedStepCase{"Stopped", 0.1, 0.0, 0}, FixedStepCase{"LongFrameIsCapped", 2.0, 1.0, 16},
                      FixedStepCase{"FastForwardIsCapped", 0.5, 4.0, 16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostTest, TimeDroppedByTheCapDoesNotComeBackLater) {
    RunFrame(2.0);
    ASSERT_EQ(host->GetWorld().Clock().fixedStepCount, 16);
    // If the time cut off from the long frame were kept, this frame would run many steps; it runs
    // the single one that 0.02 s calls for.
    RunFrame(0.02);
    EXPECT_EQ(host->GetWorld().Clock().fixedStepCount, 17);
}

TEST_F(HostTest, ClockValuesOfAFrameAndOfAFixedStep) {
    struct Sampler : Component {
        float fixedDelta = 0, frameDelta = 0, fixedTime = 0, frameTime = 0;
        bool inFixed = false;
        void OnFixedUpdate() override {
            // The same calls give different answers by caller: the step's length and time inside a
            // fixed step, the frame's in OnUpdate.
            fixedDelta = Time::DeltaTime();
            fixedTime = Time::TimeSinceStart();
            inFixed = Time::InFixedStep();
        }
        void OnUpdate() override {
            frameDelta = Time::DeltaTime();
            frameTime = Time::TimeSinceStart();
        }
    };
    auto* sampler = GameObject::Create("sampler")->AddComponent<Sampler>();
    Time::SetTimeScale(0.5f);
    RunFrame(0.1); // 0.05 s of scaled time: two steps
    EXPECT_FLOAT_EQ(sampler->fixedDelta, 0.02f);
    // The value left over is from the second step, 2 * 0.02 s, and so lags behind the frame's own
    // 0.05 s.
    EXPECT_FLOAT_EQ(sampler->fixedTime, 0.04f);
    EXPECT_TRUE(sampler->inFixed);
    EXPECT_FLOAT_EQ(sampler->frameDelta, 0.05f);
    EXPECT_FLOAT_EQ(sampler->frameTime, 0.05f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::UnscaledTimeSinceStart(), 0.1f);
    EXPECT_FLOAT_EQ(Time::RealtimeSinceStartup(), 0.1f);
    // One step of 0.02 s at half speed lasts 0.02 / 0.5 = 0.04 s of unscaled time.
    EXPECT_FLOAT_EQ(Time::FixedUnscaledDeltaTime(), 0.04f);
    EXPECT_EQ(Time::FrameCount(), 1);
    EXPECT_FALSE(Time::InFixedStep());
    EXPECT_THROW(Time::SetTimeScale(-1.0f), ArgumentOutOfRangeException);
}

TEST_F(HostTest, AdvanceRunsExactlyTheGivenTime) {
    // Thirty-six frames for 0.6 s make 1/60 s each. The later 0.005 s is less than that and still
    // gets a frame of its own.
    Advance(0.6);
    EXPECT_EQ(Time::FrameCount(), 36);
    EXPECT_NEAR(Time::TimeSinceStartAsDouble(), 0.6, 1e-12);
    Advance(0.005);
    EXPECT_EQ(Time::FrameCount(), 37) << "a shorter last frame";
    EXPECT_NEAR(Time::TimeSinceStartAsDouble(), 0.605, 1e-12);
}

TEST_F(HostTest, ApplicationEventsReachRunningComponents) {
    struct Listener : Component {
        Journal log;
        void OnApplicationFocus(bool focus) override { log.push_back(focus ? "focus" : "blur"); }
        void OnApplicationPause(bool paused) override { log.push_back(paused ? "pause" : "resume"); }
        void OnApplicationQuit() override { log.push_back("quit"); }
    };
    auto* on = GameObject::Create("on")->AddComponent<Listener>();
    auto* off = GameObject::Create("off")->AddComponent<Listener>();
    // Only the component is disabled while its object stays active, and that is enough to keep the
    // events away.
    off->SetEnabled(false);
    host->DispatchFocus(false);
    host->DispatchPause(true);
    host->DispatchQuit();
    EXPECT_EQ(on->log, (Journal{"blur", "pause", "quit"}));
    EXPECT_TRUE(off->log.empty());
}

TEST_F(HostTest, ShutdownDestroysEverythingWithHooksAndStopsTheLoop) {
    Journal journal;
    struct Ending : Component {
        // Set only after AddComponent has returned, too late for a wake or enable hook, so this
        // type overrides just the two hooks that run at the end.
        Journal* journal = nullptr;
        void OnDisable() override { journal->push_back(Name() + ".disable"); }
        void OnDestroy() override { journal->push_back(Name() + ".destroy"); }
    };
    GameObject::Create("scene object")->AddComponent<Ending>()->journal = &journal;
    GameObject* kept = GameObject::Create("kept");
    kept->AddComponent<Ending>()->journal = &journal;
    KeepAcrossScenes(kept);
    const Ref<GameObject> keptRef(kept);

    // Objects of ordinary scenes go before the kept ones, and each is disabled before it is
    // destroyed.
    host->Shutdown();
    EXPECT_EQ(journal,
              (Journal{"scene object.disable", "scene object.destroy", "kept.disable", "kept.destroy"}));
    EXPECT_FALSE(keptRef);
    EXPECT_THROW(host->RunFrame(), InvalidOperationException);
}

TEST_F(HostTest, ServicesArePerHostAndSetupsRunForEveryNewHost) {
    struct Counter {
        int value = 0;
    };
    host->Service<Counter>().value = 7;
    EXPECT_EQ(host->Service<Counter>().value, 7);
    EXPECT_EQ(&Host::Current(), &host.Get());

    static int setups = 0;
    // The static keeps its value when the test is repeated in one process, so it is set back here.
    setups = 0;
    // The fixture's host already exists, so the setup does not touch it and its counter stays at
    // 7.
    const auto setup = Host::AddSetup([](Host& made) {
        ++setups;
        made.Service<Counter>().value = 1;
    });
    {
        test::TestHost second;
        EXPECT_EQ(&Host::Current(), &second.Get()) << "the newest host is the current one";
        EXPECT_EQ(second->Service<Counter>().value, 1) << "a fresh host has fresh services";
        EXPECT_EQ(setups, 1);
    }
    EXPECT_EQ(&Host::Current(), &host.Get());
    EXPECT_EQ(host->Service<Counter>().value, 7);
    // Without this the setup would stay registered for the hosts made afterwards; the third host
    // shows that it no longer runs.
    Host::RemoveSetup(setup);
    { test::TestHost third; }
    EXPECT_EQ(setups, 1);
}

TEST(HostWithoutTest, WithoutAHostTimeReadsAsAtStartAndObjectsCannotBeMade) {
    // The checks below only mean something if no host of an earlier test is still alive.
    EXPECT_EQ(Host::TryCurrent(), nullptr);
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_THROW(GameObject::Create("nowhere"), InvalidOperationException);
}

} // namespace
} // namespace engine
