// Host: the running engine. It owns the world (objects, scenes, component lists, routines, time) so a
// new Host is a fresh engine, and runs the main loop's frames on a real clock (windows) or a virtual
// clock (headless runs and tests).
//
// Frame order:
//   Input systems → FrameStart systems
//   → fixed steps, as many as the scaled time asks for, at most MaximumFixedTimePerFrame (1/3 s) of
//     them per frame (the rest is dropped); each: [start pass] fixed-step hooks → fixed-step routines
//     → PhysicsStep systems → Triggers systems
//   → start pass → frame hooks → AfterUpdate systems → routines waiting for frames, seconds,
//     conditions, operations → after-frame hooks → LateUpdate systems
//   → Render3D systems → RenderCanvas systems → BeforeGui systems → gui hooks → AfterGui systems
//   → end-of-frame routines → EndOfFrame systems → deferred destruction → FrameEnd systems
#pragma once

#include "engine/core/World.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Where engine modules plug into the frame (see the frame order above).
enum class FramePhase : std::uint8_t {
    Input,
    FrameStart,
    PhysicsStep,
    Triggers,
    AfterUpdate,
    LateUpdate,
    Render3D,
    RenderCanvas,
    BeforeGui,
    AfterGui,
    EndOfFrame,
    FrameEnd,
};
inline constexpr std::size_t FramePhaseCount = 12;

// Functions run at a phase of every frame, by ascending order, then in the order they were added.
// Running them allocates nothing; adding or removing during a phase takes effect from the next run.
class HostSystems {
public:
    using Id = std::uint64_t;

    Id Add(FramePhase phase, std::function<void()> function, std::int32_t order = 0);
    // Unknown ids are ignored.
    void Remove(Id id);
    void Run(FramePhase phase);
    std::size_t Count(FramePhase phase) const;

private:
    struct Entry {
        Id id;
        std::int32_t order;
        std::function<void()> function;
        bool removed = false;
    };
    void Insert(FramePhase phase, Entry entry);

    std::vector<Entry> phases_[FramePhaseCount];
    std::vector<Entry> pending_[FramePhaseCount]; // added while their phase runs
    bool running_[FramePhaseCount] = {};
    Id nextId_ = 1;
};

class Host {
public:
    enum class ClockKind { Virtual, Real };

    explicit Host(ClockKind clock = ClockKind::Virtual);
    // Shuts down (if not yet), then frees the world and the services.
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The most recently made Host still alive (throws InvalidOperationException when there is none).
    static Host& Current();
    static Host* TryCurrent();

    ClockKind Clock() const { return clock_; }
    World& GetWorld() { return *world_; }

    // One frame. Virtual clock: FrameDelta() seconds; real clock: the time since the previous frame
    // (FrameDelta() for the first).
    void RunFrame();
    // One frame of the given length (either clock).
    void RunFrame(double deltaSeconds);
    void RunFrames(std::int32_t count);
    void RunFrames(std::int32_t count, double deltaSeconds);
    // Runs frames of FrameDelta() until exactly `seconds` have passed (the last frame is shortened).
    void Advance(double seconds);
    double FrameDelta() const { return frameDelta_; }
    // The length of the next virtual frames (1/60 s by default). Must be positive.
    void SetFrameDelta(double seconds);
    bool InFrame() const { return inFrame_; }

    HostSystems& Systems() { return systems_; }

    // Per-host state of an engine module (its physics world, its input state): made on first use,
    // destroyed with the host after every object, in reverse order of creation.
    // Looked up through a slot number per type, not by comparing type names: engine code asks for its
    // service several times per object and frame.
    template <typename T> T& Service() {
        if (T* existing = FindService<T>()) {
            return *existing;
        }
        const std::size_t slot = ServiceSlot<T>();
        auto holder = std::make_unique<ServiceHolder<T>>();
        T& value = holder->value;
        if (serviceSlots_.size() <= slot) {
            serviceSlots_.resize(slot + 1, nullptr);
        }
        serviceSlots_[slot] = holder.get();
        services_.push_back({slot, std::move(holder)});
        return value;
    }
    template <typename T> T* FindService() {
        const std::size_t slot = ServiceSlot<T>();
        if (slot >= serviceSlots_.size() || serviceSlots_[slot] == nullptr) {
            return nullptr;
        }
        return &static_cast<ServiceHolder<T>*>(serviceSlots_[slot])->value;
    }
    // Runs for every Host made from now on, right after its construction (engine modules register their
    // systems this way, from a static initialiser). The id removes it again.
    static std::uint64_t AddSetup(std::function<void(Host&)> setup);
    static void RemoveSetup(std::uint64_t id);

    // Application events, to the running components' hooks.
    void DispatchFocus(bool hasFocus);
    void DispatchPause(bool paused);
    void DispatchQuit();

    // Destroys every object (scene objects, then persistent ones, then free objects) with their disable
    // and destroy hooks. The host runs no more frames afterwards.
    void Shutdown();
    bool IsShutDown() const { return shutDown_; }

private:
    struct ServiceBase {
        virtual ~ServiceBase() = default;
    };
    template <typename T> struct ServiceHolder final : ServiceBase { T value; };
    struct ServiceEntry {
        std::size_t slot;
        std::unique_ptr<ServiceBase> holder;
    };
    // One number per service type, the same for every Host, given on first use.
    static std::size_t NextServiceSlot();
    template <typename T> static std::size_t ServiceSlot() {
        static const std::size_t slot = NextServiceSlot();
        return slot;
    }

    void RunFixedSteps();

    ClockKind clock_;
    std::unique_ptr<World> world_;
    HostSystems systems_;
    std::vector<ServiceEntry> services_;     // in order of creation
    std::vector<ServiceBase*> serviceSlots_; // by slot; null: not made
    double frameDelta_ = 1.0 / 60.0;
    std::int64_t lastFrameTicks_ = -1;
    Host* previous_ = nullptr;
    bool inFrame_ = false;
    bool shutDown_ = false;
};

} // namespace engine
