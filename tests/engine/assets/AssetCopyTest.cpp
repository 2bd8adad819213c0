// Run-time copies and blank instances of data assets: deep fields, outside references kept, sub-assets
// shared or copied, free objects of the store.
#include "AssetTestTypes.h"

#include "engine/assets/AssetCopy.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/ObjectStore.h"
#include "engine/time/Host.h"

#include <gtest/gtest.h>

using namespace AssetTests;

namespace {

// Members are built in declaration order and destroyed in reverse, so the Host exists before the
// database and outlives it.
class AssetCopyTest : public ::testing::Test {
protected:
    engine::Host host;
    engine::AssetDatabase db{FixtureRoot()};
};

TEST_F(AssetCopyTest, CopyIsDeepAndKeepsReferencesToOtherAssets) {
    Balance& original = db.Load<Balance>("data/Balance.asset.json");
    // Counted after the load, which also brings in the assets that Balance refers to. The later
    // comparison then measures the copy alone.
    const std::size_t loaded = db.Loaded().size();
    Balance* copy = engine::InstantiateAsset(original);

    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &original);
    EXPECT_EQ(copy->Name(), "Balance (Clone)");
    EXPECT_EQ(copy->Guid(), "");
    EXPECT_EQ(copy->AssetPath(), "");
    EXPECT_TRUE(copy->IsEnabled());
    EXPECT_EQ(copy->afterLoads, 0) << "a copy is not loaded";
    EXPECT_TRUE(engine::ObjectStore::Current().Owns(copy));
    EXPECT_EQ(db.Loaded().size(), loaded) << "not part of the database";

    EXPECT_EQ(copy->_title, original._title);
    EXPECT_EQ(copy->_tiers[0].bonuses, original._tiers[0].bonuses);
    // Changing a list nested inside a list element is the real test of depth: the original tier
    // must keep its 2 entries.
    copy->_tiers[0].bonuses.push_back(9);
    EXPECT_EQ(original._tiers[0].bonuses.size(), 2u);
    ASSERT_EQ(copy->_modules.size(), 3u);
    EXPECT_NE(copy->_modules[0].get(), original._modules[0].get());
    // The modules are held through a base type, so the cast checks that the copy has the same
    // concrete type as its source.
    auto* move = dynamic_cast<MoveModule*>(copy->_modules[0].get());
    ASSERT_NE(move, nullptr);
    // The module itself is a new object, but the reference inside it still points at the same
    // target as the original's.
    EXPECT_EQ(move->_target.Get(), static_cast<MoveModule*>(original._modules[0].get())->_target.Get());

    EXPECT_EQ(copy->_money.Get(), original._money.Get()) << "references to other assets stay";
    EXPECT_EQ(copy->_partner.Get(), original._partner.Get());
    EXPECT_EQ(copy->_handle._member.Get(), original._money.Get());
    ASSERT_EQ(copy->_onBuy.CallCount(), 1u);
    // The member starts at 10 and the authored call adds 3. The sum shows up on the original's
    // member because both assets refer to that one object.
    copy->_onBuy.Invoke();
    EXPECT_EQ(original._money->_value, 13) << "the copied call still targets the shared member";

    // The reference is taken before the object is destroyed and must read as empty afterwards. The
    // raw pointer is not usable after that point.
    engine::Ref<Balance> ref(copy);
    engine::DestroyImmediate(copy);
    EXPECT_FALSE(ref);
}

TEST_F(AssetCopyTest, SubAssetsAreSharedUnlessAskedToCopy) {
    TestModel& model = db.Load<TestModel>("data/Model.asset.json");
    IntMember* money = model.FindSubAsset<IntMember>("Money");

    // By default the copy owns no sub-assets, and its member list points at those of the source
    // model.
    TestModel* shared = engine::InstantiateAsset(model);
    EXPECT_TRUE(shared->SubAssets().empty());
    ASSERT_EQ(shared->_members.size(), 2u);
    EXPECT_EQ(shared->_members[0].Get(), money);
    EXPECT_EQ(shared->_modelGuid, "model-guid") << "declared identifiers are copied like any field";

    // With Copy, the sub-assets are duplicated along with the model. References among them are
    // redirected in both directions: the model's list points at the new members, and each new
    // member's model is the new owner.
    TestModel* owning = engine::InstantiateAsset(model, engine::SubAssetCopy::Copy);
    ASSERT_EQ(owning->SubAssets().size(), 2u);
    auto* moneyCopy = owning->FindSubAsset<IntMember>("Money");
    ASSERT_NE(moneyCopy, nullptr);
    EXPECT_NE(moneyCopy, money);
    EXPECT_EQ(moneyCopy->_value, 10);
    EXPECT_EQ(moneyCopy->_memberGuid, "money-guid");
    EXPECT_EQ(moneyCopy->MainAsset(), owning);
    EXPECT_TRUE(moneyCopy->IsEnabled());
    EXPECT_EQ(owning->_members[0].Get(), moneyCopy) << "references into the copied set point at the copies";
    EXPECT_EQ(moneyCopy->_model.Get(), owning);
    moneyCopy->_value = 8;
    EXPECT_EQ(money->_value, 10);
}

TEST_F(AssetCopyTest, BlankInstancesAreEnabledFreeObjects) {
    // The counter is static and carries over from other tests, so the check for exactly one enable
    // needs it cleared first.
    Settings::enables = 0;
    Settings* made = engine::CreateAsset<Settings>();
    EXPECT_EQ(made->Name(), "Settings");
    EXPECT_EQ(made->_volume, 0);
    EXPECT_EQ(Settings::Instance(), made);
    EXPECT_EQ(Settings::enables, 1);
    EXPECT_TRUE(engine::ObjectStore::Current().Owns(made));
    // The type is passed as a run-time value here, so unsuitable types are refused with
    // exceptions: Tier is declared but is not a data asset, and TestMember cannot be instantiated.
    EXPECT_THROW(engine::CreateAsset(engine::TypeRegistry::Of<Tier>()), engine::ArgumentException);
    EXPECT_THROW(engine::CreateAsset(engine::TypeRegistry::Of<TestMember>()),
                 engine::InvalidOperationException)
        << "abstract";
}

TEST_F(AssetCopyTest, UndeclaredTypesCannotBeCopied) {
    // Derives from DataAsset but is not registered, so there is no list of declared fields to copy
    // from. The call compiles and the refusal comes at run time.
    struct Loose : engine::DataAsset {};
    Loose loose;
    EXPECT_THROW(engine::CopyAsset(loose), engine::InvalidOperationException);
}

} // namespace
