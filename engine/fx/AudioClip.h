// AudioClip: a sound as interleaved float samples (mono or stereo) at a sample rate — read from a WAV
// file under content/ (16-bit PCM or 32-bit float), generated as a tone (sine or square of a frequency
// and duration), or filled in code.
//
// File form (a data asset naming its source):
//   {"$type": "engine.AudioClip", "$guid": "...", "file": "audio/click.wav"}
//   {"$type": "engine.AudioClip", "$guid": "...",
//    "tone": {"shape": "Sine", "frequency": 440, "duration": 0.25, "sampleRate": 44100, "amplitude": 0.5}}
// A bad or missing WAV file fails the asset's load with a message naming the WAV file.
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/TypeRegistry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class ToneShape { Sine = 0, Square = 1 };

struct ToneSettings {
    QV_REFLECT();

    ToneShape shape = ToneShape::Sine;
    float frequency = 440.0f;
    float duration = 1.0f;
    int sampleRate = 44100;
    float amplitude = 1.0f;
};

class AudioClip : public DataAsset {
public:
    AudioClip();
    ~AudioClip() override;

    // A silent clip of `lengthSamples` frames. Throws ArgumentException for channels other than 1 or 2, a
    // sample rate below 1 or a negative length.
    static std::unique_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                             int frequency);
    // round(duration × sampleRate) frames of amplitude × sin(2π f t), or of ±amplitude (a square wave, high
    // for the first half of each period). Throws ArgumentException for a frequency or duration below 0 or
    // a sample rate below 1.
    static std::unique_ptr<AudioClip> CreateTone(std::string name, ToneShape shape, float frequency,
                                                 float duration, int sampleRate = 44100,
                                                 float amplitude = 1.0f);
    // From the bytes of a WAV file; `displayName` names it in errors (ContentError).
    static std::unique_ptr<AudioClip> FromWav(std::span<const std::uint8_t> bytes, std::string name,
                                              const std::string& displayName);
    // From a WAV file on disk, named after the file; ContentError naming the file when it is missing or bad.
    static std::unique_ptr<AudioClip> LoadWav(const std::filesystem::path& file);

    // Frames (samples per channel).
    int Samples() const { return channels_ > 0 ? static_cast<int>(data_.size()) / channels_ : 0; }
    int Channels() const { return channels_; }
    // Samples per second.
    int Frequency() const { return frequency_; }
    // Seconds.
    float Length() const;

    // Interleaved samples.
    std::span<const float> Data() const { return data_; }
    // Copies interleaved samples from `offsetSamples` frames on; false (and nothing copied) when the range
    // leaves the clip.
    bool GetData(std::span<float> out, int offsetSamples) const;
    bool SetData(std::span<const float> data, int offsetSamples);
    // One sample (0 outside the clip).
    float Sample(int frame, int channel) const;

    // The WAV file's content path, or empty.
    const std::string& File() const { return file_; }

protected:
    void OnAfterLoad() override;
    void OnEnable() override;

private:
    QV_REFLECT();

    void LoadSource();
    void Assign(std::vector<float> data, int channels, int frequency);

    std::string file_;
    std::unique_ptr<ToneSettings> tone_;

    std::vector<float> data_;
    int channels_ = 1;
    int frequency_ = 44100;
    bool loaded_ = false;
};

} // namespace engine
