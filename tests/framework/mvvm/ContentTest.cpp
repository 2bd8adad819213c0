// Data models and handles from content files: the model with its members as sub-assets, handles in
// asset and component fields (references to member sub-assets), the load-time type check, copies of
// components, writing back, and the errors of damaged files.
#include "MembersTestSupport.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Component.h"
#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/scene/Template.h"
#include "framework/mvvm/CollectionProperty.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "framework/mvvm/ValueProvider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace mvvm_test {

// Carries one handle field for each way a content file can fill it: typed, untyped, empty, of the
// wrong type, constant or bound, and in a list. The tests load one such asset and compare its
// handles by address with the members inside the model asset, so they rely on repeated loads
// giving the same objects. MoneyView below does the same for a component, where handles also have
// to survive copying from a template.
class HandleHolder final : public engine::DataAsset {
public:
    Property<int> _money;
    CollectionProperty<int> _levels;
    Event<> _buy;
    Event<bool> _tutorial;
    // Without a value type it accepts properties of different types; the value is then read boxed
    // through ObjectValue.
    Property<> _anyProperty;
    Property<int> _none;
    Property<int> _wrongType;
    Property<int> _listAsOne;
    // A provider holds either its own constant or a property handle. This one and _bound cover the
    // two modes.
    ValueProvider<float> _constant;
    ValueProvider<double> _bound;
    std::vector<Event<>> _events;
};

// A view that listens while enabled, as game components do.
class MoneyView final : public engine::Component {
public:
    // Adds the listener under the same owner and method that OnDisable removes. The two must
    // match, or the shared member would go on calling a disabled view.
    void OnEnable() override { _money.ValueChanged().Add(this, &MoneyView::OnMoney); }
    void OnDisable() override { _money.ValueChanged().Remove(this, &MoneyView::OnMoney); }
    void OnMoney(int, int newValue) { shown = newValue; }

    Property<int> _money;
    Event<> _buy;
    // Stays -1 until OnMoney first runs, so a test can tell "nothing heard" from a real amount.
    int shown = -1;
};

} // namespace mvvm_test

// The strings are the keys used in the content files, and ToJson writes the same keys back. A new
// handle field needs an entry here as well as its declaration above.
QV_TYPE(mvvm_test::HandleHolder, "Tests.MVVM.HandleHolder")
    .Base<engine::DataAsset>()
    .Field("_money", &Self::_money)
    .Field("_levels", &Self::_levels)
    .Field("_buy", &Self::_buy)
    .Field("_tutorial", &Self::_tutorial)
    .Field("_anyProperty", &Self::_anyProperty)
    .Field("_none", &Self::_none)
    .Field("_wrongType", &Self::_wrongType)
    .Field("_listAsOne", &Self::_listAsOne)
    .Field("_constant", &Self::_constant)
    .Field("_bound", &Self::_bound)
    .Field("_events", &Self::_events);

// shown has no entry because it is run-time state, not content.
QV_TYPE(mvvm_test::MoneyView, "Tests.MVVM.MoneyView")
    .Base<engine::Component>()
    .Field("_money", &Self::_money)
    .Field("_buy", &Self::_buy);

namespace mvvm_test {
namespace {

class ContentTest : public MembersTest {
protected:
    void SetUp() override {
        MembersTest::SetUp();
        // Asset and template paths in these tests are relative to this folder, so the root must be
        // set before the first load.
        engine::AssetDatabase::Current().SetRoot(QV_SOURCE_DIR "/tests/fixtures/mvvm/content");
    }

    DataModel& GameModel() { return engine::Assets().Load<DataModel>("data/GameModel.asset.json"); }
    // The result is dereferenced at once, so the model file must hold a member with this name and
    // of type M.
    template <class M> M& Member(const char* name) {
        return *engine::Assets().Load("data/GameModel.asset.json").FindSubAsset<M>(name);
    }

