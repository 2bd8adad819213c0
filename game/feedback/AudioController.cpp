// AudioController: playing clips, the switch's picture and keeping the source's mute in step with AudioOn.
#include "game/feedback/AudioController.h"

#include "engine/app/Log.h"
#include "engine/math/Random.h"
#include "game/feedback/TapTicController.h"

// Turns one boolean member into a picture and a mute, and plays clips on the muted or unmuted
// source. ShowState is the single place that does the translation: OnEnable subscribes it to the
// member, and Toggle also calls it directly. SoundPlay shares only the audio source with it, so a
// clip requested while sound is off still starts, but muted.
QV_MONO_SINGLETON(Game::Scripts::AudioController, "Game.Scripts.AudioController")
    .Module("Game.Scripts")
    .Field("_audio", &Self::_audio)
    .Field("_audioImage", &Self::_audioImage)
    .Field("_on", &Self::_on)
    .Field("_off", &Self::_off)
    .Field("_audioSource", &Self::_audioSource)
    .Method("SoundPlay", &Self::SoundPlay)
    .Method("Toggle", &Self::Toggle);

namespace Game::Scripts {

void AudioController::OnEnable() {
    // Returning here also skips the subscription and ShowState, both of which need a wired member;
    // OnDisable makes the same test, so the two stay paired.
    if (!_audio.HasReference()) {
        engine::Log::Error("AudioController '" + Name() +
                           "': _audio points at no AudioOn member, so the sound switch cannot work.");
        return;
    }
    _audio.VoidValueChanged().Add(this, &AudioController::ShowState);
    // The subscription reports only later changes, so the current value is applied once by hand.
    ShowState();
}

void AudioController::OnDisable() {
    if (_audio.HasReference()) {
        _audio.VoidValueChanged().Remove(this, &AudioController::ShowState);
    }
}

void AudioController::SoundPlay(engine::AudioClip* clip) {
    engine::AudioSource* source = _audioSource.Get();
    if (source == nullptr) {
        engine::Log::Warning("AudioController '" + Name() + "': no _audioSource to play '" +
                             (clip != nullptr ? clip->Name() : std::string("no clip")) + "' on.");
        return;
    }
    // One source serves every call, so each replaces the clip and the pitch left by the one
    // before.
    source->SetClip(clip);
    source->SetPitch(engine::Random::Range(MIN_PITCH, MAX_PITCH));
    source->Play();
}

void AudioController::Toggle() {
    // The flip comes first because ShowState reads the member: from true it becomes false, which
    // selects _off and mutes the source.
    _audio.SetValue(!_audio.Value());
    // The member's notification has shown the state already when this controller listens; a disabled
    // controller still shows what it switched to.
    ShowState();
    // This goes through TapTic, so the haptic follows the vibration switch and stays silent when
    // that is off.
    if (TapTicController* tapTic = TapTicController::Instance()) {
        tapTic->TapTic(TapTicType::Light);
    }
}

void AudioController::ShowState() {
    const bool on = _audio.Value();
    if (engine::Image* image = _audioImage.Get()) {
        image->SetSprite(on ? _on.Get() : _off.Get());
    }
    if (engine::AudioSource* source = _audioSource.Get()) {
        source->SetMute(!on);
    }
}

} // namespace Game::Scripts
