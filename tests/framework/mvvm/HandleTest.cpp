// Property handles, LocalProperty and ValueProvider: forwarding to the member, re-pointing, what each
// handle admits, and the constant/property modes of providers.
#include "MembersTestSupport.h"

#include "engine/core/Errors.h"
#include "framework/mvvm/CollectionProperty.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/LocalProperty.h"
#include "framework/mvvm/Property.h"
#include "framework/mvvm/ValueProvider.h"

#include <gtest/gtest.h>

#include <string>
#include <typeindex>

namespace mvvm_test {
namespace {

using HandleTest = MembersTest;

TEST_F(HandleTest, HandlesOfOneMemberShareValueAndSubscribers) {
    // AddProperty stores the 5 silently, so the member starts with a known value and no
    // notification has run.
    auto& money = AddProperty<IntProperty>(*model, "Money", 5);
    Property<int> reader(&money);
    Property<int> writer(&money);
    std::vector<std::pair<int, int>> heard;
    reader.ValueChanged().Add(
        &heard, [&heard](int oldValue, int newValue) { heard.emplace_back(oldValue, newValue); });

    // Traced from 5: the first write is heard through the other handle as {5, 8}. The second finds
    // 8 already stored and notifies nobody, so one pair is recorded.
    writer.SetValue(8);
    writer.SetValue(8);
    const int asInt = reader;
    EXPECT_EQ(asInt, 8);
    EXPECT_EQ(money.Value(), 8);
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{5, 8}}));

    // A silent write changes the shared value but adds nothing to heard. InvokeUpdate then reports
    // the current value as both old and new, which gives {1, 1} and not {8, 1}.
    writer.SetValueWithoutNotify(1);
    EXPECT_EQ(reader.GetValue(), 1);
    EXPECT_EQ(reader.ObjectValue(), engine::Boxed(std::int32_t{1}));
    reader.InvokeUpdate();
    EXPECT_EQ(heard.back(), (std::pair<int, int>{1, 1}));
}

TEST_F(HandleTest, RePointingLeavesSubscriptionsOnTheOldMember) {
    auto& first = model->AddMember<IntProperty>("First");
    auto& second = model->AddMember<IntProperty>("Second");
    Property<int> handle(&first);
    int heard = 0;
    // The callback joins the list of the member the handle points to at this moment. The handle
    // keeps no list of its own, so nothing moves along when it is re-pointed.
    handle.ValueChanged().Add(&heard, [&heard](int, int) { ++heard; });

    handle.SetReference(&second);
    EXPECT_EQ(handle.Reference(), static_cast<IDataModelMember*>(&second));
    // This write lands on second, which has no subscribers. Writing first directly still reaches
    // the lambda, so code that re-points a handle has to move its subscriptions itself.
    handle.SetValue(3);
    EXPECT_EQ(heard, 0);
    first.SetValue(4);
    EXPECT_EQ(heard, 1);
}

TEST_F(HandleTest, HandlesAdmitOnlyMembersTheyCanRead) {
    auto& money = model->AddMember<IntProperty>("Money");
    auto& speed = model->AddMember<FloatProperty>("Speed");
    auto& levels = model->AddMember<IntCollectionProperty>("Levels");
    auto& buy = model->AddMember<VoidEvent>("Buy");

    // The untyped handle takes a property of whatever value type, here a float and a list, but no
    // event.
    Property<> any;
    any.SetReference(&speed);
    EXPECT_TRUE(any.HasReference());
    any.SetReference(&levels);
    EXPECT_TRUE(any.HasReference()) << "a collection is a property";
    // A member that does not fit raises no exception and does not leave the old one in place: the
    // handle held levels before this call and is empty after it.
    any.SetReference(&buy);
    EXPECT_FALSE(any.HasReference());

    Property<int> typed;
    typed.SetReference(&money);
    EXPECT_TRUE(typed.HasReference());
    // The typed handle held money, whose value type matches. The unfitting float empties it, so
    // callers should test HasReference after re-pointing.
    typed.SetReference(&speed);
    EXPECT_FALSE(typed.HasReference()) << "a float property is not an int one";
    typed.SetReference(&levels);
    EXPECT_FALSE(typed.HasReference()) << "a list of ints is not one int";

    CollectionProperty<int> list;
    list.SetReference(&money);
    EXPECT_FALSE(list.HasReference());
    list.SetReference(&levels);
    EXPECT_TRUE(list.HasReference());
    // Both edits go through to the member: Add makes the list {4}, SetItem replaces index 0, and
    // levels itself then holds {7}.
    list.Add(4);
    list.SetItem(0, 7);
    EXPECT_EQ(list[0], 7);
    EXPECT_EQ(levels.Value(), (std::vector<int>{7}));
}

