// Component pools: cloning under the pool's parent, activation and parking, reuse order, the maxSize
// limit, double releases, the element callbacks with and without abstraction support, Clear, the scope
// value, releases through IPool, parents under "pools_v2" across scene changes, and record pools.
#include "framework/pooling/ComponentPool.h"

#include "PoolTestTypes.h"
#include "engine/app/LogCapture.h"
#include "engine/assets/AssetCopy.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "framework/pooling/ComponentRecordPool.h"
#include "framework/pooling/PoolParentProvider.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using pool_test::Enemy;
using pool_test::Events;
using quorvel::Pooling::Runtime::ComponentPool;
using quorvel::Pooling::Runtime::ComponentRecordPool;
using quorvel::Pooling::Runtime::IPool;
using quorvel::Pooling::Runtime::PoolConfig;
using quorvel::Pooling::Runtime::PoolParentProvider;
using Strings = std::vector<std::string>;

// Fixture for the component pools. Each test starts with an empty event log and with the component
// "enemy" of the Enemy template, which serves as the template that the pools clone.
class ComponentPoolTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        // The tests compare the whole event list with an exact expected list, so entries left by
        // an earlier test would make them fail.
        Events().clear();
        engine::Assets().SetRoot(pool_test::FixtureRoot());
        // The cast is unchecked. The local id "enemy" must name an Enemy component, because the
        // null check below catches a missing id but not a component of another type.
        enemy =
            static_cast<Enemy*>(engine::Templates::Load("templates/Enemy.template.json").FindLocal("enemy"));
        ASSERT_NE(enemy, nullptr);
    }

    // Builds a configuration from the three values the tests vary and leaves defaultCapacity at
    // its default. Passing maxSize 0 is accepted here; the pool's constructor is what refuses it.
    static PoolConfig Config(int maxSize, bool collectionCheck = true, bool abstractionSupport = true) {
        PoolConfig config;
        config.maxSize = maxSize;
        config.collectionCheck = collectionCheck;
        config.abstractionSupport = abstractionSupport;
        return config;
    }

    Enemy* enemy = nullptr;
};

TEST_F(ComponentPoolTest, GetClonesUnderTheParentAndReleaseParksItThere) {
    // No parent is given, so the pool makes its own, named after the template with "_pool" added,
    // and puts it under the persistent root "pools_v2".
    ComponentPool<Enemy> pool(enemy);
    engine::Transform* parent = pool.Parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->Name(), "Enemy_pool");
    EXPECT_EQ(parent->Parent(), PoolParentProvider::BaseParent());
    EXPECT_EQ(PoolParentProvider::BaseParent()->Name(), "pools_v2");
    EXPECT_TRUE(parent->GetGameObject()->GetScene().IsPersistent());
    EXPECT_EQ(pool.CountAll(), 0) << "nothing is made ahead of demand";

    Enemy* element = pool.Get();
    EXPECT_NE(element, enemy);
    EXPECT_EQ(element->_health, 3) << "a clone of the template";
    EXPECT_TRUE(element->GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(element->GetTransform()->Parent(), parent) << "the caller places it";
    EXPECT_EQ(element->GetTransform()->ChildCount(), 1u) << "the whole object is cloned";
    EXPECT_EQ(element->Pool(), &pool);
    // A first Get both creates and hands out, in that order: "create" is heard once per clone,
    // "get" on each handing out.
    EXPECT_EQ(Events(), (Strings{"create:Enemy (Clone)", "get:Enemy (Clone)"}));
    EXPECT_EQ(pool.CountActive(), 1);

    // Moved away first, so that the parent check after the release shows that Release itself puts
    // the element back under the pool's parent.
    element->GetTransform()->SetParent(nullptr);
    pool.Release(element);
    EXPECT_FALSE(element->GetGameObject()->ActiveSelf());
    EXPECT_EQ(element->GetTransform()->Parent(), parent);
    EXPECT_EQ(Events().back(), "release:Enemy (Clone)");
    EXPECT_EQ(pool.CountInactive(), 1);
    EXPECT_EQ(pool.CountActive(), 0);
    EXPECT_EQ(pool.CountAll(), 1);
}

