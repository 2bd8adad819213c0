// Model binders: copies at start, nested binders, model changes and their errors, linked binders,
// reflection binding.
#include "../MembersTestSupport.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "framework/mvvm/ValueProvider.h"
#include "framework/mvvm/binding/BindMemberAttribute.h"
#include "framework/mvvm/binding/BindingUtil.h"
#include "framework/mvvm/binding/DataModelBinder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mvvm_test {

// A bindable that records its binding calls into a shared log.
class RecordingBindable : public engine::Component, public IDataModelBindable {
    QV_REFLECT();

public:
    DataModelBinder* Binder() const override { return binder; }
    void SetBinder(DataModelBinder* value) override { binder = value; }
    bool UseReflectionsBinding() const override { return reflection; }
    void BeforeModelBinded() override { Note("before"); }
    // Hands the binder a reference to the handle's address, which lets the binder repoint the
    // handle in place. An empty handle is left out unless requireMoney asks for it to be listed
    // anyway.
    void GetUsedMembers(MemberReferences& references) override {
        if (money.HasReference() || requireMoney) {
            references.push_back(BindingUtil::GetReference(&money));
        }
    }
    void AfterModelBinded() override { Note("after"); }
    // As applicators do: the binder above takes the new bindable in.
    void OnEnable() override {
        // Without a binder on the object or above it there is nothing to join, and the component
        // stays unbound.
        if (DataModelBinder* nearest = DataModelBinder::FindNearest(*GetGameObject())) {
            nearest->Refresh();
        }
    }

    // Writes entries such as "label:before", so one log can show the order of calls across several
    // objects.
    void Note(const std::string& what) {
        if (log != nullptr) {
            log->push_back(GetGameObject()->Name() + ":" + what);
        }
    }

    // Reported by hand in GetUsedMembers, in contrast to the marked fields below, which are found
    // by reflection.
    Property<std::int32_t> money;
    bool requireMoney = false;
    bool reflection = false;
    // Reflection-bound fields.
    std::vector<Property<double>> speeds;
    // Starts as a plain constant; it has a member to repoint once a test gives it a property.
    ValueProvider<float> limit{1.0f};
    // Carries the same mark as the other two fields although an int refers to no member. It checks
    // that such a field does not disturb binding.
    int notBindable = 0;

    DataModelBinder* binder = nullptr;
    // Borrowed from the fixture and null until a test sets it; while it is null, nothing is
    // recorded.
    std::vector<std::string>* log = nullptr;
};

} // namespace mvvm_test

// Each attribute belongs to the field named just before it. The order of the fields matters too: a
// test expects speeds to be the first member found.
QV_TYPE(mvvm_test::RecordingBindable, "Tests.RecordingBindable")
    .Base<engine::Component>()
    .Field("speeds", &Self::speeds)
    .Attribute(quorvel::MVVM::Runtime::BindMemberAttribute::For(&Self::speeds))
    .Field("limit", &Self::limit)
    .Attribute(quorvel::MVVM::Runtime::BindMemberAttribute::For(&Self::limit))
    .Field("notBindable", &Self::notBindable)
    .Attribute(quorvel::MVVM::Runtime::BindMemberAttribute::For(&Self::notBindable));

