// AudioClip: sample storage, tone generation and loading from WAV files.
#include "engine/fx/AudioClip.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/ContentError.h"
#include "engine/core/Errors.h"
#include "engine/fx/WavFile.h"
#include "engine/math/Mathf.h"

#include <cmath>
#include <fstream>
#include <iterator>

// Fills sound clips with interleaved float samples, from a WAV file, a generated tone or silence,
// and gives bounds-checked access to them. The factory functions and the asset path through
// LoadSource all end in Assign, which stores samples, channel count and rate together and marks
// the clip as loaded. An asset names its source, and OnAfterLoad reads it when the asset loads.
// OnEnable reads it again for a clip that has a source but no samples yet. Positions and lengths
// are counted in frames, while the buffers hold frames times channels values.
QV_ENUM(engine::ToneShape, "engine.ToneShape")
    .Module("engine")
    .Value("Sine", Self::Sine)
    .Value("Square", Self::Square);

QV_TYPE(engine::ToneSettings, "engine.ToneSettings")
    .Module("engine")
    .Field("shape", &Self::shape)
    .Field("frequency", &Self::frequency)
    .Field("duration", &Self::duration)
    .Field("sampleRate", &Self::sampleRate)
    .Field("amplitude", &Self::amplitude);

// Only the source is registered. Samples, channel count and rate come from reading it, so they are
// not part of the declared fields.
QV_TYPE(engine::AudioClip, "engine.AudioClip")
    .Base<engine::DataAsset>()
    .Module("engine")
    .Field("file", &Self::file_)
    .Field("tone", &Self::tone_);

namespace engine {

namespace {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file, const std::string& displayName) {
    std::error_code ec;
    // The error_code form does not throw a filesystem exception. A failed lookup or a directory is
    // reported like a missing file, under the display name.
    if (!std::filesystem::is_regular_file(file, ec)) {
        throw ContentError(displayName + ": no such file");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw ContentError(displayName + ": cannot be opened");
    }
    // Stream buffer iterators pass raw bytes through; formatted extraction would skip bytes that
    // look like whitespace.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Callers check the ranges first: a negative duration would turn into a huge frame count, and a
// sample rate of 0 would divide by zero.
std::vector<float> Tone(ToneShape shape, float frequency, float duration, int sampleRate, float amplitude) {
    // Rounds because a float duration is often slightly off. 0.7 s at 44100 Hz comes to about
    // 30869.9995, which gives 30870 frames where truncation would give 30869.
    const auto frames = static_cast<std::size_t>(std::llround(static_cast<double>(duration) * sampleRate));
    std::vector<float> data(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // The phase in whole periods, from doubles so long tones stay in tune.
        const double cycles = static_cast<double>(frequency) * static_cast<double>(i) / sampleRate;
        if (shape == ToneShape::Sine) {
            data[i] = amplitude * static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * cycles));
        } else {
            // The fraction of the current period picks the sign. At 100 Hz and 400 samples per
            // second the fractions run 0, 0.25, 0.5, 0.75, giving two high samples and then two
            // low ones. A frequency of 0 stays at +amplitude.
            data[i] = cycles - std::floor(cycles) < 0.5 ? amplitude : -amplitude;
        }
    }
    return data;
}

} // namespace

AudioClip::AudioClip() = default;

