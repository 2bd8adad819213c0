// TweenSequence: sequential and parallel runs tick by tick, the longest child, Complete and Stop(true),
// pause and reset, delays of children, and the push and append errors.
#include "TweeningTestSupport.h"

#include "engine/app/LogCapture.h"
#include "engine/core/Errors.h"
#include "framework/tweening/TweenEngines.h"
#include "framework/tweening/TweenSequence.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace quorvel::Tweening::Runtime;
using testing::ElementsAre;
using testing::IsEmpty;
using tweening_test::RecordingModule;
using Rows = std::vector<std::vector<std::string>>;

// Steps sequences through simulated frames and compares the log of each frame with an expected
// row. Children log their raw progress rather than their time, so a child of 2 s logs 0.25 after
// 0.5 s, and the sequence logs its own events under S. Pushing the sequence starts it and gives a
// zero-time update, which most tests take from the log before they count frames. After the push
// the engine owns the sequence, and the handles merely reach it while it lives.
class TweenSequenceTest : public tweening_test::TweeningTest {
protected:
    TweenHandle Child(const std::string& name, float duration, float delay = 0.0f) {
        TweenHandle handle = Tween::Create(duration, delay);
        handle.AddOnStart([this, name] { log.Add(name + ".start"); })
            .AddOnUpdate([this, name](Tween& t) { log.Add(name, t.RawProgress()); })
            .AddOnComplete([this, name] { log.Add(name + ".complete"); });
        return handle;
    }
    void RecordSequence(TweenSequenceHandle& handle) {
        // This overload ties the callback to an owner, here the fixture, and the one below passes
        // a plain callable; both kinds must work in one event.
        handle.AddOnStartIfAlive(engine::Callback<TweenDelegates::StartCallback>(
            this, [](ITween&) {})); // a subscriber that does nothing may sit beside the others
        handle.AddOnStartIfAlive(
            engine::Callback<TweenDelegates::StartCallback>([this](ITween&) { log.Add("S.start"); }));
        handle.AddOnUpdate([this] { log.Add("S.update"); }).AddOnComplete([this](ITween&) {
            log.Add("S.complete");
        });
    }
    // Each row holds the entries of one frame, because Take empties the log. Whatever was logged
    // before the call would land in the first row.
    Rows Ticks(int count, double seconds) {
        Rows rows;
        for (int i = 0; i < count; ++i) {
            RunFrame(seconds);
            rows.push_back(log.Take());
        }
        return rows;
    }
};

TEST_F(TweenSequenceTest, SequentialRunsOneChildAfterTheOther) {
    TweenSequenceHandle sequence =
        TweenSequence::Create(SequenceMode::Sequential, {Child("A", 1.0f), Child("B", 1.0f)});
    RecordSequence(sequence);
    sequence.Push(UpdateType::Update);
    EXPECT_THAT(log.Take(), ElementsAre("S.start", "A.start", "A(0)", "S.update"));

    // A reaches its end at 1.0 in the second tick and the surplus 0.2 s is dropped, so B gets 0.6
    // s in the third tick, not 0.8. S.start heads each row in which the sequence ticks, as its
    // start event is raised per tick and not once. The fifth row is empty because the sequence has
    // left the engine.
    const Rows expected = {
        {"S.start", "A(0.6)", "S.update"},
        {"S.start", "A(1)", "A.complete",
         "S.update"}, // B becomes current; the rest of the tick is not passed on
        {"S.start", "B.start", "B(0.6)", "S.update"},
        {"S.start", "B(1)", "B.complete", "S.update", "S.complete"},
        {},
    };
    EXPECT_EQ(Ticks(5, 0.6), expected);
    EXPECT_FALSE(sequence.IsAlive());
}

TEST_F(TweenSequenceTest, ParallelEndsWithItsLongestChild) {
    TweenSequenceHandle sequence = TweenSequence::Create(
        std::vector<TweenHandle>{Child("A", 1.0f), Child("B", 2.0f)}, SequenceMode::Parallel);
    EXPECT_EQ(sequence.GetValue()->LongestTweenIndex(), 1);
    RecordSequence(sequence);
    sequence.Push(UpdateType::Update);
    log.Take();
    // A stays silent once complete, while the sequence goes on until B, its longest child, ends at
    // 2 s in the fourth tick.
    const Rows expected = {
        {"S.start", "A(0.5)", "B(0.25)", "S.update"},
        {"S.start", "A(1)", "A.complete", "B(0.5)", "S.update"},
        {"S.start", "B(0.75)", "S.update"},
        {"S.start", "B(1)", "B.complete", "S.update", "S.complete"},
    };
    EXPECT_EQ(Ticks(4, 0.5), expected);
}

