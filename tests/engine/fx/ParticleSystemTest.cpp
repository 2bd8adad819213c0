// ParticleSystem: a one-shot effect ends by itself and runs its stop action once per Play; emission counts
// over time from the rate and from bursts; colour over life; stopping, children, gravity, space, seeds and
// clones.
#include "engine/fx/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// Counts the stopped hook on its object.
class StopListener : public Component {
public:
    // Only counts. The listener must sit on the same object as the system to receive the hook.
    void OnParticleSystemStopped() override { ++stopped; }
    int stopped = 0;
};

class ParticleSystemTest : public test::EngineTest {
protected:
    // A system on an inactive object, so settings are in place before play on wake.
    ParticleSystem* MakeSystem(const char* name = "Effect") {
        GameObject* object = GameObject::Create(name);
        object->SetActive(false);
        auto* system = object->AddComponent<ParticleSystem>();
        // Without a shape, particles start at the system's origin and fly along +z, so positions
        // can be worked out by hand.
        system->SetShapeEnabled(false);
        // A life of 100 s outlasts every test, so unless a test shortens it the particle count is
        // also the number emitted so far.
        system->SetStartLifetime(100.0f);
        system->SetRateOverTime(0.0f);
        // The object is still inactive. The caller finishes the settings and then activates it,
        // which starts the effect.
        return system;
    }
};

TEST_F(ParticleSystemTest, OneShotEndsByItselfAndRunsItsStopActionOncePerPlay) {
    // The state expected after the effect has ended: whether the object is still active, whether
    // it is gone, and how often the hook ran. Only Callback runs the hook; Disable and Destroy act
    // on the object without it.
    struct Case {
        ParticleSystemStopAction action;
        bool active;
        bool destroyed;
        int hooks;
    };
    const Case cases[] = {
        {ParticleSystemStopAction::None, true, false, 0},
        {ParticleSystemStopAction::Callback, true, false, 1},
        {ParticleSystemStopAction::Disable, false, false, 0},
        {ParticleSystemStopAction::Destroy, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.action));
        ParticleSystem* system = MakeSystem();
        system->SetLoop(false);
        system->SetDuration(1.0f);
        system->SetStartLifetime(0.5f);
        system->SetBursts({ParticleSystemBurst{}}); // 30 at time 0
        system->SetStopAction(c.action);
        GameObject* object = system->GetGameObject();
        auto* listener = object->AddComponent<StopListener>();
        // This reference turns null when the object is destroyed. The plain pointers to the system
        // and the listener do not, so it decides whether they may still be used.
        Ref<GameObject> ref(object);
        object->SetActive(true);

        RunFrame();
        EXPECT_EQ(system->ParticleCount(), 30);
        EXPECT_TRUE(system->IsPlaying());
        // 0.6 s is past the particle life of 0.5 s but inside the cycle of 1 s. Having no
        // particles does not end the effect while the cycle still runs.
        Advance(0.6); // the particles are gone, the cycle still runs
        EXPECT_EQ(system->ParticleCount(), 0);
        EXPECT_TRUE(system->IsPlaying());
        EXPECT_EQ(listener->stopped, 0);
        Advance(0.5); // past the end of the cycle
        // Has to be an ASSERT: if the object were gone unexpectedly, the lines below would read
        // destroyed components.
        ASSERT_EQ(ref.Get() != nullptr, !c.destroyed);
        if (c.destroyed) {
            continue;
        }
        EXPECT_FALSE(system->IsPlaying());
        EXPECT_FALSE(system->IsAlive());
        EXPECT_EQ(object->ActiveSelf(), c.active);
        EXPECT_EQ(listener->stopped, c.hooks);
        // A further second must not run the action again.
        Advance(1.0);
        EXPECT_EQ(listener->stopped, c.hooks);
        if (c.action == ParticleSystemStopAction::Callback) {
            system->Play(); // a new play, a new stop
            // 1.2 s covers the whole second play, its 1 s cycle and the particles from its start.
            Advance(1.2);
            EXPECT_EQ(listener->stopped, 2);
        }
        DestroyImmediate(object);
    }
}

