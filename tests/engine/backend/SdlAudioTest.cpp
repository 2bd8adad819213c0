// The SDL audio device: the dummy driver takes over when the chosen driver cannot start, and what the
// device plays is the engine's mix (SDL's disk driver writes the device's samples to a file, which is
// compared with the headless null device's mix of the same source).
#include "engine/backend/sdl/SdlAudio.h"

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

// Sets an environment variable for the test's length.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SdlAudio, FallsBackToTheDummyDriverWhenTheChosenOneCannotStart) {
    const ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
    SdlAudio audio;
    ASSERT_TRUE(audio.IsOpen());
    EXPECT_EQ(audio.Driver(), "dummy");
    EXPECT_EQ(audio.SampleRate(), 48000);
    EXPECT_EQ(audio.Channels(), 2);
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