TEST_F(TweenSequenceTest, LongestChildByMaxDurationWithTheEarlierOneOnATie) {
    struct Case {
        std::vector<TweenHandle> children;
        int longest;
    };
    // A looping child counts with its loops: 3 x 1.0 = 3.0 s beats 2.5 s. Without a loop type the
    // same count leaves 1.0 s and the other child wins. An empty sequence has no longest child and
    // gives -1.
    Case cases[] = {
        {{Tween::Create(2.0f), Tween::Create(2.0f)}, 0},
        {{Tween::Create(1.0f).SetLoopType(LoopType::Repeat).SetMaxLoopCount(3), Tween::Create(2.5f)}, 0},
        {{Tween::Create(1.0f).SetMaxLoopCount(3), Tween::Create(2.5f)},
         1}, // no looping: the count is ignored
        {{}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TweenSequence::Create(c.children, SequenceMode::Parallel).GetValue()->LongestTweenIndex(),
                  c.longest);
    }
    TweenSequenceHandle appended = TweenSequence::Create(SequenceMode::Parallel);
    TweenHandle first = Tween::Create(1.0f);
    TweenHandle second = Tween::Create(3.0f);
    appended.Append(first);
    appended.Append(second);
    EXPECT_EQ(appended.GetValue()->LongestTweenIndex(), 1) << "Append updates the longest child";
}

TEST_F(TweenSequenceTest, ParallelWithAnEndlessChildEndsOnlyWhenThatChildStops) {
    BaseTweenData forever;
    forever.duration = 0.5f;
    forever.loopType = LoopType::Repeat;
    // Stands for endless looping, which gives the child an enormous maximum duration and so makes
    // it the longest, ahead of A.
    forever.maxLoopsCount = -1;
    TweenHandle endless = Tween::Create(forever);
    TweenSequenceHandle sequence = TweenSequence::Create(SequenceMode::Parallel, {Child("A", 0.5f), endless});
    RecordSequence(sequence);
    sequence.Push(UpdateType::Update);
    EXPECT_GT(sequence.GetValue()->TweenAt(1)->MaxDuration(), 1e9f);
    EXPECT_EQ(sequence.GetValue()->LongestTweenIndex(), 1);
    // Five seconds pass, ten times the length of A, and the sequence is still alive because its
    // longest child has not ended.
    Ticks(10, 0.5);
    EXPECT_TRUE(sequence.IsAlive());
    // The handle still reaches the child after the sequence was pushed. Stopping the child counts
    // as its end, and the sequence completes on its next tick.
    endless.StopIfAlive();
    log.Take();
    EXPECT_EQ(Ticks(1, 0.1), (Rows{{"S.start", "S.update", "S.complete"}}))
        << "children stopped already get no second call";
}

TEST_F(TweenSequenceTest, CompleteEndsEveryChildAndTheSequenceEndsDifferentlyByMode) {
    // Sequential: the next tick only moves the index on, and the engine removes the sequence because its
    // last child has completed: the sequence's own Completed does not fire.
    TweenSequenceHandle sequential = TweenSequence::Create(
        SequenceMode::Sequential, {Child("A", 1.0f), Child("B", 1.0f), Child("C", 1.0f)});
    RecordSequence(sequential);
    sequential.Push(UpdateType::Update);
    log.Take();
    sequential.CompleteIfAlive();
    // A shows no start because the push had already started it. B and C have not run yet, so they
    // start and jump to progress 1 one after the other, within this call and without a frame.
    EXPECT_THAT(log.Take(), ElementsAre("A(1)", "A.complete", "B.start", "B(1)", "B.complete", "C.start",
                                        "C(1)", "C.complete"));
    EXPECT_EQ(Ticks(1, 0.1), (Rows{{"S.start", "S.update"}}));
    EXPECT_FALSE(sequential.IsAlive());

    TweenSequenceHandle parallel =
        TweenSequence::Create(SequenceMode::Parallel, {Child("A", 1.0f), Child("B", 2.0f)});
    RecordSequence(parallel);
    parallel.Push(UpdateType::Update);
    log.Take();
    parallel.CompleteIfAlive();
    // No start entries here: in parallel mode the push has started both children.
    EXPECT_THAT(log.Take(), ElementsAre("A(1)", "A.complete", "B(1)", "B.complete"));
    EXPECT_EQ(Ticks(1, 0.1), (Rows{{"S.start", "S.update", "S.complete"}}));
}

