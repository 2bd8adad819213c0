// ParticleSystem: playback state, emission (rate and bursts, with each particle aged from its exact birth
// time within the frame), motion, and the per-host pass that advances every enabled system each frame.
#include "engine/fx/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ComponentRegistry.h"
#include "engine/time/Host.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

// Simulates particle effects on the CPU. Enabled systems sit in a per-host registry, and a
// LateUpdate callback walks it and advances each one by scaled or unscaled frame time. One advance
// ages and moves the living particles, then emits new ones for the part of the cycle the step
// covers, and last decides whether playback has ended and the stop action is due. Play, Stop and
// Pause mostly set flags that the next advance acts on. Random draws come from the system's own
// generator, seeded when playback starts, so their order is part of an effect's repeatable result.
QV_ENUM(engine::ParticleSystemStopAction, "engine.ParticleSystemStopAction")
    .Module("engine")
    .Value("None", Self::None)
    .Value("Disable", Self::Disable)
    .Value("Destroy", Self::Destroy)
    .Value("Callback", Self::Callback);

QV_ENUM(engine::ParticleSystemShapeType, "engine.ParticleSystemShapeType")
    .Module("engine")
    .Value("Sphere", Self::Sphere)
    .Value("Cone", Self::Cone);

QV_ENUM(engine::ParticleSystemSimulationSpace, "engine.ParticleSystemSimulationSpace")
    .Module("engine")
    .Value("Local", Self::Local)
    .Value("World", Self::World);

QV_TYPE(engine::ParticleSystemBurst, "engine.ParticleSystemBurst")
    .Module("engine")
    .Field("time", &Self::time)
    .Field("count", &Self::count)
    .Field("cycleCount", &Self::cycleCount)
    .Field("repeatInterval", &Self::repeatInterval)
    .Field("probability", &Self::probability);

// Loaded fields go straight into the members without the setters' clamping, so code that relies on
// a range has to check it again. The casts pick the overloads without arguments, which include the
// children.
QV_TYPE(engine::ParticleSystem, "engine.ParticleSystem")
    .Base<engine::Component>()
    .Module("engine")
    .Field("duration", &Self::duration_)
    .Field("looping", &Self::looping_)
    .Field("startDelay", &Self::startDelay_)
    .Field("startLifetime", &Self::startLifetime_)
    .Field("startSpeed", &Self::startSpeed_)
    .Field("startSize", &Self::startSize_)
    .Field("startColor", &Self::startColor_)
    .Field("gravityModifier", &Self::gravityModifier_)
    .Field("simulationSpace", &Self::simulationSpace_)
    .Field("simulationSpeed", &Self::simulationSpeed_)
    .Field("useUnscaledTime", &Self::useUnscaledTime_)
    .Field("playOnAwake", &Self::playOnAwake_)
    .Field("maxParticles", &Self::maxParticles_)
    .Field("stopAction", &Self::stopAction_)
    .Field("useAutoRandomSeed", &Self::useAutoRandomSeed_)
    .Field("randomSeed", &Self::randomSeed_)
    .Field("emissionEnabled", &Self::emissionEnabled_)
    .Field("rateOverTime", &Self::rateOverTime_)
    .Field("bursts", &Self::bursts_)
    .Field("shapeEnabled", &Self::shapeEnabled_)
    .Field("shapeType", &Self::shapeType_)
    .Field("shapeAngle", &Self::shapeAngle_)
    .Field("shapeRadius", &Self::shapeRadius_)
    .Field("colorOverLifetimeEnabled", &Self::colorOverLifetimeEnabled_)
    .Field("colorOverLifetime", &Self::colorOverLifetime_)
    .Method("Play", static_cast<void (engine::ParticleSystem::*)()>(&Self::Play))
    .Method("Stop", static_cast<void (engine::ParticleSystem::*)()>(&Self::Stop))
    .Method("Clear", static_cast<void (engine::ParticleSystem::*)()>(&Self::Clear));

