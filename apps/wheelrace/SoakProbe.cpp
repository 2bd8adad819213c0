// SoakProbe: counts of what is alive, written to the log for long unattended runs (scripts/soak), so a
// leak shows as a count that climbs from level to level. Off unless QV_SOAK_PROBE is set in the
// environment; its value is the game seconds between two periodic lines (0 or empty: only level lines).
//
//   soak: level <path> loaded at <t> s: objects N, game objects G, components C, tweens T, anim tweens A
//   soak: at <t> s: ... (the same counts)
//
// Counts are taken in FrameEnd, after the frame's deferred destruction, a few frames after a level scene
// has loaded, so the level that went away is gone and the new one has woken and run its first frames.
#include "engine/app/Log.h"
#include "engine/app/Startup.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectStore.h"
#include "engine/time/Host.h"
#include "engine/time/Time.h"
#include "framework/scenes/WorldGraphManager.h"
#include "framework/tweening/ITweenEngine.h"
#include "framework/tweening/TweenEngines.h"
#include "platform/anim/TweenRunner.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace wheelrace {

namespace {

using quorvel::SceneManagement::Runtime::WorldGraphManager;

// Frames from a level's load to its count: the previous level's objects are destroyed at the end of a
// frame, and objects that a level makes in its first frames belong to it.
constexpr std::int64_t kSettleFrames = 3;

std::string Counts() {
    std::size_t gameObjects = 0;
    std::size_t components = 0;
    const engine::ObjectStore& store = engine::ObjectStore::Current();
    for (const std::unique_ptr<engine::Object>& object : store.Objects()) {
        if (const auto* gameObject = dynamic_cast<const engine::GameObject*>(object.get())) {
            ++gameObjects;
            components += gameObject->ComponentCount();
        }
    }
    std::int64_t tweens = 0;
    for (const quorvel::Tweening::Runtime::ITweenEngine* running :
         quorvel::Tweening::Runtime::TweenEngines::EnumerateEngines()) {
        tweens += running->RunningCount();
    }
    return "objects " + std::to_string(store.Count()) + ", game objects " + std::to_string(gameObjects) +
           ", components " + std::to_string(components) + ", tweens " + std::to_string(tweens) +
           ", anim tweens " + std::to_string(platform::anim::TweenRunner::Current().ActiveCount());
}

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

class Probe {
public:
    explicit Probe(double period) : period_(period) {}

    void Frame() {
        const double now = engine::Time::TimeSinceStartAsDouble();
        const std::int64_t frame = engine::Time::FrameCount();
        const WorldGraphManager::SceneWorkflow& level = WorldGraphManager::Level();
        if (!level.Loaded()) {
            wentAway_ = wentAway_ || scene_ != engine::Scene();
            due_ = -1;
        } else if (level.Scene() != scene_ || wentAway_) {
            scene_ = level.Scene();
            wentAway_ = false;
            due_ = frame + kSettleFrames;
        }
        if (due_ >= 0 && frame >= due_) {
            due_ = -1;
            engine::Log::Info("soak: level " + scene_.Path() + " loaded at " + Seconds(now) +
                              " s: " + Counts());
        }
        if (period_ > 0.0 && now >= nextPeriodic_) {
            nextPeriodic_ = now + period_;
            engine::Log::Info("soak: at " + Seconds(now) + " s: " + Counts());
        }
    }

private:
    double period_;
    double nextPeriodic_ = 0.0;
    engine::Scene scene_;
    bool wentAway_ = false;
    std::int64_t due_ = -1;
};

void Start() {
    const char* setting = std::getenv("QV_SOAK_PROBE");
    if (setting == nullptr) {
        return;
    }
    char* end = nullptr;
    const double period = *setting != '\0' ? std::strtod(setting, &end) : 0.0;
    if (end != nullptr && (*end != '\0' || period < 0.0)) {
        engine::Log::Warning(
            std::string("QV_SOAK_PROBE: expected the game seconds between two counts, got '") + setting +
            "'; counting at level loads only");
    }
    auto probe = std::make_shared<Probe>(end != nullptr && *end == '\0' && period > 0.0 ? period : 0.0);
    engine::Host::Current().Systems().Add(engine::FramePhase::FrameEnd, [probe] { probe->Frame(); });
}

} // namespace

QV_STARTUP_STEP(engine::StartupMoment::AfterFirstScene, "WheelRace.SoakProbe", &Start);

} // namespace wheelrace