    // Turns a load failure into its text. The fallback text contains none of the expected
    // fragments, so a file that loads by mistake fails the comparison with a readable message.
    // Exceptions other than ContentError pass through.
    static std::string LoadError(const char* path) {
        try {
            engine::Assets().Load(path);
        } catch (const engine::ContentError& error) {
            return error.what();
        }
        return "loaded without error";
    }
};

TEST_F(ContentTest, AModelLoadsWithItsMembers) {
    DataModel& model = GameModel();
    EXPECT_EQ(model.GUID(), "a1b2c3d4-0000-4000-8000-000000000001");
    ASSERT_EQ(model.MemberCount(), 8);
    for (DataModelMember* member : model) {
        // The back pointer must lead to this very model object for members read from a file, too.
        EXPECT_EQ(member->Model(), &model) << member->Name();
    }

    auto& money = Member<IntProperty>("Money");
    EXPECT_EQ(money.Value(), 7);
    EXPECT_TRUE(money.SaveState());
    EXPECT_EQ(Member<BoolProperty>("AudioOn").GUID(), "audio");
    // NaN is unequal even to itself, so a plain comparison can't check it.
    EXPECT_TRUE(std::isnan(Member<FloatProperty>("Ratio").Value()));
    EXPECT_EQ(Member<IntCollectionProperty>("WheelLevels").Value(), (std::vector<int>{1, 2, 0}));
    EXPECT_FLOAT_EQ(Member<AnimationCurveProperty>("Price").Value().Evaluate(10), 100.0f);

    DataModelMember* found = nullptr;
    // The lookup goes by GUID, not by name: "audio" is the GUID of the member named AudioOn. It
    // also shows that a GUID is treated as plain text and needs no fixed format.
    ASSERT_TRUE(model.TryGetMember("audio", found));
    EXPECT_EQ(found->Name(), "AudioOn");

    // The curve never saves, whatever its switch says; the non-saving bool and the events neither.
    const auto state = model.GetState();
    // Eight members give only three records, and these follow the order of the members in the
    // model.
    ASSERT_EQ(state.size(), 3u);
    EXPECT_EQ(state[0].guid, "a1b2c3d4-0000-4000-8000-000000000010");
    EXPECT_EQ(state[1].data, engine::Boxed(2.5));
    EXPECT_EQ(state[2].guid, "a1b2c3d4-0000-4000-8000-000000000012");
}

TEST_F(ContentTest, HandlesPointAtTheSharedMembers) {
    auto& holder = engine::Assets().Load<HandleHolder>("data/Holder.asset.json");
    auto& money = Member<IntProperty>("Money");
    EXPECT_EQ(holder._money.Member(), &money);
    EXPECT_EQ(holder._money.Value(), 7);
    // The handle keeps a pointer to the member and no value of its own, so this write is seen
    // through the member and through other handles to it.
    holder._money.SetValue(12);
    EXPECT_EQ(money.Value(), 12);

    EXPECT_EQ(holder._levels.Count(), 3);
    EXPECT_EQ(holder._levels[1], 2);
    EXPECT_EQ(holder._buy.Member(), &Member<VoidEvent>("Buy"));
    EXPECT_EQ(holder._tutorial.Member(), &Member<BoolEvent>("Tutorial"));
    EXPECT_EQ(holder._anyProperty.ObjectValue(), engine::Boxed(2.5));
    EXPECT_FALSE(holder._none.HasReference());
    // In constant mode the value is the provider's own 1.5, whereas _bound below reads 2.5 from
    // the Speed property it points at.
    EXPECT_EQ(holder._constant.Value(), 1.5f);
    EXPECT_FALSE(holder._constant.InPropertyMode());
    EXPECT_EQ(holder._bound.Value(), 2.5);
    ASSERT_EQ(holder._events.size(), 2u);
    // A plain event handle may point at an event with a payload, so the list can mix event types.
    EXPECT_EQ(holder._events[1].Member(), &Member<BoolEvent>("Tutorial"));
}

TEST_F(ContentTest, TypedHandlesOfAnotherValueTypeLoseTheirMemberAndLog) {
    auto& holder = engine::Assets().Load<HandleHolder>("data/Holder.asset.json");
    // The type check already ran during the load, so the handles are empty here and the load as a
    // whole still succeeded.
    EXPECT_FALSE(holder._wrongType.HasReference());
    EXPECT_FALSE(holder._listAsOne.HasReference());
    EXPECT_TRUE(capture.Contains(engine::LogType::Error,
                                 "DataModelFieldValidator: invalid type reference, actual type was "
                                 "quorvel.MVVM.Runtime.Members.FloatProperty, and target type is Int32"));
    // The list holds ints but is not itself an int value, so a handle for a single int refuses it.
    EXPECT_TRUE(capture.Contains(engine::LogType::Error,
                                 "DataModelFieldValidator: invalid type reference, actual type was "
                                 "quorvel.MVVM.Runtime.IntCollectionProperty, and target type is Int32"));
    // Exactly two errors: the fitting handles and the deliberately empty _none add none.
    EXPECT_EQ(capture.Count(engine::LogType::Error), 2u);
}

TEST_F(ContentTest, HandlesWriteBackAsReferences) {
    auto& holder = engine::Assets().Load<HandleHolder>("data/Holder.asset.json");
    const engine::Json json = engine::Assets().ToJson(holder);
    // A handle is written as the asset path plus the member's name, not as the member's value or
    // GUID, so the name matters for finding the member again.
    EXPECT_EQ(json["_money"],
              engine::Json::parse(R"({"asset": "data/GameModel.asset.json", "sub": "Money"})"));
    // The handle was emptied at load, so it is written as null and the reference that stood in the
    // file isn't carried over.
    EXPECT_TRUE(json["_wrongType"].is_null());
    EXPECT_EQ(json["_bound"]["_mode"], "Property");
    EXPECT_EQ(json["_bound"]["_property"]["sub"], "Speed");

    const engine::Json model = engine::Assets().ToJson(GameModel());
    EXPECT_EQ(model["_guid"]["_guid"], "a1b2c3d4-0000-4000-8000-000000000001");
    // Members are written in model order under $subAssets; index 2 is WheelLevels.
    EXPECT_EQ(model["$subAssets"][2]["_value"], engine::Json::parse("[1, 2, 0]"));
}

TEST_F(ContentTest, ComponentsHoldHandlesFromTemplatesAndCopies) {
    engine::Template& view = engine::Templates::Load("templates/MoneyView.template.json");
    auto* original = view.Root()->GetComponent<MoneyView>();
    auto& money = Member<IntProperty>("Money");
    EXPECT_EQ(original->_money.Member(), &money);

    engine::GameObject* clone = engine::Instantiate(view);
    auto* copy = clone->GetComponent<MoneyView>();
    // Instantiating copies the component but not the asset its handles refer to, so original and
    // copy watch the same member.
    EXPECT_EQ(copy->_money.Member(), &money);
    EXPECT_EQ(copy->_buy.Member(), &Member<VoidEvent>("Buy"));

    money.SetValue(21);
    // The clone was enabled by Instantiate, so it was already listening when 21 was written.
    EXPECT_EQ(copy->shown, 21);
    // Deactivating runs OnDisable, so the write of 22 no longer reaches the view and shown stays
    // at 21.
    clone->SetActive(false);
    money.SetValue(22);
    EXPECT_EQ(copy->shown, 21) << "the view unsubscribed when disabled";
}

TEST_F(ContentTest, ACopyOfALoadedModelIsIndependent) {
    DataModel& model = GameModel();
    DataModel* copy = model.Clone();
    IntCollectionProperty* levels = nullptr;
    // Copied members keep their GUIDs, so the GUID from the file finds the list inside the copy.
    ASSERT_TRUE(copy->TryGetMember("a1b2c3d4-0000-4000-8000-000000000012", levels));
    // The copy now starts with 9. A list shared with the loaded asset would show the 9 there too.
    levels->SetItem(0, 9);
    EXPECT_EQ(Member<IntCollectionProperty>("WheelLevels").Value(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(copy->MemberCount(), model.MemberCount());
}

// One damaged file and the pieces its message must contain. Pieces are used because the full
// message may include a path that depends on the machine.
struct BadFileCase {
    const char* path;
    std::vector<const char*> fragments;
};

TEST_F(ContentTest, DamagedFilesFailNamingFileObjectAndField) {
    // The pieces name the place of the damage: file, then object such as WrongMemberValue/Levels,
    // then field. Indexes count from zero, so '_value[1]' is the second item of the list.
    const BadFileCase cases[] = {
        {"bad/MemberWithoutGuid.asset.json",
         {"content/bad/MemberWithoutGuid.asset.json", "MemberWithoutGuid/Money", "'_guid'", "missing"}},
        {"bad/ModelWithoutGuid.asset.json",
         {"content/bad/ModelWithoutGuid.asset.json", "'_guid'", "missing"}},
        {"bad/ForeignMember.asset.json",
         {"ForeignMember", "'_members[0]'", "'Money' is not a member of this model"}},
        {"bad/EventForProperty.asset.json",
         {"EventForProperty", "'_money'", "quorvel.MVVM.Runtime.DataModelProperty", "VoidEvent"}},
        {"bad/WrongMemberValue.asset.json", {"WrongMemberValue/Levels", "'_value[1]'", "integer"}},
    };
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string message = LoadError(c.path);
        for (const char* fragment : c.fragments) {
            EXPECT_NE(message.find(fragment), std::string::npos) << message;
        }
        // A failed load must leave nothing registered under its path, or a later lookup could
        // return a half-built asset.
        EXPECT_EQ(engine::Assets().Find(c.path), nullptr);
    }
}

} // namespace
} // namespace mvvm_test