namespace engine {

namespace {

// Shortest cycle in seconds. It bounds the work of a looping system: a step of 1 second crosses at
// most about 20 cycles.
constexpr float kMinimumDuration = 0.05f;
// Rounding slack when counting particles owed by the rate (a second of 60 frames at 10 per second is 10).
constexpr double kCountSlack = 1e-6;
// Used when there is no running host or the host has no physics world.
const Vector3 kDefaultGravity{0.0f, -9.81f, 0.0f};

struct ParticleSystems {
    ComponentRegistry<ParticleSystem> systems;
    std::vector<Ref<ParticleSystem>> walk;

    void AdvanceAll() {
        // Walks a snapshot of references, since a stop action run during the walk can disable or
        // destroy systems. Each one is therefore looked up and checked again just before its turn.
        systems.SnapshotRefs(walk);
        const float scaled = Time::DeltaTime();
        const float unscaled = Time::UnscaledDeltaTime();
        for (const Ref<ParticleSystem>& ref : walk) {
            ParticleSystem* system = ref.Get();
            if (system != nullptr && system->IsActiveAndEnabled()) {
                InvokeHook(system, [&] { system->Advance(system->UseUnscaledTime() ? unscaled : scaled); });
            }
        }
    }
};

// The lookup comes first so that the frame callback is added only once per host. The callback
// holds a plain pointer to the service, which has to stay at its address for as long as the
// callback can run.
ParticleSystems& SystemsOf(Host& host) {
    if (ParticleSystems* existing = host.FindService<ParticleSystems>()) {
        return *existing;
    }
    ParticleSystems& made = host.Service<ParticleSystems>();
    ParticleSystems* systems = &made;
    host.Systems().Add(FramePhase::LateUpdate, [systems] { systems->AdvanceAll(); });
    return made;
}

} // namespace

void FieldAdapter<MinMaxValue>::Read(MinMaxValue& value, const Json& json, ReadContext& ctx) {
    if (json.is_number() || json.is_string()) {
        value = MinMaxValue(static_cast<float>(detail::ReadReal(json, ctx)));
    } else if (json.is_array()) {
        detail::ReadListSize(json, ctx, 2);
        ContentContext::FieldScope first(ctx, std::size_t{0});
        value.min = static_cast<float>(detail::ReadReal(json[0], ctx));
        value.max = static_cast<float>(detail::ReadReal(json[1], ctx));
    } else if (json.is_object()) {
        // A key that is absent keeps its present value: {"max": 8} read over a constant 5 gives
        // the range 5 to 8.
        for (const auto& [key, item] : json.items()) {
            ContentContext::FieldScope scope(ctx, key);
            if (key == "min") {
                value.min = static_cast<float>(detail::ReadReal(item, ctx));
            } else if (key == "max") {
                value.max = static_cast<float>(detail::ReadReal(item, ctx));
            } else {
                ctx.Fail("unknown key (a range has 'min' and 'max')");
            }
        }
    } else {
        ctx.Fail("expected " + Describe() + ", got " + JsonKindName(json));
    }
}

Json FieldAdapter<MinMaxValue>::Write(const MinMaxValue& value, WriteContext&) {
    // Equal bounds collapse to one number, which Read turns back into the same pair.
    if (value.IsConstant()) {
        return detail::WriteReal(value.min);
    }
    return Json::array({detail::WriteReal(value.min), detail::WriteReal(value.max)});
}

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::SetDuration(float seconds) {
    duration_ = std::max(seconds, kMinimumDuration);
}

void ParticleSystem::SetStartDelay(float seconds) {
    startDelay_ = std::max(seconds, 0.0f);
}

void ParticleSystem::SetSimulationSpeed(float speed) {
    simulationSpeed_ = std::max(speed, 0.0f);
}

void ParticleSystem::SetMaxParticles(int count) {
    maxParticles_ = std::max(count, 0);
}

void ParticleSystem::SetRateOverTime(float rate) {
    rateOverTime_ = std::max(rate, 0.0f);
}

void ParticleSystem::SetShapeAngle(float degrees) {
    shapeAngle_ = Mathf::Clamp(degrees, 0.0f, 90.0f);
}

void ParticleSystem::SetShapeRadius(float radius) {
    shapeRadius_ = std::max(radius, 0.0f);
}

namespace {

// The particle systems of `object` and its descendants, depth-first; inactive objects and their children
// are skipped. Stops (returning false) when visit returns false.
template <typename F> bool VisitSystemsInTree(const GameObject& object, F& visit) {
    if (!object.ActiveInHierarchy()) {
        // True means "carry on", so an inactive child does not end the walk over its siblings.
        // False is kept for a visit that wants to stop.
        return true;
    }
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        if (auto* system = dynamic_cast<ParticleSystem*>(object.GetComponentAt(i))) {
            if (!visit(*system)) {
                return false;
            }
        }
    }
    for (const Transform* child : object.GetTransform()->Children()) {
        if (!VisitSystemsInTree(*child->GetGameObject(), visit)) {
            return false;
        }
    }
    return true;
}

} // namespace