TEST_F(TweenSequenceTest, StopWithCallbacksCompletesTheChildrenNotYetDoneThenItself) {
    TweenSequenceHandle sequence = TweenSequence::Create(
        SequenceMode::Sequential, {Child("A", 1.0f), Child("B", 1.0f), Child("C", 1.0f)});
    RecordSequence(sequence);
    sequence.Push(UpdateType::Update);
    // The three ticks bring A to 0.6, A to its end, and B to 0.6.
    Ticks(3, 0.6); // A has ended, B runs
    sequence.StopIfAlive(true);
    // Unlike Complete, Stop does not move the children to their end: there is no B(1), and C
    // completes without ever having started. A is left out because it was done.
    EXPECT_THAT(log.Take(), ElementsAre("B.complete", "C.complete", "S.complete"));
    // A second stop must not raise the completions again.
    sequence.StopIfAlive(true);
    EXPECT_THAT(log.Take(), IsEmpty());

    TweenSequenceHandle quiet = TweenSequence::Create(SequenceMode::Parallel, {Child("A", 1.0f)});
    quiet.Push(UpdateType::Update);
    log.Take();
    quiet.StopIfAlive();
    EXPECT_THAT(log.Take(), IsEmpty());
    // Without the argument no callback is raised, but the children are stopped too. The sequence
    // can still be read here because the engine removes it on a later tick.
    EXPECT_TRUE(quiet.GetValue()->TweenAt(0)->Stopped());
}

TEST_F(TweenSequenceTest, ChildDelaysCountFromBecomingCurrentOrFromThePush) {
    TweenSequenceHandle sequential =
        TweenSequence::Create(SequenceMode::Sequential, {Child("A", 0.5f), Child("B", 0.5f, 0.5f)});
    sequential.Push(UpdateType::Update);
    log.Take();
    // The tick in which the delay runs out also advances the child by its full length. B's 0.5 s
    // delay ends in the second tick, which gives B the whole 0.5 s, so it starts and completes in
    // one row.
    EXPECT_EQ(Ticks(3, 0.5), (Rows{{"A(1)", "A.complete"}, {"B.start", "B(1)", "B.complete"}, {}}))
        << "B's delay starts when B becomes current";

    TweenSequenceHandle parallel =
        TweenSequence::Create(SequenceMode::Parallel, {Child("A", 0.5f), Child("B", 0.5f, 0.5f)});
    parallel.Push(UpdateType::Update);
    log.Take();
    // Here the delay began at the push and is over in the first tick, so B starts and completes in
    // the same row as A.
    EXPECT_EQ(Ticks(2, 0.5), (Rows{{"A(1)", "A.complete", "B.start", "B(1)", "B.complete"}, {}}))
        << "all delays count from the push";
}

TEST_F(TweenSequenceTest, PauseHoldsTheChildrenWithoutTouchingTheirFlags) {
    TweenSequenceHandle sequence = TweenSequence::Create(SequenceMode::Parallel, {Child("A", 1.0f)});
    std::vector<bool> pauses;
    sequence.GetValue()->PauseChanged().Add(engine::Callback<TweenDelegates::PauseStateChangedCallback>(
        [&](ITween&, bool paused) { pauses.push_back(paused); }));
    sequence.Push(UpdateType::Update);
    log.Take();
    sequence.SetPauseIfAlive(true);
    // Pausing again changes nothing and raises no event, which is why the list below holds a
    // single true.
    sequence.SetPauseIfAlive(true);
    EXPECT_THAT(Ticks(3, 0.2), (Rows{{}, {}, {}}));
    EXPECT_FALSE(sequence.GetValue()->TweenAt(0)->Paused());
    sequence.SetPauseIfAlive(false);
    // The 0.6 s spent paused is not made up: A moves by this tick's 0.2 s alone.
    EXPECT_EQ(Ticks(1, 0.2), (Rows{{"A(0.2)"}}));
    EXPECT_THAT(pauses, ElementsAre(true, false));
}

