// MonoSingleton<T>: the first component to wake is the instance, a second one stays alive and
// unregistered, asking before any has woken finds one in the loaded scenes, a destroyed instance is
// replaced by a search, and a new engine does not see the last one's instance.
#include "framework/core/MonoSingleton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace core_test {

// Exercises how Instance() picks its answer, using a component that counts its wakes and records
// which instance it was given while waking. Spawn adds the component to an active object, so it
// wakes inside that call unless a CreationBatch holds it back. The fixture tests run inside an
// engine host, while the last test needs nothing but the type registry.
class Controller final : public quorvel::Core::Runtime::MonoSingleton<Controller> {
public:
    int wakes = 0;
    // What Instance() answered while this one woke.
    Controller* instanceAtWake = nullptr;

protected:
    void OnWake() override {
        // The base class has its turn first, so instanceAtWake holds the answer as it stands after
        // the base wake: for a second component that is already the first one.
        MonoSingleton::OnWake();
        ++wakes;
        instanceAtWake = Instance();
    }
};

} // namespace core_test

QV_MONO_SINGLETON(core_test::Controller, "CoreTests.Controller");

namespace {

using core_test::Controller;

class MonoSingletonTest : public engine::test::EngineTest {};

Controller* Spawn(const char* name) {
    return engine::GameObject::Create(name)->AddComponent<Controller>();
}

TEST_F(MonoSingletonTest, FirstToWakeIsTheInstanceAndTheSecondStaysUnregistered) {
    Controller* first = Spawn("first");
    Controller* second = Spawn("second");
    EXPECT_EQ(Controller::Instance(), first);
    EXPECT_EQ(second->instanceAtWake, first);
    RunFrame();
    EXPECT_TRUE(second->Alive()) << "the newcomer is not destroyed";
    EXPECT_TRUE(second->IsActiveAndEnabled());
    EXPECT_EQ(Controller::Instance(), first);
}

TEST_F(MonoSingletonTest, InstanceAskedBeforeWakeFindsAndCachesTheComponent) {
    Controller* made = nullptr;
    {
        // While the batch is open the new component stays unwoken, which gives the test a moment
        // to ask for the instance early; Commit then wakes it, once.
        engine::CreationBatch batch;
        made = Spawn("controller");
        ASSERT_FALSE(made->Woken());
        EXPECT_EQ(Controller::Instance(), made) << "found in the loaded scene before it woke";
        batch.Commit();
    }
    EXPECT_EQ(made->wakes, 1);
    EXPECT_EQ(made->instanceAtWake, made);
    Spawn("late");
    EXPECT_EQ(Controller::Instance(), made) << "cached";
}

TEST_F(MonoSingletonTest, DestroyedInstanceIsReplacedByTheNextFound) {
    Controller* first = Spawn("first");
    Controller* second = Spawn("second");
    // The immediate form removes the object before the next line asks, with no frame run in
    // between.
    engine::DestroyImmediate(first->GetGameObject());
    EXPECT_EQ(Controller::Instance(), second);
    engine::DestroyImmediate(second->GetGameObject());
    EXPECT_EQ(Controller::Instance(), nullptr) << "none loaded: null";
}

TEST_F(MonoSingletonTest, InactiveComponentsAreNotFoundAndANewEngineStartsEmpty) {
    engine::GameObject* hidden = engine::GameObject::Create("hidden");
    // Deactivated before the component is added; on an active object it would wake, and so
    // register, straight away.
    hidden->SetActive(false);
    hidden->AddComponent<Controller>();
    EXPECT_EQ(Controller::Instance(), nullptr);

    Spawn("live");
    ASSERT_NE(Controller::Instance(), nullptr);
    // The first engine ends while "live" is still its instance, so a pointer left over from it
    // would show up in the check below.
    host.Reset();
    engine::test::TestHost next;
    EXPECT_EQ(Controller::Instance(), nullptr);
}

TEST(MonoSingletonDeclarationTest, DeclaredChainReachesComponent) {
    const engine::TypeInfo* type = engine::TypeRegistry::Find("CoreTests.Controller");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsAssignableTo<engine::Component>());
    EXPECT_TRUE(type->IsAssignableTo<quorvel::Core::Runtime::MonoSingleton<Controller>>());
    EXPECT_FALSE(type->IsAbstract());
}

} // namespace