TEST_F(ComponentPoolTest, TheLastReleasedIsTheFirstReused) {
    ComponentPool<Enemy> pool(enemy);
    Enemy* a = pool.Get();
    Enemy* b = pool.Get();
    Enemy* c = pool.Get();
    // Idle elements form a stack. Releasing the list a, b, c pushes them in that order, so c is on
    // top and the next three Gets return c, b, a. CountAll stays at 3 because none of those Gets
    // needs a new clone.
    pool.Release(std::vector<Enemy*>{a, b, c});
    EXPECT_EQ(pool.Get(), c);
    EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(pool.CountAll(), 3);
}

TEST_F(ComponentPoolTest, ReleasesBeyondMaxSizeDestroyTheElement) {
    ComponentPool<Enemy> pool(enemy, nullptr, Config(2));
    // All three must be out at the same time. A release between the Gets would let an element be
    // reused, and the limit of 2 would not be reached.
    std::vector<Enemy*> elements{pool.Get(), pool.Get(), pool.Get()};
    Events().clear();
    pool.Release(elements);
    // The first two releases park their elements. The third finds two idle ones already, so its
    // element hears "release" like the others and then "dispose", and CountAll drops from 3 to 2.
    EXPECT_EQ(Events(), (Strings{"release:Enemy (Clone)", "release:Enemy (Clone)", "release:Enemy (Clone)",
                                 "dispose:Enemy (Clone)"}));
    EXPECT_EQ(pool.CountInactive(), 2);
    EXPECT_EQ(pool.CountAll(), 2);
    EXPECT_TRUE(elements[2]->GetGameObject()->DestroyPending());
    // Destruction is only pending until the frame has run, so the element can still be read here.
    // The Ref must be taken now, because the raw pointer is not usable after RunFrame while the
    // Ref reads as empty.
    const engine::Ref<engine::GameObject> third(elements[2]->GetGameObject());
    RunFrame();
    EXPECT_FALSE(third) << "the whole object goes";
}

TEST_F(ComponentPoolTest, ReleasingAnIdleElementAgain) {
    ComponentPool<Enemy> checked(enemy);
    Enemy* element = checked.Get();
    checked.Release(element);
    // With collectionCheck on, the second release throws before the idle list changes, so the
    // count stays at 1.
    try {
        checked.Release(element);
        FAIL() << "expected the double-release error";
    } catch (const engine::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "Trying to release an object that has already been released to the pool.");
    }
    EXPECT_EQ(checked.CountInactive(), 1);

    // With collectionCheck off, the pool does not look for the element among the idle ones. The
    // same pointer is stored twice, and two later Gets hand the same object to two callers, so
    // without the check the caller must keep releases unique.
    ComponentPool<Enemy> unchecked(enemy, nullptr, Config(10, false));
    Enemy* twice = unchecked.Get();
    unchecked.Release(twice);
    unchecked.Release(twice);
    EXPECT_EQ(unchecked.CountInactive(), 2) << "listed twice";
    EXPECT_EQ(unchecked.Get(), twice);
    EXPECT_EQ(unchecked.Get(), twice);
}

TEST_F(ComponentPoolTest, WithoutAbstractionSupportElementsHearNothingAndCannotReturn) {
    ComponentPool<Enemy> pool(enemy, nullptr, Config(10, true, false));
    // Without abstraction support the element gets no link to its pool and no callbacks.
    // ReturnToPool therefore does nothing, and the element stays active and uncounted as idle
    // until the owner calls Release on the pool.
    Enemy* element = pool.Get();
    EXPECT_EQ(element->Pool(), nullptr);
    element->ReturnToPool();
    EXPECT_EQ(pool.CountInactive(), 0);
    EXPECT_TRUE(element->GetGameObject()->ActiveSelf());
    pool.Release(element);
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(element->GetGameObject()->ActiveSelf()) << "the component steps still run";
}

