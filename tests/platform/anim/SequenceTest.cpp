// Sequences: where append, join, interval, insert and callbacks place their steps, the timeline's ease,
// completion and kill, and the refusals of misplaced steps.
#include "platform/anim/Tweens.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::anim {
namespace {

// Builds sequences out of small journaled steps, moves the engine's clock and compares the stepped
// values and the journal with the expected timeline. Each step writes one of the fixture's floats
// and notes its start and completion in the shared journal, so one comparison shows both what ran
// and in which order. Values in the middle of a step are compared with a tolerance, while finished
// steps must hold their end exactly.
class SequenceTest : public engine::test::EngineTest {
protected:
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    std::vector<std::string> journal;

    // The target is held by reference and must outlive the tween, which the fixture's fields do;
    // the name is copied, because the callbacks run after this call has returned. With a linear
    // ease the value equals the share of the step's time that has passed: 0.25 s into a 0.5 s step
    // reads 0.5.
    Tween Step(float& target, float duration, const std::string& name) {
        return Float(0.0f, 1.0f, duration, [&target](float v) { target = v; })
            .SetEase(Ease::Linear)
            .OnStart([this, name] { journal.push_back(name + " start"); })
            .OnComplete([this, name] { journal.push_back(name + " complete"); });
    }
};

TEST_F(SequenceTest, JoinAndIntervalPlaceStepsInTheirTimeWindows) {
    // a: 0 … 1; a 0.5 s interval from 1; b joined with the interval: 1 … 2; c appended: 2 … 2.5.
    Sequence sequence = CreateSequence()
                            .Append(Step(a, 1.0f, "a"))
                            .AppendInterval(0.5f)
                            .Join(Step(b, 1.0f, "b"))
                            .Append(Step(c, 0.5f, "c"))
                            .OnComplete([this] { journal.push_back("sequence complete"); });
    // c is placed after the latest end so far, which is b's at 2, and not after the interval,
    // which ends at 1.5. Hence 2 + 0.5 = 2.5.
    EXPECT_FLOAT_EQ(sequence.Duration(), 2.5f);

    Advance(0.5);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a start"}));

    Advance(1.0); // 1.5
    EXPECT_EQ(a, 1.0f);
    EXPECT_NEAR(b, 0.5f, 1e-4f);
    EXPECT_EQ(c, 0.0f);

    Advance(0.75); // 2.25
    EXPECT_EQ(b, 1.0f);
    // c began at 2, so at 2.25 it is 0.25 s into its 0.5 s.
    EXPECT_NEAR(c, 0.5f, 1e-4f);
    EXPECT_TRUE(sequence.IsActive());

    Advance(0.25); // 2.5
    EXPECT_EQ(c, 1.0f);
    EXPECT_FALSE(sequence.IsActive());
    // A step that ends where the next begins completes first, and the sequence completes after its
    // last step.
    EXPECT_EQ(journal, (std::vector<std::string>{"a start", "a complete", "b start", "b complete", "c start",
                                                 "c complete", "sequence complete"}));
}

TEST_F(SequenceTest, CallbacksAndInsertedStepsRunAtTheirTimes) {
    std::vector<std::pair<std::string, double>> calls;
    double now = 0.0;
    CreateSequence()
        .Append(Step(a, 1.0f, "a"))
        .AppendCallback([&] { calls.emplace_back("after a", now); })
        .InsertCallback(0.25f, [&] { calls.emplace_back("at 0.25", now); })
        .Insert(0.5f, Step(b, 0.25f, "b"));
    for (int frame = 0; frame < 70; ++frame) {
        // The clock is moved before the frame runs, so a callback notes the time at the end of the
        // frame that called it. Seventy frames make about 1.17 s, enough to pass the end at 1 s.
        now += 1.0 / 60.0;
        RunFrame();
        if (frame == 50) { // 0.85 s: b (0.5 … 0.75) is done, a is not
            EXPECT_EQ(b, 1.0f);
            EXPECT_LT(a, 1.0f);
        }
    }
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, "at 0.25");
    // A callback runs in the first frame that reaches its time, so it may be up to one frame late;
    // the tiny extra term absorbs rounding of the summed clock.
    EXPECT_NEAR(calls[0].second, 0.25, 1.0 / 60.0 + 1e-9);
    EXPECT_EQ(calls[1].first, "after a");
    EXPECT_NEAR(calls[1].second, 1.0, 1.0 / 60.0 + 1e-9);
}

TEST_F(SequenceTest, StepsOnOneTransformChainEvenWithinOneLongFrame) {
    auto* text = engine::GameObject::Create("text");
    engine::Transform* transform = text->GetTransform();
    CreateSequence().Append(Scale(transform, 1.2f, 1.0f)).Append(Scale(transform, 1.1f, 1.0f));
    RunFrame(1.5); // the second step takes its start (1.2) when it begins, in the middle of this frame
    // Half way through the second step the default ease gives 0.75, so the scale is 1.2 - 0.1 *
    // 0.75 = 1.125. Had the step taken its start when it was created, at scale 1, it would be
    // climbing to 1.1 and could not be above it.
    EXPECT_GT(transform->LocalScale().x, 1.1f);
    EXPECT_LT(transform->LocalScale().x, 1.2f);
    RunFrame(1.0);
    EXPECT_FLOAT_EQ(transform->LocalScale().x, 1.1f);
}