// This system is visited first even if its object is inactive. The tree walk starts at the same
// object, so it meets this system again and has to skip it, but it does reach other systems on
// that object.
template <typename F> void ParticleSystem::VisitFamily(bool withChildren, F&& visit) {
    visit(*this);
    if (withChildren) {
        auto others = [this, &visit](ParticleSystem& system) {
            if (&system != this) {
                visit(system);
            }
            return true;
        };
        VisitSystemsInTree(*GetGameObject(), others);
    }
}

void ParticleSystem::Play(bool withChildren) {
    VisitFamily(withChildren, [](ParticleSystem& system) { system.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    VisitFamily(withChildren, [behavior](ParticleSystem& system) { system.StopSelf(behavior); });
}

void ParticleSystem::Pause(bool withChildren) {
    VisitFamily(withChildren, [](ParticleSystem& system) {
        // An idle system is left unpaused; otherwise particles given to it later by Emit would
        // hang still, as Advance returns at once while paused.
        if (system.playing_ || !system.particles_.empty()) {
            system.paused_ = true;
        }
    });
}

void ParticleSystem::Clear(bool withChildren) {
    // Playback flags stay as they are. A one-shot that has finished emitting therefore ends on its
    // next advance, and its stop action can run then.
    VisitFamily(withChildren, [](ParticleSystem& system) { system.particles_.clear(); });
}

void ParticleSystem::PlaySelf() {
    // Resumes a paused cycle where it was. If only particles from Emit were paused, there is no
    // cycle to resume and a new one starts below.
    if (paused_) {
        paused_ = false;
        if (playing_) {
            return;
        }
    }
    // Also true while a one-shot's last particles are dying, so Play does not restart it until
    // they are gone.
    if (playing_) {
        return;
    }
    random_.Seed(useAutoRandomSeed_ ? Random::Generator().NextUInt() : randomSeed_);
    time_ = 0.0;
    delayLeft_ = startDelay_;
    emissionCarry_ = 0.0;
    // One counter per burst, all at zero, to match the time reset above.
    burstCycles_.assign(bursts_.size(), 0);
    playing_ = true;
    emitting_ = true;
    // Armed nowhere else, so a system fed by Emit alone does not run its stop action.
    stopActionPending_ = true;
}

// The pending stop action is left armed, so the next advance that finds no particles runs it.
// Lifting the pause lets the remaining particles play out.
void ParticleSystem::StopSelf(ParticleSystemStopBehavior behavior) {
    playing_ = false;
    emitting_ = false;
    paused_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
        particles_.clear();
    }
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) {
        EmitOne(0.0f);
    }
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (emitting_ || !particles_.empty()) {
        return true;
    }
    bool alive = false;
    if (withChildren) {
        auto find = [this, &alive](const ParticleSystem& child) {
            // Overwritten at each visit, but the walk ends on the first true, so the final value
            // tells whether any other system is alive.
            alive = &child != this && (child.emitting_ || !child.particles_.empty());
            return !alive;
        };
        VisitSystemsInTree(*GetGameObject(), find);
    }
    return alive;
}