TEST_F(HandleTest, UsingAHandleWithoutMemberIsANullReference) {
    Property<int> money;
    EXPECT_FALSE(money.HasReference());
    // HasReference can be asked of an empty handle, while reads, writes and both subscriber lists
    // throw. Subscribing therefore has to wait until a member is set.
    EXPECT_THROW(money.Value(), engine::NullReferenceException);
    EXPECT_THROW(money.SetValue(1), engine::NullReferenceException);
    EXPECT_THROW(money.ValueChanged(), engine::NullReferenceException);
    EXPECT_THROW(money.VoidValueChanged(), engine::NullReferenceException);
    CollectionProperty<int> levels;
    EXPECT_THROW(levels.Count(), engine::NullReferenceException);
}

TEST_F(HandleTest, LocalPropertyHasTheMemberContract) {
    std::vector<std::string> heard;
    // Passing the callback to the constructor subscribes it before the first write. The recording
    // vector is declared before the property, so it outlives the lambdas that refer to it.
    LocalProperty<std::string> title(LocalProperty<std::string>::ValueChangedCallback(
        &heard, [&heard](const std::string& oldValue, const std::string& newValue) {
            heard.push_back(oldValue + ">" + newValue);
        }));
    // This callback is added after the typed one, yet "void" is recorded first: the order between
    // the two lists does not depend on who subscribed earlier.
    title.VoidValueChanged().Add(&title, [&heard] { heard.push_back("void"); });

    // The text starts empty, so the first write records "void" and ">a", and the repeat records
    // nothing. "b" is then stored silently, which makes the next write of "b" equal as well. Only
    // InvokeUpdate adds the last two entries, "void" and "b>b".
    title.SetValue("a");
    title.SetValue("a");
    title.SetValueWithoutNotify("b");
    title.SetValue("b");
    title.InvokeUpdate();
    EXPECT_EQ(heard, (std::vector<std::string>{"void", ">a", "void", "b>b"}));
    const std::string value = title;
    EXPECT_EQ(value, "b");
    // The boxed value must hold the property's own type: text is accepted, while a boxed double is
    // refused with an exception and not converted to text.
    title.SetObjectValue(engine::Boxed("c"));
    EXPECT_EQ(title.ObjectValue(), engine::Boxed("c"));
    EXPECT_THROW(title.SetObjectValue(engine::Boxed(1.5)), engine::InvalidCastException);

    const LocalProperty<int> start(4);
    EXPECT_EQ(start.Value(), 4);
    EXPECT_EQ(LocalProperty<float>().Value(), 0.0f);
}

