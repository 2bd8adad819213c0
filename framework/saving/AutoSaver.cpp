// AutoSaver: the timer and the application events that ask for a save.
#include "framework/saving/AutoSaver.h"

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/time/Time.h"

QV_TYPE(quorvel::Saving::Runtime::AutosavingSettings, "quorvel.Saving.Runtime.AutosavingSettings")
    .Module("quorvel.Saving.Runtime")
    .Field("autosaveInterval", &Self::autosaveInterval)
    .Field("onApplicationQuit", &Self::onApplicationQuit)
    .Field("onApplicationLooseFocus", &Self::onApplicationLooseFocus)
    .Field("onApplicationPause", &Self::onApplicationPause);

QV_TYPE(quorvel::Saving::Runtime::AutoSaver, "quorvel.Saving.Runtime.AutoSaver")
    .Base<engine::Component>()
    .Field("saveAllowed", &Self::saveAllowed)
    .Field("_settings", &Self::_settings);

namespace quorvel::Saving::Runtime {

void AutoSaver::Initialize(const AutosavingSettings& settings) {
    _settings = settings;
    engine::KeepAcrossScenes(GetGameObject());
}

void AutoSaver::RequestSave() {
    if (saveAllowed)
        _onBeforeAutoSave.Invoke();
}

void AutoSaver::OnUpdate() {
    if (!_settings.autosaveInterval.enabled)
        return;
    // Scaled time: the timer stands still while the game is paused by a time scale of 0.
    _timePassed += engine::Time::DeltaTime();
    if (_timePassed >= _settings.autosaveInterval.value) {
        // The part of the frame beyond the interval is dropped, and the timer restarts also when saving
        // is not allowed.
        _timePassed = 0.0f;
        RequestSave();
    }
}

void AutoSaver::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus && _settings.onApplicationLooseFocus && !engine::Application::IsEditor())
        RequestSave();
}

void AutoSaver::OnApplicationPause(bool paused) {
    if (paused && _settings.onApplicationPause)
        RequestSave();
}

void AutoSaver::OnApplicationQuit() {
    if (_settings.onApplicationQuit)
        RequestSave();
}

} // namespace quorvel::Saving::Runtime
