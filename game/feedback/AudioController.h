// AudioController: the game's sound feedback and its on/off switch. The single instance (Instance()) plays
// clips on one audio source at a slightly varied pitch; the settings drawer's switch calls Toggle(),
// which flips AudioOn, shows the matching picture and gives a light haptic.
//
// Silencing: SoundPlay never looks at AudioOn. While the controller is enabled it keeps its audio
// source's mute equal to !AudioOn and its picture matching (both set on enable and on every change of
// the member, a loaded save included), so a scene silences the game's sounds by playing them through
// the controller's source.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/AudioClip.h"
#include "engine/fx/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "framework/core/MonoSingleton.h"
#include "framework/mvvm/Property.h"

namespace Game::Scripts {

class AudioController : public quorvel::Core::Runtime::MonoSingleton<AudioController> {
    QV_REFLECT();

public:
    static constexpr float MIN_PITCH = 0.8f;
    static constexpr float MAX_PITCH = 1.2f;

    // Sets the source's clip and a random pitch in MIN_PITCH … MAX_PITCH, then plays it.
    void SoundPlay(engine::AudioClip* clip);
    // Flips AudioOn, shows the matching picture and plays a light haptic through the TapTicController.
    void Toggle();

    void OnEnable() override;
    void OnDisable() override;

private:
    // The picture and the source's mute for the current AudioOn.
    void ShowState();

    quorvel::MVVM::Runtime::Property<bool> _audio;
    engine::Ref<engine::Image> _audioImage;
    engine::Ref<engine::Sprite> _on;
    engine::Ref<engine::Sprite> _off;
    engine::Ref<engine::AudioSource> _audioSource;
};

} // namespace Game::Scripts