Vector3 ParticleSystem::Gravity() const {
    Vector3 gravity = kDefaultGravity;
    if (Host* host = Host::TryCurrent()) {
        if (PhysicsWorld* physics = host->FindService<PhysicsWorld>()) {
            gravity = physics->Gravity();
        }
    }
    gravity *= gravityModifier_;
    if (simulationSpace_ == ParticleSystemSimulationSpace::Local) {
        // Local particles are stored in the object's space, so the world pull is turned into that
        // space to keep pointing down in the world when the object is rotated.
        gravity = GetTransform()->InverseTransformDirection(gravity);
    }
    return gravity;
}

// Living particles are moved before new ones are emitted. New particles arrive already aged to the
// end of the step, so moving them afterwards would count that time twice.
void ParticleSystem::Advance(float seconds) {
    if (paused_) {
        return;
    }
    const float dt = std::max(seconds, 0.0f) * simulationSpeed_;
    const Vector3 gravity = gravityModifier_ != 0.0f ? Gravity() : Vector3::Zero();

    std::erase_if(particles_, [dt](Particle& p) {
        p.remainingLifetime -= dt;
        return p.remainingLifetime <= 0.0f;
    });
    // Exact for a constant pull, so the path does not depend on the frame rate.
    const Vector3 drop = gravity * (0.5f * dt * dt);
    for (Particle& p : particles_) {
        // Position has to use the velocity from the start of the step. From rest with a pull of
        // -9.81 and a step of 0.1, the particle drops 0.049 and its speed becomes -0.981; updating
        // velocity first would count the pull twice more.
        p.position += p.velocity * dt + drop;
        p.velocity += gravity * dt;
    }

    if (emitting_) {
        double left = dt;
        // A start delay uses up only its share of the step: with 0.04 left of it, a step of 0.1
        // still emits for 0.06 seconds.
        if (delayLeft_ > 0.0) {
            const double used = std::min(left, delayLeft_);
            delayLeft_ -= used;
            left -= used;
        }
        // A loaded duration skips SetDuration's floor; zero, negative or NaN would never advance a loop.
        const double length = duration_ >= kMinimumDuration ? static_cast<double>(duration_)
                                                            : static_cast<double>(kMinimumDuration);
        // Splits the step where cycles end. With a length of 5, a time of 4.9 and a step of 0.3,
        // the first segment covers 0.1 with 0.2 still to come, and a looping system then emits for
        // 0.2 in its next cycle. The time still to come is added to each particle's age.
        while (left > 0.0 && emitting_) {
            const double segment = std::min(left, length - time_);
            EmitDuring(time_, time_ + segment, static_cast<float>(left - segment));
            time_ += segment;
            left -= segment;
            // The tolerance absorbs rounding in the summed time, which could otherwise leave a
            // sliver of a segment at the end.
            if (time_ >= length - 1e-9) {
                if (looping_) {
                    time_ = 0.0;
                    // Bursts fire afresh in each cycle. The fraction owed by the rate is kept, so
                    // a steady stream has no gap at the seam.
                    burstCycles_.assign(bursts_.size(), 0);
                } else {
                    time_ = length;
                    emitting_ = false;
                }
            }
        }
    }

    if (playing_ && !emitting_ && particles_.empty()) {
        playing_ = false;
    }
    // Kept apart from the check above because a system ended by Stop arrives here with playing
    // already false.
    if (!playing_ && stopActionPending_ && particles_.empty()) {
        // Cleared before the action runs: a callback that calls Play arms it again, and clearing
        // it afterwards would lose that.
        stopActionPending_ = false;
        RunStopAction();
    }
}

