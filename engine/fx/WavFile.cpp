// WavFile: a small RIFF reader and writer for the sample formats the engine plays.
#include "engine/fx/WavFile.h"

#include "engine/core/ContentError.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace engine {

namespace {

// Decodes a WAV byte span into interleaved floats, and encodes such floats into a 44-byte header
// followed by the data. DecodeWav first walks the chunks, noting the format and the data range,
// and converts only after the walk, so the two chunks may come in either order. Both directions
// use byte-wise helpers that put the low byte first, which keeps the result independent of the
// host's byte order. EncodeWav takes the channel count and sample rate as given.
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t Read16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Read32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before its shift; a promoted int shifted by 24 could run
    // into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Write16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Write32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
    }
}

void WriteTag(std::vector<std::uint8_t>& out, const char* tag) {
    // Copies exactly four characters, so the tag must have at least four and its terminator is not
    // written.
    out.insert(out.end(), tag, tag + 4);
}

std::string FormatName(std::uint16_t tag, std::uint16_t bits) {
    if (tag == kFormatPcm) {
        return std::to_string(bits) + "-bit PCM";
    }
    if (tag == kFormatFloat) {
        return std::to_string(bits) + "-bit float";
    }
    return "format tag " + std::to_string(tag);
}

struct Format {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t bits = 0;
};

} // namespace

WavData DecodeWav(std::span<const std::uint8_t> bytes, const std::string& displayName) {
    // Always throws, so the code after each failed check can rely on the condition, such as
    // dereferencing format and data further down.
    auto fail = [&](const std::string& what) -> void { throw ContentError(displayName + ": " + what); };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        fail("not a WAV file (no RIFF/WAVE header)");
    }
    std::optional<Format> format;
    std::optional<std::span<const std::uint8_t>> data;
    std::size_t at = 12;
    // Runs while a whole 8-byte chunk header fits; a shorter tail is ignored. Unknown chunks are
    // skipped, and if a chunk type repeats, the last one counts.
    while (at + 8 <= bytes.size()) {
        const std::uint8_t* header = bytes.data() + at;
        const std::string id(reinterpret_cast<const char*>(header), 4);
        const std::size_t size = Read32(header + 4);
        const std::size_t body = at + 8;
        const std::size_t available = bytes.size() - body;
        if (id == "fmt ") {
            // Two cases end here: a chunk that declares fewer than 16 bytes, and a file that ends
            // before 16 are there. The smaller number is the one reported.
            if (size < 16 || available < 16) {
                fail("the 'fmt ' chunk is too short (" + std::to_string(std::min(size, available)) +
                     " bytes)");
            }
            const std::uint8_t* f = bytes.data() + body;
            Format read;
            read.tag = Read16(f);
            read.channels = Read16(f + 2);
            read.sampleRate = Read32(f + 4);
            read.bits = Read16(f + 14);
            // The sub-format fills bytes 24 to 39, hence the 40. A shorter extensible header keeps
            // its tag and is refused below as "format tag 65534".
            if (read.tag == kFormatExtensible && size >= 40 && available >= 40) {
                read.tag = Read16(f + 24); // the sub-format's first two bytes are the plain tag
            }
            format = read;
        } else if (id == "data") {
            // Must come before subspan, which requires the range to lie inside the file.
            if (size > available) {
                fail("the 'data' chunk is cut short: it declares " + std::to_string(size) +
                     " bytes, the file holds " + std::to_string(available));
            }
            data = bytes.subspan(body, size);
        }
        at = body + size + (size & 1); // chunks are padded to even sizes
    }
    if (!format) {
        fail("no 'fmt ' chunk");
    }
    if (!data) {
        fail("no 'data' chunk");
    }
    const bool pcm16 = format->tag == kFormatPcm && format->bits == 16;
    const bool float32 = format->tag == kFormatFloat && format->bits == 32;
    if (!pcm16 && !float32) {
        fail("unsupported sample format " + FormatName(format->tag, format->bits) +
             " (16-bit PCM or 32-bit float expected)");
    }
    if (format->channels != 1 && format->channels != 2) {
        fail("has " + std::to_string(format->channels) + " channels (mono or stereo expected)");
    }
    if (format->sampleRate == 0) {
        fail("sample rate is 0");
    }
    WavData out;
    out.channels = format->channels;
    out.sampleRate = static_cast<int>(format->sampleRate);
    const std::size_t bytesPerSample = format->bits / 8;
    const std::size_t frameBytes = bytesPerSample * format->channels;
    // Dividing first rounds down to whole frames: 10 bytes of 16-bit stereo at 4 bytes a frame
    // give 2 frames, so 4 samples, and the last 2 bytes are not read.
    const std::size_t count = data->size() / frameBytes * format->channels; // a partial last frame is dropped
    out.samples.resize(count);
    const std::uint8_t* p = data->data();
    for (std::size_t i = 0; i < count; ++i, p += bytesPerSample) {
        if (pcm16) {
            // The int16 cast restores the sign: 0x8000 becomes -32768 and so -1.0, while 0x7FFF
            // becomes 32767 / 32768, just under 1.
            out.samples[i] = static_cast<float>(static_cast<std::int16_t>(Read16(p))) / 32768.0f;
        } else {
            const std::uint32_t raw = Read32(p);
            float value = 0.0f;
            std::memcpy(&value, &raw, sizeof value);
            out.samples[i] = value;
        }
    }
    return out;
}

std::vector<std::uint8_t> EncodeWav(std::span<const float> samples, int channels, int sampleRate,
                                    WavEncoding encoding) {
    const bool pcm = encoding == WavEncoding::Pcm16;
    const std::uint16_t bits = pcm ? 16 : 32;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * (bits / 8));
    const auto blockAlign = static_cast<std::uint16_t>(channels * (bits / 8));
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    WriteTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 44 - 8 = 36, plus the data. Samples take 2
    // or 4 bytes, so the data size is even and needs no padding byte.
    Write32(out, 36 + dataBytes);
    WriteTag(out, "WAVE");
    WriteTag(out, "fmt ");
    Write32(out, 16);
    Write16(out, pcm ? kFormatPcm : kFormatFloat);
    Write16(out, static_cast<std::uint16_t>(channels));
    Write32(out, static_cast<std::uint32_t>(sampleRate));
    Write32(out, static_cast<std::uint32_t>(sampleRate) * blockAlign);
    Write16(out, blockAlign);
    Write16(out, bits);
    WriteTag(out, "data");
    Write32(out, dataBytes);
    for (float sample : samples) {
        if (pcm) {
            // Scaling by 32767 keeps +1 within int16, and -1 becomes -32767. With the default
            // rounding mode 0.5 gives 16383.5, rounded to the even 16384, which DecodeWav reads
            // back as exactly 0.5.
            const float scaled = std::nearbyint(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
            Write16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(scaled)));
        } else {
            std::uint32_t raw = 0;
            std::memcpy(&raw, &sample, sizeof raw);
            Write32(out, raw);
        }
    }
    return out;
}

} // namespace engine