TEST_F(TweenSequenceTest, ResetValuesAndDisposalReachEveryChild) {
    TweenHandle a = Tween::Create(1.0f);
    a.AddModule(RecordingModule::Get(log, "a"));
    TweenHandle b = Tween::Create(1.0f);
    b.AddModule(RecordingModule::Get(log, "b"));
    TweenSequenceHandle sequence = TweenSequence::Create(SequenceMode::Parallel, {a, b});
    sequence.Push(UpdateType::Update);
    log.Take();
    sequence.ResetValuesIfAlive();
    // Resetting applies progress 0 to each child's modules in order, at once and without a frame.
    EXPECT_THAT(log.Take(), ElementsAre("a.update(0)", "b.update(0)"));
    sequence.StopIfAlive();
    // Stopping disposes nothing by itself; the modules are released when the engine removes the
    // sequence in this frame.
    RunFrame(0.1);
    EXPECT_THAT(log.Take(), ElementsAre("a.dispose", "b.dispose"))
        << "the engine disposes the sequence's children";
}

TEST_F(TweenSequenceTest, PushAndAppendMisuse) {
    TweenSequenceHandle empty = TweenSequence::Create();
    try {
        empty.Push(UpdateType::Update);
        FAIL() << "an empty sequence cannot start";
    } catch (const engine::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "TweenSequence cannot start without tweens!");
    }

    TweenHandle child = Tween::Create(1.0f);
    // A second handle on the same tween, used below to try pushing the child after the sequence
    // has taken it.
    TweenHandle observer = child;
    TweenSequenceHandle sequence = TweenSequence::Create(SequenceMode::Sequential, {child});
    EXPECT_TRUE(child.StrongReferenceExist()) << "Create leaves the handles' ownership alone";
    // Keeps the sequence itself, since the second push and the late append are made on the object
    // and not through the handle.
    std::shared_ptr<TweenSequence> pushed = sequence.GetValue();
    sequence.Push(UpdateType::Update);
    try {
        pushed->Push(UpdateType::Update);
        FAIL() << "a sequence is pushed once";
    } catch (const engine::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "TweenSequence already pushed.");
    }

    engine::LogCapture capture;
    TweenHandle late = Tween::Create(1.0f);
    // A late append is logged rather than thrown; the sequence stays as it was and the handle
    // keeps its tween.
    pushed->Append(late);
    EXPECT_TRUE(capture.Contains(engine::LogType::Error,
                                 "TWEENING: Cannot Append Tween if TweenSequence already pushed."));
    EXPECT_EQ(pushed->Count(), 1u);
    EXPECT_TRUE(late.StrongReferenceExist());

    observer.Push(UpdateType::Update);
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "TWEENING: Tween already pushed."))
        << "a child cannot be pushed on its own after the sequence";
    // The child is not counted on its own; the engine sees the sequence as one running tween.
    EXPECT_EQ(TweenEngines::GetEngine(UpdateType::Update).RunningCount(), 1);

    TweenSequenceHandle other = TweenSequence::Create();
    TweenHandle weak = Tween::Create(1.0f);
    // This handle was the sole owner, so the tween is destroyed and the handle has nothing left to
    // reach.
    weak.DisposeStrongReference();
    TweenHandle keeper = Tween::Create(1.0f);
    // Copied before the append, this handle still reaches the tween afterwards, but the append
    // through keeper has taken the ownership away.
    TweenHandle weakKeeper = keeper;
    other.Append(keeper);
    EXPECT_THROW(other.Append(weakKeeper), engine::InvalidOperationException)
        << "the handle no longer owns its tween";
    // The ownership check comes after the tween is added, so the failed call leaves it in the
    // sequence a second time. A caller that catches the exception must not assume the sequence is
    // unchanged.
    EXPECT_EQ(other.GetValue()->Count(), 2u) << "the tween was appended before the failure";
    EXPECT_THROW(other.Append(weak), engine::NullReferenceException) << "a handle that reaches no tween";
}

} // namespace
