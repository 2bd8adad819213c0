// The game started headless for benchmarks, and a player's taps.
#include "GameSession.h"

#include "engine/app/Log.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvents.h"
#include "engine/math/Vector3.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "framework/scenes/SceneHandle.h"
#include "framework/scenes/WorldGraphManager.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace bench {

using quorvel::SceneManagement::Runtime::SceneHandle;
using quorvel::SceneManagement::Runtime::WorldGraphManager;

// Handlers are registered with this object's raw address, so it lives on the heap behind watch_,
// which is declared before boot_ and therefore destroyed after it.
struct GameSession::LevelWatch {
    int loaded = 0;
    std::uint64_t sceneChanges = 0;
    std::string path;
    void OnSceneLoaded(engine::Scene, engine::LoadSceneMode) { ++sceneChanges; }
    void OnSceneUnloaded(engine::Scene) { ++sceneChanges; }
    void OnAfterLoad(WorldGraphManager*, SceneHandle* handle, engine::Scene scene) {
        ++loaded;
        // A null handle still counts as a load; the path then comes from the scene itself.
        path = handle != nullptr ? handle->Path() : scene.Path();
    }
};

GameSession::GameSession(Options options) : watch_(std::make_unique<LevelWatch>()) {
    if (options.dataDir.empty()) {
        // The folder object is a member, so it lasts as long as the session that uses its path.
        scratch_.emplace("qv-bench-game");
        dataDir_ = scratch_->Path();
    } else {
        dataDir_ = options.dataDir;
    }
    engine::Log::SetConsoleEnabled(false);
    engine::HeadlessOptions headless;
    headless.collectDrawData = options.collectDrawData;
    backend_ = std::make_unique<engine::HeadlessBackend>(headless);
    engine::BootOptions boot;
    boot.headless = true;
    // The content path is fixed at compile time by the macro, so the working directory does not
    // matter.
    boot.contentRoot = std::filesystem::path(QV_SOURCE_DIR) / "content";
    boot.dataDir = dataDir_;
    boot.seed = options.seed;
    boot.logFile = false;
    // The level workflow belongs to the engine that Boot makes.
    boot.onHostCreated = [this](engine::Host& host) {
        backend_->Attach(host);
        WorldGraphManager::Level().AfterLoad().Add(watch_.get(), &LevelWatch::OnAfterLoad);
        engine::SceneManager::SceneLoaded().Add(watch_.get(), &LevelWatch::OnSceneLoaded);
        engine::SceneManager::SceneUnloaded().Add(watch_.get(), &LevelWatch::OnSceneUnloaded);
    };
    boot_ = std::make_unique<engine::Boot>(std::move(boot));
    // The hook has to be in place before this call, since it attaches the backend and subscribes
    // watch_; otherwise loads during start-up would go uncounted.
    boot_->Start();
}

GameSession::~GameSession() {
    // Shutdown runs while the backend, the watch and the scratch folder still exist, as members
    // are destroyed only after this body.
    boot_->Shutdown();
    boot_.reset();
}

void GameSession::Frame() {
    // A stopped game becomes an exception, so waiting loops end at once instead of using up their
    // frames.
    if (!boot_->RunFrame()) {
        throw std::runtime_error("the game stopped: " + boot_->Report().error);
    }
}

bool GameSession::WaitForLevel(int maxFrames) {
    // Only loads after this point count: with 1 level loaded before and a second arriving in the
    // third frame, the loop ends after 3 frames and returns true. A maxFrames of 0 runs no frame
    // and returns false.
    const int before = watch_->loaded;
    for (int i = 0; i < maxFrames && watch_->loaded == before; ++i) {
        Frame();
    }
    return watch_->loaded != before;
}

int GameSession::LevelsLoaded() const {
    return watch_->loaded;
}

std::uint64_t GameSession::SceneChanges() const {
    return watch_->sceneChanges;
}

bool GameSession::LevelLoading() {
    return WorldGraphManager::Level().Loading() || WorldGraphManager::Environment().Loading();
}

const std::string& GameSession::LevelPath() const {
    return watch_->path;
}

std::optional<engine::Vector2> GameSession::ScreenCentre(std::string_view objectName) {
    const engine::GameObject* object = engine::GameObject::Find(objectName);
    // An object whose transform is not a RectTransform gives null here, the same result as a
    // missing object.
    const auto* rect =
        object != nullptr ? dynamic_cast<const engine::RectTransform*>(object->GetTransform()) : nullptr;
    if (rect == nullptr) {
        return std::nullopt;
    }
    // A screen canvas's world space is screen pixels.
    const std::array<engine::Vector3, 4> corners = rect->WorldCorners();
    // The bounds start from a real corner, not zero, which would stretch a box lying away from the
    // origin. Corners spanning x 100 to 300 and y 40 to 80 give the centre (200, 60).
    float xmin = corners[0].x, xmax = corners[0].x, ymin = corners[0].y, ymax = corners[0].y;
    for (const engine::Vector3& c : corners) {
        xmin = std::min(xmin, c.x);
        xmax = std::max(xmax, c.x);
        ymin = std::min(ymin, c.y);
        ymax = std::max(ymax, c.y);
    }
    return engine::Vector2((xmin + xmax) * 0.5f, (ymin + ymax) * 0.5f);
}

bool GameSession::Tap(std::string_view objectName) {
    const std::optional<engine::Vector2> point = ScreenCentre(objectName);
    if (!point) {
        return false;
    }
    TapAt(*point);
    return true;
}

void GameSession::TapAt(engine::Vector2 screenPoint) {
    // Press goes in before release, at the same point; no frame runs here, so the caller must call
    // Frame for the game to react.
    engine::Input::Feed(engine::PointerEvent{engine::PointerAction::Down, screenPoint, 0});
    engine::Input::Feed(engine::PointerEvent{engine::PointerAction::Up, screenPoint, 0});
}

} // namespace bench
