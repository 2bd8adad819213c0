// AudioSource: voices (the clip and the one-shots), their advance in audio time and their mixing.
#include "engine/fx/AudioSource.h"

#include "engine/app/Log.h"
#include "engine/fx/AudioMixer.h"
#include "engine/math/Mathf.h"
#include "engine/time/Host.h"

#include <algorithm>
#include <cmath>

// Plays sound through voices: one main voice for the source's own clip and a list of one-shots,
// each with a position counted in clip frames. Those positions move by one of two routes, by
// elapsed seconds in Advance or by output frames in MixInto, and on both a voice that runs out is
// only marked inactive, then erased if it is a one-shot. Pause, pitch, volume and mute belong to
// the source, so they act on voices already running. Enabling registers the source with the host's
// mixer; disabling removes it and drops its voices.
QV_TYPE(engine::AudioSource, "engine.AudioSource")
    .Base<engine::Component>()
    .Module("engine")
    .Field("clip", &Self::clip_)
    .Field("volume", &Self::volume_)
    .Field("pitch", &Self::pitch_)
    .Field("mute", &Self::mute_)
    .Field("loop", &Self::loop_)
    .Field("playOnAwake", &Self::playOnAwake_)
    .Method("Play", &Self::Play)
    .Method("Stop", &Self::Stop)
    .Method("Pause", &Self::Pause)
    .Method("UnPause", &Self::UnPause)
    .Method("PlayOneShot", &Self::PlayOneShotClip);

