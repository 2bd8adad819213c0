// Declarations of the pooling test types.
#include "PoolTestTypes.h"

// Registers the test types by name, with their bases and the fields to be reflected, and defines
// the shared event list that the pool callbacks of Enemy and Shot append to.
QV_TYPE(pool_test::Enemy, "pool_test.Enemy")
    .Base<quorvel::Pooling::Runtime::PoolElementBehaviour>()
    .Field("_health", &Self::_health);
QV_TYPE(pool_test::Boss, "pool_test.Boss").Base<pool_test::Enemy>();
QV_TYPE(pool_test::Plain, "pool_test.Plain").Base<engine::Component>();
QV_TYPE(pool_test::Shot, "pool_test.Shot").Base<engine::DataAsset>().Field("_speed", &Self::_speed);
QV_TYPE(pool_test::Holder, "pool_test.Holder")
    .Base<engine::DataAsset>()
    .Field("_anyPool", &Self::_anyPool)
    .Field("_enemyPool", &Self::_enemyPool)
    .Field("_bossPool", &Self::_bossPool);

namespace pool_test {

std::vector<std::string>& Events() {
    // One list serves the whole process and nothing here empties it, so a test comparing its
    // contents has to clear earlier entries first.
    static std::vector<std::string> events;
    return events;
}

std::filesystem::path FixtureRoot() {
    return std::filesystem::path(QV_SOURCE_DIR) / "tests/fixtures/pooling/content";
}

} // namespace pool_test
