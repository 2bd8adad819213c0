// Event members and event handles: listener order with and without payload, presets, and their
// (absent) state.
#include "MembersTestSupport.h"

#include "engine/core/Errors.h"
#include "framework/mvvm/Event.h"

#include <gtest/gtest.h>

#include <string>

namespace mvvm_test {

// A record payload, as the game's rewards are.
struct Reward {
    // Goes with the QV_TYPE registration below, which gives the record its name and its one field.
    QV_REFLECT();
    int value = 0;
    friend bool operator==(const Reward&, const Reward&) = default;
};

// The base template does the work; this empty class only gives AddMember a concrete type to
// create.
class RewardPreset final : public DataModelEventPreset<Reward> {};

} // namespace mvvm_test

QV_TYPE(mvvm_test::Reward, "Tests.MVVM.Reward").Field("value", &Self::value);

namespace mvvm_test {
namespace {

using EventMemberTest = MembersTest;

TEST_F(EventMemberTest, TypedInvokeCallsTypedListenersFirst) {
    auto& tutorial = model->AddMember<BoolEvent>("Tutorial");
    const Event<bool> handle(&tutorial);
    Event<bool> copy = handle;
    // The plain listener is added first and yet heard second: the order depends on the kind of
    // listener, not on when it was added.
    copy.Invoked().Add(this, [this] { Record("plain"); });
    copy.GenericInvoked().Add(this, [this](bool shown) { Record(shown ? "typed true" : "typed false"); });

    copy.Invoke(true);
    EXPECT_EQ(log, (std::vector<std::string>{"typed true", "plain"}));

    log.clear();
    // The cast picks the Invoke of the base handle, which takes no payload. There is no bool to
    // pass on, so the typed listener is skipped.
    static_cast<Event<>&>(copy).Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"plain"})) << "without payload only plain listeners hear it";
}

TEST_F(EventMemberTest, APresetEventSendsItsPresetThroughAPlainHandle) {
    auto& reward = model->AddMember<RewardPreset>("Reward");
    reward.SetPreset(Reward{25});
    reward.Invoked().Add(this, [this] { Record("plain"); });
    reward.GenericInvoked().Add(this,
                                [this](const Reward& r) { Record("typed " + std::to_string(r.value)); });

    // This handle knows nothing of the payload. The member itself supplies the preset 25, so typed
    // listeners hear the call as well, unlike with the bool event above.
    Event<> plain(&reward);
    plain.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"typed 25", "plain"}));

    log.clear();
    // A payload given by the caller takes the place of the preset for this call: 3 is heard, not
    // 25.
    Event<Reward>(&reward).Invoke(Reward{3});
    EXPECT_EQ(log, (std::vector<std::string>{"typed 3", "plain"}));
}

TEST_F(EventMemberTest, EventsHaveNoState) {
    auto& buy = model->AddMember<VoidEvent>("Buy");
    EXPECT_FALSE(buy.SaveState());
    // Reading a state throws while writing one is ignored, so code that reads states must ask
    // SaveState first.
    EXPECT_THROW(buy.State(), engine::NotSupportedException);
    EXPECT_THROW(buy.DefaultState(), engine::NotSupportedException);
    EXPECT_NO_THROW(buy.SetState(engine::Boxed(std::int32_t{1})));
    EXPECT_EQ(buy.GetGenericType(), ValueType::Of<Void>());
}

TEST_F(EventMemberTest, HandlesShareTheMembersListeners) {
    auto& buy = model->AddMember<VoidEvent>("Buy");
    Event<> a(&buy);
    Event<> b(&buy);
    int heard = 0;
    // The listener is stored in the member, not in handle a, so invoking through b and directly on
    // the member both reach it and give 2.
    a.Invoked().Add(&heard, [&heard] { ++heard; });
    b.Invoke();
    buy.Invoke();
    EXPECT_EQ(heard, 2);
}

TEST_F(EventMemberTest, HandlesHoldOnlyEventsOfTheirKind) {
    auto& count = model->AddMember<IntEvent>("Count");
    auto& money = model->AddMember<IntProperty>("Money");

    Event<> plain;
    // A member of the wrong kind leaves the handle empty instead of throwing, so callers have to
    // check HasReference afterwards.
    plain.SetReference(&money);
    EXPECT_FALSE(plain.HasReference()) << "a property is not an event";
    // A handle without a payload type accepts an event that has one, but the bool handle below
    // refuses the same int event.
    plain.SetReference(&count);
    EXPECT_TRUE(plain.HasReference());

    Event<bool> typed;
    typed.SetReference(&count);
    EXPECT_FALSE(typed.HasReference()) << "an int event is not a bool event";

    try {
        typed.Invoke(true);
        FAIL() << "a handle without member cannot invoke";
    } catch (const engine::NullReferenceException& error) {
        // The message names the handle's type with its payload, since there is no member whose
        // name it could give.
        EXPECT_STREQ(error.what(), "quorvel.MVVM.Runtime.Event<Boolean> points at no member");
    }
}

} // namespace
} // namespace mvvm_test
