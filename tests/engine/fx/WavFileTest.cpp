// WAV files: round trips of the supported formats, the extensible header, clear errors for damaged or
// unsupported files, and audio-clip assets that take their sound from a WAV file or a tone.
#include "engine/fx/WavFile.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/ContentError.h"
#include "engine/fx/AudioClip.h"
#include "engine/render/TempContent.h"
#include "support/TestHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace engine {
namespace {

using ::testing::HasSubstr;

// Six values that read as three stereo frames or six mono frames. Both ends of the range, 1.0 and
// -1.0, are included so that scaling and clipping at the limits are exercised.
const std::vector<float> kStereo{0.0f, 1.0f, -0.5f, 0.25f, 0.999f, -1.0f};

// A file with the given header values and `frames` frames of silence; `declaredData` overrides the data
// chunk's size field.
std::vector<std::uint8_t> MakeWav(std::uint16_t tag, std::uint16_t channels, std::uint16_t bits,
                                  std::uint32_t frames, bool extensible = false,
                                  std::int64_t declaredData = -1) {
    // WAV fields are little-endian, so the low byte goes first whatever the host's byte order:
    // 0xFFFE is written as FE FF.
    auto put16 = [](std::vector<std::uint8_t>& v, std::uint16_t x) {
        v.push_back(static_cast<std::uint8_t>(x & 0xFF));
        v.push_back(static_cast<std::uint8_t>(x >> 8));
    };
    // The same low-byte-first order over four bytes, with shifts of 0, 8, 16 and 24.
    auto put32 = [](std::vector<std::uint8_t>& v, std::uint32_t x) {
        for (int s = 0; s < 32; s += 8) {
            v.push_back(static_cast<std::uint8_t>((x >> s) & 0xFF));
        }
    };
    // Chunk ids are exactly four characters; the terminating zero of the literal is not copied.
    auto tag4 = [](std::vector<std::uint8_t>& v, const char* t) { v.insert(v.end(), t, t + 4); };
    // The division is a whole-number one: 24 bits give 3 bytes a sample, while 4 bits give 0, so
    // the "compressed" case has an empty data chunk.
    const std::uint32_t dataBytes = frames * channels * (bits / 8);
    std::vector<std::uint8_t> out;
    tag4(out, "RIFF");
    // The RIFF size stays 0. The extensible file below must still decode, so reading may not
    // depend on this field.
    put32(out, 0);
    tag4(out, "WAVE");
    tag4(out, "LIST"); // an unrelated chunk first
    // An odd chunk size: the fourth byte below is padding that the size does not count. A reader
    // that skips only 3 bytes would look for "fmt " one byte too early.
    put32(out, 3);
    out.insert(out.end(), {1, 2, 3, 0});
    tag4(out, "fmt ");
    // The plain format body takes 16 bytes; the extensible one adds 2 + 2 + 4 + 16 bytes, which
    // makes 40.
    put32(out, extensible ? 40 : 16);
    put16(out, extensible ? 0xFFFE : tag);
    put16(out, channels);
    put32(out, 22050);
    put32(out, 22050u * channels * (bits / 8));
    // The size of one frame across all channels: 8 bytes for 32-bit stereo.
    put16(out, static_cast<std::uint16_t>(channels * (bits / 8)));
    put16(out, bits);
    if (extensible) {
        // The count of extension bytes that follow: 2 for the valid bits, 4 for the speaker mask
        // and 16 for the GUID.
        put16(out, 22);
        put16(out, bits);
        put32(out, 3);
        put16(out, tag); // sub-format GUID, starting with the plain tag
        // Fills the GUID up to 16 bytes. The round-trip test expects this filler to be accepted,
        // so the format has to come from the leading tag.
        out.insert(out.end(), 14, 0);
    }
    tag4(out, "data");
    // Only the size field is overridden. The bytes written below stay at `dataBytes`, which is how
    // a file that ends too early is made; -1 means the true size.
    put32(out, declaredData >= 0 ? static_cast<std::uint32_t>(declaredData) : dataBytes);
    out.insert(out.end(), dataBytes, 0);
    return out;
}

TEST(WavFileTest, SupportedFormatsRoundTrip) {
    const WavData pcm = DecodeWav(EncodeWav(kStereo, 2, 44100, WavEncoding::Pcm16), "pcm.wav");
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.sampleRate, 44100);
    ASSERT_EQ(pcm.samples.size(), kStereo.size());
    for (std::size_t i = 0; i < kStereo.size(); ++i) {
        // One 16-bit step is about 1/32768, so the tolerance allows two steps for rounding and for
        // a full-scale 1.0.
        EXPECT_NEAR(pcm.samples[i], kStereo[i], 1.0f / 16384.0f);
    }
    // The same six values as mono. Samples stored as 32-bit floats lose nothing, so they are
    // compared exactly.
    const WavData real = DecodeWav(EncodeWav(kStereo, 1, 8000, WavEncoding::Float32), "float.wav");
    EXPECT_EQ(real.channels, 1);
    EXPECT_EQ(real.samples, kStereo);

    const WavData extensible = DecodeWav(MakeWav(3, 2, 32, 5, true), "ext.wav");
    EXPECT_EQ(extensible.channels, 2);
    EXPECT_EQ(extensible.sampleRate, 22050);
    // Five frames of two channels give ten interleaved samples.
    EXPECT_EQ(extensible.samples.size(), 10u);
}

