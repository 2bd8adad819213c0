// AudioMixer: the per-host output stage — the device pull, the frame clock while no device is open, and
// the master volume and pause.
#include "engine/fx/AudioMixer.h"

#include "engine/core/Errors.h"
#include "engine/core/Lifecycle.h"
#include "engine/fx/AudioSource.h"
#include "engine/math/Mathf.h"
#include "engine/time/Host.h"
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

// Drives a host's audio sources, either by mixing them into buffers a device asks for or, while no
// device is open, by moving them along with the frame time. Of creates the mixer on first use and
// hooks it to the end of the frame. Open must come before Mix, and Close hands the sources back to
// the frame clock. Pausing stops both paths.
AudioMixer& AudioMixer::Of(Host& host) {
    // Looking first keeps the frame-end system registered once; a second registration would
    // advance the sources twice per frame.
    if (AudioMixer* existing = host.FindService<AudioMixer>()) {
        return *existing;
    }
    AudioMixer& made = host.Service<AudioMixer>();
    AudioMixer* mixer = &made;
    host.Systems().Add(FramePhase::FrameEnd, [mixer] {
        // Tested each frame, so Open and Close take effect without touching the registration.
        if (!mixer->IsOpen()) {
            mixer->AdvanceFrame(Time::UnscaledDeltaTime());
        }
    });
    return made;
}

AudioMixer& AudioMixer::Current() {
    Host* host = Host::TryCurrent();
    if (host == nullptr) {
        throw InvalidOperationException("audio needs a running engine Host");
    }
    return Of(*host);
}

void AudioMixer::Open(int sampleRate, int channels) {
    // Checked before anything is stored, so a refused call leaves the current format in place. Mix
    // divides by channels_ and relies on it not being 0.
    if (sampleRate < 1 || channels < 1) {
        throw ArgumentException(
            "AudioMixer::Open needs a sample rate and a channel count of at least 1 (got " +
            std::to_string(sampleRate) + " Hz, " + std::to_string(channels) + " channels)");
    }
    sampleRate_ = sampleRate;
    channels_ = channels;
    open_ = true;
}

void AudioMixer::Close() {
    open_ = false;
}

void AudioMixer::SetVolume(float volume) {
    volume_ = Mathf::Clamp01(volume);
}

void AudioMixer::Mix(std::span<float> interleaved) {
    if (!open_) {
        throw InvalidOperationException(
            "AudioMixer::Mix: the mixer is not open (a device opens it with its sample "
            "rate and channel count first)");
    }
    // With 2 channels, 512 samples pass as 256 frames, while 7 would end in half a frame.
    if (interleaved.size() % static_cast<std::size_t>(channels_) != 0) {
        throw ArgumentException("AudioMixer::Mix: a buffer of " + std::to_string(interleaved.size()) +
                                " samples is not a whole number of " + std::to_string(channels_) +
                                "-channel frames");
    }
    // Cleared before the pause test, so a paused mixer delivers silence instead of whatever the
    // buffer held.
    std::fill(interleaved.begin(), interleaved.end(), 0.0f);
    if (paused_) {
        return;
    }
    sources_.Snapshot(walk_);
    for (AudioSource* source : walk_) {
        if (source->IsActiveAndEnabled()) {
            source->MixInto(interleaved, channels_, sampleRate_, volume_);
        }
    }
    // Limits the finished mix after the last source, so a value of 1.5 goes out as 1.
    for (float& sample : interleaved) {
        sample = std::clamp(sample, -1.0f, 1.0f);
    }
}

void AudioMixer::AdvanceFrame(double seconds) {
    if (paused_ || seconds <= 0.0) {
        return;
    }
    sources_.Snapshot(walk_);
    for (AudioSource* source : walk_) {
        if (source->IsActiveAndEnabled()) {
            source->Advance(seconds);
        }
    }
}

} // namespace engine
