// Delayed calls: frames counted exactly (from between frames and from inside a frame hook), the end of
// the frame after the frame's other work, seconds of scaled time, cancellation with the host, and the
// persistent "delayed_calls" host of the static forms.
#include "framework/core/common/DelayedCall.h"

#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using quorvel::Common::Runtime::DelayedCall;

// Runs a function from its frame hook or its after-frame hook, once.
class Probe final : public engine::Component {
public:
    // Both functions may stay empty, in which case the hook does nothing. Set them before running
    // the frame they are meant for.
    std::function<void()> onUpdate;
    std::function<void()> onLateUpdate;
    void OnUpdate() override { RunOnce(onUpdate); }
    void OnLateUpdate() override { RunOnce(onLateUpdate); }

private:
    static void RunOnce(std::function<void()>& f) {
        if (f) {
            // The function is moved out and the member cleared before the call, so the running
            // closure stays alive in the local and may set a new function for a later frame. The
            // explicit nullptr matters because a moved-from std::function is in an unspecified
            // state.
            auto call = std::move(f);
            f = nullptr;
            call();
        }
    }
};

// Records when and how often a delayed action ran. A test schedules Record(), moves the engine on
// by frames or seconds, and then reads the two fields.
class DelayedCallTest : public engine::test::EngineTest {
protected:
    // The frame the action ran in, or -1.
    std::int64_t ranAt = -1;
    // Kept beside ranAt because ranAt holds just the latest run, and a second run would otherwise
    // go unnoticed.
    int runs = 0;
    // The closure captures the fixture, so it must not outlive the test. All closures made here
    // write to the same two fields.
    DelayedCall::Action Record() {
        return [this] {
            ranAt = engine::Time::FrameCount();
            ++runs;
        };
    }
};

struct FramesCase {
    std::int32_t frames;
    std::int64_t expectedFrame; // the frame (counted from the one the call was made before) it runs in
};

// WithParamInterface is used because the base fixture is already a googletest fixture;
// TestWithParam would bring in a second Test base.
class DelayedCallFramesTest : public DelayedCallTest, public ::testing::WithParamInterface<FramesCase> {};

TEST_P(DelayedCallFramesTest, RunsAfterExactlyThatManyFrames) {
    // Running some frames first moves the counter on, so a delay compared with the absolute frame
    // number would fail.
    RunFrames(3);
    const std::int64_t start = engine::Time::FrameCount();
    DelayedCall::WaitForFrames(GetParam().frames, Record());
    // Checked before further frames run, so that an action put off to a later frame cannot pass as
    // immediate.
    if (GetParam().expectedFrame == 0) {
        EXPECT_EQ(runs, 1) << "ran during the call";
        EXPECT_EQ(ranAt, start);
    }
    // Eight frames go past the longest delay of 5, which leaves time for an unwanted second run to
    // show.
    RunFrames(8);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranAt - start, GetParam().expectedFrame);
}

INSTANTIATE_TEST_SUITE_P(Counts, DelayedCallFramesTest,
                         ::testing::Values(FramesCase{-3, 0}, FramesCase{0, 0}, FramesCase{1, 1},
                                           FramesCase{2, 2}, FramesCase{5, 5}),
                         [](const ::testing::TestParamInfo<FramesCase>& info) {
                             const std::int32_t frames = info.param.frames;
                             // Test names may not contain a minus sign, so -3 becomes "Minus3".
                             return (frames < 0 ? "Minus" : "") +
                                    std::to_string(frames < 0 ? -frames : frames);
                         });

TEST_F(DelayedCallTest, CalledFromAFrameHookCountsFromThatFrame) {
    auto* probe = engine::GameObject::Create("probe")->AddComponent<Probe>();
    std::int64_t calledIn = -1;
    probe->onUpdate = [&] {
        calledIn = engine::Time::FrameCount();
        // The frame the call is made in is not counted. Called in frame N, a wait of 2 runs in N +
        // 2 and WaitForFrame in N + 1.
        DelayedCall::WaitForFrames(*probe, 2, Record());
        DelayedCall::WaitForFrame([&] { EXPECT_EQ(engine::Time::FrameCount(), calledIn + 1); });
    };
    RunFrames(5);
    ASSERT_NE(calledIn, -1);
    EXPECT_EQ(ranAt, calledIn + 2);
}

