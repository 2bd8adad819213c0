// ParticleSystem: a particle effect simulated on the CPU once per frame (after the after-frame hooks,
// before rendering) for every enabled system: emission over time and in bursts from a cone or a sphere,
// start lifetime, speed, size and colour (constants or random ranges), colour over lifetime, gravity, and
// what happens when the effect ends.
//
// Playback: Play starts a cycle of Duration seconds (after StartDelay) and emits during it; a looping
// system starts the next cycle at once, a one-shot system stops emitting at the end of its cycle and stops
// playing when its last particle has died. Stop ends emission at once (the living particles play out,
// unless asked to clear them). A system stopped either way with all its particles dead runs its stop
// action once per Play: nothing, deactivate its object, destroy its object, or call
// OnParticleSystemStopped on the components of its object.
//
// Randomness: each Play seeds the system's own generator — from the engine-wide Random (so
// Random::InitState makes runs repeatable) or, with UseAutoRandomSeed off, from RandomSeed.
//
// Space: with simulation space Local particles live in the object's space and move with it; with World
// they are left behind where they were born. Shapes emit along the object's +z (cone) or outwards
// (sphere).
#pragma once

#include "engine/assets/Gradient.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Random.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class ParticleSystemStopAction { None = 0, Disable = 1, Destroy = 2, Callback = 3 };
enum class ParticleSystemShapeType { Sphere = 0, Cone = 1 };
enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };

// A constant (min == max) or a value drawn uniformly from [min, max] for each particle. In files a number,
// [min, max] or {"min": …, "max": …}.
struct MinMaxValue {
    float min = 0.0f;
    float max = 0.0f;

    constexpr MinMaxValue() = default;
    constexpr MinMaxValue(float constant) : min(constant), max(constant) {}
    constexpr MinMaxValue(float min_, float max_) : min(min_), max(max_) {}

    bool IsConstant() const { return min == max; }
    float Draw(RandomGenerator& random) const { return IsConstant() ? min : random.Range(min, max); }

    friend bool operator==(const MinMaxValue&, const MinMaxValue&) = default;
};

template <> struct FieldAdapter<MinMaxValue> {
    static std::string Describe() { return "a number or a range [min, max]"; }
    static void Read(MinMaxValue& value, const Json& json, ReadContext& ctx);
    static Json Write(const MinMaxValue& value, WriteContext& ctx);
};

// `count` particles at `time` seconds into the cycle, repeated `cycleCount` times (0: for the whole
// cycle) every `repeatInterval` seconds, each time with the given probability.
struct ParticleSystemBurst {
    QV_REFLECT();

    float time = 0.0f;
    int count = 30;
    int cycleCount = 1;
    float repeatInterval = 0.01f;
    float probability = 1.0f;
};

struct Particle {
    // In the system's simulation space.
    Vector3 position;
    Vector3 velocity;
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
    float startSize = 1.0f;
    Color startColor = Color::White();

    float Age() const { return startLifetime - remainingLifetime; }
    // 0 at birth, 1 at death.
    float NormalizedAge() const { return startLifetime > 0.0f ? Age() / startLifetime : 1.0f; }
};

class ParticleSystem : public Component {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    // Main settings.
    float Duration() const { return duration_; }
    void SetDuration(float seconds);
    bool Loop() const { return looping_; }
    void SetLoop(bool loop) { looping_ = loop; }
    float StartDelay() const { return startDelay_; }
    void SetStartDelay(float seconds);
    MinMaxValue StartLifetime() const { return startLifetime_; }
    void SetStartLifetime(MinMaxValue seconds) { startLifetime_ = seconds; }
    MinMaxValue StartSpeed() const { return startSpeed_; }
    void SetStartSpeed(MinMaxValue speed) { startSpeed_ = speed; }
    MinMaxValue StartSize() const { return startSize_; }
    void SetStartSize(MinMaxValue size) { startSize_ = size; }
    Color StartColor() const { return startColor_; }
    void SetStartColor(Color color) { startColor_ = color; }
    // Multiple of the physics gravity (0, -9.81, 0 by default) that pulls on particles.
    float GravityModifier() const { return gravityModifier_; }
    void SetGravityModifier(float modifier) { gravityModifier_ = modifier; }
    ParticleSystemSimulationSpace SimulationSpace() const { return simulationSpace_; }
    void SetSimulationSpace(ParticleSystemSimulationSpace space) { simulationSpace_ = space; }
    // Multiplies the frame time the system advances by.
    float SimulationSpeed() const { return simulationSpeed_; }
    void SetSimulationSpeed(float speed);
    // Advance by unscaled frame time (effects that run while the game is paused).
    bool UseUnscaledTime() const { return useUnscaledTime_; }
    void SetUseUnscaledTime(bool unscaled) { useUnscaledTime_ = unscaled; }
    // Play each time the component is enabled (when its object becomes active).
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    int MaxParticles() const { return maxParticles_; }
    void SetMaxParticles(int count);
    ParticleSystemStopAction StopAction() const { return stopAction_; }
    void SetStopAction(ParticleSystemStopAction action) { stopAction_ = action; }
    bool UseAutoRandomSeed() const { return useAutoRandomSeed_; }
    void SetUseAutoRandomSeed(bool automatic) { useAutoRandomSeed_ = automatic; }
    std::uint32_t RandomSeed() const { return randomSeed_; }
    void SetRandomSeed(std::uint32_t seed) { randomSeed_ = seed; }