TEST_F(ComponentPoolTest, AnElementReturnsItselfAndLosesItsLinkWithThePool) {
    // Held by pointer so that the pool can be destroyed while one of its elements is still handed
    // out.
    auto pool = std::make_unique<ComponentPool<Enemy>>(enemy);
    Enemy* element = pool->Get();
    element->ReturnToPool();
    EXPECT_EQ(pool->CountInactive(), 1);

    Enemy* out = pool->Get();
    pool.reset();
    EXPECT_EQ(out->Pool(), nullptr) << "the link reads empty once the pool is gone";
    out->ReturnToPool(); // nothing to return to
    EXPECT_TRUE(out->GetGameObject()->ActiveSelf());
}

TEST_F(ComponentPoolTest, ClearDestroysOnlyTheIdleElements) {
    ComponentPool<Enemy> pool(enemy);
    Enemy* kept = pool.Get();
    // Both Gets finish before Release starts, so the list holds two different clones. With the
    // kept one, CountAll is 3 before Clear and 3 - 2 = 1 after it.
    pool.Release(std::vector<Enemy*>{pool.Get(), pool.Get()});
    Events().clear();
    pool.Clear();
    EXPECT_EQ(Events(), (Strings{"dispose:Enemy (Clone)", "dispose:Enemy (Clone)"}));
    EXPECT_EQ(pool.CountInactive(), 0);
    EXPECT_EQ(pool.CountAll(), 1);
    EXPECT_EQ(pool.CountActive(), 1);
    RunFrame();
    EXPECT_TRUE(kept->Alive());
    // Clear does not cut the pool off from elements that are out: this one is still counted as
    // active and can be released as usual.
    pool.Release(kept);
    EXPECT_EQ(pool.CountActive(), 0);
}

TEST_F(ComponentPoolTest, AnIdleElementDestroyedFromOutsideIsNotHandedOut) {
    ComponentPool<Enemy> pool(enemy);
    Enemy* element = pool.Get();
    pool.Release(element);
    // The object goes at once, without waiting for a frame, and the pool is not told. Its counts
    // still leave out the dead element: both read 0, and the next Get makes a new clone, which
    // brings CountAll to 1.
    engine::DestroyImmediate(element->GetGameObject());
    EXPECT_EQ(pool.CountInactive(), 0);
    EXPECT_EQ(pool.CountAll(), 0);
    Enemy* fresh = pool.Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->Alive());
    EXPECT_EQ(pool.CountAll(), 1);
}

TEST_F(ComponentPoolTest, TheScopeValueReleasesItsElement) {
    ComponentPool<Enemy> pool(enemy);
    {
        Enemy* element = nullptr;
        // Get fills the caller's pointer and returns a value that owns the release. Leaving the
        // block destroys that value, which gives the element back; the result must be kept in a
        // variable or the element would return at once.
        auto scope = pool.Get(element);
        EXPECT_EQ(scope.Get(), element);
        EXPECT_EQ(pool.CountActive(), 1);
    }
    EXPECT_EQ(pool.CountInactive(), 1);

    Enemy* element = nullptr;
    auto early = pool.Get(element);
    // This pool has collectionCheck on, so a second real release would throw. The scope value
    // remembers that it has been used, and the count stays at 1.
    early.Dispose();
    early.Dispose(); // once only: no double release
    EXPECT_EQ(pool.CountInactive(), 1);

    auto outlived = std::make_unique<ComponentPool<Enemy>>(enemy);
    auto scope = outlived->Get(element);
    outlived.reset();
    scope.Dispose(); // the pool is gone: nothing to do
}

