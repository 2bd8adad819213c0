// Property members: the equality test before writes, notification order and subscriber-list rules,
// the untyped side, and the catalog of member classes.
#include "MembersTestSupport.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace mvvm_test {
namespace {

using PropertyMemberTest = MembersTest;

// Writes `first`, then `second` over it; returns how many typed callbacks ran for the second write.
template <class M, class V> int CallsForRewrite(DataModel& model, const V& first, const V& second) {
    // Each call adds a fresh member, so subscribers and values from earlier calls on the same
    // model cannot affect the count.
    M& member = model.AddMember<M>("m");
    // The first value is stored silently, so the count belongs to the second write alone.
    member.SetValueWithoutNotify(first);
    int calls = 0;
    // Both lists raise the same counter, so one complete notification counts as 2 and a suppressed
    // one as 0. The generic parameters let the lambda fit every value type.
    member.ValueChanged().Add(&model, [&calls](auto, auto) { ++calls; });
    member.VoidValueChanged().Add(&model, [&calls] { ++calls; });
    member.SetValue(second);
    return calls;
}

TEST_F(PropertyMemberTest, EqualValuesNotifyNobody) {
    // NaN is unequal to itself under ==, so a plain comparison would notify on each repeated write
    // of it. The members treat it as equal to itself, whatever its sign.
    const float nanF = std::numeric_limits<float>::quiet_NaN();
    const double nanD = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ((CallsForRewrite<IntProperty>(*model, 5, 5)), 0);
    EXPECT_EQ((CallsForRewrite<BoolProperty>(*model, true, true)), 0);
    EXPECT_EQ((CallsForRewrite<LongProperty>(*model, std::int64_t{1} << 40, std::int64_t{1} << 40)), 0);
    EXPECT_EQ((CallsForRewrite<FloatProperty>(*model, nanF, nanF)), 0);
    // The two zeros differ in their bits but count as one value, so a bitwise comparison would
    // notify here.
    EXPECT_EQ((CallsForRewrite<FloatProperty>(*model, 0.0f, -0.0f)), 0);
    EXPECT_EQ((CallsForRewrite<DoubleProperty>(*model, nanD, -nanD)), 0);
    EXPECT_EQ((CallsForRewrite<DoubleProperty>(*model, -0.0, 0.0)), 0);
    // The second text is put together at run time, so the members must compare contents and not
    // storage. The same goes for the two separately built curves below.
    EXPECT_EQ((CallsForRewrite<StringProperty>(*model, std::string("abc"), std::string("ab") + "c")), 0);
    EXPECT_EQ((CallsForRewrite<AnimationCurveProperty>(*model, engine::AnimationCurve::Linear(0, 0, 1, 1),
                                                       engine::AnimationCurve::Linear(0, 0, 1, 1))),
              0);

    // And different ones notify both lists once.
    EXPECT_EQ((CallsForRewrite<IntProperty>(*model, 5, 6)), 2);
    // NaN equals only NaN: going from it to zero is a change, and both lists hear of it.
    EXPECT_EQ((CallsForRewrite<FloatProperty>(*model, nanF, 0.0f)), 2);
    EXPECT_EQ((CallsForRewrite<StringProperty>(*model, std::string("abc"), std::string("abd"))), 2);
}

TEST_F(PropertyMemberTest, EngineObjectsCompareByIdentity) {
    auto& a = model->AddMember<IntProperty>("a");
    auto& b = model->AddMember<IntProperty>("b");
    auto& holder = model->AddMember<ObjectProperty>("holder");
    // The two int members serve as plain engine objects here and both hold the same default value,
    // so only their identity tells them apart.
    holder.SetValueWithoutNotify(engine::Ref<engine::Object>(&a));
    int calls = 0;
    holder.ValueChanged().Add(
        &calls, [&calls](engine::Ref<engine::Object>, engine::Ref<engine::Object>) { ++calls; });
    // A new reference to the same object is no change; one to b is, and raises the count to 1.
    holder.SetValue(engine::Ref<engine::Object>(&a));
    EXPECT_EQ(calls, 0);
    holder.SetValue(engine::Ref<engine::Object>(&b));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(holder.Value().Get(), &b);
}

TEST_F(PropertyMemberTest, WriteAfterSilentStoreOfSameValueIsSilent) {
    auto& money = model->AddMember<IntProperty>("Money");
    int calls = 0;
    money.ValueChanged().Add(&calls, [&calls](int, int) { ++calls; });
    // The comparison uses the stored value, not the last one announced. After a silent 10, writing
    // 10 finds nothing to change and subscribers never hear of it. Call InvokeUpdate to announce a
    // silent store.
    money.SetValueWithoutNotify(10);
    EXPECT_EQ(money.Value(), 10);
    money.SetValue(10);
    EXPECT_EQ(calls, 0);
}

TEST_F(PropertyMemberTest, VoidCallbacksRunBeforeTypedOnesWithOldAndNew) {
    auto& money = model->AddMember<IntProperty>("Money");
    money.SetValueWithoutNotify(3);
    // The typed callback is added first on purpose: the log still begins with "void", so the order
    // of the lists is fixed and not a matter of subscription time.
    money.ValueChanged().Add(this, [this](int oldValue, int newValue) {
        Record("typed " + std::to_string(oldValue) + "->" + std::to_string(newValue));
    });
    money.VoidValueChanged().Add(this, [this] { Record("void"); });
    money.SetValue(4);
    EXPECT_EQ(log, (std::vector<std::string>{"void", "typed 3->4"}));

    log.clear();
    // InvokeUpdate skips the equality test and runs both lists in the usual order, passing the
    // current 4 as old and new.
    money.InvokeUpdate();
    EXPECT_EQ(log, (std::vector<std::string>{"void", "typed 4->4"}));
}

TEST_F(PropertyMemberTest, TextCallbacksSeeTheValueOfTheirNotification) {
    auto& name = model->AddMember<StringProperty>("Name");
    name.SetValueWithoutNotify("a");
    // Writing "b" records "a>b" and then writes "c" from inside the callback. That write runs both
    // subscribers, recording "b>c" and "second b>c", before the outer one goes on to "second a>b".
    name.ValueChanged().Add(this, [&name, this](const std::string& oldValue, const std::string& newValue) {
        Record(oldValue + ">" + newValue);
        // The condition ends the recursion: in the nested notification the new value is "c", so no
        // third write follows.
        if (newValue == "b") {
            name.SetValue("c");
        }
    });
    // In the outer notification this subscriber gets "b" while the member already holds "c". The
    // text passed by reference must therefore not be the member's live storage, and a callback
    // that needs the current value has to read the member.
    name.ValueChanged().Add(&name, [this](const std::string& oldValue, const std::string& newValue) {
        Record("second " + oldValue + ">" + newValue);
    });
    name.SetValue("b");
    // The nested write notifies in full first; the outer notification then goes on with its own values.
    EXPECT_EQ(log, (std::vector<std::string>{"a>b", "b>c", "second b>c", "second a>b"}));
    EXPECT_EQ(name.Value(), "c");
}

TEST_F(PropertyMemberTest, SubscriberListRules) {
    struct Listener {
        int calls = 0;
        void OnChanged(int, int) { ++calls; }
    } listener;
    auto& level = model->AddMember<IntProperty>("Level");

    // Adding the same object and method twice makes two entries; duplicates are not merged, so one
    // write calls the listener twice.
    level.ValueChanged().Add(&listener, &Listener::OnChanged);
    level.ValueChanged().Add(&listener, &Listener::OnChanged);
    level.SetValue(1);
    EXPECT_EQ(listener.calls, 2);

    // Each Remove takes away one matching entry. Of two, one remains and the count goes from 2 to
    // 3. The second Remove empties the list, and the third finds nothing and returns false without
    // throwing.
    EXPECT_TRUE(level.ValueChanged().Remove(&listener, &Listener::OnChanged));
    level.SetValue(2);
    EXPECT_EQ(listener.calls, 3);
    EXPECT_TRUE(level.ValueChanged().Remove(&listener, &Listener::OnChanged));
    EXPECT_FALSE(level.ValueChanged().Remove(&listener, &Listener::OnChanged));
    level.SetValue(3);
    EXPECT_EQ(listener.calls, 3);
}

TEST_F(PropertyMemberTest, ChangesToTheListDuringANotificationTakeEffectAtTheNext) {
    auto& level = model->AddMember<IntProperty>("Level");
    int late = 0;
    int removed = 0;
    // The callbacks are kept as named objects so that the one added to the list can be handed to
    // Remove later.
    const auto lateCallback = IntProperty::ValueChangedCallback(&late, [&late](int, int) { ++late; });
    const auto removedCallback =
        IntProperty::ValueChangedCallback(&removed, [&removed](int, int) { ++removed; });
    // This subscriber stands first, so it edits the list before the others have run in the same
    // notification.
    level.ValueChanged().Add(&level, [&](int, int) {
        level.ValueChanged().Add(lateCallback);
        level.ValueChanged().Remove(removedCallback);
    });
    level.ValueChanged().Add(removedCallback);

    // The first write runs the list as it was at the start: the late callback is not called yet,
    // and the removed one still is. The second write sees both edits, so late becomes 1 and
    // removed stays 1. A callback can therefore still run once after its removal.
    level.SetValue(1);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(removed, 1);
    level.SetValue(2);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(removed, 1);
}

TEST_F(PropertyMemberTest, AFailingCallbackStopsTheNotificationAndTheValueStays) {
    auto& money = model->AddMember<IntProperty>("Money");
    bool typedRan = false;
    // The void list runs first, so an exception from it reaches the caller of SetValue before a
    // typed callback has run. The value is stored before the notification and is not rolled back,
    // which leaves 9 in place.
    money.VoidValueChanged().Add(&money, [] { throw std::runtime_error("listener failed"); });
    money.ValueChanged().Add(&money, [&typedRan](int, int) { typedRan = true; });
    EXPECT_THROW(money.SetValue(9), std::runtime_error);
    EXPECT_EQ(money.Value(), 9);
    EXPECT_FALSE(typedRan);
}

TEST_F(PropertyMemberTest, ObjectValueWritesThroughTheEqualityTestAndRejectsOtherTypes) {
    auto& money = model->AddMember<IntProperty>("Money");
    int calls = 0;
    money.ValueChanged().Add(&calls, [&calls](int, int) { ++calls; });

    // The untyped write passes the same equality test as SetValue, so the second 12 is not
    // announced.
    money.SetObjectValue(engine::Boxed(std::int32_t{12}));
    money.SetObjectValue(engine::Boxed(std::int32_t{12}));
    EXPECT_EQ(money.Value(), 12);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(money.ObjectValue(), engine::Boxed(std::int32_t{12}));

    // The number 13 would fit into 32 bits, but the boxed type has to match exactly and no
    // conversion is tried.
    try {
        money.SetObjectValue(engine::Boxed(std::int64_t{13}));
        FAIL() << "a 64-bit value is not a 32-bit one";
    } catch (const engine::InvalidCastException& error) {
        EXPECT_STREQ(error.what(), "Unable to cast object of type 'Int64' to type 'Int32'.");
    }
    // An int has no empty state, so a null box is refused as well. Neither failed write has
    // changed the value or called a subscriber.
    EXPECT_THROW(money.SetObjectValue(engine::Boxed()), engine::InvalidCastException);
    EXPECT_EQ(money.Value(), 12);
    EXPECT_EQ(calls, 1);

    // Types that may be "none" take null as their empty value.
    auto& name = model->AddMember<StringProperty>("Name");
    name.SetValueWithoutNotify("x");
    // Text does have an empty state: null turns "x" into "" and does not throw.
    name.SetObjectValue(engine::Boxed());
    EXPECT_EQ(name.Value(), "");
}

TEST_F(PropertyMemberTest, EngineReferencesBoxAndUnboxAlongTheClassHierarchy) {
    auto* object = engine::GameObject::Create("camera");
    auto* camera = object->AddComponent<engine::Camera>();
    auto& component = model->AddMember<ComponentProperty>("Component");
    auto& cameraMember = model->AddMember<CameraProperty>("Camera");

    // A camera is a component, so the boxed camera is accepted where the base class is expected,
    // and the same object comes out.
    cameraMember.SetValue(engine::Ref<engine::Camera>(camera));
    component.SetObjectValue(cameraMember.ObjectValue());
    EXPECT_EQ(component.Value().Get(), camera);

    auto& sprite = model->AddMember<SpriteProperty>("Sprite");
    // Camera and sprite are unrelated classes, so the cast fails. A null box is accepted by
    // reference types: it leaves the reference unset, which boxes back as null.
    EXPECT_THROW(sprite.SetObjectValue(cameraMember.ObjectValue()), engine::InvalidCastException);
    sprite.SetObjectValue(engine::Boxed());
    EXPECT_TRUE(sprite.Value().IsUnset());
    EXPECT_TRUE(sprite.ObjectValue().IsNull());
}

TEST_F(PropertyMemberTest, EqualityComparerIsSharedAndHashesConsistently) {
    using Comparer = DataModelProperty<double>::Comparer;
    // Default returns one shared instance for the value type, so repeated calls give the same
    // address.
    EXPECT_EQ(&Comparer::Default(), &Comparer::Default());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(Comparer::Default().Equals(nan, nan));
    // Values that compare equal must hash equally, or hashed lookups would miss them. Both pairs
    // differ in their sign bit, so hashing the raw bits would break this.
    EXPECT_EQ(Comparer::Default().GetHashCode(nan), Comparer::Default().GetHashCode(-nan));
    EXPECT_EQ(Comparer::Default().GetHashCode(0.0), Comparer::Default().GetHashCode(-0.0));
    EXPECT_FALSE(Comparer::Default().Equals(1.0, 2.0));
}

// The last field tells whether the value type can be saved at all, not whether saving is switched
// on.
struct CatalogCase {
    const char* fullName;
    const char* valueType;
    bool saves;
};

// Every class of the catalog, made by its full name as content names it.
TEST_F(PropertyMemberTest, CatalogClassesAreMadeByNameWithTheirValueTypeAndSaving) {
    // The names are matched as text, so renaming a class breaks content that refers to it.
    // Collections list the type of their elements, and the event without a value lists "Void".
    const CatalogCase cases[] = {
        {"quorvel.MVVM.Runtime.Members.AnimationCurveProperty", "engine.AnimationCurve", false},
        {"quorvel.MVVM.Runtime.Members.BoolProperty", "Boolean", true},
        {"quorvel.MVVM.Runtime.Members.CameraProperty", "engine.Camera", false},
        {"quorvel.MVVM.Runtime.Members.ComponentProperty", "engine.Component", false},
        {"quorvel.MVVM.Runtime.Members.DoubleProperty", "Double", true},
        {"quorvel.MVVM.Runtime.Members.FloatProperty", "Single", true},
        {"quorvel.MVVM.Runtime.Members.IntProperty", "Int32", true},
        {"quorvel.MVVM.Runtime.Members.LongProperty", "Int64", true},
        {"quorvel.MVVM.Runtime.Members.ObjectProperty", "engine.Object", false},
        {"quorvel.MVVM.Runtime.Members.SpriteProperty", "engine.Sprite", false},
        {"quorvel.MVVM.Runtime.Members.StringProperty", "String", true},
        {"quorvel.MVVM.Runtime.BoolCollectionProperty", "Boolean", true},
        {"quorvel.MVVM.Runtime.IntCollectionProperty", "Int32", true},
        {"quorvel.MVVM.Runtime.ObjectCollectionProperty", "engine.Object", false},
        {"quorvel.MVVM.Runtime.SpriteCollectionProperty", "engine.Sprite", false},
        {"quorvel.MVVM.Runtime.StringCollectionProperty", "String", true},
        {"quorvel.MVVM.Runtime.VoidEvent", "Void", false},
        {"quorvel.MVVM.Runtime.BoolEvent", "Boolean", false},
        {"quorvel.MVVM.Runtime.FloatEvent", "Single", false},
        {"quorvel.MVVM.Runtime.IntEvent", "Int32", false},
        {"quorvel.MVVM.Runtime.StringEvent", "String", false},
    };
    for (const CatalogCase& c : cases) {
        SCOPED_TRACE(c.fullName);
        const engine::TypeInfo* type = engine::TypeRegistry::Find(c.fullName);
        // The object is created through this pointer, so a missing name ends the test here with
        // the traced name in the report.
        ASSERT_NE(type, nullptr);
        std::unique_ptr<DataModelMember> member = type->CreateAs<DataModelMember>();
        EXPECT_EQ(member->TypeName(), c.fullName);
        EXPECT_EQ(member->GetGenericType().Name(), c.valueType);
        EXPECT_FALSE(member->SaveState()) << "saving is off until authored";
        // The cast separates properties, collections included, from events. Events have no value
        // to save, so their rows must say false. Being able to save is independent of the switch
        // tested above, which is off even for types that can.
        if (auto* property = dynamic_cast<DataModelProperty<>*>(member.get())) {
            EXPECT_EQ(property->ValueTypeIsValidForSaving(), c.saves);
        } else {
            EXPECT_FALSE(c.saves);
        }
        // A member has a valid GUID as soon as it is made, before a model has taken it in.
        EXPECT_TRUE(engine::IsValidGuid(member->GUID()));
    }
}

} // namespace
} // namespace mvvm_test