TEST_F(ParticleSystemTest, StoppingEndsEmissionAndTheActionWaitsForTheLastParticle) {
    ParticleSystem* system = MakeSystem();
    system->SetRateOverTime(10.0f);
    // A life of 0.95 s ends between two emissions, which are 0.1 s apart, so no particle dies at
    // the very moment of a count. At 2.0 s those emitted from 1.1 to 2.0 are alive, which is 10.
    system->SetStartLifetime(0.95f);
    system->SetStopAction(ParticleSystemStopAction::Callback);
    auto* listener = system->GetGameObject()->AddComponent<StopListener>();
    system->GetGameObject()->SetActive(true);
    Advance(2.0);
    EXPECT_EQ(system->ParticleCount(), 10); // about a second's worth lives at a time

    system->Stop();
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_TRUE(system->IsAlive());
    Advance(0.5);
    // At 2.5 s only particles emitted after 1.55 are alive: those from 1.6 to 2.0, five in all.
    // The action has to wait for them.
    EXPECT_EQ(system->ParticleCount(), 5);
    EXPECT_EQ(listener->stopped, 0);
    // 3.1 s is past 2.95, when the last particle dies.
    Advance(0.6);
    EXPECT_EQ(system->ParticleCount(), 0);
    EXPECT_EQ(listener->stopped, 1);

    system->Play();
    Advance(0.5);
    EXPECT_EQ(system->ParticleCount(), 5); // a new cycle from time 0
    system->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    // Clearing takes effect at once, before any frame. The hook count is read after one more
    // frame.
    EXPECT_EQ(system->ParticleCount(), 0);
    RunFrame();
    EXPECT_EQ(listener->stopped, 2);
}

