// SubSystemsInitializer: the start-up of framework services. Before the first scene loads it initialises
// the subsystems listed in the subsystems settings asset (InitializeSubsystems); once the first scene has
// loaded it creates the persistent "subsystems_updater" object (SpawnInstance), whose Updater hands the
// subsystems a start and a per-frame callback list and stops them when it is destroyed (at shut-down).
// Both run as engine start-up steps.
//
// Without a loaded SubSystemsProjectSettings asset, InitializeSubsystems writes one warning (naming the
// preload list as the fix) and initialises nothing; SpawnInstance still creates the updater, with no
// subsystems. Start-up goes on either way.
#pragma once

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

#include <string_view>
#include <vector>

namespace quorvel::Core::Runtime {

class SubSystem;

class SubSystemsInitializer {
public:
    SubSystemsInitializer() = delete;

    using UpdateCallback = void();
    using StartCallback = void();
    using UpdateList = engine::CallbackList<UpdateCallback>;
    using StartList = engine::CallbackList<StartCallback>;

    // What a subsystem subscribes to in SetupRefrences (and unsubscribes from in Destory).
    class IUpdater {
    public:
        virtual ~IUpdater() = default;
        // Every frame.
        virtual UpdateList& onUpdate() = 0;
        // Once, on the updater's first frame.
        virtual StartList& onStart() = 0;
    };

    class Updater;

    // Walks the settings' subsystems from index 0 and initialises each. A null or destroyed entry stops
    // start-up with InvalidOperationException "SubSystem at index {0} is null! Check your project
    // settings."; the entries before it have been initialised, those after it are not.
    static void InitializeSubsystems();

    // Creates "subsystems_updater" with its Updater and sets it up (see Updater::Init).
    static Updater* SpawnInstance();

    // Start-up tracing, compiled in but off.
    static constexpr bool LOG = false;
    static void Log(std::string_view message);

    // The warning written when no subsystems settings asset is loaded.
    static constexpr std::string_view NoSettingsMessage =
        "SubSystemsInitializer: no SubSystemsProjectSettings asset is loaded, so no subsystem is "
        "initialised. List the subsystems settings asset in the content's preload list (preload.json).";
};

class SubSystemsInitializer::Updater final : public engine::Component,
                                             public SubSystemsInitializer::IUpdater {
    QV_REFLECT();

public:
    UpdateList& onUpdate() override { return onUpdate_; }
    StartList& onStart() override { return onStart_; }

    // Copies the settings' subsystems, keeps its object across scene changes and calls SetupRefrences on
    // each subsystem in index order.
    void Init();

    // The subsystems this updater stops when destroyed.
    const std::vector<engine::Ref<SubSystem>>& SubSystems() const { return _subSystems; }

    void OnStart() override;
    void OnUpdate() override;
    // Calls Destory on each subsystem in index order; one failing does not keep the others running.
    void OnDestroy() override;

private:
    std::vector<engine::Ref<SubSystem>> _subSystems;
    UpdateList onUpdate_;
    StartList onStart_;
};

} // namespace quorvel::Core::Runtime