TEST_F(HandleTest, ValueProviderInValueModeIsAConstant) {
    // Initialising from a plain value selects value mode, with no member behind the provider.
    ValueProvider<float> provider = 1.0f;
    EXPECT_FALSE(provider.InPropertyMode());
    EXPECT_EQ(provider.Value(), 1.0f);
    const float read = provider;
    EXPECT_EQ(read, 1.0f);
    // In this mode writes replace the constant held by the provider itself, so it goes from 1 to 2
    // and then to 3.
    provider.SetValue(2.0f);
    EXPECT_EQ(provider.GetValue(), 2.0f);
    provider.SetObjectValue(engine::Boxed(3.0f));
    EXPECT_EQ(provider.ObjectValue(), engine::Boxed(3.0f));

    // A constant has no subscriber lists, and asking for one throws. Code that takes either kind
    // of provider has to check InPropertyMode before subscribing.
    EXPECT_THROW(provider.ValueChanged(), engine::NotSupportedException);
    EXPECT_THROW(provider.VoidValueChanged(), engine::NotSupportedException);
    EXPECT_THROW(provider.InvokeUpdate(), engine::NotSupportedException);
}

TEST_F(HandleTest, ValueProviderInPropertyModeGoesThroughItsHandle) {
    auto& speed = AddProperty<FloatProperty>(*model, "Speed", 1.5f);
    ValueProvider<float> provider{Property<float>(&speed)};
    EXPECT_TRUE(provider.InPropertyMode());
    EXPECT_EQ(provider.Value(), 1.5f);

    int heard = 0;
    provider.ValueChanged().Add(&heard, [&heard](float, float) { ++heard; });
    // The first write changes 1.5 to 2 and is heard; the second is equal and is dropped by the
    // member's own test.
    provider.SetValue(2.0f);
    provider.SetValue(2.0f);
    EXPECT_EQ(speed.Value(), 2.0f);
    EXPECT_EQ(heard, 1);

    // A silent write reaches the property, which is what Property mode reads.
    provider.SetValueWithoutNotify(3.0f);
    EXPECT_EQ(speed.Value(), 3.0f);
    EXPECT_EQ(provider.Value(), 3.0f);
    EXPECT_EQ(heard, 1);

    // Both accessors give the same handle object, one seen through its untyped base, so
    // re-pointing it through either is visible through the other.
    EXPECT_EQ(&provider.PropertyHandle(), static_cast<Property<>*>(&provider.TypedPropertyHandle()));
    // A default-made provider is in property mode with an empty handle. It is not a constant zero.
    ValueProvider<float> unset;
    EXPECT_TRUE(unset.InPropertyMode());
    EXPECT_FALSE(unset.PropertyHandle().HasReference());
}

// Binding finds handles and providers in fields through the type registry.
TEST_F(HandleTest, HandleAndProviderTypesAreDeclared) {
    struct Case {
        std::type_index type;
        const char* name;
        const engine::TypeInfo& base;
    };
    const engine::TypeInfo& reference = engine::TypeRegistry::Of<DataModelMemberReference>();
    const engine::TypeInfo& provider = engine::TypeRegistry::Of<IValueProvider>();
    // A class template instance is declared by its constructor, as a field of any class makes one.
    const Property<int> p;
    const CollectionProperty<int> c;
    const Event<bool> e;
    const ValueProvider<float> v;
    (void)p, (void)c, (void)e, (void)v;
    const Case cases[] = {
        {typeid(Property<>), "quorvel.MVVM.Runtime.Property", reference},
        {typeid(Property<int>), "quorvel.MVVM.Runtime.Property<Int32>", reference},
        {typeid(CollectionProperty<int>), "quorvel.MVVM.Runtime.CollectionProperty<Int32>", reference},
        {typeid(Event<>), "quorvel.MVVM.Runtime.Event", reference},
        {typeid(Event<bool>), "quorvel.MVVM.Runtime.Event<Boolean>", reference},
        {typeid(ValueProvider<float>), "quorvel.MVVM.Runtime.ValueProvider<Single>", provider},
    };
    // The lookups come after the instances above have been constructed, because construction is
    // what declares those template types.
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const engine::TypeInfo* type = engine::TypeRegistry::Find(item.type);
        // ASSERT ends the test here, since the checks below dereference the pointer.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->Name(), item.name);
        EXPECT_TRUE(type->IsAssignableTo(item.base));
    }
}

} // namespace
} // namespace mvvm_test
