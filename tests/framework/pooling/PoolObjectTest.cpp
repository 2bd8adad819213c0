// Pool assets: their content form (templates referred to from asset files, written back the same way),
// Init and its errors, the type test of Get and Release, pool references and their validity, containers,
// and the pooling settings' start-up step.
#include "framework/pooling/PoolObject.h"

#include "PoolTestTypes.h"
#include "engine/app/LogCapture.h"
#include "engine/app/Startup.h"
#include "engine/assets/AssetCopy.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/ContentError.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Template.h"
#include "framework/pooling/PoolObjectReference.h"
#include "framework/pooling/PoolObjectsContainer.h"
#include "framework/pooling/PoolParentProvider.h"
#include "framework/pooling/PoolingProjectSettings.h"
#include "support/TestHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using pool_test::Boss;
using pool_test::Enemy;
using quorvel::Pooling::Runtime::PoolConfig;
using quorvel::Pooling::Runtime::PoolingProjectSettings;
using quorvel::Pooling::Runtime::PoolObject;
using quorvel::Pooling::Runtime::PoolObjectReference;
using quorvel::Pooling::Runtime::PoolObjectsContainer;
using quorvel::Pooling::Runtime::PoolParentProvider;
using ::testing::HasSubstr;

// Fixture for the pool assets. The helpers load assets from the fixture root and turn expected
// exceptions into text, so a test can compare messages directly.
class PoolObjectTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        pool_test::Events().clear();
        engine::Assets().SetRoot(pool_test::FixtureRoot());
    }

    // Loading one path again within a test gives the same object. The tests rely on this when they
    // call Init on one result of Load and read Pool from another.
    static PoolObject& Load(const char* path) { return engine::Assets().Load<PoolObject>(path); }

    // Runs Init and returns its message. Only InvalidOperationException is caught; an exception of
    // another type leaves the helper and fails the test.
    static std::string InitError(const char* path) {
        try {
            Load(path).Init();
        } catch (const engine::InvalidOperationException& error) {
            return error.what();
        }
        return "(no error)";
    }

    // Loads without naming a type, so a ContentError comes from reading the file and not from a
    // request for the wrong class.
    static std::string LoadError(const char* path) {
        try {
            engine::Assets().Load(path);
        } catch (const engine::ContentError& error) {
            return error.what();
        }
        return "(no error)";
    }

    // Names of the pool parents under "pools_v2", in order.
    static std::vector<std::string> PoolParents() {
        std::vector<std::string> names;
        for (engine::Transform* child : PoolParentProvider::BaseParent()->Children()) {
            names.push_back(child->Name());
        }
        return names;
    }
};

TEST_F(PoolObjectTest, AnAssetHoldsATemplateComponentAndItsConfiguration) {
    PoolObject& pool = Load("pools/Enemy.asset.json");
    const engine::Template* enemyTemplate = engine::Templates::Find("templates/Enemy.template.json");
    ASSERT_NE(enemyTemplate, nullptr) << "the reference loads the template";
    // The asset points at the component inside the loaded template itself, not at a copy of it.
    EXPECT_EQ(pool.ElementTemplate(), enemyTemplate->FindLocal("enemy"));
    EXPECT_EQ(pool.TargetType(), &engine::TypeRegistry::Of<Enemy>());
    EXPECT_EQ(pool.Config().maxSize, 2);
    EXPECT_EQ(pool.Config().defaultCapacity, 2);
    EXPECT_TRUE(pool.Config().collectionCheck) << "left out: the default";
    EXPECT_EQ(pool.Pool(), nullptr) << "built by Init only";

    // Writing turns the pointer back into the template's path and the component's local id, so the
    // asset file keeps a reference and not the template's content.
    const engine::Json written = engine::Assets().ToJson(pool);
    EXPECT_EQ(written["_elementTemplate"],
              (engine::Json{{"asset", "templates/Enemy.template.json"}, {"sub", "enemy"}}));
    EXPECT_EQ(written["_serializedTargetType"]["_type"], "pool_test.Enemy");
}

