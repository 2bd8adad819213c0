// Audio: generated tones, mixing of playing sources into a device buffer (samples, end of clip, looping,
// volume, pitch, channel layouts, one-shots), playback on the frame clock while no device is open, and
// the mixer's and sources' misuse.
#include "engine/fx/AudioClip.h"
#include "engine/fx/AudioMixer.h"
#include "engine/fx/AudioSource.h"

#include "engine/app/LogCapture.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace engine {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// The reference wave: amplitude 1, starting at phase 0. It is computed in double and narrowed at
// the end, so the comparisons can use a tolerance of 1e-6.
float Sine(double frequency, int frame, int rate) {
    return static_cast<float>(std::sin(kTwoPi * frequency * frame / rate));
}

TEST(AudioClipTest, TonesHoldTheirWaveform) {
    const auto sine = AudioClip::CreateTone("A4", ToneShape::Sine, 440.0f, 0.01f, 48000, 0.5f);
    // 0.01 s at 48000 frames per second is 480 frames.
    ASSERT_EQ(sine->Samples(), 480);
    EXPECT_EQ(sine->Channels(), 1);
    EXPECT_EQ(sine->Frequency(), 48000);
    EXPECT_FLOAT_EQ(sine->Length(), 0.01f);
    for (int i = 0; i < sine->Samples(); ++i) {
        ASSERT_NEAR(sine->Sample(i, 0), 0.5f * Sine(440.0, i, 48000), 1e-6f) << "frame " << i;
    }

    // 1 kHz at 8 kHz: eight frames a period, the first four high.
    const auto square = AudioClip::CreateTone("Beep", ToneShape::Square, 1000.0f, 0.002f, 8000);
    // 0.002 s at 8000 frames per second is 16 frames, so two whole periods. No amplitude is given,
    // and the default is 1.
    const std::vector<float> expected{1, 1, 1, 1, -1, -1, -1, -1, 1, 1, 1, 1, -1, -1, -1, -1};
    EXPECT_EQ(std::vector<float>(square->Data().begin(), square->Data().end()), expected);

    // A negative length, a rate of 0 and a channel count of 3 are each refused with an exception
    // instead of giving an empty clip.
    EXPECT_THROW(AudioClip::CreateTone("Bad", ToneShape::Sine, 440.0f, -1.0f), ArgumentException);
    EXPECT_THROW(AudioClip::CreateTone("Bad", ToneShape::Sine, 440.0f, 1.0f, 0), ArgumentException);
    EXPECT_THROW(AudioClip::Create("Bad", 10, 3, 44100), ArgumentException);
}

class AudioTest : public test::EngineTest {
protected:
    AudioTest() : mixer(AudioMixer::Current()) {}

    // A source on an inactive object, set up before it plays on wake.
    AudioSource* MakeSource(AudioClip* clip, bool playOnAwake = true) {
        GameObject* object = GameObject::Create("Speaker");
        object->SetActive(false);
        auto* source = object->AddComponent<AudioSource>();
        source->SetClip(clip);
        source->SetPlayOnAwake(playOnAwake);
        object->SetActive(true);
        return source;
    }

    // Mixes the next frames into an interleaved buffer sized for the open channel count. Each call
    // moves the playing sources on, so two calls in a row give consecutive stretches of sound. The
    // mixer must be open.
    std::vector<float> Mix(std::size_t frames) {
        std::vector<float> buffer(frames * static_cast<std::size_t>(mixer.Channels()));
        mixer.Mix(buffer);
        return buffer;
    }

    AudioMixer& mixer;
    // A mono clip of 480 frames at amplitude 1. At a 48000 device rate and pitch 1, one clip frame
    // is one output frame.
    std::unique_ptr<AudioClip> tone = AudioClip::CreateTone("A4", ToneShape::Sine, 440.0f, 0.01f, 48000);
};

