// The components around binding: the events hub, the invoke button, component references and links.
#include "../MembersTestSupport.h"

#include "engine/core/Errors.h"
#include "engine/core/ExecutionOrder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "framework/mvvm/applicators/ProgressBarApplicator.h"
#include "framework/mvvm/applicators/TextApplicator.h"
#include "framework/mvvm/binding/ComponentReference.h"
#include "framework/mvvm/binding/ComponentReferenceLink.h"
#include "framework/mvvm/binding/DataModelBinder.h"
#include "framework/mvvm/binding/EventsHub.h"
#include "framework/mvvm/binding/MVVMComponentExtensions.h"
#include "framework/mvvm/binding/MVVMEventInvokeButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mvvm_test {
namespace {

using BindingComponentsTest = MembersTest;

// Lower numbers run first. The hub's 0 stands for components without a special place in the order,
// which come after both applicators and binders.
TEST_F(BindingComponentsTest, ApplicatorsRunBeforeBindersAndBindersBeforeOthers) {
    EXPECT_EQ(engine::ExecutionOrderOf<Applicators::TextApplicator>(), -200);
    EXPECT_EQ(engine::ExecutionOrderOf<ProgressBarApplicator>(), -200);
    EXPECT_EQ(engine::ExecutionOrderOf<DataModelBinder>(), -100);
    EXPECT_EQ(engine::ExecutionOrderOf<EventsHub>(), 0);
}

TEST_F(BindingComponentsTest, EventsHubAnswersOncePerInvocationWhileEnabled) {
    VoidEvent& win = model->AddMember<VoidEvent>("Win");
    BoolEvent& end = model->AddMember<BoolEvent>("End");
    auto* hub = engine::GameObject::Create("hub")->AddComponent<EventsHub>();
    // The object is active from the start, so the hub is switched off while its entry is filled
    // in. Enabling it afterwards subscribes with the complete list.
    hub->SetEnabled(false);
    int responses = 0;
    // One entry joins several events to one response, so either event alone triggers it.
    EventsHub::Entry entry;
    entry.events.emplace_back(&win);
    entry.events.emplace_back(&end);
    entry.response.AddListener(engine::Callback<void()>([&responses] { ++responses; }));
    hub->Entries().push_back(entry);

    // An enable and disable pair before the first invocation shows that disabling really removes
    // the subscription made by enabling.
    hub->SetEnabled(true);
    hub->SetEnabled(false);
    win.Invoke();
    EXPECT_EQ(responses, 0) << "disabled: no answer";
    hub->SetEnabled(true);
    win.Invoke();
    EXPECT_EQ(responses, 1);
    end.Invoke(true);
    EXPECT_EQ(responses, 2) << "typed events are heard without payload";
    // The hub has been enabled more than once, yet one subscription remains; a leftover one would
    // have answered twice.
    EXPECT_EQ(win.Invoked().Count(), 1u);
}

TEST_F(BindingComponentsTest, InvokeButtonInvokesEventsInArrayOrderOnEachClick) {
    auto* object = engine::GameObject::Create("button");
    auto* button = object->AddComponent<engine::Button>();
    auto* invoker = object->AddComponent<MVVMEventInvokeButton>();
    for (const char* name : {"First", "Second", "Third"}) {
        VoidEvent& event = model->AddMember<VoidEvent>(name);
        event.Invoked().Add(engine::Callback<void()>([this, name] { Record(name); }));
        // Events are added after the button and the invoker are already on an active object, and
        // the clicks still reach them.
        invoker->Events().emplace_back(&event);
    }
    // An entry without an event is passed over: the clicks neither fail nor add to the log.
    invoker->Events().emplace_back();
    button->Click();
    button->Click();
    EXPECT_EQ(log, (std::vector<std::string>{"First", "Second", "Third", "First", "Second", "Third"}));
}

TEST_F(BindingComponentsTest, ComponentReferenceKinds) {
    auto* object = engine::GameObject::Create("ui");
    auto* text = object->AddComponent<engine::Text>();
    auto* image = object->AddComponent<engine::Image>();
    ComponentProperty& component = model->AddMember<ComponentProperty>("Component");

    ComponentReference<engine::Text> reference;
    // A new reference is of the direct kind and empty, which gives null and not an error.
    EXPECT_EQ(reference.Reference(), nullptr);
    reference.SetDirectReference(text);
    EXPECT_EQ(static_cast<engine::Text*>(reference), text);

    reference.SetRefrenceType(ComponentReferenceType::MVVMComponentReference);
    EXPECT_EQ(reference.Reference(), nullptr) << "no member";
    // The handle is set once. The reference reads the property on each call, so the later changes
    // of its value show without setting it again.
    reference.MVVMComponentProperty().SetReference(&component);
    component.SetValue(engine::Ref<engine::Component>(text));
    EXPECT_EQ(reference.Reference(), text);
    // The property can hold any component, while this reference asks for a Text. An Image is
    // therefore answered with null instead of a wrong cast.
    component.SetValue(engine::Ref<engine::Component>(image));
    EXPECT_EQ(reference.Reference(), nullptr) << "a component of another class";

    reference.SetRefrenceType(ComponentReferenceType::LinkReference);
    EXPECT_EQ(reference.Reference(), nullptr);
    // A kind outside the enum can be stored; the error comes when the reference is resolved.
    reference.SetRefrenceType(static_cast<ComponentReferenceType>(7));
    EXPECT_THROW(reference.Reference(), engine::ArgumentOutOfRangeException);
}

TEST_F(BindingComponentsTest, ComponentReferenceLinkPublishesItsTargetWhenEnabled) {
    ComponentProperty& camera = model->AddMember<ComponentProperty>("MainCamera");
    int heard = 0;
    camera.VoidValueChanged().Add(engine::Callback<void()>([&heard] { ++heard; }));
    auto* object = engine::GameObject::Create("camera");
    // The link publishes on enable, so it is kept inactive until both its target and its source
    // property are set.
    object->SetActive(false);
    auto* text = object->AddComponent<engine::Text>();
    auto* link = object->AddComponent<quorvel::Core::Runtime::ComponentReferenceLink>();
    link->SetTarget(text);
    link->Source().SetReference(&camera);
    object->SetActive(true);
    EXPECT_EQ(camera.Value().Get(), text);
    // Publishing by hand writes the same component again. The property compares before it
    // notifies, so the listener count stays at the 1 from activation.
    link->SetReference();
    EXPECT_EQ(heard, 1) << "an equal value notifies nobody";

    Property<engine::Ref<engine::Component>> handle(&camera);
    EXPECT_EQ(MVVMComponentExtensions::GetComponent<engine::Text>(handle), text);
    engine::Image* image = nullptr;
    // The property holds a Text, so asking for an Image reports failure through the return value.
    EXPECT_FALSE(MVVMComponentExtensions::TryGetComponent(handle, image));
}

} // namespace
} // namespace mvvm_test