TEST_F(PoolObjectTest, ANewAssetHandsOutComponentsWithTheDefaultConfiguration) {
    PoolObject fresh;
    // The target type starts as the general Component, so such an asset takes a component of
    // whatever kind until it is narrowed.
    EXPECT_EQ(fresh.TargetType(), &engine::TypeRegistry::Of<engine::Component>());
    EXPECT_EQ(fresh.Config(), PoolConfig::Default());
    EXPECT_EQ(fresh.Config().maxSize, 10000);
}

TEST_F(PoolObjectTest, BadTemplateReferencesAreLoadingErrors) {
    EXPECT_THAT(LoadError("cases/DanglingTemplate.asset.json"),
                HasSubstr("field '_elementTemplate': dangling reference: the template "
                          "'templates/Enemy.template.json' has no local id 'ghost'"));
    EXPECT_THAT(
        LoadError("cases/ObjectNotComponent.asset.json"),
        HasSubstr("field '_elementTemplate': the reference points at 'Gun', a 'engine.GameObject', not a "
                  "'engine.Component'"));
    EXPECT_THAT(LoadError("cases/MissingTemplate.asset.json"),
                HasSubstr("field '_elementTemplate': cannot load the template: "));
    // An asset that failed to load is not kept, so a later Find does not return a half-read
    // object.
    EXPECT_EQ(engine::Assets().Find("cases/MissingTemplate.asset.json"), nullptr);
}

TEST_F(PoolObjectTest, APreloadListNamesAssetFilesOnly) {
    // Replaces the root set by SetUp and must come before LoadPreloaded, which reads its list from
    // the current root.
    engine::Assets().SetRoot(pool_test::FixtureRoot().parent_path() / "preload-template");
    EXPECT_THAT([] { engine::Assets().LoadPreloaded(); },
                ::testing::ThrowsMessage<engine::ContentError>(HasSubstr("not an asset file")));
}

TEST_F(PoolObjectTest, ATemplateRootIsWrittenByItsPath) {
    engine::Template& boss = engine::Templates::Load("templates/Boss.template.json");
    engine::WriteContext ctx("test");
    // The root object is written with the path alone, whereas a component inside a template also
    // needs "sub". An object made at run time belongs to no template, has no path to write, and is
    // refused.
    EXPECT_EQ(engine::Assets().WriteReference(*boss.Root(), ctx),
              (engine::Json{{"asset", "templates/Boss.template.json"}}));
    auto* loose = engine::GameObject::Create("Loose");
    EXPECT_THROW(engine::Assets().WriteReference(*loose, ctx), engine::ContentError);
}

TEST_F(PoolObjectTest, InitBuildsAComponentPoolOfTheTemplate) {
    PoolObject& pool = Load("pools/Enemy.asset.json");
    pool.Init();
    ASSERT_NE(pool.Pool(), nullptr);
    EXPECT_EQ(pool.Pool()->Parent()->Name(), "Enemy_pool");
    EXPECT_EQ(pool.Pool()->Parent()->Parent(), PoolParentProvider::BaseParent());

    Enemy* a = pool.Get<Enemy>();
    Enemy* b = pool.Get<Enemy>();
    Enemy* c = pool.Get<Enemy>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->_health, 3);
    // The three releases meet the asset's maxSize of 2: a and b are parked and c is not kept,
    // which leaves 2 idle.
    pool.Release(a);
    pool.Release(b);
    pool.Release(c);
    EXPECT_EQ(pool.Pool()->CountInactive(), 2) << "maxSize from the asset";
}

