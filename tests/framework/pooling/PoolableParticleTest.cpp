// Poolable particles: a one-shot effect from a component pool returns itself when it has stopped, again
// after being reused; without a pool link it stays; an object without an effect is reported.
#include "framework/pooling/PoolableParticle.h"

#include "PoolTestTypes.h"
#include "engine/app/LogCapture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Template.h"
#include "framework/pooling/ComponentPool.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace {

using quorvel::Pooling::Runtime::ComponentPool;
using quorvel::Pooling::Runtime::PoolableParticle;
using quorvel::Pooling::Runtime::PoolConfig;

// Loads a template component and pools clones of it, then lets simulated time pass and reads the
// pool's counts and the object's active flag to see whether the finished effect went back. The
// last test builds a bare object of its own instead of using the template.
class PoolableParticleTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        engine::Assets().SetRoot(pool_test::FixtureRoot());
        // The cast checks nothing at run time, so the local id "spark" has to name a
        // PoolableParticle; the assertion below catches only a null result.
        spark = static_cast<PoolableParticle*>(
            engine::Templates::Load("templates/Spark.template.json").FindLocal("spark"));
        ASSERT_NE(spark, nullptr);
    }
    PoolableParticle* spark = nullptr;
};

TEST_F(PoolableParticleTest, AFinishedEffectReturnsItselfToThePoolThatMadeIt) {
    ComponentPool<PoolableParticle> pool(spark);
    PoolableParticle* effect = pool.Get();
    ASSERT_NE(effect->ParticleEffect(), nullptr);
    // Checked before any frame has run, so the stop action must already be in place when Get
    // returns.
    EXPECT_EQ(effect->ParticleEffect()->StopAction(), engine::ParticleSystemStopAction::Callback);
    RunFrame();
    EXPECT_TRUE(effect->ParticleEffect()->IsPlaying());
    EXPECT_GT(effect->ParticleEffect()->ParticleCount(), 0);

    Advance(0.5);
    EXPECT_EQ(pool.CountInactive(), 1);
    EXPECT_FALSE(effect->GetGameObject()->ActiveSelf());

    // Reused, it plays again and comes back again.
    EXPECT_EQ(pool.Get(), effect);
    RunFrame();
    EXPECT_TRUE(effect->ParticleEffect()->IsPlaying());
    Advance(0.5);
    EXPECT_EQ(pool.CountInactive(), 1);
    // Both rounds used one instance: the second Get took back the returned effect instead of
    // cloning another.
    EXPECT_EQ(pool.CountAll(), 1);
}

TEST_F(PoolableParticleTest, WithoutAPoolLinkTheEffectStaysWhereItIs) {
    PoolConfig config;
    // With this switched off the clone is given no link to its pool, so it has nowhere to return
    // to.
    config.abstractionSupport = false;
    ComponentPool<PoolableParticle> pool(spark, nullptr, config);
    PoolableParticle* effect = pool.Get();
    Advance(0.5);
    // Shows that the effect really ended, so the zero below cannot mean that it was still playing.
    EXPECT_TRUE(effect->ParticleEffect()->IsStopped());
    EXPECT_EQ(pool.CountInactive(), 0);
    EXPECT_TRUE(effect->GetGameObject()->ActiveSelf());
}

TEST_F(PoolableParticleTest, AnObjectWithoutAnEffectIsReported) {
    // Capturing starts before the component is added, so the error is caught whether adding it or
    // asking for its effect logs it.
    engine::LogCapture log;
    auto* bare = engine::GameObject::Create("Bare")->AddComponent<PoolableParticle>();
    EXPECT_EQ(bare->ParticleEffect(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "PoolableParticle on 'Bare' needs a ParticleSystem"));
}

} // namespace
