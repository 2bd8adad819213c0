// Data-asset pools: blank instances and copies of a template, the element callbacks of a data asset that
// takes part, and the shared per-type pools (one per engine).
#include "framework/pooling/DataAssetPool.h"

#include "PoolTestTypes.h"
#include "engine/assets/AssetCopy.h"
#include "engine/core/Errors.h"
#include "framework/pooling/GenericDataAssetPool.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pool_test::Events;
using pool_test::Shot;
using quorvel::Pooling::Runtime::DataAssetPool;
using quorvel::Pooling::Runtime::GenericDataAssetPool;
using Strings = std::vector<std::string>;

class DataAssetPoolTest : public engine::test::EngineTest {
protected:
    // No asset root is set, because these tests make their assets in memory and load no files.
    void SetUp() override { Events().clear(); }
};

TEST_F(DataAssetPoolTest, WithoutATemplateElementsAreBlankInstances) {
    DataAssetPool<Shot> pool;
    EXPECT_TRUE(pool.CreatesClearObjects());
    Shot* shot = pool.Get();
    ASSERT_NE(shot, nullptr);
    EXPECT_FLOAT_EQ(shot->_speed, 1.0f);
    EXPECT_TRUE(shot->IsEnabled());
    EXPECT_EQ(shot->Pool(), &pool);
    pool.Release(shot);
    EXPECT_EQ(pool.Get(), shot);
    // The second Get returns the released instance, so "create" appears once and "get" twice.
    EXPECT_EQ(Events(), (Strings{"create:shot", "get:shot", "release:shot", "get:shot"}));
}

TEST_F(DataAssetPoolTest, WithATemplateElementsAreCopies) {
    Shot* fast = engine::CreateAsset<Shot>();
    // Differs from the 1.0 of a blank instance, so the value read from the element proves that it
    // was copied from the template.
    fast->_speed = 5.0f;
    DataAssetPool<Shot> pool(fast);
    EXPECT_FALSE(pool.CreatesClearObjects());
    Shot* copy = pool.Get();
    EXPECT_NE(copy, fast);
    EXPECT_FLOAT_EQ(copy->_speed, 5.0f);
    EXPECT_EQ(pool.ToString(), "DataAssetPool<pool_test.Shot> of '" + fast->Name() + "'");

    DataAssetPool<Shot> nullTemplate(nullptr);
    EXPECT_TRUE(nullTemplate.CreatesClearObjects()) << "no template means blank instances";
}

TEST_F(DataAssetPoolTest, BeyondMaxSizeAndOnClearInstancesAreDestroyed) {
    quorvel::Pooling::Runtime::PoolConfig config;
    // With room for one idle instance, a is parked and b is marked for destruction on release.
    // Clear then disposes of a, taking CountAll from 1 to 0.
    config.maxSize = 1;
    DataAssetPool<Shot> pool(config);
    Shot* a = pool.Get();
    Shot* b = pool.Get();
    pool.Release(a);
    pool.Release(b);
    EXPECT_TRUE(b->DestroyPending());
    pool.Clear();
    EXPECT_TRUE(a->DestroyPending());
    EXPECT_EQ(Events().back(), "dispose:shot");
    EXPECT_EQ(pool.CountAll(), 0);
}

TEST_F(DataAssetPoolTest, TheGeneralFormMakesBlankDataAssets) {
    DataAssetPool<> pool;
    engine::DataAsset* asset = pool.Get();
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(pool.ToString(), "DataAssetPool<engine.DataAsset> of blank instances");
}

TEST_F(DataAssetPoolTest, TheSharedPoolOfATypeIsOnePerEngine) {
    // The pool is reached through the type alone. The first instance is still out when the block
    // asks for another, so a second one is made; it goes back at the closing brace and is the one
    // idle instance counted after it.
    Shot* shot = GenericDataAssetPool<Shot>::Get();
    GenericDataAssetPool<Shot>::Release(shot);
    EXPECT_EQ(GenericDataAssetPool<Shot>::Get(), shot);
    {
        Shot* scoped = nullptr;
        auto scope = GenericDataAssetPool<Shot>::Get(scoped);
        EXPECT_NE(scoped, shot);
    }
    EXPECT_EQ(GenericDataAssetPool<Shot>::Pool().CountInactive(), 1);

    // The shared pool lives as long as its engine, not as long as the process. Instances from the
    // first engine must not be used after this point.
    host.Reset();
    engine::test::TestHost next;
    EXPECT_EQ(GenericDataAssetPool<Shot>::Pool().CountAll(), 0) << "a new engine starts with a new pool";
    EXPECT_TRUE(GenericDataAssetPool<Shot>::Get()->Alive());
}

} // namespace