TEST_F(ComponentPoolTest, ReleaseThroughTheInterfaceChecksTheElementType) {
    ComponentPool<Enemy> pool(enemy);
    // The interface takes a reference to a general object, so the element type can only be tested
    // at run time. A wrong type is reported as an invalid cast that names both types.
    IPool& untyped = pool;
    Enemy* element = pool.Get();
    untyped.Release(*element);
    EXPECT_EQ(pool.CountInactive(), 1);

    auto* shot = engine::CreateAsset<pool_test::Shot>();
    try {
        untyped.Release(*shot);
        FAIL() << "expected an invalid cast";
    } catch (const engine::InvalidCastException& error) {
        EXPECT_STREQ(error.what(),
                     "Unable to cast object of type 'pool_test.Shot' to type 'pool_test.Enemy'.");
    }
}

TEST_F(ComponentPoolTest, BadArgumentsAreRefused) {
    EXPECT_THROW(ComponentPool<Enemy>(nullptr), engine::ArgumentNullException);
    EXPECT_THROW(ComponentPool<Enemy>(enemy, nullptr, Config(0)), engine::ArgumentException);
    PoolConfig negative;
    negative.defaultCapacity = -1;
    EXPECT_THROW(ComponentPool<Enemy>(enemy, nullptr, negative), engine::ArgumentOutOfRangeException);
    ComponentPool<Enemy> pool(enemy);
    // The cast gives the null an element type, which selects the overload for one element rather
    // than the one for a list.
    EXPECT_THROW(pool.Release(static_cast<Enemy*>(nullptr)), engine::ArgumentNullException);
}

TEST_F(ComponentPoolTest, AGivenParentAndReleasesThatLeaveTheElementWhereItIs) {
    engine::Transform* shelf = engine::GameObject::Create("Shelf")->GetTransform();
    ComponentPool<Enemy> pool(enemy, shelf);
    EXPECT_EQ(pool.Parent(), shelf);
    EXPECT_TRUE(pool.ParentOnRelease());
    // The setting is on by default. With it off, Release still deactivates and stores the element
    // but leaves its parent alone, so it stays under "Elsewhere" and not under the shelf.
    pool.SetParentOnRelease(false);
    Enemy* element = pool.Get();
    EXPECT_EQ(element->GetTransform()->Parent(), shelf);
    engine::Transform* elsewhere = engine::GameObject::Create("Elsewhere")->GetTransform();
    element->GetTransform()->SetParent(elsewhere);
    pool.Release(element);
    EXPECT_EQ(element->GetTransform()->Parent(), elsewhere);
}

TEST_F(ComponentPoolTest, TwoPoolsOfOneTemplateNameGetSeparateParentsThatOutliveScenes) {
    engine::SceneManager::LoadScene("scenes/Start.scene.json");
    // The result of LoadScene is relied on only after a frame has run; the same holds for the
    // second load below.
    RunFrame();
    ComponentPool<Enemy> first(enemy);
    ComponentPool<Enemy> second(enemy);
    // Parents are not shared by name. Both pools get a parent called "Enemy_pool", and the root
    // has two children.
    EXPECT_NE(first.Parent(), second.Parent());
    EXPECT_EQ(first.Parent()->Name(), second.Parent()->Name());
    EXPECT_EQ(PoolParentProvider::BaseParent()->ChildCount(), 2u);

    Enemy* parked = first.Get();
    // Parked under a persistent parent, the idle element survives the change to the scene "Other",
    // and the pool hands out the same object afterwards.
    first.Release(parked);
    engine::SceneManager::LoadScene("scenes/Other.scene.json");
    RunFrame();
    ASSERT_EQ(engine::SceneManager::GetActiveScene().Name(), "Other");
    EXPECT_TRUE(parked->Alive());
    EXPECT_EQ(first.Get(), parked);
}

TEST_F(ComponentPoolTest, RegisteredParentsMoveUnderTheRoot) {
    engine::Transform* own = engine::GameObject::Create("own_pool")->GetTransform();
    PoolParentProvider::RegisterParent(own);
    EXPECT_EQ(own->Parent(), PoolParentProvider::BaseParent());
    EXPECT_THROW(PoolParentProvider::RegisterParent(nullptr), engine::ArgumentNullException);
}

