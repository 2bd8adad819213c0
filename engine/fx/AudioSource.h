// AudioSource: plays audio clips — one clip at a time through Play (optionally looping), plus any number of
// overlapping one-shots — at a volume and a pitch (a speed factor: 2 plays twice as fast, an octave up).
//
// Playback time is audio time, not game time (the time scale does not slow it): it advances with the
// frames' unscaled time, or, while a device has the AudioMixer open, with the samples the device pulls.
// Muted sources go on advancing in silence. Disabling the component stops it; with PlayOnAwake it starts
// each time it is enabled.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/AudioClip.h"

#include <span>
#include <vector>

namespace engine {

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    AudioClip* Clip() const { return clip_.Get(); }
    // Changing the clip stops what Play started.
    void SetClip(AudioClip* clip);
    // 0 … 1.
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    // 0 … 3.
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    bool Mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    // Plays the clip from its start (restarting it when it plays). Without a clip nothing happens; on a
    // source that is not active and enabled it logs a warning.
    void Play();
    // Plays `clip` once over whatever plays, at volume × volumeScale; it does not loop.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // The clip (not paused) or a one-shot is playing.
    bool IsPlaying() const;

    // Position in the clip, in seconds and in frames.
    float Time() const;
    void SetTime(float seconds);
    int TimeSamples() const;
    void SetTimeSamples(int frames);

    // Mixer side. Moves playback on by `seconds` of audio time.
    void Advance(double seconds);
    // Adds this source's sound to an interleaved buffer (`channels` per frame at `sampleRate`) times
    // `gain`, moving playback on by the frames mixed.
    void MixInto(std::span<float> out, int channels, int sampleRate, float gain);

    void OnEnable() override;
    void OnDisable() override;

private:
    QV_REFLECT();

    struct Voice {
        Ref<AudioClip> clip;
        double position = 0.0; // in clip frames
        float volumeScale = 1.0f;
        bool loop = false;
        bool active = false;
    };
    static void MixVoice(Voice& voice, std::span<float> out, int channels, int sampleRate, float gain,
                         float pitch, bool audible);
    static void AdvanceVoice(Voice& voice, double frames);
    void PlayOneShotClip(AudioClip* clip) { PlayOneShot(clip); }

    Ref<AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool mute_ = false;
    bool loop_ = false;
    bool playOnAwake_ = true;

    Voice main_;
    bool paused_ = false;
    std::vector<Voice> oneShots_;
};

} // namespace engine
