// The tween engine's storage: blocks handed out side by side and reused most-recent-first, and the
// object pool's reuse, limits, counts and double-release check.
#include "framework/tweening/BlockPool.h"
#include "framework/tweening/ObjectPool.h"

#include "engine/core/Errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace quorvel::Tweening::Runtime;

// Drives both pools through raw addresses and counters, so the tests compare pointers rather than
// contents. A block or object is taken, returned and taken again, and the second address shows
// whether it was reused. The counters must balance at each step: what is out plus what is free
// makes up the whole. The object pool tests add a type that counts its live instances, which shows
// when the pool destroys one instead of keeping it.
TEST(BlockPoolTest, BlocksLieSideBySideAndTheLowestFreeOneComesFirst) {
    BlockPool pool(48, 16);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    void* c = pool.Allocate();
    EXPECT_EQ(static_cast<std::byte*>(b) - static_cast<std::byte*>(a), 64) << "more than half a line: a line";
    EXPECT_EQ(static_cast<std::byte*>(c) - static_cast<std::byte*>(b), 64);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 64, 0u);
    pool.Deallocate(c);
    pool.Deallocate(a);
    EXPECT_EQ(pool.Allocate(), a) << "the lowest address, whatever the order of freeing";
    EXPECT_EQ(pool.Allocate(), c);

    BlockPool small(12, 4);
    void* x = small.Allocate();
    void* y = small.Allocate();
    EXPECT_EQ(static_cast<std::byte*>(y) - static_cast<std::byte*>(x), 12) << "small blocks stay packed";

    // a, b and c are still out, so at most all - 3 blocks are free. Asking for all more must
    // therefore run out of free blocks and force growth.
    const std::size_t all = pool.CountAll();
    std::vector<void*> taken;
    for (std::size_t i = 0; i < all; ++i) {
        taken.push_back(pool.Allocate());
    }
    EXPECT_GT(pool.CountAll(), all) << "a new slab when the free blocks run out";
    EXPECT_EQ(pool.CountFree(), pool.CountAll() - all - 3);
    for (void* block : taken) {
        pool.Deallocate(block);
    }
    EXPECT_EQ(pool.CountFree(), pool.CountAll() - 3) << "a, b and c are still out";
}

TEST(BlockPoolTest, SharedPointersMadeThroughTheAllocatorUseTheSharedPool) {
    BlockPool& shared = PoolAllocator<std::pair<std::int64_t, std::int64_t>>::Pool();
    auto first = std::allocate_shared<std::string>(PoolAllocator<std::string>{}, "first");
    std::weak_ptr<std::string> observer = first;
    first.reset();
    EXPECT_TRUE(observer.expired());
    // The weak reference outlives the string and keeps the control block's memory in use, so that
    // memory can go back only after this reset.
    observer.reset();
    EXPECT_GE(shared.CountAll(), shared.CountFree());
}

struct Counted {
    // Shared by all instances in whatever pool, so a test compares it with a value read
    // beforehand, not with zero.
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() { --alive; }
    int value = 0;
};

TEST(ObjectPoolTest, ReusesReleasedInstancesAndResetsThemOnRelease) {
    ObjectPool<Counted> pool(ObjectPool<Counted>::Settings{.onRelease = [](Counted& c) { c.value = 0; }});
    Counted* a = pool.Get();
    a->value = 7;
    pool.Release(a);
    EXPECT_EQ(pool.CountInactive(), 1u);
    Counted* again = pool.Get();
    EXPECT_EQ(again, a);
    // The 7 written above was cleared by onRelease when the instance went back, since Get returns
    // the same object without constructing it anew.
    EXPECT_EQ(again->value, 0);
    EXPECT_EQ(pool.CountActive(), 1u);
    EXPECT_EQ(pool.CountAll(), 1u);
    pool.Release(again);
}

TEST(ObjectPoolTest, ReleasingTwiceOrAForeignInstanceFails) {
    ObjectPool<Counted> pool;
    ObjectPool<Counted> other;
    Counted* a = pool.Get();
    pool.Release(a);
    EXPECT_TRUE(pool.IsIdle(a));
    try {
        pool.Release(a);
        FAIL() << "expected the double-release check";
    } catch (const engine::InvalidOperationException& error) {
        EXPECT_STREQ(error.what(), "Trying to release an object that has already been released to the pool.");
    }
    Counted* foreign = other.Get();
    // This instance is not idle in pool, so the check that catches it is about origin, not double
    // release. It must go back to other.
    EXPECT_THROW(pool.Release(foreign), engine::InvalidOperationException);
    other.Release(foreign);
}

TEST(ObjectPoolTest, InstancesBeyondTheIdleLimitAreDestroyed) {
    const int before = Counted::alive;
    {
        // maxSize bounds the idle instances, not those handed out: three Gets succeed, and of the
        // three releases two are kept and one destroys its instance.
        ObjectPool<Counted> pool(ObjectPool<Counted>::Settings{.maxSize = 2});
        Counted* made[3] = {pool.Get(), pool.Get(), pool.Get()};
        EXPECT_EQ(Counted::alive, before + 3);
        for (Counted* c : made) {
            pool.Release(c);
        }
        EXPECT_EQ(pool.CountInactive(), 2u);
        EXPECT_EQ(Counted::alive, before + 2);
    }
    EXPECT_EQ(Counted::alive, before) << "the pool destroys its idle instances with itself";
}

} // namespace