TEST_F(DelayedCallTest, EndOfFrameRunsInTheSameFrameAfterTheAfterFrameHooks) {
    auto* probe = engine::GameObject::Create("probe")->AddComponent<Probe>();
    std::vector<std::string> order;
    probe->onUpdate = [&] {
        DelayedCall::WaitEndOfFrame(
            [&] { order.push_back("end:" + std::to_string(engine::Time::FrameCount())); });
    };
    probe->onLateUpdate = [&] { order.push_back("late:" + std::to_string(engine::Time::FrameCount())); };
    RunFrame();
    // The second frame shows that the end-of-frame action runs once and does not repeat.
    RunFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"late:1", "end:1"}));
}

TEST_F(DelayedCallTest, SecondsFollowTheTimeScale) {
    DelayedCall::WaitForSeconds(0.5f, Record());
    // Of the 0.5 s, 0.25 pass at full speed and none while time is stopped. At half speed 0.48 s
    // add 0.24, making 0.49, and the last 0.1 s add 0.05, making 0.54, which is past the due time.
    Advance(0.25);
    engine::Time::SetTimeScale(0.0f);
    Advance(2.0);
    EXPECT_EQ(runs, 0) << "stopped time does not count";
    engine::Time::SetTimeScale(0.5f);
    Advance(0.48);
    EXPECT_EQ(runs, 0) << "0.24 s of game time so far at half speed";
    Advance(0.1);
    EXPECT_EQ(runs, 1);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(DelayedCallTest, HostDeactivatedOrDestroyedBeforeTheDueTimeCancelsTheCall) {
    auto* sleeper = engine::GameObject::Create("sleeper")->AddComponent<Probe>();
    auto* doomed = engine::GameObject::Create("doomed")->AddComponent<Probe>();
    int sleeperRuns = 0;
    int doomedRuns = 0;
    // Passing a component ties the call to its game object, so each of these calls depends on its
    // own host.
    DelayedCall::WaitForFrames(*sleeper, 2, [&] { ++sleeperRuns; });
    DelayedCall::WaitForSeconds(*doomed, 0.1f, [&] { ++doomedRuns; });
    // One frame passes while both hosts are active, so both calls are pending when the hosts go.
    // The sleeper is inactive in the next frame, when its call would be due.
    RunFrame();
    sleeper->GetGameObject()->SetActive(false);
    engine::Destroy(doomed->GetGameObject());
    RunFrame();
    sleeper->GetGameObject()->SetActive(true);
    // Half a second is well past the 0.1 s of the destroyed host's call. The counters are locals,
    // so they can be read after the object is gone.
    Advance(0.5);
    EXPECT_EQ(sleeperRuns, 0) << "reactivation does not bring the call back";
    EXPECT_EQ(doomedRuns, 0);
}

TEST_F(DelayedCallTest, StaticFormsShareOnePersistentHostPerEngine) {
    DelayedCall::Engine& first = DelayedCall::GetEngine();
    EXPECT_EQ(&DelayedCall::GetEngine(), &first);
    EXPECT_EQ(first.Name(), "delayed_calls");
    EXPECT_TRUE(first.GetGameObject()->GetScene().IsPersistent());

    // first belongs to the engine that ends here and must not be used from now on.
    host.Reset();
    engine::test::TestHost second;
    DelayedCall::Engine& next = DelayedCall::GetEngine();
    EXPECT_TRUE(next.Alive());
    DelayedCall::WaitForFrame(Record());
    // The frame is run on the second host, because the fixture's own has been reset.
    second.RunFrame();
    EXPECT_EQ(runs, 1) << "the new engine's host runs the call";
}

TEST_F(DelayedCallTest, ANullActionIsRefused) {
    EXPECT_THROW(DelayedCall::WaitForFrame(nullptr), engine::ArgumentNullException);
    // With zero frames the action would run during the call, and null is refused there too.
    EXPECT_THROW(DelayedCall::WaitForFrames(0, nullptr), engine::ArgumentNullException);
}

} // namespace