TEST_F(SequenceTest, TheSequenceEaseBendsItsTimeline) {
    // The ease works on the sequence's time, not on the step: half of the second becomes 0.5 * 0.5
    // = 0.25 of the timeline, and the linear step shows that as 0.25.
    CreateSequence().Append(Step(a, 1.0f, "a")).SetEase(Ease::InQuad);
    Advance(0.5);
    EXPECT_NEAR(a, 0.25f, 1e-4f);
}

TEST_F(SequenceTest, AKilledSequenceRunsOnlyItsKillCallbackAndStopsItsSteps) {
    Sequence sequence = CreateSequence()
                            .Append(Step(a, 1.0f, "a"))
                            .Append(Step(b, 1.0f, "b"))
                            .OnComplete([this] { journal.push_back("sequence complete"); })
                            .OnKill([this] { journal.push_back("sequence kill"); });
    Advance(0.5);
    sequence.Kill();
    // Time enough for both steps, which shows that they do not go on by themselves once their
    // sequence is gone.
    Advance(2.0);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a start", "sequence kill"}));
    EXPECT_EQ(ActiveTweenCount(), 0u);
}

TEST_F(SequenceTest, KillWithCompleteRunsEveryStepToItsEnd) {
    Sequence sequence = CreateSequence()
                            .Append(Step(a, 1.0f, "a"))
                            .AppendCallback([this] { journal.push_back("callback"); })
                            .Append(Step(b, 1.0f, "b"))
                            .OnComplete([this] { journal.push_back("sequence complete"); })
                            .OnKill([this] { journal.push_back("sequence kill"); });
    // No frame has run yet, so this one call starts and completes every step in timeline order,
    // with the callback between them. The sequence's own completion comes next and its kill
    // callback last.
    sequence.Kill(true);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a start", "a complete", "callback", "b start", "b complete",
                                                 "sequence complete", "sequence kill"}));
}

TEST_F(SequenceTest, ACallbackThatEndsTheSequenceStopsTheRest) {
    // Declared before it is built, so that the callback can capture it by reference. The callback
    // runs only in Advance, when the variable already holds the finished handle.
    Sequence sequence;
    int kills = 0;
    sequence = CreateSequence()
                   .Append(Step(a, 0.5f, "a"))
                   .AppendCallback([&] { sequence.Kill(); })
                   .Append(Step(b, 0.5f, "b"))
                   .OnKill([&] { ++kills; });
    Advance(2.0);
    EXPECT_EQ(a, 1.0f);
    // The kill takes effect at once: b would begin at the very moment of the callback, yet it
    // never writes its target.
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(kills, 1);
}

TEST_F(SequenceTest, AStepWhoseTargetIsDestroyedDropsOutAndTheSequenceGoesOn) {
    auto* doomed = engine::GameObject::Create("doomed");
    bool completed = false;
    CreateSequence()
        .Append(LocalMoveX(doomed->GetTransform(), 5.0f, 1.0f))
        .Join(Step(a, 1.0f, "a"))
        .OnComplete([&] { completed = true; });
    Advance(0.25);
    engine::Destroy(doomed);
    // This takes the clock to 1.25 s, past the end of the timeline at 1 s. The lost step neither
    // ends the sequence early nor holds back its completion.
    Advance(1.0);
    EXPECT_TRUE(completed);
    EXPECT_EQ(a, 1.0f);
}

TEST_F(SequenceTest, MisplacedStepsAreRefused) {
    Sequence sequence = CreateSequence();
    // A default Tween is an empty handle, with nothing behind it to place on the timeline.
    EXPECT_THROW(sequence.Append(Tween()), engine::ArgumentException);
    EXPECT_THROW(sequence.Append(sequence), engine::ArgumentException);
    EXPECT_THROW(sequence.AppendInterval(-1.0f), engine::ArgumentOutOfRangeException);

    Tween running = Step(a, 1.0f, "a");
    Tween member = Step(b, 1.0f, "b");
    sequence.Append(member);
    // A tween belongs to one sequence at most, otherwise two timelines would drive the same value.
    EXPECT_THROW(CreateSequence().Append(member), engine::InvalidOperationException);
    // One frame begins both the loose tween and the sequence. After it, neither can the tween be
    // appended to a sequence nor the sequence take further steps.
    RunFrame();
    EXPECT_THROW(CreateSequence().Append(running), engine::InvalidOperationException); // it has begun
    EXPECT_THROW(sequence.Append(Step(c, 1.0f, "c")), engine::InvalidOperationException);
}

TEST_F(SequenceTest, SequencesNest) {
    Sequence inner = CreateSequence().Append(Step(b, 0.5f, "b"));
    // The inner sequence fills the window from 0.5 to 1 like any other step. At 0.75 it is 0.25 s
    // in, which puts b at 0.5, and c waits until 1.
    CreateSequence().Append(Step(a, 0.5f, "a")).Append(inner).Append(Step(c, 0.5f, "c"));
    Advance(0.75);
    EXPECT_EQ(a, 1.0f);
    EXPECT_NEAR(b, 0.5f, 1e-4f);
    EXPECT_EQ(c, 0.0f);
    Advance(0.75);
    EXPECT_EQ(c, 1.0f);
}

} // namespace
} // namespace platform::anim