AudioClip::~AudioClip() = default;

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
    if (channels != 1 && channels != 2) {
        throw ArgumentException("an audio clip has 1 or 2 channels, not " + std::to_string(channels),
                                "channels");
    }
    if (frequency < 1) {
        throw ArgumentException(
            "an audio clip's sample rate must be at least 1, not " + std::to_string(frequency), "frequency");
    }
    if (lengthSamples < 0) {
        throw ArgumentException("an audio clip's length must not be negative", "lengthSamples");
    }
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    // The vector starts out as zeros, which is the silence. Both factors are widened before
    // multiplying, so a long stereo clip does not overflow int.
    clip->Assign(
        std::vector<float>(static_cast<std::size_t>(lengthSamples) * static_cast<std::size_t>(channels)),
        channels, frequency);
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::CreateTone(std::string name, ToneShape shape, float frequency,
                                                 float duration, int sampleRate, float amplitude) {
    // Written as a negated comparison so that NaN is refused too; a plain test for less than 0
    // would let it through.
    if (!(frequency >= 0.0f) || !(duration >= 0.0f)) {
        throw ArgumentException("a tone needs a frequency and a duration of 0 or more (got " +
                                std::to_string(frequency) + " Hz, " + std::to_string(duration) + " s)");
    }
    if (sampleRate < 1) {
        throw ArgumentException("a tone's sample rate must be at least 1, not " + std::to_string(sampleRate),
                                "sampleRate");
    }
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    clip->Assign(Tone(shape, frequency, duration, sampleRate, amplitude), 1, sampleRate);
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::FromWav(std::span<const std::uint8_t> bytes, std::string name,
                                              const std::string& displayName) {
    WavData wav = DecodeWav(bytes, displayName);
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    clip->Assign(std::move(wav.samples), wav.channels, wav.sampleRate);
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file) {
    const std::string display = file.string();
    const std::vector<std::uint8_t> bytes = ReadBytes(file, display);
    // The clip is named after the file without its extension, so click.wav becomes "click".
    // FromWav gets a view of bytes, which stays alive until the call returns.
    return FromWav(bytes, file.stem().string(), display);
}

float AudioClip::Length() const {
    // Uses frames rather than stored values, so stereo does not count double. The cast to double
    // keeps the fraction: 11025 frames at 44100 Hz give 0.25.
    return frequency_ > 0 ? static_cast<float>(static_cast<double>(Samples()) / frequency_) : 0.0f;
}

// The offset counts frames, but the size of out counts single samples. On a stereo clip an offset
// of 10 with room for 4 values copies values 20 to 23, which is two frames.
bool AudioClip::GetData(std::span<float> out, int offsetSamples) const {
    // Clamped before the cast because a negative int would become a huge unsigned number. The
    // negative offset itself is refused just below.
    const std::size_t start =
        static_cast<std::size_t>(std::max(offsetSamples, 0)) * static_cast<std::size_t>(channels_);
    if (offsetSamples < 0 || start + out.size() > data_.size()) {
        return false;
    }
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(start), out.size(), out.begin());
    return true;
}

// Overwrites existing samples and does not grow the clip; data that would run past the end is
// refused whole.
bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
    const std::size_t start =
        static_cast<std::size_t>(std::max(offsetSamples, 0)) * static_cast<std::size_t>(channels_);
    if (offsetSamples < 0 || start + data.size() > data_.size()) {
        return false;
    }
    std::copy(data.begin(), data.end(), data_.begin() + static_cast<std::ptrdiff_t>(start));
    return true;
}

float AudioClip::Sample(int frame, int channel) const {
    // The channel needs its own check: in a stereo clip, channel 2 of frame 3 would otherwise read
    // index 8, the left sample of frame 4.
    if (frame < 0 || frame >= Samples() || channel < 0 || channel >= channels_) {
        return 0.0f;
    }
    return data_[static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels_) +
                 static_cast<std::size_t>(channel)];
}

// Does no checking, so callers must pass a valid channel count and rate. Setting loaded_ here,
// even for empty data, stops OnEnable from reading the source over samples set in code.
void AudioClip::Assign(std::vector<float> data, int channels, int frequency) {
    data_ = std::move(data);
    channels_ = channels;
    frequency_ = frequency;
    loaded_ = true;
}

void AudioClip::LoadSource() {
    if (!file_.empty() && tone_ != nullptr) {
        throw ArgumentException("an audio clip takes its sound from a 'file' or a 'tone', not both");
    }
    if (!file_.empty()) {
        AssetDatabase& assets = AssetDatabase::Current();
        // The normalised path serves both the error text and the location under the asset root.
        const std::string path = AssetDatabase::NormalizePath(file_);
        const std::string display = assets.DisplayPath(path);
        const std::vector<std::uint8_t> bytes = ReadBytes(assets.Root() / path, display);
        WavData wav = DecodeWav(bytes, display);
        Assign(std::move(wav.samples), wav.channels, wav.sampleRate);
    } else if (tone_ != nullptr) {
        const ToneSettings& t = *tone_;
        // Repeats the checks of CreateTone, because these settings are filled in from the asset's
        // fields and do not pass through it.
        if (!(t.frequency >= 0.0f) || !(t.duration >= 0.0f) || t.sampleRate < 1) {
            throw ArgumentException(
                "tone: frequency and duration must be 0 or more and the sample rate at least 1");
        }
        Assign(Tone(t.shape, t.frequency, t.duration, t.sampleRate, t.amplitude), 1, t.sampleRate);
    } else {
        throw ArgumentException("an audio clip needs a 'file' (a WAV file under content/) or a 'tone'");
    }
}

void AudioClip::OnAfterLoad() {
    try {
        LoadSource();
    } catch (const ContentError& error) {
        // Not a ContentError of its own, so the asset loader prefixes the asset file and object.
        throw ArgumentException(error.what());
    }
}

// The source test matters as well: LoadSource throws when there is neither a file nor a tone, so a
// clip without a source is left alone.
void AudioClip::OnEnable() {
    // Run-time copies get their declared fields only: they read their source again.
    if (!loaded_ && (!file_.empty() || tone_ != nullptr)) {
        LoadSource();
    }
}

} // namespace engine