TEST_F(ParticleSystemTest, EmissionCountsOverTime) {
    struct Case {
        const char* name;
        float rate;
        std::vector<ParticleSystemBurst> bursts;
        float duration;
        std::vector<std::pair<double, int>> counts; // (time since play, particles alive)
    };
    // The burst values are time, count, cycles, interval and probability. Three cycles of 2 at
    // 0.25 s intervals give 2 at 0.1 s, 4 at 0.3 s and 6 at 0.6 s. With a rate of 4 and a burst of
    // 10 at 0.25 s, 0.5 s gives 2 + 10 = 12. Systems loop by default, so the first case still
    // emits in its second cycle, at 6 s.
    const Case cases[] = {
        {"rate of 10 per second", 10.0f, {}, 5.0f, {{0.5, 5}, {1.0, 10}, {2.0, 20}, {6.0, 60}}},
        {"one burst at 0.5 s", 0.0f, {{0.5f, 7, 1, 0.01f, 1.0f}}, 5.0f, {{0.45, 0}, {0.55, 7}, {3.0, 7}}},
        {"a burst of three cycles",
         0.0f,
         {{0.0f, 2, 3, 0.25f, 1.0f}},
         5.0f,
         {{0.1, 2}, {0.3, 4}, {0.6, 6}, {2.0, 6}}},
        {"a burst each looped cycle",
         0.0f,
         {{0.0f, 3, 1, 0.01f, 1.0f}},
         1.0f,
         {{0.1, 3}, {1.1, 6}, {2.1, 9}}},
        {"a burst that never happens", 0.0f, {{0.0f, 3, 1, 0.01f, 0.0f}}, 1.0f, {{2.5, 0}}},
        {"rate and bursts together",
         4.0f,
         {{0.25f, 10, 1, 0.01f, 1.0f}},
         5.0f,
         {{0.2, 0}, {0.5, 12}, {1.0, 14}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* system = MakeSystem();
        system->SetRateOverTime(c.rate);
        system->SetBursts(c.bursts);
        system->SetDuration(c.duration);
        system->GetGameObject()->SetActive(true);
        double elapsed = 0.0;
        for (const auto& [time, count] : c.counts) {
            // The table gives times since the start, so only the difference to the previous entry
            // is advanced.
            Advance(time - elapsed);
            elapsed = time;
            EXPECT_EQ(system->ParticleCount(), count) << "at " << time << " s";
        }
        DestroyImmediate(system->GetGameObject());
    }
}

TEST_F(ParticleSystemTest, ColourFollowsTheGradientOverLife) {
    ParticleSystem* system = MakeSystem();
    system->SetStartLifetime(2.0f);
    system->SetStartColor(Color(1, 1, 1, 0.5f));
    system->SetColorOverLifetime(
        Gradient({{Color::Red(), 0.0f}, {Color::Blue(), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}}));
    system->GetGameObject()->SetActive(true);
    // The rate is 0 and there are no bursts, so this is the only particle.
    system->Emit(1);
    const Particle& particle = system->Particles()[0];
    EXPECT_EQ(system->ParticleColor(particle), Color(1, 1, 1, 0.5f)); // the module is off

    system->SetColorOverLifetimeEnabled(true);
    // The colour is worked out when asked for, from the particle and the current settings, so
    // switching the module on changes a living particle without a frame. At age 0 the gradient is
    // opaque red, and its alpha 1 times the start alpha 0.5 gives 0.5.
    EXPECT_EQ(system->ParticleColor(system->Particles()[0]), Color(1, 0, 0, 0.5f));
    Advance(1.0);
    // 1 s of a 2 s life. Halfway, red and blue are 0.5 each, and the alpha is 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(system->Particles()[0].NormalizedAge(), 0.5f, 1e-4f);
    const Color half = system->ParticleColor(system->Particles()[0]);
    EXPECT_NEAR(half.r, 0.5f, 1e-3f);
    EXPECT_NEAR(half.b, 0.5f, 1e-3f);
    EXPECT_NEAR(half.a, 0.25f, 1e-3f); // start alpha times the gradient's
}

TEST_F(ParticleSystemTest, GravityAndSimulationSpace) {
    ParticleSystem* local = MakeSystem("Local");
    ParticleSystem* world = MakeSystem("World");
    world->SetSimulationSpace(ParticleSystemSimulationSpace::World);
    for (ParticleSystem* system : {local, world}) {
        system->SetStartSpeed(2.0f);
        system->SetGravityModifier(1.0f);
        system->GetGameObject()->SetActive(true);
        system->Emit(1);
    }
    Advance(1.0);
    // Straight along +z at 2 per second while falling freely.
    for (ParticleSystem* system : {local, world}) {
        const Vector3 p = system->Particles()[0].position;
        EXPECT_NEAR(p.z, 2.0f, 1e-3f);
        // Free fall for 1 s is 0.5 * 9.81 = 4.905. The tolerance of 0.001 is tight enough to
        // notice a step that moves particles by the end velocity of each frame, which would fall
        // too far.
        EXPECT_NEAR(p.y, -4.905f, 1e-3f);
    }
    // Local particles move with their object; world particles stay where they are.
    local->GetTransform()->SetPosition({5, 0, 0});
    // No time passes after the move, so the stored positions are unchanged and only
    // SimulationToWorld can make the difference: x is 5 for the local system and 0 for the world
    // one.
    world->GetTransform()->SetPosition({5, 0, 0});
    EXPECT_NEAR(local->SimulationToWorld().MultiplyPoint3x4(local->Particles()[0].position).x, 5.0f, 1e-4f);
    EXPECT_NEAR(world->SimulationToWorld().MultiplyPoint3x4(world->Particles()[0].position).x, 0.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, PlayStopAndAliveReachTheChildren) {
    ParticleSystem* parent = MakeSystem("Parent");
    ParticleSystem* child = MakeSystem("Child");
    child->GetTransform()->SetParent(parent->GetTransform());
    // The child is switched on under an inactive parent, so it does not wake yet. That leaves time
    // to turn off play on wake below.
    child->GetGameObject()->SetActive(true);
    for (ParticleSystem* system : {parent, child}) {
        system->SetPlayOnAwake(false);
        system->SetRateOverTime(10.0f);
    }
    parent->GetGameObject()->SetActive(true);
    EXPECT_FALSE(parent->IsPlaying());
    // Without an argument, Play reaches the children too. Stop and Clear are given false further
    // down to leave the child alone.
    parent->Play();
    EXPECT_TRUE(child->IsPlaying());
    Advance(0.5);
    parent->Stop(false);
    parent->Clear(false);
    EXPECT_TRUE(child->IsEmitting());
    EXPECT_TRUE(parent->IsAlive());       // through the child
    EXPECT_FALSE(parent->IsAlive(false)); // itself
    parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(parent->IsAlive());
}

TEST_F(ParticleSystemTest, SeedsMakeRunsRepeatable) {
    // Runs one effect from a fresh system and returns its particle positions. Direction and speed
    // are random, so the positions depend on the seed, which must be set before the object is
    // activated and the burst is drawn.
    auto run = [&](bool automatic, std::uint32_t seed) {
        ParticleSystem* system = MakeSystem();
        system->SetShapeEnabled(true);
        system->SetShapeType(ParticleSystemShapeType::Sphere);
        system->SetStartSpeed(MinMaxValue(1.0f, 5.0f));
        system->SetStartSize(MinMaxValue(0.5f, 2.0f));
        system->SetUseAutoRandomSeed(automatic);
        system->SetRandomSeed(seed);
        system->SetBursts({ParticleSystemBurst{}});
        system->GetGameObject()->SetActive(true);
        Advance(0.5);
        std::vector<Vector3> positions;
        for (const Particle& p : system->Particles()) {
            positions.push_back(p.position);
            EXPECT_GE(p.startSize, 0.5f);
            EXPECT_LE(p.startSize, 2.0f);
        }
        DestroyImmediate(system->GetGameObject());
        return positions;
    };
    // The positions are compared exactly: the same seed must repeat the same values and not merely
    // close ones.
    EXPECT_EQ(run(false, 42), run(false, 42));
    EXPECT_NE(run(false, 42), run(false, 43));
    // With automatic seeds the seed comes from the shared Random, so resetting its state before
    // each run makes both runs alike.
    Random::InitState(7);
    const auto first = run(true, 0);
    Random::InitState(7);
    EXPECT_EQ(run(true, 0), first);
}

TEST_F(ParticleSystemTest, MaxParticlesCapsEmission) {
    ParticleSystem* system = MakeSystem();
    system->SetMaxParticles(10);
    // The burst asks for 100 particles and only 10 fit. None dies during the test, so no room is
    // freed.
    system->SetBursts({ParticleSystemBurst{0.0f, 100, 1, 0.01f, 1.0f}});
    system->GetGameObject()->SetActive(true);
    RunFrame();
    EXPECT_EQ(system->ParticleCount(), 10);
}

TEST_F(ParticleSystemTest, ClonesCarryTheSettingsAndPlayOnWake) {
    ParticleSystem* original = MakeSystem("Merge");
    original->SetLoop(false);
    original->SetDuration(0.5f);
    original->SetStartLifetime(0.3f);
    original->SetBursts({ParticleSystemBurst{0.0f, 4, 1, 0.01f, 1.0f}});
    original->SetStopAction(ParticleSystemStopAction::Destroy);

    // The original is inactive, so the clone starts inactive as well and plays only when it is
    // activated. The original never plays.
    GameObject* clone = Instantiate(original->GetGameObject());
    clone->SetActive(true);
    auto* copy = clone->GetComponent<ParticleSystem>();
    EXPECT_TRUE(copy->IsPlaying());
    EXPECT_FALSE(original->IsPlaying());
    RunFrame();
    EXPECT_EQ(copy->ParticleCount(), 4);
    EXPECT_EQ(copy->StopAction(), ParticleSystemStopAction::Destroy);
    Ref<GameObject> ref(clone);
    // The cycle ends at 0.5 s, and the particles from time 0 are dead by 0.3 s. After this the
    // pointers clone and copy are no longer valid, so only the reference is read.
    Advance(1.0); // the cycle ends, the particles die, the clone removes itself
    EXPECT_FALSE(ref);
}

} // namespace
} // namespace engine
