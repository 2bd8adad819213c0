// Types shared by the pooling tests: pooled components and a data asset that record the pool callbacks
// they hear, a data asset holding pool references, and the fixture content folder.
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "framework/pooling/IPool.h"
#include "framework/pooling/PoolElementBehaviour.h"
#include "framework/pooling/PoolObjectReference.h"

#include <filesystem>
#include <string>
#include <vector>

namespace pool_test {

// "create:Enemy (Clone)", "get:…", "release:…", "dispose:…", in the order they happened.
std::vector<std::string>& Events();

std::filesystem::path FixtureRoot();

class Enemy : public quorvel::Pooling::Runtime::PoolElementBehaviour {
    QV_REFLECT();

public:
    int _health = 0;

    void OnCreateInPool() override { Events().push_back("create:" + Name()); }
    void OnGetInPool() override { Events().push_back("get:" + Name()); }
    void OnReleaseInPool() override { Events().push_back("release:" + Name()); }
    void OnDisposeInPool() override { Events().push_back("dispose:" + Name()); }
};

class Boss final : public Enemy {};

// A component with no pool callbacks.
class Plain final : public engine::Component {};

// A data asset that takes part in its pool's life.
class Shot final : public engine::DataAsset, public quorvel::Pooling::Runtime::IPoolElement {
    QV_REFLECT();

public:
    float _speed = 1.0f;

    quorvel::Pooling::Runtime::IPool* Pool() const override { return pool_.Get(); }
    void SetPool(quorvel::Pooling::Runtime::IPool* pool) override { pool_.Set(pool); }
    void OnCreateInPool() override { Events().push_back("create:shot"); }
    void OnGetInPool() override { Events().push_back("get:shot"); }
    void OnReleaseInPool() override { Events().push_back("release:shot"); }
    void OnDisposeInPool() override { Events().push_back("dispose:shot"); }

private:
    quorvel::Pooling::Runtime::PoolLink pool_;
};

// Pool references of three element types, validated when the file loads.
class Holder final : public engine::DataAsset {
    QV_REFLECT();

public:
    quorvel::Pooling::Runtime::PoolObjectReference<> _anyPool;
    quorvel::Pooling::Runtime::PoolObjectReference<Enemy> _enemyPool;
    quorvel::Pooling::Runtime::PoolObjectReference<Boss> _bossPool;
};

} // namespace pool_test