TEST_F(PoolObjectTest, InitErrors) {
    EXPECT_EQ(InitError("pools/NoTemplate.asset.json"), "Pool element prefab is null!");
    EXPECT_EQ(
        InitError("pools/UnknownType.asset.json"),
        "Pool target type not found. Serialized type data: SerializableType asm pool_test t pool_test.Ghost");
    // Loaded but without Init, so the asset is complete and only the pool is lacking. Get throws
    // in that state and does not build the pool on demand.
    PoolObject& notBuilt = Load("pools/Boss.asset.json");
    EXPECT_THAT([&] { notBuilt.Get<Boss>(); },
                ::testing::ThrowsMessage<engine::InvalidOperationException>(HasSubstr("has no pool yet")));
}

// Takes and returns one element as type T and gives the error text, or an empty string when both
// calls accept T. A refused Get leaves nothing to release.
template <class T> std::string RequestError(PoolObject& pool) {
    try {
        T* element = pool.Get<T>();
        pool.Release<T>(element);
    } catch (const engine::InvalidOperationException& error) {
        return error.what();
    }
    return "";
}

TEST_F(PoolObjectTest, TheRequestedTypeMustBeTheTargetTypeOrDeriveFromIt) {
    PoolObject& enemies = Load("pools/Enemy.asset.json");
    PoolObject& bosses = Load("pools/Boss.asset.json");
    enemies.Init();
    bosses.Init();
    EXPECT_EQ(RequestError<Enemy>(enemies), "");
    EXPECT_EQ(RequestError<Boss>(bosses), "");
    // A wider type is refused although each Enemy is a Component: the requested type must be the
    // target or derive from it. In the same way Enemy is refused by the pool whose target is Boss.
    EXPECT_EQ(RequestError<engine::Component>(enemies),
              "Invalid requested type engine.Component. Pool target type is pool_test.Enemy.");
    EXPECT_EQ(RequestError<Enemy>(bosses),
              "Invalid requested type pool_test.Enemy. Pool target type is pool_test.Boss.");
    // The inner Get is made with the right type and succeeds, so the exception comes from Release,
    // which applies the same type test.
    EXPECT_THROW(enemies.Release<engine::Component>(enemies.Get<Enemy>()), engine::InvalidOperationException);
}

TEST_F(PoolObjectTest, ARequestTheTemplateCannotServeLeavesThePoolUntouched) {
    PoolObject& enemies = Load("pools/Enemy.asset.json");
    enemies.Init();
    // Two tests apply in turn. Boss derives from the target Enemy, so the request is allowed and
    // nothing is thrown; the template is not a Boss, so the result is null. No clone is made, and
    // CountAll stays at 0.
    EXPECT_EQ(enemies.Get<Boss>(), nullptr)
        << "Boss derives from the target type, but the template is no Boss";
    EXPECT_EQ(enemies.Pool()->CountAll(), 0);

    engine::LogCapture log;
    PoolObject& mismatched = Load("pools/Mismatched.asset.json");
    // A template that does not match the target type is logged as an error and does not stop Init:
    // the pool exists afterwards, but a Get for the target type returns null. The capture must be
    // open before this call.
    mismatched.Init();
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "is a 'pool_test.Enemy', not a 'pool_test.Boss'"));
    EXPECT_EQ(mismatched.Get<Boss>(), nullptr);
    EXPECT_EQ(mismatched.Pool()->CountAll(), 0);
}

TEST_F(PoolObjectTest, TwoAssetsOfOneTemplateGetSeparateParents) {
    Load("pools/Enemy.asset.json").Init();
    Load("pools/Any.asset.json").Init();
    EXPECT_EQ(PoolParents(), (std::vector<std::string>{"Enemy_pool", "Enemy_pool"}));
    EXPECT_NE(Load("pools/Enemy.asset.json").Pool()->Parent(), Load("pools/Any.asset.json").Pool()->Parent());
}