TEST_F(ComponentPoolTest, ThePoolRootIsMadeOncePerEngine) {
    engine::Transform* root = PoolParentProvider::BaseParent();
    EXPECT_EQ(PoolParentProvider::BaseParent(), root);
    // Ends the current engine and starts another. The root belongs to one engine, so BaseParent
    // must not return the earlier pointer, which is no longer valid; the new one is checked for
    // being alive.
    host.Reset();
    engine::test::TestHost next;
    engine::Transform* fresh = PoolParentProvider::BaseParent();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->Alive());
}

// Reuses SetUp, the template and Config for the record pools, which also keep a list of the
// elements they have handed out.
class ComponentRecordPoolTest : public ComponentPoolTest {};

TEST_F(ComponentRecordPoolTest, ListsHandedOutElementsInOrderUntilReleased) {
    ComponentRecordPool<Enemy> pool(enemy);
    Enemy* a = pool.Get();
    Enemy* b = pool.Get();
    Enemy* c = pool.Get();
    ASSERT_EQ(pool.ActiveElements().size(), 3u);
    EXPECT_EQ(pool.ActiveElements()[0].Get(), a);
    EXPECT_EQ(pool.ActiveElements()[2].Get(), c);
    pool.Release(b);
    ASSERT_EQ(pool.ActiveElements().size(), 2u);
    EXPECT_EQ(pool.ActiveElements()[1].Get(), c);
    // A record pool destroyed with elements still out logs an error, as the last test here shows,
    // so the pool is emptied first.
    pool.ReleaseAll();
}

TEST_F(ComponentRecordPoolTest, ReleaseAllTakesEveryElementBackWithTheLimits) {
    // Three elements are out and maxSize is 2. ReleaseAll applies the limit as single releases do:
    // two are parked, the third is disposed of, and the list of active elements ends empty in both
    // cases.
    ComponentRecordPool<Enemy> pool(enemy, nullptr, Config(2));
    pool.Get();
    pool.Get();
    pool.Get();
    Events().clear();
    pool.ReleaseAll();
    EXPECT_TRUE(pool.ActiveElements().empty());
    EXPECT_EQ(pool.CountInactive(), 2);
    EXPECT_EQ(Events().back(), "dispose:Enemy (Clone)") << "the third is beyond maxSize";

    ComponentRecordPool<Enemy> roomy(enemy);
    roomy.Get();
    roomy.Get();
    roomy.Get();
    roomy.ReleaseAll();
    EXPECT_TRUE(roomy.ActiveElements().empty());
    EXPECT_EQ(roomy.CountInactive(), 3);
}

TEST_F(ComponentRecordPoolTest, ClearDestroysTheHandedOutAndTheIdleElements) {
    ComponentRecordPool<Enemy> pool(enemy);
    std::vector<Enemy*> out{pool.Get(), pool.Get(), pool.Get()};
    // The three in the list are still out, so this Get makes a fourth clone, which becomes the
    // only idle one. Clear then takes all four, unlike the plain pool's Clear, which leaves
    // handed-out elements alone.
    pool.Release(pool.Get());
    Events().clear();
    pool.Clear();
    EXPECT_TRUE(pool.ActiveElements().empty());
    EXPECT_EQ(pool.CountAll(), 0);
    EXPECT_EQ(Events(), (Strings{"dispose:Enemy (Clone)"})) << "only the idle element hears its disposal";
    for (Enemy* element : out) {
        EXPECT_TRUE(element->GetGameObject()->DestroyPending());
    }
}

TEST_F(ComponentRecordPoolTest, DestroyedWithElementsHandedOutItReports) {
    engine::LogCapture log;
    {
        ComponentRecordPool<Enemy> pool(enemy);
        pool.Get();
    }
    EXPECT_TRUE(log.Contains(
        engine::LogType::Error,
        "Active elements in ComponentRecordPool<pool_test.Enemy> of 'Enemy' were not released!"));
    // Drops the first pool's error so that the count below covers the second pool alone.
    log.Clear();
    {
        ComponentRecordPool<Enemy> tidy(enemy);
        tidy.Release(tidy.Get());
    }
    EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
}

} // namespace
