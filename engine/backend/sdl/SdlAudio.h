// SdlAudio: the SDL audio device the engine's audio sources play through. The device is opened in 32-bit
// float at the asked rate and channel count (SDL may change either); when the chosen driver cannot start
// or cannot open a device (no sound card, no sound server), SDL's dummy driver takes over, which consumes
// samples at the real rate and plays nothing; that is one warning line in the log, and ALSA's own
// diagnostics are kept off stderr. Mixing happens on the main thread: Pump, once per frame, tops the
// device's queue up to the latency with samples from the AudioMixer.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioMixer;

struct SdlAudioOptions {
    int sampleRate = 48000;
    int channels = 2;
    // Seconds of sound kept queued ahead: enough to bridge a slow frame.
    double latency = 0.06;
};

class SdlAudio {
public:
    explicit SdlAudio(SdlAudioOptions options = {});
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool IsOpen() const { return device_ != 0; }
    // The driver in use ("pulseaudio", "alsa", "dummy", ...); empty when no device is open.
    const std::string& Driver() const { return driver_; }
    // What the device runs at (after SDL's changes).
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    // Frames (samples per channel) handed to the device so far.
    std::int64_t FramesQueued() const { return framesQueued_; }

    // Opens the mixer at the device's rate and channels.
    void Connect(AudioMixer& mixer) const;
    // Mixes what the queue lacks and queues it. Nothing without a device.
    void Pump(AudioMixer& mixer);

private:
    bool Start(const char* forcedDriver);
    void Stop();

    SdlAudioOptions options_;
    SDL_AudioDeviceID device_ = 0;
    bool started_ = false;
    std::string driver_;
    int sampleRate_ = 0;
    int channels_ = 0;
    std::int64_t framesQueued_ = 0;
    std::vector<float> buffer_;
};

} // namespace engine
