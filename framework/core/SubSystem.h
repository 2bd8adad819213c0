// SubSystem: a framework service that starts before any scene runs and stops when the application ends
// (the save system is one). Subsystems are data assets listed in the subsystems settings asset and driven
// by SubSystemsInitializer.
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/TypeRegistry.h"
#include "framework/core/SubSystemsInitializer.h"

namespace quorvel::Core::Runtime {

class SubSystem : public engine::DataAsset {
    QV_REFLECT();

public:
    // Starts the service (before the first scene loads).
    virtual void Init() = 0;
    // Hands the service the updater (after the first scene has loaded): subscribe to its onStart and
    // onUpdate here. Does nothing by default.
    virtual void SetupRefrences(SubSystemsInitializer::IUpdater& updater) { (void)updater; }
    // Stops the service (when the updater is destroyed); remove what SetupRefrences added.
    virtual void Destory() = 0;

    // Whether the subsystem type may be listed more than once in the settings; false unless a type says
    // otherwise. Checked when the settings asset loads, not at start-up.
    bool AllowMultiple() const { return _allowMultiple; }

protected:
    SubSystem() = default;

    bool _allowMultiple = false;
};

} // namespace quorvel::Core::Runtime