TEST_F(AudioTest, MixingAToneGivesItsSamplesAndStopsAtTheEnd) {
    mixer.Open(48000, 2);
    AudioSource* source = MakeSource(tone.get());
    // The source is already playing, but nothing has been mixed yet, so the volume applies from
    // the first sample.
    source->SetVolume(0.5f);
    EXPECT_TRUE(source->IsPlaying());

    // 600 frames are more than the clip's 480, so the sound ends in the middle of this buffer.
    const std::vector<float> out = Mix(600);
    for (std::size_t f = 0; f < 480; ++f) {
        const float expected = 0.5f * Sine(440.0, static_cast<int>(f), 48000);
        // The mono clip goes to both channels at full level: left at 2f, right at 2f + 1.
        ASSERT_NEAR(out[2 * f], expected, 1e-6f) << "frame " << f;
        ASSERT_NEAR(out[2 * f + 1], expected, 1e-6f) << "frame " << f;
    }
    // 480 frames of two channels fill samples 0 to 959. The rest must be exact silence.
    for (std::size_t i = 960; i < out.size(); ++i) {
        ASSERT_EQ(out[i], 0.0f) << "sample " << i;
    }
    EXPECT_FALSE(source->IsPlaying());
    for (float sample : Mix(100)) {
        ASSERT_EQ(sample, 0.0f);
    }
}

TEST_F(AudioTest, LoopingClipWrapsAround) {
    mixer.Open(48000, 1);
    AudioSource* source = MakeSource(tone.get());
    source->SetLoop(true);
    const std::vector<float> out = Mix(1000);
    // The first frame, one in between and the last frame of the second pass, which begins at
    // output frame 480.
    for (int f : {0, 17, 479}) {
        EXPECT_NEAR(out[static_cast<std::size_t>(480 + f)], tone->Sample(f, 0), 1e-6f);
    }
    EXPECT_NEAR(out[960], tone->Sample(0, 0), 1e-6f);
    EXPECT_TRUE(source->IsPlaying());
    // The position is counted inside the clip and not from the start of playback: two passes use
    // 960 frames, which leaves 40.
    EXPECT_EQ(source->TimeSamples(), 1000 - 960);
}

