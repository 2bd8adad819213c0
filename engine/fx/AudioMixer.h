// AudioMixer: one Host's audio output — the enabled audio sources, a master volume and pause, and the pull
// a backend makes to fill its device buffer. A backend that plays sound opens the mixer with its device's
// sample rate and channel count and then calls Mix for every buffer it needs (on the main thread, for
// example once per frame before queuing the samples); from then on playback time follows the samples
// mixed. While the mixer is closed (headless runs), playback follows the frames' unscaled time instead.
//
// Mixing: each playing source adds clip samples × source volume × master volume, resampled by linear
// interpolation to the output rate and pitch; mono clips go to every channel, stereo clips to the first
// two (averaged for a mono output). The sum is clipped to -1 … 1.
#pragma once

#include "engine/render/ComponentRegistry.h"

#include <span>
#include <vector>

namespace engine {

class AudioSource;
class Host;

class AudioMixer {
public:
    AudioMixer() = default;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // The host's mixer, made (and hooked into its frame) on first use.
    static AudioMixer& Of(Host& host);
    // The running host's mixer; throws InvalidOperationException without a Host.
    static AudioMixer& Current();

    // A device is open. Throws ArgumentException for a sample rate or channel count below 1.
    void Open(int sampleRate, int channels);
    void Close();
    bool IsOpen() const { return open_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }

    // Fills the interleaved buffer with the next frames of every playing source. Throws
    // InvalidOperationException while closed and ArgumentException for a size that is not a whole number
    // of frames.
    void Mix(std::span<float> interleaved);

    // Master volume, 0 … 1.
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    // While paused, Mix gives silence and playback holds.
    bool Paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }

    // The enabled sources, in the order they were enabled.
    std::vector<AudioSource*> Sources() const { return sources_.Snapshot(); }
    ComponentRegistry<AudioSource>& Registry() { return sources_; }

    // Moves every source on by `seconds` (the frame clock while closed); the Host calls it each frame.
    void AdvanceFrame(double seconds);

private:
    ComponentRegistry<AudioSource> sources_;
    std::vector<AudioSource*> walk_;
    int sampleRate_ = 48000;
    int channels_ = 2;
    float volume_ = 1.0f;
    bool open_ = false;
    bool paused_ = false;
};

} // namespace engine
