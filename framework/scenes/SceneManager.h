// SceneManager: the framework's service over the engine's scenes. It names scenes by SceneHandle assets,
// loads and unloads them additively, calls back once when a scene of a path has loaded, remembers which
// handle it made the active scene, and runs the start-up sequence of the scene flow: it registers the
// level workflow managers of the world-graph settings as its modules, loads the start scenes (the init
// graph's scenes after the first) and calls the modules before and after that load.
//
// Its state belongs to the running engine (a new Host starts without settings, modules or callbacks).
// Every routine of the scene flow runs on the persistent "scene_manager_engine" object (Engine), so it
// survives scene changes; destroying that object (at shut-down) unsubscribes the manager and destructs
// the modules.
#pragma once

#include "engine/app/Log.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Routine.h"
#include "framework/scenes/ISceneManagerModule.h"
#include "framework/scenes/SceneHandle.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::SceneManagement::Runtime {

class WorldGraph;
class WorldGraphProjectSettings;

class SceneManager {
public:
    using SceneLoadCallback = engine::Callback<void(engine::Scene scene, engine::LoadSceneMode mode)>;
    // Declared for modules that want one; the manager itself calls none.
    using SceneUnloadCallback = engine::Callback<void(engine::Scene scene)>;

    // The source of the manager's own log lines: "Logger (SceneManager): …".
    class Logger final : public engine::Object {
    public:
        Logger();
        std::string ToString() const override { return "SceneManager"; }
    };

    // The component on the persistent "scene_manager_engine" object that runs the scene flow's routines.
    class Engine final : public engine::Component {
        QV_REFLECT();

    public:
        using DestroyedList = engine::CallbackList<void()>;

        // The one engine component, or null before Create (and after its object is gone).
        static Engine* Instance() { return _instance.Get(); }
        // Makes "scene_manager_engine" with the component, keeps it across scene changes and stores it.
        static Engine* Create();
        // Subscribes to the destruction event of the instance; engine::InvalidOperationException without one.
        static void SubscribeToDestroyed(const DestroyedList::CallbackType& callback);
        // Starts the routine on the instance and returns it running; engine::InvalidOperationException
        // (naming ExecuteInitSequence) when there is no instance.
        static engine::RoutineHandle Run(engine::Routine routine);

        // Raised when the engine object is destroyed.
        DestroyedList& Destroyed() { return _destroyed; }

        void OnDestroy() override;

    private:
        inline static engine::Ref<Engine> _instance;
        DestroyedList _destroyed;
    };

    SceneManager() = delete;

    // The world-graph settings taken by Init (or by ExecuteInitSequence when Init had not run), or null.
    static WorldGraphProjectSettings* Settings();

    // The start-up step after the first scene has loaded: takes the loaded world-graph settings and, when
    // their ExecuteInitSequence is on, runs ExecuteInitSequence. Without settings it warns and does nothing.
    static void Init();
    // Registers the settings' managers as modules, subscribes to the engine's scene notifications, creates
    // the engine object and starts the start-up routine. Once per run: a second call only warns.
    // Takes the settings itself when Init has not run yet; engine::InvalidOperationException when no
    // world-graph settings asset is loaded at all.
    static void ExecuteInitSequence();

    // Asks the engine to load the handle's path (done by the next frame).
    static engine::Scene LoadScene(const SceneHandle& handle, engine::LoadSceneMode mode);
    static void LoadScenesAdditive(std::span<SceneHandle* const> handles);
    // A routine: registers the callback (when given) for the handle's path, then starts the engine's
    // asynchronous load and waits for it. The callback runs when the engine reports the scene loaded,
    // before the routine resumes.
    static engine::Routine LoadSceneAsync(engine::Ref<SceneHandle> handle, engine::LoadSceneMode mode,
                                          SceneLoadCallback callback = {});
    // A routine: starts the engine's asynchronous unload of the scene and waits for it.
    static engine::Routine UnloadSceneAsync(engine::Scene scene);
    // The paths of the engine's scenes, index 0 upward.
    static std::vector<std::string> GetLoadedScenesPaths();

    // Equal ignoring case (ordinal).
    static bool Compare(std::string_view a, std::string_view b);
    // The handle is part of the build and its path equals the path ignoring case.
    static bool Compare(const SceneHandle& handle, std::string_view path);
    static bool Compare(const SceneHandle& handle, engine::Scene scene);
    // The handles whose path is not exactly (case-sensitively) the path of one of the scenes, in order.
    static std::vector<SceneHandle*> Except(std::span<SceneHandle* const> handles,
                                            std::span<const engine::Scene> scenes);
    static std::vector<SceneHandle*> Except(std::span<SceneHandle* const> handles,
                                            std::span<const std::string> paths);

    static engine::Scene GetActiveScene();
    // The loaded scene with the handle's path, or the "none" scene.
    static engine::Scene GetSceneFromHandle(const SceneHandle& handle);
    // False, changing nothing, when the scene already is the active one; otherwise records the handle and
    // returns the engine's result of making the scene active.
    static bool SetActiveScene(engine::Scene scene, SceneHandle* handle);
    // The scene of the handle's path made active (true whatever the engine said); when no such scene is
    // loaded, the log line "Scene for handle {0} not found!" and false.
    static bool SetActiveScene(SceneHandle& handle);
    // The handle that the manager last made active, or null once the active scene moved to another path.
    static SceneHandle* ActiveHandle();

    // The first registered module that is a T.
    template <class T> static bool TryGetModule(T*& module) {
        for (ISceneManagerModule* candidate : Modules()) {
            if (auto* typed = dynamic_cast<T*>(candidate)) {
                module = typed;
                return true;
            }
        }
        module = nullptr;
        return false;
    }
    // The registered modules in order (those whose asset is gone are left out).
    static std::vector<ISceneManagerModule*> Modules();

    // Writes "{0} ({1}): {2}": the source's type name, its name and the message.
    static void Log(std::string_view message, const engine::Object& source,
                    engine::LogType type = engine::LogType::Log);
    static const Logger& GetLogger();

    // The start scenes of an init graph: its linear order once, without the first scene (the one already
    // loaded when the application starts). Empty without a graph.
    static std::vector<SceneHandle*> CollectStartScenes(WorldGraph* initGraph);

    // The short type name a log line shows for an object ("WorldGraphManager").
    static std::string ShortTypeName(const engine::Object& object);

private:
    static engine::Routine Startup();
    static void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
    static void OnActiveSceneChanged(engine::Scene previous, engine::Scene next);
    static void Shutdown();
};

} // namespace quorvel::SceneManagement::Runtime
