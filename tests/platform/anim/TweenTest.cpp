// Value tweens on a running engine: timing, eases, delay, relative ends, time scale, callbacks on
// completion and kill, handles that outlive their tween, and tweens whose target is destroyed.
#include "platform/anim/Tweens.h"

#include "engine/app/LogCapture.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace platform::anim {
namespace {

// Drives single tweens on a running engine and watches the value they write and the order of their
// callbacks. Linear builds a tween on the fixture's float, and Journaled adds completion and kill
// callbacks that note their name in the journal. The tests then move the clock, kill tweens or
// destroy their targets, and check the value, the journal and whether the handle is still active.
// A handle may outlive its tween, so many tests go on using it after the end.
class TweenTest : public engine::test::EngineTest {
protected:
    // A float the tweens write into, and what happened to them, in order.
    float value = 0.0f;
    std::vector<std::string> journal;

    // The start is not passed in: the tween reads it through the getter when it begins, so setting
    // the value beforehand sets the start. The linear ease makes the expected values simple shares
    // of the way.
    Tween Linear(float end, float duration) {
        return To([this] { return value; }, [this](float v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
    // The name is copied into both callbacks, because they run long after this call has returned.
    Tween Journaled(Tween tween, const std::string& name) {
        return tween.OnComplete([this, name] { journal.push_back(name + " complete"); }).OnKill([this, name] {
            journal.push_back(name + " kill");
        });
    }
};

TEST_F(TweenTest, MovesOverItsDurationAndLandsOnTheEnd) {
    Tween tween = Journaled(Linear(10.0f, 1.0f), "a");
    EXPECT_TRUE(tween.IsActive());
    Advance(0.25);
    EXPECT_NEAR(value, 2.5f, 1e-4f);
    Advance(0.5);
    EXPECT_NEAR(value, 7.5f, 1e-4f);
    EXPECT_TRUE(journal.empty());
    Advance(0.25);
    EXPECT_EQ(value, 10.0f);
    // A tween that ends by itself runs its completion first and then its kill callback, so
    // clean-up placed in the latter happens either way.
    EXPECT_EQ(journal, (std::vector<std::string>{"a complete", "a kill"}));
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(ActiveTweenCount(), 0u);
    Advance(1.0);
    // Time that passes after the end must not run the callbacks again.
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuad) {
    To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f);
    Advance(0.5);
    // No ease was set, so half the time gives 1 - 0.5 * 0.5 = 0.75.
    EXPECT_NEAR(value, 0.75f, 1e-4f);
}

TEST_F(TweenTest, AKilledTweenRunsItsKillCallbackOnlyAndStopsWhereItWas) {
    Tween tween = Journaled(Linear(10.0f, 1.0f), "a");
    Advance(0.5);
    tween.Kill();
    EXPECT_EQ(journal, (std::vector<std::string>{"a kill"}));
    EXPECT_FALSE(tween.IsActive());
    const float stopped = value;
    Advance(1.0);
    EXPECT_EQ(value, stopped);
    tween.Kill();
    // Asking for completion on a dead handle neither moves the value to its end nor runs a
    // callback.
    tween.Kill(true);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndThenRunsBothCallbacks) {
    Tween tween = Journaled(Linear(10.0f, 1.0f), "a");
    tween.Kill(true); // before it ever moved: it begins, ends, completes
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a complete", "a kill"}));
}

TEST_F(TweenTest, KillOnAnEmptyOrStaleHandleDoesNothing) {
    Tween empty;
    EXPECT_FALSE(empty.IsActive());
    empty.Kill();
    empty.Kill(true);
    // The setters can be chained on an empty handle without throwing, and the callback is never
    // called. FAIL would leave only the lambda, but it still marks the test as failed.
    empty.SetEase(Ease::InQuad).OnComplete([] { FAIL(); });
    EXPECT_EQ(empty.Duration(), 0.0f);

    Tween finished = Linear(1.0f, 0.1f);
    Advance(0.2);
    // The slot of the finished tween may be reused by a new tween: the old handle must not reach it.
    Tween reused = Journaled(Linear(5.0f, 1.0f), "new");
    // The stale handle must have no effect on the newer tween, whether or not that one took over
    // its slot.
    finished.Kill();
    EXPECT_TRUE(reused.IsActive());
    EXPECT_TRUE(journal.empty());
}

TEST_F(TweenTest, KillingItselfFromItsCompletionRunsTheKillCallbackOnce) {
    // Declared first, so that the completion callback can capture the variable and reach its own
    // tween.
    Tween tween;
    int kills = 0;
    tween = Linear(1.0f, 0.1f).OnComplete([&] { tween.Kill(); }).OnKill([&] { ++kills; });
    Advance(0.2);
    // The kill inside the completion and the normal end both lead to the kill callback, which must
    // still run only once.
    EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, WaitsForItsDelayAndTakesItsStartWhenItBegins) {
    value = 1.0f;
    bool started = false;
    Linear(11.0f, 1.0f).SetDelay(0.5f).OnStart([&] { started = true; });
    Advance(0.4);
    EXPECT_FALSE(started);
    EXPECT_EQ(value, 1.0f);
    value = 6.0f; // changed during the delay: the tween starts from here
    // The clock is now at 0.75 s, which is 0.25 s after the delay.
    Advance(0.35);
    EXPECT_TRUE(started);
    EXPECT_NEAR(value, 7.25f, 1e-3f); // 0.25 s of 1 s from 6 to 11
    Advance(1.0);
    EXPECT_EQ(value, 11.0f);
}

TEST_F(TweenTest, ARelativeEndCountsFromTheStart) {
    value = 2.0f;
    Linear(3.0f, 1.0f).SetRelative();
    Advance(1.0);
    // A relative end is added to the start: 2 + 3 = 5.
    EXPECT_EQ(value, 5.0f);
}

TEST_F(TweenTest, IntegerTweensRoundHalvesToEvenAndEndExactly) {
    std::vector<int> seen;
    Int(0, 10, 1.0f, [&](int v) { seen.push_back(v); }).SetEase(Ease::Linear);
    Advance(0.25); // 2.5 on the way
    // 2.5 lies between two whole numbers and goes to the even one, 2; rounding halves up would
    // give 3.
    EXPECT_EQ(seen.back(), 2);
    Advance(0.75);
    EXPECT_EQ(seen.back(), 10);
    // Begins at 1 because each value is compared with the one before it; a step back on the way
    // would show here.
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_LE(seen[i - 1], seen[i]);
    }
}

TEST_F(TweenTest, ScaledTweensFollowTheTimeScaleUnscaledOnesDoNot) {
    float scaled = 0.0f;
    float unscaled = 0.0f;
    Float(0.0f, 1.0f, 1.0f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
    Float(0.0f, 1.0f, 1.0f, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetIgnoreTimeScale();
    engine::Time::SetTimeScale(0.5f);
    // At half speed 0.5 s of real time is 0.25 s of scaled time, so the two tweens, alike in all
    // else, move apart.
    Advance(0.5);
    EXPECT_NEAR(scaled, 0.25f, 1e-4f);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(TweenTest, ATweenOfADestroyedObjectStopsQuietly) {
    engine::LogCapture log;
    auto* object = engine::GameObject::Create("wheel");
    engine::Transform* transform = object->GetTransform();
    // No link is needed here, since the shortcut already knows the transform it moves.
    Tween move = Journaled(LocalMoveX(transform, 10.0f, 1.0f), "move");
    // A generic tween whose callbacks reach into the object: linked to it.
    Tween linked = Journaled(Linear(1.0f, 1.0f).SetLink(object), "linked");
    Advance(0.5);
    engine::Destroy(object); // at the end of the frame
    Advance(1.0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(linked.IsActive());
    // Destruction differs from Kill: neither the completion nor the kill callback runs, so
    // callbacks do not get to touch the dead object.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(ActiveTweenCount(), 0u);
    EXPECT_EQ(log.Count(engine::LogType::Error) + log.Count(engine::LogType::Exception), 0u);
}

TEST_F(TweenTest, KillTweensOfStopsOnlyThatObjectsTweens) {
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    Tween ta = Journaled(LocalMoveY(a->GetTransform(), 1.0f, 1.0f), "a");
    Tween tb = LocalMoveY(b->GetTransform(), 1.0f, 1.0f);
    // The return value is the number of tweens stopped. Their kill callbacks run within the call,
    // as the journal below shows without another frame.
    EXPECT_EQ(KillTweensOf(a->GetTransform()), 1u);
    EXPECT_FALSE(ta.IsActive());
    EXPECT_TRUE(tb.IsActive());
    EXPECT_EQ(journal, (std::vector<std::string>{"a kill"}));
}

TEST_F(TweenTest, AFailingCallbackIsLoggedAndEndsOnlyItsTween) {
    engine::LogCapture log;
    // The exception must not escape from the frame: it is logged, this tween ends, and the other
    // one still reaches its end.
    Tween failing = Linear(1.0f, 0.1f).OnComplete([] { throw std::runtime_error("boom"); });
    float other = 0.0f;
    Float(0.0f, 1.0f, 0.5f, [&](float v) { other = v; });
    Advance(0.5);
    EXPECT_TRUE(log.Contains("boom"));
    EXPECT_FALSE(failing.IsActive());
    EXPECT_EQ(other, 1.0f);
}

TEST_F(TweenTest, BadArgumentsAreRefused) {
    // Bad arguments throw from the call that receives them and not from a later frame, so the
    // error points at the caller.
    EXPECT_THROW(Linear(1.0f, -1.0f), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(LocalMove(nullptr, engine::Vector3::One(), 1.0f), engine::ArgumentNullException);
    EXPECT_THROW(Float(0.0f, 1.0f, 1.0f, nullptr), engine::ArgumentNullException);
    EXPECT_THROW(Linear(1.0f, 1.0f).SetDelay(-0.5f), engine::ArgumentOutOfRangeException);
}

TEST_F(TweenTest, HandlesReadEmptyOnceTheEngineIsGone) {
    Tween tween = Journaled(Linear(1.0f, 1.0f), "a");
    // Takes the engine away while the handle lives on. From here the handle must behave like an
    // empty one, and the kill callback does not run.
    host.Reset();
    EXPECT_FALSE(tween.IsActive());
    tween.Kill();
    EXPECT_TRUE(journal.empty());
}

} // namespace
} // namespace platform::anim
