// CallbackList: ordering, duplicate entries, last-equal removal, callback identity, snapshot semantics of
// a notification, failing callbacks and concurrent subscription.
#include "engine/core/CallbackList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Callback;
using engine::CallbackList;

// A subscriber that writes its name into a shared log on every call.
struct Recorder {
    std::string name;
    // Not owned; the log must outlive the recorder.
    std::vector<std::string>* log;
    void OnEvent() { log->push_back(name); }
    void OnOther() { log->push_back(name + "-other"); }
    void OnValue(int v) const { log->push_back(name + std::to_string(v)); }
};

// A counter for handlers that capture nothing. It keeps its value between tests, so a test that
// checks it must set it to zero first.
int freeCalls = 0;
void FreeHandler() {
    ++freeCalls;
}
// Used for its address, as a second function to compare with FreeHandler.
void OtherFreeHandler() {}

// The same lambda expression each time: equal identity for the same key, whatever it captures.
Callback<void()> KeyedCallback(const void* key, int* counter) {
    return Callback<void()>(key, [counter] { ++*counter; });
}

// Captures a text, so the lambda is stored in a shared block rather than inline.
Callback<void()> KeyedTextCallback(const void* key, std::string text, std::vector<std::string>* log) {
    return Callback<void()>(key, [text = std::move(text), log] { log->push_back(text); });
}

class CallbackListTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
    Recorder a{"a", &log};
    Recorder b{"b", &log};
    Recorder c{"c", &log};
    CallbackList<void()> list;
};

TEST_F(CallbackListTest, CallsInSubscriptionOrderAndDuplicatesTwice) {
    list.Add(&a, &Recorder::OnEvent);
    list.Add(&b, &Recorder::OnEvent);
    list.Add(&a, &Recorder::OnEvent);
    EXPECT_EQ(list.Count(), 3u);

    list.Invoke();

    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(CallbackListTest, RemoveTakesTheLastEqualEntry) {
    list.Add(&a, &Recorder::OnEvent);
    list.Add(&b, &Recorder::OnEvent);
    list.Add(&a, &Recorder::OnEvent);
    list.Add(&c, &Recorder::OnEvent);

    // The list is a, b, a, c. Removing the last equal entry leaves a, b, c; removing the first
    // would leave b, a, c.
    EXPECT_TRUE(list.Remove(&a, &Recorder::OnEvent));
    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));

    log.clear();
    // Only the first a is left by now, so this removal takes that one.
    EXPECT_TRUE(list.Remove(&a, &Recorder::OnEvent));
    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c"}));
}

TEST_F(CallbackListTest, RemovingAnAbsentCallbackChangesNothing) {
    EXPECT_FALSE(list.Remove(&a, &Recorder::OnEvent));

    list.Add(&a, &Recorder::OnEvent);
    EXPECT_FALSE(list.Remove(&b, &Recorder::OnEvent));
    // The target matches but the method doesn't, so nothing is removed.
    EXPECT_FALSE(list.Remove(&a, &Recorder::OnOther));
    // An empty callback matches no entry, and asking for it is not an error.
    EXPECT_FALSE(list.Remove(Callback<void()>()));
    EXPECT_EQ(list.Count(), 1u);

    EXPECT_TRUE(list.Remove(&a, &Recorder::OnEvent));
    EXPECT_TRUE(list.Empty());
    EXPECT_FALSE(list.Remove(&a, &Recorder::OnEvent));
}