namespace mvvm_test {
namespace {

// Fixture with a model holding money = 7 and helpers that place binders and recording bindables in
// a hierarchy. Bindables and model-change listeners write into one shared log, which lets tests
// compare the exact order of binding steps.
class DataModelBinderTest : public MembersTest {
protected:
    engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr) {
        return engine::GameObject::Create(name, parent != nullptr ? parent->GetTransform() : nullptr);
    }
    // The object is already active when the binder is added, but the model is copied at start, so
    // setting the definition and the clone flag afterwards is still in time.
    DataModelBinder* MakeBinder(engine::GameObject* object, DataModel* definition, bool clone = false) {
        auto* binder = object->AddComponent<DataModelBinder>();
        binder->SetModelDefinition(definition);
        binder->SetCloneDefinition(clone);
        return binder;
    }
    // The member need not belong to the binder's model; one test passes a foreign one to make
    // binding fail. The log is attached after the component is added, so calls made while it is
    // being added are not recorded.
    RecordingBindable* MakeBindable(engine::GameObject* object, IntProperty* member) {
        auto* bindable = object->AddComponent<RecordingBindable>();
        bindable->money.SetReference(member);
        bindable->log = &log;
        return bindable;
    }
    // Logs under the given name, so changes of several binders can be told apart in the same log.
    void ListenToModelChanges(DataModelBinder* binder, const std::string& name) {
        binder->ModelChanged().Add(engine::Callback<void(DataModel*, DataModel*)>(
            [this, name](DataModel*, DataModel*) { Record(name + ":ModelChanged"); }));
    }

