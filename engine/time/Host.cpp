// The main loop: clocks, the frame order, extension systems and shut-down.
#include "engine/time/Host.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>

namespace engine {
namespace {

// Drives an engine instance frame by frame. The RunFrame, RunFrames and Advance calls all end in
// RunFrame(double), which moves the clocks and then runs component passes, routines and registered
// systems in a fixed order, with the fixed steps nested near the start. HostSystems keeps the
// registered functions sorted per phase and holds back changes made while a phase runs. Hosts
// stack through currentHost and previous_, and only the current one may run frames. Setups are
// shared by the process and applied to each new Host, while Shutdown destroys the objects before
// the destructor frees services and world.
Host* currentHost = nullptr;

struct Setup {
    std::uint64_t id;
    std::function<void(Host&)> function;
};

// A function-local static is built on first use, so static initialisers in other source files can
// register setups whatever the initialisation order.
std::vector<Setup>& Setups() {
    static std::vector<Setup> setups;
    return setups;
}
std::uint64_t nextSetupId = 1;

std::int64_t NowTicks() {
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

// Lets 0.02 s steps fill a frame exactly despite binary fractions.
constexpr double StepSlack = 1e-9;

} // namespace

// ---- HostSystems ---------------------------------------------------------------------------------------

HostSystems::Id HostSystems::Add(FramePhase phase, std::function<void()> function, std::int32_t order) {
    if (!function) {
        throw ArgumentNullException("A frame system needs a function.", "function");
    }
    const auto index = static_cast<std::size_t>(phase);
    // One counter serves every phase, which lets Remove find an entry from its id alone.
    const Id id = nextId_++;
    Entry entry{id, order, std::move(function)};
    // Inserting into the list Run is iterating could reallocate it under the loop, so the entry
    // waits in pending_ until the phase ends.
    if (running_[index]) {
        pending_[index].push_back(std::move(entry));
    } else {
        Insert(phase, std::move(entry));
    }
    return id;
}

void HostSystems::Insert(FramePhase phase, Entry entry) {
    auto& list = phases_[static_cast<std::size_t>(phase)];
    // upper_bound lands after entries of equal order: adding order 0 to {0, 0, 5} inserts at index
    // 2, keeping the order of addition.
    const auto at = std::upper_bound(list.begin(), list.end(), entry.order,
                                     [](std::int32_t order, const Entry& e) { return order < e.order; });
    list.insert(at, std::move(entry));
}

void HostSystems::Remove(Id id) {
    for (std::size_t index = 0; index < FramePhaseCount; ++index) {
        for (auto* list : {&phases_[index], &pending_[index]}) {
            for (Entry& entry : *list) {
                if (entry.id == id) {
                    // Only marked here, because erasing from a running list would break Run's
                    // loop. Idle phases are swept just below, a running one at the end of its Run.
                    entry.removed = true;
                }
            }
        }
        if (!running_[index]) {
            std::erase_if(phases_[index], [](const Entry& e) { return e.removed; });
            std::erase_if(pending_[index], [](const Entry& e) { return e.removed; });
        }
    }
}

void HostSystems::Run(FramePhase phase) {
    const auto index = static_cast<std::size_t>(phase);
    auto& list = phases_[index];
    // Nothing can be pending here either, since pending_ fills only while the phase runs.
    if (list.empty()) {
        return;
    }
    running_[index] = true;
    for (const Entry& entry : list) {
        if (!entry.removed) {
            InvokeHook(nullptr, entry.function);
        }
    }
    running_[index] = false;
    std::erase_if(list, [](const Entry& e) { return e.removed; });
    if (!pending_[index].empty()) {
        for (Entry& entry : pending_[index]) {
            // A system added and removed during the same run never reaches the phase list.
            if (!entry.removed) {
                Insert(phase, std::move(entry));
            }
        }
        pending_[index].clear();
    }
}

std::size_t HostSystems::Count(FramePhase phase) const {
    const auto index = static_cast<std::size_t>(phase);
    // Includes pending entries, and removed ones that a running phase has yet to sweep.
    return phases_[index].size() + pending_[index].size();
}

// ---- Host ----------------------------------------------------------------------------------------------

Host::Host(ClockKind clock) : clock_(clock), previous_(currentHost) {
    world_ = std::make_unique<World>(this);
    // Published before the setups run, so they can already use Host::Current() and the world.
    currentHost = this;
    World::current_ = world_.get();
    TimeState& time = world_->Clock();
    time.realClock = clock == ClockKind::Real;
    time.startedAt = std::chrono::steady_clock::now();
    // Because of the copy, a setup added meanwhile first runs for the next Host, and one removed
    // meanwhile still runs for this one.
    const std::vector<Setup> setups = Setups(); // a setup may add or remove setups
    for (const Setup& setup : setups) {
        setup.function(*this);
    }
}

std::size_t Host::NextServiceSlot() {
    static std::atomic<std::size_t> next{0};
    // Relaxed order is enough: the numbers must only be unique, and no other data is published
    // through them.
    return next.fetch_add(1, std::memory_order_relaxed);
}

Host::~Host() {
    InvokeHook(nullptr, [this] { Shutdown(); });
    // Rereads the back each time, so a service created by another's destructor is destroyed too.
    while (!services_.empty()) {
        // Out of the lookup before it goes, as the others stay reachable while it is destroyed.
        ServiceEntry entry = std::move(services_.back());
        services_.pop_back();
        serviceSlots_[entry.slot] = nullptr;
        entry.holder.reset();
    }
    // Freed after the services, whose destructors may still reach the world.
    world_.reset();
    if (currentHost == this) {
        currentHost = previous_;
        World::current_ = previous_ != nullptr ? previous_->world_.get() : nullptr;
    }
}

Host& Host::Current() {
    if (currentHost == nullptr) {
        throw InvalidOperationException("No engine is running: create an engine::Host first.");
    }
    return *currentHost;
}

Host* Host::TryCurrent() {
    return currentHost;
}

std::uint64_t Host::AddSetup(std::function<void(Host&)> setup) {
    const std::uint64_t id = nextSetupId++;
    Setups().push_back({id, std::move(setup)});
    return id;
}

void Host::RemoveSetup(std::uint64_t id) {
    std::erase_if(Setups(), [id](const Setup& setup) { return setup.id == id; });
}

void Host::SetFrameDelta(double seconds) {
    // Written as a negation so that NaN is rejected along with zero and negatives.
    if (!(seconds > 0.0)) {
        throw ArgumentOutOfRangeException(
            "A frame lasts a positive number of seconds, not " + std::to_string(seconds) + ".", "seconds");
    }
    frameDelta_ = seconds;
}

void Host::RunFrame() {
    if (clock_ == ClockKind::Virtual) {
        RunFrame(frameDelta_);
        return;
    }
    const std::int64_t now = NowTicks();
    const double delta =
        lastFrameTicks_ < 0
            ? frameDelta_
            : std::chrono::duration<double>(std::chrono::steady_clock::duration(now - lastFrameTicks_))
                  .count();
    // Taken before the frame runs, so the time spent inside it counts towards the next delta.
    lastFrameTicks_ = now;
    RunFrame(delta);
}

void Host::RunFrames(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        RunFrame();
    }
}

void Host::RunFrames(std::int32_t count, double deltaSeconds) {
    for (std::int32_t i = 0; i < count; ++i) {
        RunFrame(deltaSeconds);
    }
}

void Host::Advance(double seconds) {
    double remaining = seconds;
    while (remaining > StepSlack) {
        // The last frame takes whatever is left: 0.25 s at 0.1 s per frame runs 0.1, 0.1 and 0.05.
        // A remainder within the slack joins it instead of causing a tiny extra frame.
        const double delta = remaining - frameDelta_ < StepSlack ? remaining : frameDelta_;
        RunFrame(delta);
        remaining -= delta;
    }
}

void Host::RunFrame(double deltaSeconds) {
    if (shutDown_) {
        throw InvalidOperationException("The engine has shut down: it runs no more frames.");
    }
    if (inFrame_) {
        throw InvalidOperationException("A frame cannot be run from inside a frame.");
    }
    if (currentHost != this) {
        throw InvalidOperationException("Only the current engine Host can run frames.");
    }
    // Zero is allowed, while negatives and NaN fail the negated test.
    if (!(deltaSeconds >= 0.0)) {
        throw ArgumentOutOfRangeException("A frame cannot last " + std::to_string(deltaSeconds) + " seconds.",
                                          "deltaSeconds");
    }
    inFrame_ = true;
    // Clears the flag on every exit, including an exception, so later frames are not refused.
    struct FrameGuard {
        bool& flag;
        ~FrameGuard() { flag = false; }
    } guard{inFrame_};

    World& world = *world_;
    TimeState& time = world.Clock();
    Lifecycle& components = world.Components();
    RoutineScheduler& routines = world.Routines();

    // Raised before any routine runs: a one-frame wait begun in frame 5 is due once the count
    // reaches 6.
    ++time.frameCount;
    time.unscaledDeltaTime = deltaSeconds;
    time.deltaTime = deltaSeconds * time.timeScale;
    time.unscaledTime += deltaSeconds;
    time.time += time.deltaTime;
    if (!time.realClock) {
        time.realtime += deltaSeconds;
    }

    systems_.Run(FramePhase::Input);
    systems_.Run(FramePhase::FrameStart);
    RunFixedSteps();

    // Needed besides the pass in each fixed step, as a frame may contain no step at all.
    components.RunStartPass();
    components.RunPass(Lifecycle::Pass::Update);
    systems_.Run(FramePhase::AfterUpdate);
    routines.RunFrame();
    components.RunPass(Lifecycle::Pass::LateUpdate);
    systems_.Run(FramePhase::LateUpdate);

    systems_.Run(FramePhase::Render3D);
    systems_.Run(FramePhase::RenderCanvas);
    systems_.Run(FramePhase::BeforeGui);
    components.RunPass(Lifecycle::Pass::Gui);
    systems_.Run(FramePhase::AfterGui);

    // Resumes end-of-frame waits begun earlier in this frame; one begun during this phase waits
    // for the next frame's.
    routines.RunEndOfFrame();
    systems_.Run(FramePhase::EndOfFrame);
    world.Store().RunDeferredDestruction(time.time);
    systems_.Run(FramePhase::FrameEnd);
}

void Host::RunFixedSteps() {
    World& world = *world_;
    TimeState& time = world.Clock();
    const double step = time.fixedDeltaTime;
    time.fixedAccumulator += time.deltaTime;
    // With a 0.02 s step, 0.05 s gives 2 steps and carries 0.01 s; another 0.05 s then makes 0.06
    // s, hence 3 steps.
    auto steps = static_cast<std::int64_t>(std::floor((time.fixedAccumulator + StepSlack) / step));
    // A limit of 1/3 s at 0.02 s per step allows 16 steps. At least one is allowed, even when a
    // step is longer than the limit.
    const auto maxSteps = std::max<std::int64_t>(
        1, static_cast<std::int64_t>(std::floor(time.maximumFixedPerFrame / step + StepSlack)));
    // Subtracts the uncapped count, which is what discards the excess: 1 s removes 50 steps' worth
    // although only 16 run.
    time.fixedAccumulator -= static_cast<double>(steps) * step;
    if (steps > maxSteps) {
        steps = maxSteps; // the time beyond the cap is dropped, not carried to the next frames
    }
    // The slack can round a step up slightly early and leave a tiny negative remainder.
    time.fixedAccumulator = std::max(0.0, time.fixedAccumulator);
    // At half speed a 0.02 s step spans 0.04 s unscaled. The test avoids dividing by a zero time
    // scale.
    const double unscaledStep = time.timeScale > 0.0 ? step / time.timeScale : step;
    for (std::int64_t i = 0; i < steps; ++i) {
        time.inFixedStep = true;
        time.fixedTime += step;
        time.fixedUnscaledTime += unscaledStep;
        ++time.fixedStepCount;
        world.Components().RunStartPass();
        world.Components().RunPass(Lifecycle::Pass::FixedUpdate);
        world.Routines().RunFixedStep();
        systems_.Run(FramePhase::PhysicsStep);
        systems_.Run(FramePhase::Triggers);
        time.inFixedStep = false;
    }
}

void Host::DispatchFocus(bool hasFocus) {
    world_->Components().SendFocus(hasFocus);
}
void Host::DispatchPause(bool paused) {
    world_->Components().SendPause(paused);
}
void Host::DispatchQuit() {
    world_->Components().SendQuit();
}

void Host::Shutdown() {
    if (shutDown_) {
        return;
    }
    // Set first, so a hook that calls Shutdown again returns at once and one that asks for a frame
    // is refused.
    shutDown_ = true;
    // Only the current host's objects can run hooks (they reach the world through World::Current).
    World* previousWorld = World::current_;
    World::current_ = world_.get();
    SceneRegistry& scenes = world_->Scenes();
    scenes.SetActiveSceneChangedHook(nullptr); // no scene notifications while everything goes
    scenes.DestroyAllScenes();
    scenes.DestroyPersistentObjects();
    // Free objects (data assets, run-time copies), in no particular order.
    ObjectStore& store = world_->Store();
    // Destroy hooks may create new objects, hence the repeated rounds; the limit ends the loop if
    // they keep doing so.
    for (int round = 0; round < 64 && store.Count() > 0; ++round) {
        // A snapshot of references, because destruction changes the store and may take other
        // listed objects with it; those are skipped below.
        std::vector<Ref<Object>> remaining;
        remaining.reserve(store.Count());
        for (const auto& object : store.Objects()) {
            remaining.emplace_back(object.get());
        }
        for (const Ref<Object>& ref : remaining) {
            if (Object* object = ref.Get()) {
                InvokeHook(object, [object] { DestroyImmediate(object); });
            }
        }
    }
    World::current_ = previousWorld;
}

} // namespace engine