TEST(PoolObjectReferenceRuleTest, APoolTypeFitsWhenItIsTheTargetOrDerivesFromIt) {
    const engine::TypeInfo& component = engine::TypeRegistry::Of<engine::Component>();
    const engine::TypeInfo& enemy = engine::TypeRegistry::Of<Enemy>();
    const engine::TypeInfo& boss = engine::TypeRegistry::Of<Boss>();
    // The first argument is the pool's target type and the second the reference's type. No pool
    // type at all counts as invalid; otherwise the pool's type must equal the reference's or
    // derive from it, so Enemy fits Component but does not fit Boss.
    EXPECT_TRUE(PoolObjectReference<>::GetIsInvalid(nullptr, component));
    EXPECT_FALSE(PoolObjectReference<>::GetIsInvalid(&enemy, enemy));
    EXPECT_FALSE(PoolObjectReference<>::GetIsInvalid(&boss, enemy));
    EXPECT_FALSE(PoolObjectReference<>::GetIsInvalid(&enemy, component));
    EXPECT_TRUE(PoolObjectReference<>::GetIsInvalid(&enemy, boss));
}

TEST_F(PoolObjectTest, ReferencesAreValidatedWhenLoaded) {
    auto& holder = engine::Assets().Load<pool_test::Holder>("cases/Holder.asset.json");
    EXPECT_EQ(holder._anyPool.Pool(), &Load("pools/Enemy.asset.json"));
    EXPECT_FALSE(holder._anyPool.IsInvalid());
    EXPECT_FALSE(holder._enemyPool.IsInvalid()) << "a Boss pool serves Enemy references";
    EXPECT_TRUE(holder._bossPool.IsInvalid());
    EXPECT_EQ(holder._anyPool.TargetType().Name(), "engine.Component");

    // The pools are built first, so the errors below come from the type tests and not from a pool
    // that has yet to be made.
    Load("pools/Enemy.asset.json").Init();
    Load("pools/Boss.asset.json").Init();
    EXPECT_THAT([&] { holder._bossPool.Get(); }, ::testing::ThrowsMessage<engine::InvalidOperationException>(
                                                     ::testing::StrEq("Pool type invalid")));
    // The validity of the reference is tested before the argument, so even a null element gives
    // the type error.
    EXPECT_THAT(
        [&] { holder._bossPool.Release(nullptr); },
        ::testing::ThrowsMessage<engine::InvalidOperationException>(::testing::StrEq("Pool type invalid")));
    // A valid reference of a base type still meets the pool's own test.
    EXPECT_THAT([&] { holder._anyPool.Get(); },
                ::testing::ThrowsMessage<engine::InvalidOperationException>(::testing::StrEq(
                    "Invalid requested type engine.Component. Pool target type is pool_test.Enemy.")));

    // Two rules apply to a reference in use: the pool's target must be the reference's type or
    // derive from it, and the requested type must be the target or derive from it. Both hold
    // together only when the two types are the same, as they are here.
    PoolObjectReference<Enemy> exact(&Load("pools/Enemy.asset.json"));
    EXPECT_FALSE(exact.IsInvalid());
    Enemy* element = exact.Get();
    ASSERT_NE(element, nullptr);
    exact.Release(element);
    EXPECT_EQ(exact.Pool()->Pool()->CountInactive(), 1);
}

TEST_F(PoolObjectTest, AReferenceWithoutAPoolIsValidButCannotBeUsed) {
    PoolObjectReference<Enemy> empty;
    // A reference without a pool is not marked invalid, unlike a null pool type passed to
    // GetIsInvalid. Using it fails with a null reference error instead of the type error.
    EXPECT_FALSE(empty.IsInvalid());
    EXPECT_THROW(empty.Get(), engine::NullReferenceException);
    PoolObjectReference<Boss> assigned;
    // Assigning a pool of the wrong type does not throw. It records the verdict, and the error
    // comes when the reference is used.
    assigned.SetPool(&Load("pools/Enemy.asset.json"));
    EXPECT_TRUE(assigned.IsInvalid()) << "validated when assigned";
}