    // Emission.
    bool EmissionEnabled() const { return emissionEnabled_; }
    void SetEmissionEnabled(bool enabled) { emissionEnabled_ = enabled; }
    // Particles per second.
    float RateOverTime() const { return rateOverTime_; }
    void SetRateOverTime(float rate);
    const std::vector<ParticleSystemBurst>& Bursts() const { return bursts_; }
    void SetBursts(std::vector<ParticleSystemBurst> bursts) { bursts_ = std::move(bursts); }

    // Shape: off emits from the object's position along +z.
    bool ShapeEnabled() const { return shapeEnabled_; }
    void SetShapeEnabled(bool enabled) { shapeEnabled_ = enabled; }
    ParticleSystemShapeType ShapeType() const { return shapeType_; }
    void SetShapeType(ParticleSystemShapeType type) { shapeType_ = type; }
    // Cone: the angle between +z and the edge directions, 0 … 90 degrees.
    float ShapeAngle() const { return shapeAngle_; }
    void SetShapeAngle(float degrees);
    // Cone: radius of the base disc; sphere: radius.
    float ShapeRadius() const { return shapeRadius_; }
    void SetShapeRadius(float radius);

    // Colour over lifetime: the start colour times the gradient at the particle's normalised age.
    bool ColorOverLifetimeEnabled() const { return colorOverLifetimeEnabled_; }
    void SetColorOverLifetimeEnabled(bool enabled) { colorOverLifetimeEnabled_ = enabled; }
    const Gradient& ColorOverLifetime() const { return colorOverLifetime_; }
    void SetColorOverLifetime(Gradient gradient) { colorOverLifetime_ = std::move(gradient); }

    // Playback. With withChildren the particle systems of the active child objects follow.
    void Play() { Play(true); }
    void Play(bool withChildren);
    void Stop() { Stop(true); }
    void Stop(bool withChildren,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    // Removes every particle (playback goes on).
    void Clear() { Clear(true); }
    void Clear(bool withChildren);
    // Emits particles now, playing or not (up to MaxParticles).
    void Emit(int count);
    // Moves the simulation on by `seconds` (before SimulationSpeed); the engine calls it every frame with
    // the frame time.
    void Advance(float seconds);

    // Between Play and the end of playback (Stop, or a one-shot's last particle gone); true while paused.
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    bool IsPaused() const { return paused_; }
    // Not playing and no particle left.
    bool IsStopped() const { return !playing_ && particles_.empty(); }
    // Emitting or holding particles (with withChildren: this system or one of its children).
    bool IsAlive(bool withChildren = true) const;

    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    std::span<const Particle> Particles() const { return particles_; }
    // Seconds into the current cycle.
    float Time() const { return static_cast<float>(time_); }

    // How a particle is drawn now.
    Color ParticleColor(const Particle& particle) const;
    float ParticleSize(const Particle& particle) const { return particle.startSize; }
    // Simulation space to world (identity for World).
    Matrix4x4 SimulationToWorld() const;

    // Every enabled particle system, in the order they were enabled.
    static std::vector<ParticleSystem*> AllSystems();

    void OnEnable() override;
    void OnDisable() override;

private:
    QV_REFLECT();

    // Calls visit on this system, then (withChildren) on the other systems of the active objects of its
    // tree, depth-first. No buffer: the steps it is used for change no hierarchy and call no game code.
    template <typename F> void VisitFamily(bool withChildren, F&& visit);
    void PlaySelf();
    void StopSelf(ParticleSystemStopBehavior behavior);
    void EmitDuring(double from, double to, float stepLeftAtEnd);
    void EmitOne(float age);
    void RunStopAction();
    Vector3 Gravity() const;

    // Settings.
    float duration_ = 5.0f;
    bool looping_ = true;
    float startDelay_ = 0.0f;
    MinMaxValue startLifetime_{5.0f};
    MinMaxValue startSpeed_{5.0f};
    MinMaxValue startSize_{1.0f};
    Color startColor_ = Color::White();
    float gravityModifier_ = 0.0f;
    ParticleSystemSimulationSpace simulationSpace_ = ParticleSystemSimulationSpace::Local;
    float simulationSpeed_ = 1.0f;
    bool useUnscaledTime_ = false;
    bool playOnAwake_ = true;
    int maxParticles_ = 1000;
    ParticleSystemStopAction stopAction_ = ParticleSystemStopAction::None;
    bool useAutoRandomSeed_ = true;
    std::uint32_t randomSeed_ = 0;
    bool emissionEnabled_ = true;
    float rateOverTime_ = 10.0f;
    std::vector<ParticleSystemBurst> bursts_;
    bool shapeEnabled_ = true;
    ParticleSystemShapeType shapeType_ = ParticleSystemShapeType::Cone;
    float shapeAngle_ = 25.0f;
    float shapeRadius_ = 1.0f;
    bool colorOverLifetimeEnabled_ = false;
    Gradient colorOverLifetime_;

    // State.
    std::vector<Particle> particles_;
    RandomGenerator random_{0u};
    double time_ = 0.0;            // into the cycle
    double delayLeft_ = 0.0;       // of the start delay
    double emissionCarry_ = 0.0;   // fraction of a particle owed by the rate
    std::vector<int> burstCycles_; // cycles of each burst fired in this cycle
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    bool stopActionPending_ = false;
};

} // namespace engine
