// DataModel: GUID lookup, saved state (GetState / SetState / defaults / JSON), copies and binding.
#include "MembersTestSupport.h"

#include "engine/core/Errors.h"
#include "framework/mvvm/CollectionProperty.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "framework/mvvm/ValueProvider.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace mvvm_test {
namespace {

// The model of the state examples: saving int 7, double 2.5 and int list [1, 2]; a non-saving bool; an
// event.
class DataModelTest : public MembersTest {
protected:
    // Levels is added directly rather than through the helper, so its value and its save switch
    // are set here. The value is written silently, and the default is left for the tests that need
    // one.
    void SetUp() override {
        MembersTest::SetUp();
        level.SetValueWithoutNotify({1, 2});
        level.SetSaveStateEnabled(true);
    }

    // Fields are initialized from top to bottom, so their order here is the order of the members
    // in the model, which the tests on state and JSON rely on. The helper takes value, default and
    // save switch after the name: Speed is 2.5 with default 1.0, and Audio is true with default
    // false and doesn't save.
    IntProperty& money = AddProperty<IntProperty>(*model, "Money", 7);
    DoubleProperty& speed = AddProperty<DoubleProperty>(*model, "Speed", 2.5, 1.0);
    IntCollectionProperty& level = model->AddMember<IntCollectionProperty>("Levels");
    BoolProperty& audio = AddProperty<BoolProperty>(*model, "Audio", true, false, false);
    VoidEvent& buy = model->AddMember<VoidEvent>("Buy");
};

TEST_F(DataModelTest, GetStateGivesTheSavingMembersInOrder) {
    const std::vector<DataModel::MemberSave> state = model->GetState();
    // Five members give three records, as Audio doesn't save and Buy is an event. Indexes 0 to 2
    // are Money, Speed and Levels.
    ASSERT_EQ(state.size(), 3u);
    EXPECT_EQ(state[0].guid, money.GUID());
    EXPECT_EQ(state[0].data, engine::Boxed(std::int32_t{7}));
    EXPECT_EQ(state[1].guid, speed.GUID());
    EXPECT_EQ(state[1].data, engine::Boxed(2.5));
    EXPECT_EQ(state[2].guid, level.GUID());
    // The record shares the list with the member, so a state that is kept while the game goes on
    // also shows later edits to Levels. Numbers, in contrast, are stored by value.
    EXPECT_EQ(state[2].data, level.State()) << "the live list itself";
    EXPECT_EQ(*state[2].data.Get<std::shared_ptr<std::vector<std::int32_t>>>(),
              (std::vector<std::int32_t>{1, 2}));
}

TEST_F(DataModelTest, SerializeAsJSON) {
    const std::string compact = model->SerializeAsJSON(false);
    // GUIDs aren't fixed in this test, so the expected text is built from the members. Lists
    // become JSON arrays inside data, without a type name.
    EXPECT_EQ(compact, "[{\"guid\":\"" + money.GUID() + "\",\"data\":7},{\"guid\":\"" + speed.GUID() +
                           "\",\"data\":2.5},{\"guid\":\"" + level.GUID() + "\",\"data\":[1,2]}]");
    const std::string pretty = model->SerializeAsJSON(true);
    // The records sit one level inside the array, so their braces are indented by two spaces and
    // their fields by four.
    EXPECT_NE(pretty.find("\n  {\n    \"guid\": \"" + money.GUID() + "\",\n    \"data\": 7\n  }"),
              std::string::npos)
        << pretty;

    auto& ratio = AddProperty<FloatProperty>(*model, "Ratio", 0.1f);
    auto& title = AddProperty<StringProperty>(*model, "Title", std::string("a\"b"));
    const std::string withMore = model->SerializeAsJSON(false);
    // The float must be printed as 0.1 and not widened to a double first, which would give
    // 0.10000000149011612. The closing brace in the search text proves that no further digits
    // follow.
    EXPECT_NE(withMore.find("\"" + ratio.GUID() + "\",\"data\":0.1}"), std::string::npos) << withMore;
    EXPECT_NE(withMore.find("\"" + title.GUID() + "\",\"data\":\"a\\\"b\"}"), std::string::npos) << withMore;
}

TEST_F(DataModelTest, SetStateWithNoRecordsRestoresDefaultsAndNotifiesChanges) {
    // The default equals the current list, so restoring it is no change and "levels" must stay out
    // of the heard list below.
    level.SetDefaultValue({1, 2});
    std::vector<std::string> heard;
    money.ValueChanged().Add(&heard, [&heard](int, int) { heard.push_back("money"); });
    speed.ValueChanged().Add(&heard, [&heard](double, double) { heard.push_back("speed"); });
    level.ValueChanged().Add(
        &heard, [&heard](const std::vector<int>&, const std::vector<int>&) { heard.push_back("levels"); });

    model->SetDefaultState();
    EXPECT_EQ(money.Value(), 0);
    EXPECT_EQ(speed.Value(), 1.0);
    EXPECT_EQ(level.Value(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(audio.Value()) << "non-saving members keep their values";
    // Money goes from 7 to 0 and Speed from 2.5 to 1.0, so each is heard once, in model order.
    EXPECT_EQ(heard, (std::vector<std::string>{"money", "speed"})) << "an equal restored value stays silent";

    level.Add(3);
    // If the member had taken over the default list itself, the Add would have made the default 1,
    // 2, 3.
    EXPECT_EQ(level.DefaultValue(), (std::vector<int>{1, 2})) << "restoring copied the default";
}

TEST_F(DataModelTest, SetStateRestoresByGuidAndIgnoresUnknownRecords) {
    auto saved = std::make_shared<std::vector<std::int32_t>>(std::vector<std::int32_t>{4, 5, 6});
    // The records start with an unknown GUID and name the list before the int, so they match
    // neither the model's contents nor its order.
    const std::vector<DataModel::MemberSave> records = {
        {"no-such-member", engine::Boxed(std::int32_t{99})},
        {level.GUID(), engine::Boxed::List(saved)},
        {money.GUID(), engine::Boxed(std::int32_t{30})},
    };
    model->SetState(records);
    EXPECT_EQ(money.Value(), 30);
    // A saving member without a record doesn't keep its 2.5 but goes back to its default, so a
    // partial save resets whatever it leaves out.
    EXPECT_EQ(speed.Value(), 1.0) << "no record: the default";
    EXPECT_EQ(level.Value(), *saved);
    EXPECT_NE(&level.Value(), saved.get()) << "the stored list was copied";

    // Round trip through GetState.
    money.SetValue(1);
    // The state boxed the 1 by value, so writing 2 afterwards doesn't reach it and restoring
    // brings the 1 back.
    const auto state = model->GetState();
    money.SetValue(2);
    model->SetState(state);
    EXPECT_EQ(money.Value(), 1);
}

TEST_F(DataModelTest, SetStateStopsAtAWrongType) {
    // Speed is a double, and a boxed 64-bit integer isn't converted to it. Restoring runs in model
    // order, so Money is already 40 when Speed throws; there is no rollback.
    const std::vector<DataModel::MemberSave> records = {
        {money.GUID(), engine::Boxed(std::int32_t{40})},
        {speed.GUID(), engine::Boxed(std::int64_t{1})},
    };
    EXPECT_THROW(model->SetState(records), engine::InvalidCastException);
    EXPECT_EQ(money.Value(), 40) << "members before the failure are restored";
    EXPECT_EQ(speed.Value(), 2.5);

    // Repeated GUIDs are found before the first write, so Money becomes neither 1 nor 2.
    const std::vector<DataModel::MemberSave> twice = {
        {money.GUID(), engine::Boxed(std::int32_t{1})},
        {money.GUID(), engine::Boxed(std::int32_t{2})},
    };
    EXPECT_THROW(model->SetState(twice), engine::DuplicateKeyException);
    EXPECT_EQ(money.Value(), 40) << "a damaged array writes nothing";

    const std::vector<DataModel::MemberSave> notAList = {{level.GUID(), engine::Boxed(std::int32_t{1})}};
    EXPECT_THROW(model->SetState(notAList), engine::InvalidCastException);
}

TEST_F(DataModelTest, DuplicateGuidsKeepTheFirstMember) {
    auto& twin = AddProperty<IntProperty>(*model, "Twin", 8);
    // Gives Twin the GUID of Money after both have joined the model, so the clash shows up only
    // when GUIDs are next looked up or saved.
    twin.GuidField() = money.GuidField();

    DataModelMember* found = nullptr;
    ASSERT_TRUE(model->TryGetMember(money.GUID(), found));
    // The earlier member wins, and the clash is logged as an error rather than thrown.
    EXPECT_EQ(found, &money);
    EXPECT_TRUE(
        capture.Contains(engine::LogType::Error, "Multiple members with guid " + money.GUID() + " in model"));

    // Drops the error from the lookup, so the count below covers only what GetState logs.
    capture.Clear();
    const auto state = model->GetState();
    // Twin would have been a fourth record. The first one still holds 7, the value of Money, and
    // not the 8 of Twin.
    EXPECT_EQ(state.size(), 3u);
    EXPECT_EQ(state[0].data, engine::Boxed(std::int32_t{7}));
    EXPECT_EQ(capture.Count(engine::LogType::Error), 1u);
    EXPECT_TRUE(capture.Contains(
        "Duplicate guid for member Twin (quorvel.MVVM.Runtime.Members.IntProperty) with guid " +
        money.GUID() + ". Its state won't be serialized"));
}

TEST_F(DataModelTest, LookupIsExactAndSkipsAbsentEntries) {
    // An empty entry in the member list. Lookup, GetState and SetDefaultState have to step over
    // it.
    model->AddMemberEntry(nullptr);
    DataModelMember* found = nullptr;
    EXPECT_TRUE(model->TryGetMember(speed.GUID(), found));
    EXPECT_EQ(found, &speed);
    std::string upper = speed.GUID();
    for (char& c : upper) {
        // std::toupper is undefined for negative values other than EOF, hence the cast to unsigned
        // char first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_FALSE(model->TryGetMember(upper, found));
    // found still pointed at Speed from the lookup above, so a failed lookup clears its output
    // instead of leaving the old pointer.
    EXPECT_EQ(found, nullptr);
    IntProperty* typed = nullptr;
    // The typed lookup needs both the GUID and the type to fit; Speed is found but is a double
    // property.
    EXPECT_FALSE(model->TryGetMember(speed.GUID(), typed)) << "the member found is not an int property";

    EXPECT_EQ(model->GetState().size(), 3u);
    EXPECT_NO_THROW(model->SetDefaultState());

    // It was never added to the model, so one such entry is enough to make the mixed set fail.
    IntProperty stranger;
    const IDataModelMember* mine[] = {&money, &buy};
    const IDataModelMember* mixed[] = {&money, &stranger};
    EXPECT_TRUE(model->ContainsMembersWithGUIDs(mine));
    EXPECT_FALSE(model->ContainsMembersWithGUIDs(mixed));
    // An empty set asks for nothing, so the model contains it.
    EXPECT_TRUE(model->ContainsMembersWithGUIDs({}));
}

TEST_F(DataModelTest, ACopyHasItsOwnMembersWithTheSameGuidsAndValues) {
    int sourceHeard = 0;
    // Listens to the source only, to show that writes to the copy don't reach listeners of the
    // original.
    money.ValueChanged().Add(&sourceHeard, [&sourceHeard](int, int) { ++sourceHeard; });

    DataModel* copy = model->Clone();
    EXPECT_EQ(copy->GUID(), model->GUID());
    EXPECT_TRUE(copy->Cloned());
    EXPECT_FALSE(model->Cloned());
    ASSERT_EQ(copy->MemberCount(), model->MemberCount());

    IntProperty* copiedMoney = nullptr;
    ASSERT_TRUE(copy->TryGetMember(money.GUID(), copiedMoney));
    // Same GUID but a different object: the GUID is what links a member to its counterpart in a
    // copy, and Bind depends on that.
    EXPECT_NE(copiedMoney, &money);
    // Value, default and save switch are carried over separately: 7, 0 and true.
    EXPECT_EQ(copiedMoney->Value(), 7);
    EXPECT_EQ(copiedMoney->DefaultValue(), 0);
    EXPECT_TRUE(copiedMoney->SaveState());
    EXPECT_EQ(copiedMoney->Model(), copy);
    EXPECT_EQ(copiedMoney->MainAsset(), copy) << "the copy owns its members";

    copiedMoney->SetValue(8);
    EXPECT_EQ(money.Value(), 7);
    EXPECT_EQ(sourceHeard, 0);

    IntCollectionProperty* copiedLevels = nullptr;
    ASSERT_TRUE(copy->TryGetMember(level.GUID(), copiedLevels));
    copiedLevels->Add(3);
    EXPECT_EQ(level.Value(), (std::vector<int>{1, 2})) << "lists are copied, not shared";
}

TEST_F(DataModelTest, ClonedFromFollowsTheChainOfCopies) {
    DataModel* copy = model->Clone();
    DataModel* copyOfCopy = copy->Clone();
    DataModel unrelated;
    // A model counts as cloned from itself. Beyond that the search runs from a copy towards its
    // sources, here copyOfCopy, copy, model, and never from a source to its copies.
    EXPECT_TRUE(copyOfCopy->ClonedFrom(copyOfCopy));
    EXPECT_TRUE(copyOfCopy->ClonedFrom(copy));
    EXPECT_TRUE(copyOfCopy->ClonedFrom(model.get()));
    EXPECT_FALSE(copyOfCopy->ClonedFrom(&unrelated));
    EXPECT_FALSE(model->ClonedFrom(copy));
    // Gives only the direct source, whereas ClonedFrom looks through the whole chain.
    EXPECT_EQ(copyOfCopy->ClonedFromModel(), copy);
}

TEST_F(DataModelTest, BindRePointsHandlesAtTheCopy) {
    Property<int> moneyHandle(&money);
    Event<> buyHandle(&buy);
    ValueProvider<int> provider{Property<int>(&money)};
    // The references stand for the handles themselves and not for copies of them, as binding
    // changes the handles below. The handles must therefore outlive the references.
    DataModel::DefualtReference moneyRef(moneyHandle);
    DataModel::DefualtReference buyRef(buyHandle);
    DataModel::ValueProviderReference providerRef(provider);

    // For each reference the copy looks up its own member with the same GUID and puts it into the
    // handle, so the event and the provider are moved in the same call.
    DataModel* copy = model->CloneAndBind({&moneyRef, &buyRef, &providerRef});
    EXPECT_EQ(moneyHandle.Member()->Model(), copy);
    EXPECT_EQ(buyHandle.Member()->Model(), copy);
    EXPECT_EQ(provider.TypedPropertyHandle().Member()->Model(), copy);
    moneyHandle.SetValue(100);
    EXPECT_EQ(money.Value(), 7);
    // Handle and provider now point at the same copied member, so the 100 written through one is
    // read through the other, while the original keeps 7.
    EXPECT_EQ(provider.Value(), 100);

    // Binding again into the same model is harmless.
    DataModelProperty<>* before = moneyHandle.Member();
    copy->Bind({&moneyRef});
    EXPECT_EQ(moneyHandle.Member(), before);
}

TEST_F(DataModelTest, BindErrors) {
    Property<int> bound(&money);
    Property<int> empty;
    ValueProvider<int> constant = 3;
    DataModel::DefualtReference boundRef(bound);
    DataModel::DefualtReference emptyRef(empty);
    DataModel::ValueProviderReference constantRef(constant);
    DataModel* copy = model->Clone();

    try {
        // References are handled in the order given. The first is moved to the copy, the constant
        // provider needs no member and is accepted, and the empty handle throws.
        copy->Bind({&boundRef, &constantRef, &emptyRef});
        // FAIL returns from the test, so if nothing was thrown the later checks don't run.
        FAIL() << "a handle without member cannot be bound";
    } catch (const engine::Exception& error) {
        EXPECT_STREQ(error.what(), "Member reference can't be null");
    }
    EXPECT_EQ(bound.Member()->Model(), copy) << "references before the failure keep their new member";

    try {
        // A null reference pointer has its own text, apart from that for an empty handle; the
        // comparison is exact, so the spelling here must equal the thrown one.
        copy->Bind({nullptr});
        FAIL();
    } catch (const engine::Exception& error) {
        EXPECT_STREQ(error.what(), "Member refernece can't be null");
    }

    // Its GUID belongs to no member of the copy, so the lookup finds nothing to put into the
    // handle.
    IntProperty stranger;
    Property<int> foreign(&stranger);
    DataModel::DefualtReference foreignRef(foreign);
    try {
        copy->Bind({&foreignRef});
        FAIL();
    } catch (const engine::Exception& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Member with guid " + stranger.GUID() + " not presented in " + copy->ToString());
    }

    // This kind of reference refuses each use tried here, whether through Bind or by calling
    // AllowNull and Set directly.
    DataModel::InvalidReference invalid;
    try {
        copy->Bind({&invalid});
        FAIL();
    } catch (const engine::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "Invalid data model member reference exception");
    }
    EXPECT_THROW(invalid.AllowNull(), engine::InvalidOperationException);
    EXPECT_THROW(invalid.Set(&money), engine::InvalidOperationException);
}

} // namespace
} // namespace mvvm_test