TEST_F(AudioTest, VolumePitchAndChannelLayouts) {
    struct Case {
        const char* name;
        int channels;
        float pitch;
        int clipRate;
        bool stereoClip;
        float master;
        bool mute;
        // Expected output sample for (frame, channel), from the clip.
        float (*expected)(const AudioClip&, int frame, int channel);
    };
    const Case cases[] = {
        {"master volume", 1, 1.0f, 48000, false, 0.25f, false,
         [](const AudioClip& c, int f, int) { return 0.25f * c.Sample(f, 0); }},
        {"muted", 1, 1.0f, 48000, false, 1.0f, true, [](const AudioClip&, int, int) { return 0.0f; }},
        {"double pitch skips frames", 1, 2.0f, 48000, false, 1.0f, false,
         [](const AudioClip& c, int f, int) { return c.Sample(2 * f, 0); }},
        {"half-rate clip is interpolated", 1, 1.0f, 24000, false, 1.0f, false,
         [](const AudioClip& c, int f, int) {
             // At half the device rate, even output frames fall on clip frames and odd ones
             // halfway between two. Frame 3, for example, is the mean of clip frames 1 and 2.
             return f % 2 == 0 ? c.Sample(f / 2, 0) : 0.5f * (c.Sample(f / 2, 0) + c.Sample(f / 2 + 1, 0));
         }},
        {"stereo clip to stereo", 2, 1.0f, 48000, true, 1.0f, false,
         [](const AudioClip& c, int f, int ch) { return c.Sample(f, ch); }},
        {"stereo clip to mono", 1, 1.0f, 48000, true, 1.0f, false,
         [](const AudioClip& c, int f, int) { return 0.5f * (c.Sample(f, 0) + c.Sample(f, 1)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mixer.Open(48000, c.channels);
        mixer.SetVolume(c.master);
        std::unique_ptr<AudioClip> clip = AudioClip::Create("Clip", 100, c.stereoClip ? 2 : 1, c.clipRate);
        std::vector<float> data(static_cast<std::size_t>(100 * clip->Channels()));
        for (std::size_t i = 0; i < data.size(); ++i) {
            // Neighbouring values differ, and stereo data is interleaved, so a shifted frame or
            // swapped channels would show in the comparison. The peak of 0.9 stays below full
            // scale.
            data[i] = 0.9f * static_cast<float>(std::sin(0.37 * static_cast<double>(i)));
        }
        ASSERT_TRUE(clip->SetData(data, 0));
        AudioSource* source = MakeSource(clip.get());
        source->SetPitch(c.pitch);
        source->SetMute(c.mute);
        // 40 frames keep every case inside the 100-frame clip: double pitch reads up to frame 78.
        const std::vector<float> out = Mix(40);
        for (int f = 0; f < 40; ++f) {
            for (int ch = 0; ch < c.channels; ++ch) {
                ASSERT_NEAR(out[static_cast<std::size_t>(f * c.channels + ch)], c.expected(*clip, f, ch),
                            1e-5f)
                    << "frame " << f << " channel " << ch;
            }
        }
        // The position counts clip frames. 40 output frames cover 80 at double pitch and 20 of the
        // half-rate clip.
        EXPECT_EQ(source->TimeSamples(), c.clipRate == 48000 ? static_cast<int>(40 * c.pitch) : 20);
        // Removes the source before its clip goes out of scope at the end of the pass, and keeps
        // it out of the next case's mix.
        DestroyImmediate(source->GetGameObject());
    }
}

TEST_F(AudioTest, OneShotsOverlapAndStopStopsAll) {
    mixer.Open(48000, 1);
    // The source has no clip of its own. One-shots bring theirs, and they alone make IsPlaying
    // true.
    AudioSource* source = MakeSource(nullptr, false);
    source->PlayOneShot(tone.get(), 0.5f);
    EXPECT_TRUE(source->IsPlaying());
    Mix(100);
    source->PlayOneShot(tone.get(), 0.25f);
    const std::vector<float> out = Mix(10);
    for (int f = 0; f < 10; ++f) {
        // The first shot is 100 frames in when the second starts from its beginning. Each keeps
        // the volume it was started with, and the two are added.
        ASSERT_NEAR(out[static_cast<std::size_t>(f)],
                    0.5f * tone->Sample(100 + f, 0) + 0.25f * tone->Sample(f, 0), 1e-6f);
    }
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    for (float sample : Mix(10)) {
        ASSERT_EQ(sample, 0.0f);
    }
}

TEST_F(AudioTest, WithoutADevicePlaybackFollowsUnscaledFrameTime) {
    const auto second = AudioClip::CreateTone("Long", ToneShape::Sine, 220.0f, 1.0f, 44100);
    AudioSource* source = MakeSource(second.get());
    Time::SetTimeScale(0.0f); // a paused game does not stop its sounds
    // The mixer was not opened in this test, so the frames move the sound on. With a time scale of
    // 0, only unscaled time can give the 0.5 s expected next.
    Advance(0.5);
    EXPECT_NEAR(source->Time(), 0.5f, 1e-3f);
    EXPECT_TRUE(source->IsPlaying());
    // 0.5 + 0.51 = 1.01 s, just past the end of the one-second clip.
    Advance(0.51);
    EXPECT_FALSE(source->IsPlaying());

    // Pitch speeds playback up; pausing holds it; disabling stops it.
    source->SetPitch(2.0f);
    source->Play();
    Advance(0.25);
    // The clip had ended, so Play began at 0 again, and 0.25 s at pitch 2 covers 0.5 s of it.
    EXPECT_NEAR(source->Time(), 0.5f, 1e-3f);
    source->Pause();
    Advance(0.25);
    EXPECT_NEAR(source->Time(), 0.5f, 1e-3f);
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, MisuseIsReported) {
    std::vector<float> buffer(4);
    // This check has to come before Open, as it needs the mixer closed.
    EXPECT_THROW(mixer.Mix(buffer), InvalidOperationException); // not open
    mixer.Open(44100, 3);
    EXPECT_THROW(mixer.Mix(buffer), ArgumentException); // 4 samples are not whole 3-channel frames
    EXPECT_THROW(mixer.Open(0, 2), ArgumentException);

    AudioSource* source = MakeSource(tone.get(), false);
    // A disabled source refuses to play with a warning, while the wrong mixer calls above throw.
    source->SetEnabled(false);
    LogCapture log;
    source->Play();
    EXPECT_TRUE(log.Contains(LogType::Warning, "AudioSource 'Speaker': cannot play"));
    EXPECT_FALSE(source->IsPlaying());
}

} // namespace
} // namespace engine