void ParticleSystem::EmitDuring(double from, double to, float stepLeftAtEnd) {
    if (!emissionEnabled_) {
        return;
    }
    if (rateOverTime_ > 0.0f && to > from) {
        const double rate = rateOverTime_;
        const double before = emissionCarry_;
        // At 10 per second, a segment from 0 to 0.25 owes 2.5: two are born at 0.1 and 0.2 and 0.5
        // is carried. The next, to 0.5, owes 3.0 and births fall at 0.3, 0.4 and 0.5.
        emissionCarry_ += rate * (to - from);
        const int count = static_cast<int>(std::floor(emissionCarry_ + kCountSlack));
        for (int k = 1; k <= count; ++k) {
            // The moment the owed amount crossed k.
            const double birth = std::clamp(from + (k - before) / rate, from, to);
            EmitOne(static_cast<float>(to - birth) + stepLeftAtEnd);
        }
        emissionCarry_ -= count;
    }
    // The burst list can be replaced during playback; added entries start with no cycles fired.
    burstCycles_.resize(bursts_.size(), 0);
    for (std::size_t i = 0; i < bursts_.size(); ++i) {
        const ParticleSystemBurst& burst = bursts_[i];
        // The floor keeps times moving forward, without which an unlimited burst with interval 0
        // would never leave the loop.
        const double interval = std::max(burst.repeatInterval, 1e-4f);
        while (burst.cycleCount <= 0 || burstCycles_[i] < burst.cycleCount) {
            const double at = burst.time + burstCycles_[i] * interval;
            // The segment's end is excluded, so a burst exactly on it belongs to the next segment
            // and is not fired twice. With time 0.5, interval 0.2, no cycle limit and a duration
            // of 1, bursts fall at 0.5, 0.7 and 0.9.
            if (at >= to || at >= duration_) {
                break;
            }
            // Counted before the chance is drawn, so a failed draw uses up its cycle instead of
            // being tried again at the same time.
            ++burstCycles_[i];
            if (burst.probability < 1.0f && random_.Value() > burst.probability) {
                continue;
            }
            // A burst due before this segment counts as born at the segment's start.
            const float age = static_cast<float>(to - std::max(at, from)) + stepLeftAtEnd;
            for (int c = 0; c < burst.count; ++c) {
                EmitOne(age);
            }
        }
    }
}