TEST_F(CallbackListTest, IdentityIsTargetTogetherWithFunction) {
    using Cb = Callback<void()>;
    int counter = 0;
    int otherCounter = 0;
    int keyA = 0;
    int keyB = 0;

    EXPECT_EQ(Cb(&a, &Recorder::OnEvent), Cb(&a, &Recorder::OnEvent));
    EXPECT_NE(Cb(&a, &Recorder::OnEvent), Cb(&b, &Recorder::OnEvent));
    EXPECT_NE(Cb(&a, &Recorder::OnEvent), Cb(&a, &Recorder::OnOther));
    EXPECT_EQ(Cb(&FreeHandler), Cb(&FreeHandler));
    EXPECT_NE(Cb(&FreeHandler), Cb(&OtherFreeHandler));
    // The two callbacks capture different counters, yet are equal: the captured values play no
    // part in identity.
    EXPECT_EQ(KeyedCallback(&keyA, &counter), KeyedCallback(&keyA, &otherCounter));
    EXPECT_NE(KeyedCallback(&keyA, &counter), KeyedCallback(&keyB, &counter));
    EXPECT_NE(Cb(&keyA, [] {}), Cb(&keyA, [] {})) << "two lambda expressions are two functions";
    // The same rule for a lambda kept in a shared block: the texts "x" and "y" differ, but the key
    // and the expression agree.
    EXPECT_EQ(KeyedTextCallback(&keyA, "x", &log), KeyedTextCallback(&keyA, "y", &log));
    EXPECT_NE(KeyedTextCallback(&keyA, "x", &log), KeyedTextCallback(&keyB, "x", &log));

    // Without a key, the callback is equal to its own copies and to nothing built separately, even
    // from a lambda with the same text, as the checks below show.
    const Cb adHoc([&counter] { ++counter; });
    const Cb copy = adHoc; // NOLINT(performance-unnecessary-copy-initialization): the copy is under test
    EXPECT_EQ(adHoc, copy);
    EXPECT_NE(adHoc, Cb([&counter] { ++counter; }));
    EXPECT_FALSE(Cb());
    EXPECT_EQ(Cb(), Cb(nullptr));
}

TEST_F(CallbackListTest, LambdaSubscribersRemoveExactlyWhatTheyAdded) {
    int first = 0;
    int second = 0;
    // Keeps the returned callback, because an ad-hoc lambda written out again would not be equal
    // and could not be removed.
    const auto handleFirst = list.Add([&first] { ++first; });
    list.Add([&second] { ++second; });
    int key = 0;
    list.Add(KeyedCallback(&key, &first));

    const auto captureless = list.Add([] { ++freeCalls; });
    EXPECT_TRUE(list.Remove(handleFirst));
    EXPECT_TRUE(list.Remove(captureless));
    // Builds the callback afresh with &second although it was added with &first; it still matches,
    // so the entry need not have been kept.
    EXPECT_TRUE(list.Remove(KeyedCallback(&key, &second))) << "the key and the lambda expression identify it";
    list.Invoke();

    // Both entries that count into first were removed before Invoke, so it stays at 0.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(list.Count(), 1u);
}

TEST_F(CallbackListTest, FreeFunctionsAndConstMethodsWithArguments) {
    CallbackList<void(int)> values;
    values.Add(&a, &Recorder::OnValue);
    // Subscribes through a pointer to const, which is possible because OnValue is a const method.
    const Recorder& constB = b;
    values.Add(&constB, &Recorder::OnValue);
    values.Invoke(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a7", "b7"}));

    freeCalls = 0;
    list.Add(&FreeHandler);
    // A function name turns into a pointer to it, so this adds the same callback as the line
    // above. Both run, and one Remove takes away just one of them.
    list.Add(FreeHandler);
    list.Invoke();
    EXPECT_EQ(freeCalls, 2);
    EXPECT_TRUE(list.Remove(&FreeHandler));
    EXPECT_EQ(list.Count(), 1u);
}

TEST_F(CallbackListTest, CallbackAddedDuringNotificationRunsFromTheNextOne) {
    bool added = false;
    list.Add([&] {
        log.push_back("adder");
        // Without this guard each notification would subscribe b once more.
        if (!added) {
            added = true;
            list.Add(&b, &Recorder::OnEvent);
        }
    });

    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"adder"}));

    log.clear();
    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"adder", "b"}));
}

TEST_F(CallbackListTest, CallbackRemovedDuringNotificationStillRunsInIt) {
    list.Add([&] {
        log.push_back("remover");
        // Runs while b is still waiting its turn. The notification goes on with the entries it
        // started with, so b is called once more; in the second Invoke this call finds nothing to
        // remove.
        list.Remove(&b, &Recorder::OnEvent);
    });
    list.Add(&b, &Recorder::OnEvent);

    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"remover", "b"}));

    log.clear();
    list.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"remover"}));
}

