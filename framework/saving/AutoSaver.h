// Autosave: AutosavingSettings (when to save) and AutoSaver, the component on the persistent "autosaver"
// object that asks the save system to save on a timer of scaled time and when the application loses
// focus, is paused or quits.
//
// Content form of the settings: {"autosaveInterval": {"enabled": true, "value": 120},
// "onApplicationQuit": true, "onApplicationLooseFocus": false, "onApplicationPause": false}.
#pragma once

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "framework/core/Optional.h"

namespace quorvel::Saving::Runtime {

struct AutosavingSettings {
    QV_REFLECT();

public:
    // Seconds of scaled time between timed saves; no timed saves when disabled.
    Core::Runtime::Optional<float> autosaveInterval{120.0f, true};
    bool onApplicationQuit = true;
    bool onApplicationLooseFocus = false;
    // Paused: sent to the background.
    bool onApplicationPause = false;
};

class AutoSaver final : public engine::Component {
    QV_REFLECT();

public:
    using SaveRequestList = engine::CallbackList<void()>;

    // While false the autosaver never asks for a save (its timer still runs and restarts).
    bool saveAllowed = true;

    // Keeps the settings and marks its object to survive scene changes.
    void Initialize(const AutosavingSettings& settings);

    // The save request; the save system subscribes its SaveAll.
    SaveRequestList& onBeforeAutoSave() { return _onBeforeAutoSave; }

    const AutosavingSettings& Settings() const { return _settings; }
    // Seconds of scaled time since the last timed save.
    float TimePassed() const { return _timePassed; }

    void OnUpdate() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void RequestSave();

    AutosavingSettings _settings;
    SaveRequestList _onBeforeAutoSave;
    float _timePassed = 0.0f;
};

} // namespace quorvel::Saving::Runtime
