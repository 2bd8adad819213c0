// SubSystemsInitializer: the two start-up operations, the updater component and their start-up steps.
#include "framework/core/SubSystemsInitializer.h"

#include "engine/app/Log.h"
#include "engine/app/Startup.h"
#include "engine/core/Errors.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"
#include "framework/core/SubSystem.h"
#include "framework/core/SubSystemsProjectSettings.h"

#include <exception>

// Starts the listed subsystems, then serves them through one updater object. InitializeSubsystems
// calls each Init before the first scene, and SpawnInstance later creates the Updater, which takes
// its own copy of the list from the settings. The Updater offers itself to the subsystems, relays
// the engine's start and update hooks to its two callback lists, and stops the subsystems in
// OnDestroy. A null entry throws in the first pass but is skipped by the Updater.
QV_TYPE(quorvel::Core::Runtime::SubSystemsInitializer::Updater,
        "quorvel.Core.Runtime.SubSystemsInitializer+Updater")
    .Base<engine::Component>()
    .Module("quorvel.Core.Runtime")
    .Field("_subSystems", &Self::_subSystems);

QV_STARTUP_STEP(engine::StartupMoment::BeforeFirstScene,
                "quorvel.Core.SubSystemsInitializer.InitializeSubsystems",
                &quorvel::Core::Runtime::SubSystemsInitializer::InitializeSubsystems);
// The lambda drops the returned Updater pointer; InitializeSubsystems returns nothing and is
// passed directly.
QV_STARTUP_STEP(engine::StartupMoment::AfterFirstScene, "quorvel.Core.SubSystemsInitializer.SpawnInstance",
                [] { quorvel::Core::Runtime::SubSystemsInitializer::SpawnInstance(); });

namespace quorvel::Core::Runtime {

void SubSystemsInitializer::Log(std::string_view message) {
    if constexpr (LOG) {
        engine::Log::Info(message);
    } else {
        (void)message;
    }
}

void SubSystemsInitializer::InitializeSubsystems() {
    const SubSystemsProjectSettings* settings = SubSystemsProjectSettings::Get();
    if (settings == nullptr) {
        engine::Log::Warning(NoSettingsMessage);
        return;
    }
    // A copy: a subsystem's Init must not change which entries start-up walks.
    const SubSystemsProjectSettings::List subSystems = settings->SubSystems();
    for (std::size_t i = 0; i < subSystems.size(); ++i) {
        SubSystem* subSystem = subSystems[i].Get();
        if (subSystem == nullptr) {
            throw engine::InvalidOperationException(
                engine::Format("SubSystem at index {0} is null! Check your project settings.", i));
        }
        Log("Initialising subsystem " + subSystem->Name());
        // An exception from Init is not caught here, so it too leaves the later entries
        // uninitialised.
        subSystem->Init();
    }
}

SubSystemsInitializer::Updater* SubSystemsInitializer::SpawnInstance() {
    engine::GameObject* object = engine::GameObject::Create("subsystems_updater");
    auto* updater = object->AddComponent<Updater>();
    // Must run before the updater's first frame: onStart is invoked once, so a callback added
    // afterwards would miss it.
    updater->Init();
    return updater;
}

void SubSystemsInitializer::Updater::Init() {
    if (const SubSystemsProjectSettings* settings = SubSystemsProjectSettings::Get()) {
        // OnDestroy works from this copy, so stopping the subsystems does not depend on the
        // settings asset still being loaded.
        _subSystems = settings->SubSystems();
    } else {
        _subSystems.clear();
    }
    // Otherwise a scene change could destroy the object and, through OnDestroy, stop the
    // subsystems in mid-run.
    engine::KeepAcrossScenes(GetGameObject());
    for (const engine::Ref<SubSystem>& subSystem : _subSystems) {
        if (subSystem) {
            subSystem->SetupRefrences(*this);
        }
    }
}

void SubSystemsInitializer::Updater::OnStart() {
    onStart_.Invoke();
}

void SubSystemsInitializer::Updater::OnUpdate() {
    onUpdate_.Invoke();
}

void SubSystemsInitializer::Updater::OnDestroy() {
    for (const engine::Ref<SubSystem>& subSystem : _subSystems) {
        // Checked again because a subsystem asset may have been destroyed since Init copied the
        // list.
        if (!subSystem) {
            continue;
        }
        try {
            subSystem->Destory();
        } catch (const std::exception& error) {
            engine::Log::Exception(error);
        }
    }
}

} // namespace quorvel::Core::Runtime