void ParticleSystem::EmitOne(float age) {
    // At the limit the particle is dropped without any random draw, so the limit also affects
    // which values later particles get.
    if (static_cast<int>(particles_.size()) >= maxParticles_) {
        return;
    }
    Vector3 position = Vector3::Zero();
    Vector3 direction = Vector3::Forward();
    if (shapeEnabled_) {
        if (shapeType_ == ParticleSystemShapeType::Sphere) {
            const Vector3 inside = random_.InsideUnitSphere();
            position = inside * shapeRadius_;
            direction = inside.Normalized();
            // A point at the very centre gives no outward direction, so a random one is used.
            if (direction == Vector3::Zero()) {
                direction = random_.OnUnitSphere();
            }
        } else {
            // Directions tilt away from +z in proportion to the distance from the disc's centre, up to the
            // cone's angle at its rim.
            const Vector2 disc = random_.InsideUnitCircle();
            const float angle = shapeAngle_ * Mathf::Deg2Rad;
            position = Vector3(disc.x * shapeRadius_, disc.y * shapeRadius_, 0.0f);
            // With an angle of 30 degrees, a point on the rim gives (0.5, 0, 0.866), tilted by the
            // full 30; halfway out, 0.25 against 0.866 tilts by about 16.
            direction = Vector3(disc.x * Mathf::Sin(angle), disc.y * Mathf::Sin(angle), Mathf::Cos(angle))
                            .Normalized();
            if (direction == Vector3::Zero()) {
                direction = Vector3::Forward();
            }
        }
    }
    const float speed = startSpeed_.Draw(random_);
    const float lifetime = startLifetime_.Draw(random_);
    const float size = startSize_.Draw(random_);
    // A particle whose whole life fits in the rest of the step is dropped, but only after its
    // draws, so the random sequence moves on all the same.
    if (lifetime - age <= 0.0f) {
        return;
    }
    // World particles take the object's placement once, here, and no longer follow it. Local ones
    // are placed when SimulationToWorld is applied.
    if (simulationSpace_ == ParticleSystemSimulationSpace::World) {
        const Transform* transform = GetTransform();
        position = transform->TransformPoint(position);
        direction = transform->TransformDirection(direction);
    }
    const Vector3 gravity = gravityModifier_ != 0.0f ? Gravity() : Vector3::Zero();
    const Vector3 velocity = direction * speed;
    Particle particle;
    particle.startLifetime = lifetime;
    particle.remainingLifetime = lifetime - age;
    particle.startSize = size;
    particle.startColor = startColor_;
    // The same constant-pull formula as in Advance, applied over the particle's age: at speed 5
    // and age 0.1 it starts 0.5 along its direction, so births within one frame are spread out
    // instead of bunched.
    particle.position = position + velocity * age + gravity * (0.5f * age * age);
    particle.velocity = velocity + gravity * age;
    particles_.push_back(particle);
}

void ParticleSystem::RunStopAction() {
    GameObject* object = GetGameObject();
    switch (stopAction_) {
    case ParticleSystemStopAction::None:
        break;
    case ParticleSystemStopAction::Disable:
        object->SetActive(false);
        break;
    case ParticleSystemStopAction::Destroy:
        engine::Destroy(object);
        break;
    case ParticleSystemStopAction::Callback: {
        // References are gathered before any call because a callback may add, remove or destroy
        // components while the list is being walked.
        std::vector<Ref<Component>> components;
        for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
            components.emplace_back(object->GetComponentAt(i));
        }
        for (const Ref<Component>& ref : components) {
            Component* component = ref.Get();
            if (component != nullptr && component->Woken()) {
                InvokeHook(component, [component] { component->OnParticleSystemStopped(); });
            }
        }
        break;
    }
    }
}

Color ParticleSystem::ParticleColor(const Particle& particle) const {
    if (!colorOverLifetimeEnabled_) {
        return particle.startColor;
    }
    return particle.startColor * colorOverLifetime_.Evaluate(particle.NormalizedAge());
}

Matrix4x4 ParticleSystem::SimulationToWorld() const {
    if (simulationSpace_ == ParticleSystemSimulationSpace::World) {
        return Matrix4x4::Identity();
    }
    return GetTransform()->LocalToWorldMatrix();
}

std::vector<ParticleSystem*> ParticleSystem::AllSystems() {
    Host* host = Host::TryCurrent();
    // Without a running host the list is empty; with one, the registry is made if it does not
    // exist yet.
    return host == nullptr ? std::vector<ParticleSystem*>{} : SystemsOf(*host).systems.Snapshot();
}

void ParticleSystem::OnEnable() {
    SystemsOf(Host::Current()).systems.Add(*this);
    if (playOnAwake_) {
        // Starts this system alone; child systems follow their own setting when they are enabled.
        PlaySelf();
    }
}

void ParticleSystem::OnDisable() {
    SystemsOf(Host::Current()).systems.Remove(*this);
    playing_ = false;
    emitting_ = false;
    paused_ = false;
    // Disarmed, so disabling the component does not itself count as the effect's end. With the
    // other flags cleared too, enabling it again can start a fresh cycle.
    stopActionPending_ = false;
    particles_.clear();
}

} // namespace engine
