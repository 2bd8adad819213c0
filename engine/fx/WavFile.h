// WAV files (RIFF/WAVE): decoding 16-bit PCM and 32-bit float data, mono or stereo (plain or extensible
// format headers), into interleaved float samples, and encoding such samples back into a file. Every
// problem is a ContentError that starts with the name it was given ("content/audio/click.wav: ...").
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct WavData {
    int channels = 1;
    int sampleRate = 44100;
    // Interleaved, one value per channel per frame, in -1 … 1.
    std::vector<float> samples;
};

enum class WavEncoding { Pcm16, Float32 };

// Throws ContentError "<displayName>: <what is wrong>".
WavData DecodeWav(std::span<const std::uint8_t> bytes, const std::string& displayName);
// A complete file of the samples (interleaved, `channels` per frame). 16-bit samples are clamped to
// -1 … 1 and rounded.
std::vector<std::uint8_t> EncodeWav(std::span<const float> samples, int channels, int sampleRate,
                                    WavEncoding encoding = WavEncoding::Pcm16);

} // namespace engine