TEST(WavFileTest, DamagedOrUnsupportedFilesAreNamed) {
    std::vector<std::uint8_t> noData = EncodeWav(kStereo, 2, 44100);
    // Offset 36 is the id of the data chunk: 12 bytes of RIFF header, 8 of chunk header and 16 of
    // format body come before it. Only the id changes, so the chunk reads as an unknown one.
    std::memcpy(noData.data() + 36, "junk", 4);
    std::vector<std::uint8_t> noFormat = EncodeWav(kStereo, 2, 44100);
    // Offset 12 is the id of the first chunk after the RIFF/WAVE header, here the format chunk.
    std::memcpy(noFormat.data() + 12, "junk", 4);
    // Thirteen bytes, longer than the 12-byte header, so the refusal has to come from the content
    // and not from the length.
    const std::vector<std::uint8_t> text{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'};
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // In "cut short" four mono 16-bit frames give 8 bytes of sound, while the header declares 100.
    const Case cases[] = {
        {"text", text, "not a WAV file (no RIFF/WAVE header)"},
        {"24-bit", MakeWav(1, 1, 24, 4),
         "unsupported sample format 24-bit PCM (16-bit PCM or 32-bit float expected)"},
        {"compressed", MakeWav(2, 1, 4, 4), "unsupported sample format format tag 2"},
        {"six channels", MakeWav(1, 6, 16, 4), "has 6 channels (mono or stereo expected)"},
        {"cut short", MakeWav(1, 1, 16, 4, false, 100),
         "the 'data' chunk is cut short: it declares 100 bytes"},
        {"no data", noData, "no 'data' chunk"},
        {"no format", noFormat, "no 'fmt ' chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DecodeWav(c.bytes, "content/audio/horn.wav");
            ADD_FAILURE() << "no error";
        } catch (const ContentError& error) {
            // The path is only a label for the message; nothing is read from disk here.
            EXPECT_THAT(error.what(), HasSubstr(std::string("content/audio/horn.wav: ") + c.message));
        }
    }
}

class AudioClipAssetTest : public test::EngineTest {
protected:
    test::TempContent content;
};

TEST_F(AudioClipAssetTest, ClipsComeFromWavFilesOrTones) {
    // Stored as floats so that the exact comparison with -1.0 below holds. The asset names the
    // file by its path from the content root, not from the asset's own folder.
    content.Write("audio/click.wav", EncodeWav(kStereo, 2, 22050, WavEncoding::Float32));
    content.Write("audio/Click.asset.json",
                  R"({"$type": "engine.AudioClip", "$guid": "1b5c2f1e-8d3a-4c1f-9e2b-7a6d5c4b3a21",
                      "file": "audio/click.wav"})");
    content.Write("audio/Beep.asset.json",
                  R"({"$type": "engine.AudioClip", "$guid": "2b5c2f1e-8d3a-4c1f-9e2b-7a6d5c4b3a21",
                      "tone": {"shape": "Square", "frequency": 100, "duration": 0.5, "sampleRate": 1000}})");
    const auto& click = AssetDatabase::Current().Load<AudioClip>("audio/Click.asset.json");
    EXPECT_EQ(click.Channels(), 2);
    EXPECT_EQ(click.Frequency(), 22050);
    // Samples are counted per channel: six values over two channels make 3.
    EXPECT_EQ(click.Samples(), 3);
    // Frame 2, channel 1 is the interleaved value at 2 * 2 + 1 = 5, the last of kStereo.
    EXPECT_EQ(click.Sample(2, 1), -1.0f);
    const auto& beep = AssetDatabase::Current().Load<AudioClip>("audio/Beep.asset.json");
    EXPECT_EQ(beep.Samples(), 500);
    // At 1000 samples a second a 100 Hz wave repeats every 10 samples, so sample 5 opens the
    // second, negative half of the square.
    EXPECT_EQ(beep.Sample(5, 0), -1.0f);
}

TEST_F(AudioClipAssetTest, BadSourcesNameTheAssetAndTheWavFile) {
    // The explicit length keeps the zero bytes, which would otherwise end the string after five
    // characters. The file stops right after a chunk id, before any format chunk.
    content.Write("audio/broken.wav", std::string("RIFF\x04\0\0\0WAVEjunk", 16));
    struct Case {
        const char* body;
        std::string message;
    };
    const AssetDatabase& assets = AssetDatabase::Current();
    // The third case names the broken file too, yet expects the complaint about two sources, so
    // that check has to come before the file is decoded.
    const Case cases[] = {
        {R"("file": "audio/broken.wav")", assets.DisplayPath("audio/broken.wav") + ": no 'fmt ' chunk"},
        {R"("file": "audio/missing.wav")", assets.DisplayPath("audio/missing.wav") + ": no such file"},
        {R"("file": "audio/broken.wav", "tone": {})", "from a 'file' or a 'tone', not both"},
        {"\"$name\": \"Silent\"", "needs a 'file' (a WAV file under content/) or a 'tone'"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives each case its own path and also the last digit of its GUID, so no two
        // assets share an identity. One digit is enough for ten cases at most.
        const std::string path = "audio/Bad" + std::to_string(n) + ".asset.json";
        content.Write(
            path,
            std::string(R"({"$type": "engine.AudioClip", "$guid": "3b5c2f1e-8d3a-4c1f-9e2b-7a6d5c4b3a2)") +
                std::to_string(n) + "\", " + c.body + "}");
        ++n;
        try {
            AssetDatabase::Current().Load(path);
            ADD_FAILURE() << "no error for " << c.body;
        } catch (const ContentError& error) {
            // "<root>/audio/BadN.asset.json: BadN: OnAfterLoad failed: <root>/audio/broken.wav: ..."
            EXPECT_THAT(error.what(), HasSubstr(assets.DisplayPath(path) + ": "));
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
    // Loading directly, without an asset, reports a missing file with the same error type.
    EXPECT_THROW(AudioClip::LoadWav(content.Root() / "audio/missing.wav"), ContentError);
}

} // namespace
} // namespace engine