namespace engine {

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() = default;

// Setting the same clip again leaves playback alone. A different one resets the main voice and
// lifts a pause, while one-shots keep running because each holds its own clip.
void AudioSource::SetClip(AudioClip* clip) {
    if (clip_.Get() != clip) {
        main_ = Voice{};
        paused_ = false;
    }
    clip_ = Ref<AudioClip>(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = Mathf::Clamp01(volume);
}

void AudioSource::SetPitch(float pitch) {
    pitch_ = Mathf::Clamp(pitch, 0.0f, 3.0f);
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource '" + Name() + "': cannot play while the source is disabled or inactive");
        return;
    }
    AudioClip* clip = clip_.Get();
    if (clip == nullptr) {
        return;
    }
    // The voice keeps its own reference to the clip. Position goes back to 0, so a SetTime made
    // before Play has no effect on where it starts.
    main_.clip = Ref<AudioClip>(clip);
    main_.position = 0.0;
    main_.volumeScale = 1.0f;
    main_.active = true;
    paused_ = false;
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (clip == nullptr) {
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource '" + Name() + "': cannot play while the source is disabled or inactive");
        return;
    }
    // The volume scale is fixed for this voice here, whereas volume and pitch are read from the
    // source as it plays. A pause is not lifted, so a one-shot added while paused waits for
    // UnPause or Play.
    Voice voice;
    voice.clip = Ref<AudioClip>(clip);
    voice.volumeScale = volumeScale;
    voice.active = true;
    oneShots_.push_back(voice);
}

void AudioSource::Stop() {
    main_.active = false;
    main_.position = 0.0;
    paused_ = false;
    oneShots_.clear();
}

void AudioSource::Pause() {
    // One flag holds the main voice and the one-shots together, since Advance and MixInto both
    // return early on it. Positions stay where they are.
    paused_ = true;
}

void AudioSource::UnPause() {
    paused_ = false;
}

bool AudioSource::IsPlaying() const {
    if (paused_) {
        return false;
    }
    if (main_.active && main_.clip) {
        return true;
    }
    return std::any_of(oneShots_.begin(), oneShots_.end(), [](const Voice& v) { return v.active && v.clip; });
}

float AudioSource::Time() const {
    const AudioClip* clip = main_.clip.Get();
    // Before the first Play the main voice has no clip, so the assigned one supplies the
    // frequency; the check below avoids dividing by zero.
    if (clip == nullptr) {
        clip = clip_.Get();
    }
    return clip != nullptr && clip->Frequency() > 0 ? static_cast<float>(main_.position / clip->Frequency())
                                                    : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    const AudioClip* clip = clip_.Get();
    if (clip != nullptr) {
        // The clip's end is an allowed position: the next advance or mix then wraps a looping
        // voice to the start and ends any other.
        main_.position = std::clamp(static_cast<double>(seconds) * clip->Frequency(), 0.0,
                                    static_cast<double>(clip->Samples()));
    }
}

int AudioSource::TimeSamples() const {
    return static_cast<int>(main_.position);
}

void AudioSource::SetTimeSamples(int frames) {
    const AudioClip* clip = clip_.Get();
    if (clip != nullptr) {
        main_.position = std::clamp(static_cast<double>(frames), 0.0, static_cast<double>(clip->Samples()));
    }
}

void AudioSource::AdvanceVoice(Voice& voice, double frames) {
    const AudioClip* clip = voice.clip.Get();
    if (!voice.active || clip == nullptr) {
        voice.active = false;
        return;
    }
    const double length = clip->Samples();
    voice.position += frames;
    if (voice.position >= length) {
        if (voice.loop && length > 0.0) {
            // Keeps the overshoot so that loops stay in time: in a clip of 100 frames, 98 plus 5
            // gives 103 and goes on at 3. The length check matters because fmod by zero gives NaN.
            voice.position = std::fmod(voice.position, length);
        } else {
            voice.active = false;
            voice.position = 0.0;
        }
    }
}

void AudioSource::Advance(double seconds) {
    if (paused_) {
        return;
    }
    // The loop setting is copied on every pass, so SetLoop takes effect during playback. One-shot
    // voices keep their default of false.
    main_.loop = loop_;
    if (const AudioClip* clip = main_.clip.Get()) {
        AdvanceVoice(main_, seconds * pitch_ * clip->Frequency());
    } else {
        main_.active = false;
    }
    for (Voice& voice : oneShots_) {
        const AudioClip* clip = voice.clip.Get();
        AdvanceVoice(voice, clip != nullptr ? seconds * pitch_ * clip->Frequency() : 0.0);
    }
    std::erase_if(oneShots_, [](const Voice& v) { return !v.active; });
}

void AudioSource::MixVoice(Voice& voice, std::span<float> out, int channels, int sampleRate, float gain,
                           float pitch, bool audible) {
    const AudioClip* clip = voice.clip.Get();
    if (!voice.active || clip == nullptr) {
        voice.active = false;
        return;
    }
    const int length = clip->Samples();
    const int clipChannels = clip->Channels();
    const std::span<const float> data = clip->Data();
    // Clip frames per output frame: a 44100 Hz clip at pitch 1 into a 48000 Hz device moves
    // 0.91875 frames each time.
    const double step = static_cast<double>(pitch) * clip->Frequency() / sampleRate;
    const std::size_t frames = out.size() / static_cast<std::size_t>(channels);
    const float level = gain * voice.volumeScale;
    for (std::size_t f = 0; f < frames; ++f) {
        // Tested before reading, so a voice that reaches its end on the buffer's last frame stays
        // active until the next mix.
        if (voice.position >= length) {
            if (voice.loop && length > 0) {
                voice.position = std::fmod(voice.position, static_cast<double>(length));
            } else {
                voice.active = false;
                voice.position = 0.0;
                return;
            }
        }
        if (audible) {
            const auto i0 = static_cast<std::size_t>(voice.position);
            const auto frac = static_cast<float>(voice.position - static_cast<double>(i0));
            std::size_t i1 = i0 + 1;
            if (i1 >= static_cast<std::size_t>(length)) {
                // The last frame blends into the first when looping, which avoids a jump at the
                // seam; otherwise it is blended with itself, which keeps the read inside the data.
                i1 = voice.loop ? 0 : i0;
            }
            auto at = [&](std::size_t frame, int channel) {
                return data[frame * static_cast<std::size_t>(clipChannels) +
                            static_cast<std::size_t>(channel)];
            };
            auto sample = [&](int channel) {
                const float a = at(i0, channel);
                // Position 2.25 between samples 0.4 and 0.8 gives 0.4 + 0.4 × 0.25 = 0.5.
                return frac == 0.0f ? a : a + (at(i1, channel) - a) * frac;
            };
            float* frame = out.data() + f * static_cast<std::size_t>(channels);
            if (clipChannels == 1) {
                const float s = sample(0) * level;
                for (int c = 0; c < channels; ++c) {
                    frame[c] += s;
                }
            } else if (channels == 1) {
                frame[0] += (sample(0) + sample(1)) * 0.5f * level;
            } else {
                frame[0] += sample(0) * level;
                frame[1] += sample(1) * level;
            }
        }
        // Runs for muted voices too, so unmuting picks up at the right place.
        voice.position += step;
    }
}

void AudioSource::MixInto(std::span<float> out, int channels, int sampleRate, float gain) {
    // MixVoice divides by both the channel count and the sample rate, so neither may be zero.
    // Sound is added to what the buffer holds, so the caller has to clear it beforehand.
    if (paused_ || channels < 1 || sampleRate < 1) {
        return;
    }
    const float level = gain * volume_;
    main_.loop = loop_;
    MixVoice(main_, out, channels, sampleRate, level, pitch_, !mute_);
    for (Voice& voice : oneShots_) {
        MixVoice(voice, out, channels, sampleRate, level, pitch_, !mute_);
    }
    // Erased only after the loop, because removing elements inside it would invalidate its
    // iterators.
    std::erase_if(oneShots_, [](const Voice& v) { return !v.active; });
}

void AudioSource::OnEnable() {
    AudioMixer::Of(Host::Current()).Registry().Add(*this);
    if (playOnAwake_) {
        Play();
    }
}

void AudioSource::OnDisable() {
    AudioMixer::Of(Host::Current()).Registry().Remove(*this);
    Stop();
}

} // namespace engine
