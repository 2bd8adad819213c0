// TapTicController: the type switch onto the haptics library, the switch's picture and the rate-limited
// haptic routine.
#include "game/feedback/TapTicController.h"

#include "engine/app/Log.h"
#include "platform/haptics/Haptics.h"

// Maps haptic types to platform calls behind an on/off member and shows that member as a picture.
// The one-argument TapTic tests the member and then calls Play; the timed overload starts a
// routine that calls it and then waits. That running routine is itself the rate limit, so no
// timestamp is kept. Toggle calls Play directly, past the test.
QV_ENUM(Game::Scripts::TapTicController::TapTicType, "Game.Scripts.TapTicController+TapTicType")
    .Module("Game.Scripts")
    .Value("None", Self::None)
    .Value("Heavy", Self::Heavy)
    .Value("Light", Self::Light)
    .Value("Medium", Self::Medium)
    .Value("Success", Self::Success)
    .Value("Failure", Self::Failure)
    .Value("Warning", Self::Warning);
QV_MONO_SINGLETON(Game::Scripts::TapTicController, "Game.Scripts.TapTicController")
    .Module("Game.Scripts")
    .Field("_tapTic", &Self::_tapTic)
    .Field("_tapTicImage", &Self::_tapTicImage)
    .Field("_on", &Self::_on)
    .Field("_off", &Self::_off)
    .Method("Toggle", &Self::Toggle);

namespace Game::Scripts {

namespace haptics = platform::haptics;

void TapTicController::OnEnable() {
    if (!_tapTic.HasReference()) {
        engine::Log::Error("TapTicController '" + Name() +
                           "': _tapTic points at no TapTicOn member, so vibration stays off.");
        return;
    }
    ShowState();
}

void TapTicController::TapTic(TapTicType type) {
    // Unwired reads as off (OnEnable has said so): the race taps on regardless.
    if (_tapTic.HasReference() && _tapTic.Value()) {
        Play(type);
    }
}

void TapTicController::TapTic(TapTicType type, float recallTime) {
    // The limit is shared by all types, and a blocked call is dropped, not queued: after a Light
    // call with recallTime 0.1, a Heavy call 0.05 s later plays nothing.
    if (_tapTicCor.Running()) {
        return;
    }
    _tapTicCor = StartRoutine(TapTicRoutine(type, recallTime));
}

engine::Routine TapTicController::TapTicRoutine(TapTicType type, float recallTime) {
    // The haptic comes before the pause, so the wait only holds off later calls. With vibration
    // off nothing plays, but the wait still runs and RecallRunning() is true meanwhile.
    TapTic(type);
    // A negative or NaN pause would be no pause at all; keep the wait well-defined.
    co_await engine::WaitForSeconds(recallTime > 0.0f ? static_cast<double>(recallTime) : 0.0);
}

void TapTicController::Toggle() {
    _tapTic.SetValue(!_tapTic.Value());
    ShowState();
    // TapTic would test the member just flipped and stay silent on switching off, so this calls
    // Play.
    Play(TapTicType::Light);
}

void TapTicController::Play(TapTicType type) {
    // One set of options serves every type, so a change here affects all six haptics.
    const haptics::HapticOptions options{.fallBackToVibration = false,
                                         .controllerRumble = true,
                                         .host = this,
                                         .controller = haptics::AllControllers};
    // There is no default case, so a compiler's switch warning can point out an enumerator added
    // without a haptic.
    switch (type) {
    case TapTicType::Heavy:
        haptics::HeavyImpact(options);
        return;
    case TapTicType::Light:
        haptics::LightImpact(options);
        return;
    case TapTicType::Medium:
        haptics::MediumImpact(options);
        return;
    case TapTicType::Success:
        haptics::Success(options);
        return;
    case TapTicType::Failure:
        haptics::Failure(options);
        return;
    case TapTicType::Warning:
        haptics::Warning(options);
        return;
    case TapTicType::None:
        return;
    }
}

void TapTicController::ShowState() {
    if (engine::Image* image = _tapTicImage.Get()) {
        // The member is read without a reference test, so it must be wired; OnEnable returns
        // before calling this when it is not.
        image->SetSprite(_tapTic.Value() ? _on.Get() : _off.Get());
    }
}

} // namespace Game::Scripts
