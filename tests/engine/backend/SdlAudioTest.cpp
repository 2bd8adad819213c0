// The SDL audio device: the dummy driver takes over when the chosen driver cannot start or open a device
// (one warning, no noise on stderr), and what the device plays is the engine's mix (SDL's disk driver
// writes the device's samples to a file, which is compared with the headless null device's mix of the
// same source).
#include "engine/backend/sdl/SdlAudio.h"

#include "ScopedEnvironment.h"
#include "engine/app/LogCapture.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/fx/AudioClip.h"
#include "engine/fx/AudioMixer.h"
#include "engine/fx/AudioSource.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine::test {
namespace {

TEST(SdlAudio, FallsBackToTheDummyDriverWhenTheChosenOneCannotStart) {
    const ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
    SdlAudio audio;
    ASSERT_TRUE(audio.IsOpen());
    EXPECT_EQ(audio.Driver(), "dummy");
    EXPECT_EQ(audio.SampleRate(), 48000);
    EXPECT_EQ(audio.Channels(), 2);
}

// Whatever the machine lacks, the device opens (the dummy driver at worst) and the log has one warning
// at most, naming what failed; stderr carries nothing else (ALSA's own diagnostics are silenced). ALSA
// without a sound card is the case of CI machines; where there is a card it opens and says nothing.
TEST(SdlAudio, AMissingDeviceIsOneWarningAndTheGameRunsSilent) {
    struct Case {
        const char* driver;
        std::size_t warnings; // exactly, or at most when `atMost`
        bool atMost;
        const char* named; // in the warning
    };
    const Case cases[] = {
        {"dummy", 0, false, ""},
        {"no-such-driver", 1, false, "SDL_AUDIODRIVER is 'no-such-driver', which SDL cannot start"},
        {"alsa", 1, true, "'alsa' audio driver cannot open a device"},
    };
    for (const Case& c : cases) {
        const ScopedEnvironment driver("SDL_AUDIODRIVER", c.driver);
        const LogCapture log;
        testing::internal::CaptureStderr();
        std::string openedDriver;
        {
            SdlAudio audio;
            EXPECT_TRUE(audio.IsOpen()) << c.driver;
            openedDriver = audio.Driver();
        }
        const std::string stderrText = testing::internal::GetCapturedStderr();
        const std::size_t warnings = log.Count(LogType::Warning);
        if (c.atMost) {
            EXPECT_LE(warnings, c.warnings) << c.driver;
        } else {
            EXPECT_EQ(warnings, c.warnings) << c.driver;
        }
        if (warnings > 0) {
            EXPECT_EQ(openedDriver, "dummy") << c.driver;
            EXPECT_TRUE(log.Contains(LogType::Warning, c.named)) << c.driver << ": " << log.Texts().front();
            EXPECT_TRUE(log.Contains(LogType::Warning, "the game runs silent")) << c.driver;
        }
        EXPECT_EQ(stderrText.find("ALSA lib"), std::string::npos) << c.driver << ":\n" << stderrText;
    }
}

TEST(SdlAudio, PlaysTheEnginesMix) {
    constexpr int kRate = 48000;
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "qv-backend-disk-audio.raw";
    std::filesystem::remove(file);
    const auto clip = AudioClip::CreateTone("A4", ToneShape::Sine, 440.0f, 2.0f, kRate, 0.5f);
    const auto play = [&clip] {
        auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        source->SetClip(clip.get());
        source->Play();
    };

    // What the null device mixes in 10 frames of 1/60 s.
    std::vector<float> expected;
    {
        HeadlessBackend headless({.audioSampleRate = kRate, .audioChannels = 2, .keepAudio = true});
        TestHost host;
        headless.Attach(host.Get());
        play();
        host.RunFrames(10);
        expected.assign(headless.AudioSamples().begin(), headless.AudioSamples().end());
    }

    {
        const ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
        const ScopedEnvironment output("SDL_DISKAUDIOFILE", file.string());
        SdlAudio audio({.sampleRate = kRate, .channels = 2, .latency = 0.1});
        ASSERT_EQ(audio.Driver(), "disk");
        TestHost host;
        AudioMixer& mixer = AudioMixer::Of(host.Get());
        audio.Connect(mixer);
        play();
        audio.Pump(mixer);
        EXPECT_EQ(audio.FramesQueued(), 4800);
        // The disk driver writes at the real rate, silence included for the buffers it played before the
        // samples arrived: wait (a few seconds at most) for the queued samples and some silence after them.
        constexpr std::uintmax_t kEnough = (4800 + 8192) * 2 * sizeof(float);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::error_code error;
        while (std::filesystem::file_size(file, error) < kEnough &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<float> written((std::filesystem::file_size(file)) / sizeof(float));
    in.read(reinterpret_cast<char*>(written.data()),
            static_cast<std::streamsize>(written.size() * sizeof(float)));
    // The sine's first frame is silent too: the mix shows from its second frame on.
    const auto start =
        std::find_if(written.begin(), written.end(), [](float sample) { return sample != 0.0f; });
    const auto offset = static_cast<std::size_t>(start - written.begin());
    ASSERT_GE(written.size(), offset + 4799 * 2) << "the device did not play the queued samples";
    for (std::size_t i = 0; i < 4799 * 2; ++i) {
        ASSERT_NEAR(written[offset + i], expected[2 + i], 1e-6f) << "sample " << i;
    }
}

} // namespace
} // namespace engine::test