    IntProperty& money = AddProperty<IntProperty>(*model, "Money", 7);
};

TEST_F(DataModelBinderTest, CopiedModelLeavesTheDefinitionUntouched) {
    auto* root = Make("root");
    auto* binder = MakeBinder(root, model.get(), true);
    auto* bindable = MakeBindable(Make("label", root), &money);
    int definitionHeard = 0;
    money.VoidValueChanged().Add(engine::Callback<void()>([&definitionHeard] { ++definitionHeard; }));
    // The first frame starts the binder, which makes the copy and moves the handles of its
    // bindables over to it.
    RunFrame();

    DataModel* copy = binder->CurrentModel();
    ASSERT_NE(copy, model.get());
    EXPECT_TRUE(copy->ClonedFrom(model.get()));
    ASSERT_NE(bindable->money.Member(), &money);
    EXPECT_EQ(bindable->money.Member()->Model(), copy);
    EXPECT_EQ(bindable->Binder(), binder);

    // The handle now leads to the copy, so 8 is stored there, while the definition keeps 7 and its
    // listener hears nothing.
    bindable->money.SetValue(8);
    EXPECT_EQ(bindable->money.Value(), 8);
    EXPECT_EQ(money.Value(), 7);
    EXPECT_EQ(definitionHeard, 0);
    // A single before and after pair: joining the binder on enable does not bind a first time
    // ahead of the start.
    EXPECT_EQ(log, (std::vector<std::string>{"label:before", "label:after"}));
}

TEST_F(DataModelBinderTest, WithoutCopyBindsToTheDefinitionItself) {
    auto* root = Make("root");
    auto* binder = MakeBinder(root, model.get());
    auto* bindable = MakeBindable(root, &money);
    EXPECT_EQ(binder->CurrentModel(), model.get()) << "the definition before start";
    RunFrame();
    EXPECT_EQ(binder->CurrentModel(), model.get());
    EXPECT_EQ(bindable->money.Member(), &money);
}

TEST_F(DataModelBinderTest, NestedBinderTakesItsWholeSubtree) {
    auto* outerObject = Make("outer");
    auto* outer = MakeBinder(outerObject, model.get(), true);
    auto* outerBindable = MakeBindable(Make("a", outerObject), &money);
    auto* innerObject = Make("inner", outerObject);
    auto* inner = MakeBinder(innerObject, model.get(), true);
    auto* innerBindable = MakeBindable(Make("b", innerObject), &money);

    // Asked before any frame, so the lists come from the hierarchy alone. The search from the
    // outer binder stops at the inner one, which takes everything below it.
    EXPECT_EQ(outer->GetControlledBindables(), (std::vector<IDataModelBindable*>{outerBindable}));
    EXPECT_EQ(inner->GetControlledBindables(), (std::vector<IDataModelBindable*>{innerBindable}));
    RunFrame();
    EXPECT_EQ(outerBindable->money.Member()->Model(), outer->CurrentModel());
    EXPECT_EQ(innerBindable->money.Member()->Model(), inner->CurrentModel());
    // Both binders copy the same definition, yet each makes a model of its own.
    EXPECT_NE(outer->CurrentModel(), inner->CurrentModel());
    EXPECT_EQ(innerBindable->Binder(), inner);
}

TEST_F(DataModelBinderTest, ModelChangeErrorsChangeNothing) {
    auto* root = Make("root");
    auto* binder = MakeBinder(root, model.get());
    MakeBindable(root, &money);
    ListenToModelChanges(binder, "root");
    RunFrame();
    // Drops the entries written during the start, so that an empty log later proves that neither
    // bindables nor listeners were called.
    log.clear();

    DataModel other;
    other.SetName("Other");
    model->SetName("Game");
    try {
        // A binder accepts its definition or a clone of it. This model is neither, so the change
        // is refused before anything is bound.
        binder->SetCurrentModel(&other);
        FAIL() << "an unrelated model was accepted";
    } catch (const engine::ArgumentException& error) {
        EXPECT_EQ(error.Message(), "Other in not cloned from defenition model Game");
    }
    EXPECT_EQ(binder->CurrentModel(), model.get());

    binder->SetCurrentModel(model.get());
    EXPECT_TRUE(log.empty()) << "the current model again does nothing";

    auto* lone = MakeBinder(Make("lone"), nullptr);
    try {
        lone->SetCurrentModel(model.get());
        FAIL() << "a binder without definition changed its model";
    } catch (const engine::InvalidOperationException& error) {
        EXPECT_EQ(error.Message(), "Model defenition not defined");
    }
    // The failed change must not count as a start.
    EXPECT_FALSE(lone->HasStarted());
}

TEST_F(DataModelBinderTest, BindingFailureStopsTheChange) {
    auto* root = Make("root");
    auto* binder = MakeBinder(root, model.get());
    auto* linkedObject = Make("linked");
    auto* linked = MakeBinder(linkedObject, model.get());
    binder->SetLinkedBinders({engine::Ref<DataModelBinder>(linked)});
    ListenToModelChanges(binder, "root");
    DataModel stranger;
    IntProperty& foreign = AddProperty<IntProperty>(stranger, "Foreign", 1);
    // This bindable comes first and refers to a member of another model, which has no counterpart
    // in the copy, so binding stops here.
    MakeBindable(Make("first", root), &foreign);
    MakeBindable(Make("second", root), &money);

    DataModel* copy = model->Clone();
    EXPECT_THROW(binder->SetCurrentModel(copy), engine::Exception);
    // The first bindable is told that binding begins, then the error leaves SetCurrentModel: it
    // gets no after call, the second one is not reached and ModelChanged is not raised.
    EXPECT_EQ(log, (std::vector<std::string>{"first:before"})) << "later bindables stay unbound";
    EXPECT_NE(linked->CurrentModel(), copy) << "linked binders keep their model";
}

TEST_F(DataModelBinderTest, LinkedBindersGetTheModelAfterOwnBindablesAndBeforeModelChanged) {
    auto* mainObject = Make("main");
    auto* main = MakeBinder(mainObject, model.get());
    MakeBindable(mainObject, &money);
    auto* linkedObject = Make("linked");
    auto* linked = MakeBinder(linkedObject, model.get());
    MakeBindable(linkedObject, &money);
    // The list ends with an empty reference, which has to be skipped without an error.
    main->SetLinkedBinders({engine::Ref<DataModelBinder>(linked), engine::Ref<DataModelBinder>()});
    ListenToModelChanges(main, "main");
    ListenToModelChanges(linked, "linked");
    std::vector<IDataModelBindable*> bound;
    main->ModelBinded().Add(engine::Callback<void(DataModel*, std::span<IDataModelBindable* const>)>(
        [&](DataModel*, std::span<IDataModelBindable* const> bindables) {
            // The span is just a view handed to the callback, so its contents are copied for the
            // check after the call.
            bound.assign(bindables.begin(), bindables.end());
            Record("main:ModelBinded");
        }));

    DataModel* copy = model->Clone();
    main->SetCurrentModel(copy);
    // The linked binder goes through its whole change, including its own ModelChanged, before the
    // main binder announces its change. A listener on the main binder therefore finds the linked
    // ones already on the new model.
    EXPECT_EQ(log, (std::vector<std::string>{"main:before", "main:after", "main:ModelBinded", "linked:before",
                                             "linked:after", "linked:ModelChanged", "main:ModelChanged"}));
    EXPECT_EQ(linked->CurrentModel(), copy);
    // The signal lists the binder's own bindables; the one below the linked binder is not among
    // them.
    EXPECT_EQ(bound.size(), 1u);
}

TEST_F(DataModelBinderTest, RefreshFollowsHierarchyChanges) {
    auto* first = Make("first");
    auto* firstBinder = MakeBinder(first, model.get());
    auto* second = Make("second");
    auto* secondBinder = MakeBinder(second, model.get());
    auto* child = Make("child", first);
    auto* bindable = MakeBindable(child, &money);
    firstBinder->Refresh();
    EXPECT_EQ(bindable->Binder(), firstBinder);
    // Moving the child is enough: no Refresh call and no frame comes between this and the check.
    child->GetTransform()->SetParent(second->GetTransform());
    EXPECT_EQ(bindable->Binder(), secondBinder) << "the new parent's binder hears its children change";
}

TEST_F(DataModelBinderTest, ReflectionBindingCollectsMarkedFields) {
    auto& speed = AddProperty<DoubleProperty>(*model, "Speed", 1.0);
    auto& limit = AddProperty<FloatProperty>(*model, "Limit", 2.0f);
    auto* root = Make("root");
    auto* binder = MakeBinder(root, model.get(), true);
    auto* bindable = MakeBindable(root, &money);
    bindable->reflection = true;
    bindable->speeds.resize(2);
    bindable->speeds[0].SetReference(&speed);
    // Both handles point at the same member, and each must still be moved to the copy; handling a
    // member once would leave the second on the definition.
    bindable->speeds[1].SetReference(&speed);
    bindable->limit = ValueProvider<float>(Property<float>(&limit));
    RunFrame();

    DataModel* copy = binder->CurrentModel();
    for (const Property<double>& handle : bindable->speeds) {
        EXPECT_EQ(handle.Member()->Model(), copy);
    }
    EXPECT_EQ(bindable->limit.TypedPropertyHandle().Member()->Model(), copy);
    // Money is not a marked field. It shows that members reported by hand are bound together with
    // those found by reflection.
    EXPECT_EQ(bindable->money.Member()->Model(), copy);

    const auto& members = BindingUtil::GetValidMembers(*engine::TypeRegistry::DynamicTypeOf(*bindable));
    // The three marked fields are all listed, the int included, and the binding above succeeded
    // even so.
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].Field().Name(), "speeds");
    // Comparing addresses and not names shows that the second call returns the same stored result
    // instead of searching the class again.
    EXPECT_EQ(&members[0].Field(),
              &BindingUtil::GetValidMembers(*engine::TypeRegistry::DynamicTypeOf(*bindable))[0].Field())
        << "found once per class";
}

TEST_F(DataModelBinderTest, AbsentMarkedValueMakesBindingFail) {
    struct Holder {
        // The pointer is left null, as in a marked field that was not filled in.
        std::unique_ptr<Event<>> buy;
    } holder;
    MemberReferences references;
    // Collecting does not skip the null pointer. It still adds one reference, so that the gap is
    // reported at binding and does not go unnoticed.
    detail::CollectField<std::unique_ptr<Event<>>>(&holder.buy, references);
    ASSERT_EQ(references.size(), 1u);
    // These are borrowed pointers; the references list owns the objects and must live until Bind
    // returns.
    std::vector<DataModel::IMemberReference*> views{references[0].get()};
    try {
        model->Bind(std::span<DataModel::IMemberReference* const>(views));
        FAIL() << "an absent value was bound";
    } catch (const engine::InvalidOperationException& error) {
        EXPECT_EQ(error.Message(), "Invalid data model member reference exception");
    }
}

} // namespace
} // namespace mvvm_test
