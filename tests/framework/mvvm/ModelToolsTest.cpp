// The helpers around models: clone lookup through handles, the member hash, the attributes with
// run-time behaviour and the restoring of generated accessors.
#include "MembersTestSupport.h"

#include "engine/core/Errors.h"
#include "framework/mvvm/AcceptAllEventsAttribute.h"
#include "framework/mvvm/CustomMemberDisplayName.h"
#include "framework/mvvm/DataModelInterface.h"
#include "framework/mvvm/MVVMExtensions.h"
#include "framework/mvvm/MVVMHashUtility.h"
#include "framework/mvvm/ModelConstraintAttribute.h"

#include <gtest/gtest.h>

#include <string>

namespace mvvm_test {

// Owners for ModelConstraintAttribute: a field on a base, an accessor on the derived class.
class ModelOwnerBase {
    QV_REFLECT();

public:
    virtual ~ModelOwnerBase() = default;
    // The field is registered on the base class only, so finding it from a ModelOwner takes a walk
    // up the class chain.
    engine::Ref<DataModel> _definition;
};

class ModelOwner final : public ModelOwnerBase {
    QV_REFLECT();

public:
    // This method is not part of the type registration below; a lookup by name finds it only after
    // a test registers an accessor for it.
    DataModel* CurrentDataModel() const { return current; }
    DataModel* current = nullptr;
};

// A generated accessor, as tools would write one.
class GameModelInterface final : public DataModelInterface {
public:
    // The GUID is stored by the initialiser list before the body runs, and CacheMembers reads it.
    // The handles already exist by then too, so the call from the constructor can fill them.
    GameModelInterface(DataModel* model, std::string moneyGuid)
        : DataModelInterface(model), moneyGuid_(std::move(moneyGuid)) {
        CacheMembers();
    }
    std::string GetSourceGUID() const override { return "model"; }
    void CacheMembers() override {
        CacheMember(Money, moneyGuid_);
        // No member carries this GUID, so the lookup takes the failure path: an error is logged
        // and the slot still receives a handle, an empty one.
        CacheMember(Buy, "missing-guid");
    }

    // The two slots cover both ways to hold a handle: by value, and through an owning pointer that
    // starts null and is filled by CacheMember.
    Property<int> Money;
    std::unique_ptr<Event<>> Buy;

private:
    std::string moneyGuid_;
};

} // namespace mvvm_test

// The types are registered outside the namespace under full names. The field name given here is
// the text that a constraint has to use.
QV_TYPE(mvvm_test::ModelOwnerBase, "Tests.MVVM.ModelOwnerBase").Field("_definition", &Self::_definition);
// ModelOwner registers no field of its own; the link to its base is what leads to _definition.
QV_TYPE(mvvm_test::ModelOwner, "Tests.MVVM.ModelOwner").Base<mvvm_test::ModelOwnerBase>();