TEST_F(CallbackListTest, FailingCallbackStopsTheNotificationAndReachesTheCaller) {
    list.Add(&a, &Recorder::OnEvent);
    list.Add([] { throw std::runtime_error("boom"); });
    list.Add(&b, &Recorder::OnEvent);

    EXPECT_THROW(list.Invoke(), std::runtime_error);
    // Only a is logged: the exception leaves Invoke before b is reached. The list itself keeps its
    // three entries, the failing one included.
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    EXPECT_EQ(list.Count(), 3u);
}

TEST_F(CallbackListTest, MutableLambdaKeepsItsStateAcrossListChanges) {
    std::vector<int> seen;
    // The count n lives in the stored lambda. If Invoke ran a temporary copy, or Add rebuilt the
    // lambda from its initial state, the second value seen would be 1 again.
    list.Add([&seen, n = 0]() mutable { seen.push_back(++n); });
    list.Invoke();
    list.Add(&a, &Recorder::OnEvent); // copies the entries into a new list
    list.Invoke();

    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST_F(CallbackListTest, ClearAndSnapshot) {
    list.Add(&a, &Recorder::OnEvent);
    list.Add(&b, &Recorder::OnEvent);
    // Keeps the two entries alive on its own, so Clear empties the list without touching them.
    const auto before = list.TakeSnapshot();
    list.Clear();

    EXPECT_TRUE(list.Empty());
    // An empty list gives a null snapshot, so a caller must test it before use.
    EXPECT_FALSE(list.TakeSnapshot());
    // Stops the test here on a null snapshot, which the next line would otherwise dereference.
    ASSERT_TRUE(before);
    EXPECT_EQ(before->size(), 2u) << "a snapshot is not changed by later edits";
    list.Invoke();
    EXPECT_TRUE(log.empty());
}

TEST_F(CallbackListTest, EmptyCallbackIsIgnoredByAddAndFailsWhenCalled) {
    list.Add(Callback<void()>());
    EXPECT_TRUE(list.Empty());
    // The first pair of parentheses builds an empty callback and the second calls it, which throws
    // rather than doing nothing.
    EXPECT_THROW(Callback<void()>()(), engine::NullReferenceException);
    // A null target is refused when the callback is built, before it could reach a list.
    EXPECT_THROW(Callback<void()>(static_cast<Recorder*>(nullptr), &Recorder::OnEvent),
                 engine::ArgumentNullException);
}

// One lambda expression, so the same key always gives an equal callback.
Callback<void()> Marker(const void* key) {
    return Callback<void()>(key, [] {});
}

TEST(CallbackListConcurrencyTest, ConcurrentSubscribersNeverLoseOneAnother) {
    CallbackList<void()> list;
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    // Each writer runs 50 * 40 = 2000 rounds and keeps a marker in every fortieth, so i / Step
    // runs from 0 to 49 and fills each key slot once.
    constexpr int Kept = 50;
    constexpr int Step = 40;
    // Only the addresses matter, as one distinct key per kept callback; the values are not read.
    int keys[2][Kept] = {};

    // Each writer adds and removes its own ad-hoc callbacks, and keeps Kept marked ones at the end.
    auto writer = [&](int id) {
        for (int i = 0; i < Kept * Step; ++i) {
            // Both threads add from the same lambda expression, but without a key each callback
            // has its own identity, so a writer can't remove the other's entry.
            const auto transient = list.Add([&calls] { calls.fetch_add(1, std::memory_order_relaxed); });
            if (i % Step == 0) {
                list.Add(Marker(&keys[id][i / Step]));
            }
            EXPECT_TRUE(list.Remove(transient));
        }
    };
    // Notifies without pause while both writers edit the list, so walking the entries overlaps
    // with adding and removing them.
    std::thread notifier([&] {
        while (!stop.load()) {
            list.Invoke();
        }
    });
    std::thread first(writer, 0);
    std::thread second(writer, 1);
    first.join();
    second.join();
    // Set only after both writers are done, so notifications cover all their edits, and before the
    // join, which would otherwise wait forever.
    stop.store(true);
    notifier.join();

    // 100 entries. An edit overwritten by the other thread would show up as a missing marker or a
    // leftover transient one.
    EXPECT_EQ(list.Count(), 2u * Kept);
    for (auto& row : keys) {
        for (int& key : row) {
            // Looks up each marker as well, since the right total could hide one lost marker
            // behind one leftover entry.
            EXPECT_TRUE(list.Contains(Marker(&key)));
        }
    }
}

} // namespace