TEST_F(PoolObjectTest, ACopiedHolderKeepsTheTypeTest) {
    auto& holder = engine::Assets().Load<pool_test::Holder>("cases/Holder.asset.json");
    auto* copy = engine::InstantiateAsset(holder);
    // The copy refers to the same pool asset and does not duplicate it. The verdict holds for the
    // copy as well, and it is given before the question of whether the pool was built, since Init
    // has not been called here.
    EXPECT_EQ(copy->_bossPool.Pool(), holder._bossPool.Pool());
    EXPECT_THAT([&] { copy->_bossPool.Get(); }, ::testing::ThrowsMessage<engine::InvalidOperationException>(
                                                    ::testing::StrEq("Pool type invalid")));
}

TEST_F(PoolObjectTest, AContainerInitialisesItsPoolsInOrderUpToAHole) {
    auto& container = engine::Assets().Load<PoolObjectsContainer>("containers/WithHole.asset.json");
    // Init goes through the list in order and throws at the first null entry. The pool at index 0
    // stays built; nothing is undone.
    EXPECT_THAT([&] { container.Init(); },
                ::testing::ThrowsMessage<engine::InvalidOperationException>(::testing::StrEq(
                    "PoolObject at index 1 of container 'WithHole' is null! Check your pool containers.")));
    EXPECT_NE(Load("pools/Enemy.asset.json").Pool(), nullptr);
    EXPECT_EQ(Load("pools/Boss.asset.json").Pool(), nullptr);
}

TEST_F(PoolObjectTest, StartUpBuildsThePoolsOfTheListedContainers) {
    // InitializePools uses the settings asset that is loaded at the time, so preloading has to
    // come first.
    engine::Assets().LoadPreloaded();
    ASSERT_NE(PoolingProjectSettings::Get(), nullptr);
    PoolingProjectSettings::InitializePools();
    EXPECT_NE(Load("pools/Enemy.asset.json").Pool(), nullptr);
    EXPECT_NE(Load("pools/Boss.asset.json").Pool(), nullptr);
    EXPECT_NE(Load("pools/Any.asset.json").Pool(), nullptr);
    // The parents stand in the order in which the pools were built, so this list also checks the
    // order of the containers and of the pools in them. The two "Enemy_pool" entries come from the
    // Enemy and Any assets, which share a template.
    EXPECT_EQ(PoolParents(), (std::vector<std::string>{"Enemy_pool", "Boss_pool", "Enemy_pool"}));
}

TEST_F(PoolObjectTest, AHoleInTheSettingsStopsStartUpThere) {
    // Loading a settings asset directly is enough for InitializePools to find it. The hole is at
    // index 1, so the container at index 0 is initialised and the one after it is not reached.
    engine::Assets().Load<PoolingProjectSettings>("cases/HoleInSettings.asset.json");
    EXPECT_THAT([] { PoolingProjectSettings::InitializePools(); },
                ::testing::ThrowsMessage<engine::InvalidOperationException>(::testing::StrEq(
                    "PoolObjectsContainer at index 1 is null! Check your project settings.")));
    EXPECT_NE(Load("pools/Boss.asset.json").Pool(), nullptr) << "the container before the hole";
    EXPECT_EQ(Load("pools/Any.asset.json").Pool(), nullptr) << "the container after it";
}

TEST_F(PoolObjectTest, WithoutSettingsStartUpWarnsAndBuildsNothing) {
    engine::LogCapture log;
    // Lacking settings are not an error: the call returns normally and leaves a warning.
    PoolingProjectSettings::InitializePools();
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, PoolingProjectSettings::NoSettingsMessage));
}

TEST_F(PoolObjectTest, TheStepRunsBeforeTheFirstScene) {
    // Checks only that the step is registered for this moment, found by its name; the step itself
    // is not run here.
    const auto steps = engine::StartupRegistry::Global().Steps(engine::StartupMoment::BeforeFirstScene);
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [](const engine::StartupStepInfo& step) {
        return step.name == "quorvel.Pooling.PoolingProjectSettings.InitializePools";
    }));
    const auto* attribute = quorvel::Core::Runtime::ProjectSettingsAttribute::Of(
        engine::TypeRegistry::Of<PoolingProjectSettings>());
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->Name(), "Pooling");
}

} // namespace