namespace mvvm_test {
namespace {

using ModelToolsTest = MembersTest;

TEST_F(ModelToolsTest, TryGetCloneFindsTheMemberOfTheSameGuidAndKind) {
    auto& money = model->AddMember<IntProperty>("Money");
    auto& buy = model->AddMember<VoidEvent>("Buy");
    // The clone keeps the members' GUIDs, and those are what TryGetClone matches on.
    DataModel* copy = model->Clone();

    DataModelMember* member = nullptr;
    ASSERT_TRUE(MVVMExtensions::TryGetClone(&money, *copy, member));
    EXPECT_EQ(member->Model(), copy);

    const Property<int> moneyHandle(&money);
    DataModelProperty<int>* typed = nullptr;
    // Given a handle, the lookup starts from the member it points to and returns the counterpart
    // typed by the handle's value type. The result has the same GUID but is a different object.
    ASSERT_TRUE(MVVMExtensions::TryGetClone(moneyHandle, *copy, typed));
    EXPECT_EQ(typed->GUID(), money.GUID());
    EXPECT_NE(typed, &money);

    DataModelEvent<>* event = nullptr;
    EXPECT_TRUE(MVVMExtensions::TryGetClone(Event<>(&buy), *copy, event));
    EXPECT_EQ(MVVMExtensions::GetMember(Event<>(&buy)), static_cast<IDataModelMember*>(&buy));

    // A handle without member, or a member of another kind under the GUID, finds nothing.
    DataModelProperty<float>* wrong = nullptr;
    const Property<float> none;
    // An empty handle makes the lookup return false; it does not throw as reading its value would.
    EXPECT_FALSE(MVVMExtensions::TryGetClone(none, *copy, wrong));
    DataModel other;
    // Copying the GUID makes the event match money by identity while differing in kind, so the
    // kind test alone decides. typed still points into copy from the earlier success, and the
    // failed lookup resets it to null.
    other.AddMember<VoidEvent>("NotMoney").GuidField() = money.GuidField();
    EXPECT_FALSE(MVVMExtensions::TryGetClone(moneyHandle, other, typed));
    EXPECT_EQ(typed, nullptr);
}

TEST_F(ModelToolsTest, ReferencesOfHandlesAndProviders) {
    auto& speed = model->AddMember<FloatProperty>("Speed");
    Property<float> handle(&speed);
    auto handleRef = MVVMExtensions::GetReference(handle);
    // A plain handle is expected to have a member, so its reference does not allow null.
    EXPECT_FALSE(handleRef.AllowNull());
    EXPECT_EQ(handleRef.Get(), static_cast<IDataModelMember*>(&speed));

    ValueProvider<float> constant = 2.0f;
    auto constantRef = MVVMExtensions::GetReference(constant);
    // A constant needs no member: null is allowed and is what Get returns. Set has no effect on
    // it, even though speed has the fitting value type.
    EXPECT_TRUE(constantRef.AllowNull());
    EXPECT_EQ(constantRef.Get(), nullptr);
    constantRef.Set(&speed);
    EXPECT_FALSE(constant.PropertyHandle().HasReference());

    ValueProvider<float> bound{Property<float>(&speed)};
    auto boundRef = MVVMExtensions::GetReference(bound);
    // In property mode the reference acts on the provider's handle, including its type test: the
    // int member is refused and speed is dropped, so the handle ends up empty.
    EXPECT_FALSE(boundRef.AllowNull());
    auto& other = model->AddMember<IntProperty>("Other");
    boundRef.Set(&other);
    EXPECT_FALSE(bound.PropertyHandle().HasReference()) << "an int property does not fit a float provider";
}

TEST_F(ModelToolsTest, TheMemberHashIsStableAndFollowsGuidsNamesAndOrder) {
    auto& a = model->AddMember<IntProperty>("A");
    auto& b = model->AddMember<IntProperty>("B");
    // Fixed identifiers allow later steps to return to exactly these inputs and compare with the
    // first hash.
    a.GuidField().SetUserDefinedID("guid-a");
    b.GuidField().SetUserDefinedID("guid-b");
    const Hash128 first = MVVMHashUtility::ScriptGenerationSensitiveHash(*model);
    EXPECT_EQ(MVVMHashUtility::ScriptGenerationSensitiveHash(*model), first);
    EXPECT_EQ(first.ToString().size(), 32u);

    // The second model lists the same two members the other way round, so order is the only
    // difference between the hashes.
    DataModel swapped;
    swapped.AddMemberEntry(&b);
    swapped.AddMemberEntry(&a);
    EXPECT_NE(MVVMHashUtility::ScriptGenerationSensitiveHash(swapped), first);

    // Only the name changes here, and it is put back afterwards so that the next check does not
    // depend on it.
    b.SetName("B2");
    EXPECT_NE(MVVMHashUtility::ScriptGenerationSensitiveHash(*model), first);
    b.SetName("B");

    // Text moved across the boundary of two texts still changes the hash.
    a.GuidField().SetUserDefinedID("guid-aA");
    // "guid-a" with "A" and "guid-aA" with "" join to the same characters, so hashing the bare
    // joined text could not tell them apart.
    a.SetName("");
    EXPECT_NE(MVVMHashUtility::ScriptGenerationSensitiveHash(*model), first);

    // An absent entry is logged and skipped.
    a.GuidField().SetUserDefinedID("guid-a");
    a.SetName("A");
    // The members sit at indexes 0 and 1, so the null entry is the index 2 named in the log. It
    // adds nothing to the hash, which equals the first one again.
    model->AddMemberEntry(nullptr);
    EXPECT_EQ(MVVMHashUtility::ScriptGenerationSensitiveHash(*model), first);
    EXPECT_TRUE(capture.Contains(engine::LogType::Error, "Member on index 2 is missing in model"));
}

TEST_F(ModelToolsTest, ModelConstraintFindsFieldsAndAccessorsAlongTheClasses) {
    // Registration has to come before the lookup of this name, because the accessor is not found
    // through the type's fields.
    ModelConstraintAttribute::RegisterAccessor<ModelOwner>(
        "CurrentDataModel", [](ModelOwner& owner) { return owner.CurrentDataModel(); });
    DataModel definition;
    ModelOwner owner;
    owner.current = model.get();
    owner._definition = engine::Ref<DataModel>(&definition);

    // The two names resolve by different routes, an accessor of the derived class and a field of
    // the base. The models behind them are different objects, so mixing them up would show.
    EXPECT_EQ(ModelConstraintAttribute::GetModel(ModelConstraintAttribute("CurrentDataModel"), owner),
              model.get());
    EXPECT_EQ(ModelConstraintAttribute::GetModel(ModelConstraintAttribute("_definition"), owner),
              &definition);
    try {
        ModelConstraintAttribute::GetModel(ModelConstraintAttribute("Nothing"), owner);
        FAIL() << "no such member";
    } catch (const engine::NotSupportedException& error) {
        EXPECT_STREQ(error.what(), " is not supported for ModelConstraintAttribute");
    }
}

TEST_F(ModelToolsTest, AcceptAllEventsByMode) {
    auto& buy = model->AddMember<VoidEvent>("Buy");
    auto& flag = model->AddMember<BoolEvent>("Flag");
    auto& money = model->AddMember<IntProperty>("Money");
    const engine::TypeInfo* voidEvent = &engine::TypeRegistry::Of<VoidEvent>();

    // Without a mode each kind of event passes, while a property and null are rejected.
    const AcceptAllEventsAttribute all;
    EXPECT_TRUE(all.IsValidObject(&buy));
    EXPECT_FALSE(all.IsValidObject(&money));
    EXPECT_FALSE(all.IsValidObject(nullptr));

    // The same one-element list gives opposite answers: the whitelist admits only the listed type,
    // the blacklist turns only that one away.
    const AcceptAllEventsAttribute white(AcceptAllEventsAttribute::Mode::Whitelist, {voidEvent});
    EXPECT_TRUE(white.IsValidObject(&buy));
    EXPECT_FALSE(white.IsValidObject(&flag));
    const AcceptAllEventsAttribute black(AcceptAllEventsAttribute::Mode::Blacklist, {voidEvent});
    EXPECT_FALSE(black.IsValidObject(&buy));
    EXPECT_TRUE(black.IsValidObject(&flag));
    // The value 7 is no enumerator of the mode. Construction accepts it, and the exception comes
    // only when an object is tested.
    const AcceptAllEventsAttribute odd(static_cast<AcceptAllEventsAttribute::Mode>(7), {});
    EXPECT_THROW(odd.IsValidObject(&buy), engine::ArgumentOutOfRangeException);

    std::string label;
    EXPECT_FALSE(CustomMemberDisplayName::TryGet(*voidEvent, label));
}

TEST_F(ModelToolsTest, GeneratedAccessorsRestoreHandlesByGuid) {
    auto& money = model->AddMember<IntProperty>("Money");
    GameModelInterface accessor(model.get(), money.GUID());
    EXPECT_EQ(accessor.Money.Member(), &money);
    ASSERT_NE(accessor.Buy, nullptr) << "an empty slot gets a handle";
    EXPECT_FALSE(accessor.Buy->HasReference());
    EXPECT_TRUE(capture.Contains(
        engine::LogType::Error,
        "<b>DataModelInterface</b>: Can't restore reference to member with guid missing-guid "
        "(quorvel.MVVM.Runtime.Event)"));

    // The clone's money has the GUID the accessor looks for, so after the switch the handle points
    // into the clone and no longer at the original.
    DataModel* copy = model->Clone();
    accessor.SetModel(copy);
    EXPECT_EQ(accessor.Money.Member()->Model(), copy);
    // A null model clears the handle; otherwise it would go on pointing into the previous model.
    accessor.SetModel(nullptr);
    EXPECT_FALSE(accessor.Money.HasReference());
}

} // namespace
} // namespace mvvm_test
