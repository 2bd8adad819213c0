// The headless backend: the screen it sets, the draw data it gathers at the render phases (what a window
// would have drawn), its null audio device on the virtual clock, and what it refuses.
#include "engine/backend/headless/HeadlessBackend.h"

#include "BackendTestSupport.h"
#include "engine/app/StateDump.h"
#include "engine/core/Errors.h"
#include "engine/fx/AudioClip.h"
#include "engine/fx/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace engine::test {
namespace {

// Runs the headless backend with a test host and checks its observable results: screen values,
// per-frame draw statistics, mixed audio samples and refusals. Each test calls Start with its own
// options, which resets the screen, creates the backend and then attaches it to a new host.
// Running host frames fills the data that the tests read back from the backend. TearDown destroys
// the host before the backend that serves it.
class HeadlessBackendTest : public ::testing::Test {
protected:
    void Start(HeadlessOptions options = {}) {
        Screen::Reset();
        backend = std::make_unique<HeadlessBackend>(options);
        host = std::make_unique<TestHost>();
        backend->Attach(host->Get());
    }
    void TearDown() override {
        host.reset();
        backend.reset();
        Screen::Reset();
    }

    std::unique_ptr<HeadlessBackend> backend;
    std::unique_ptr<TestHost> host;
};

TEST_F(HeadlessBackendTest, SetsTheScreenItWasGiven) {
    Start({.width = 720, .height = 1280, .dpi = 320.0f});
    EXPECT_EQ(Screen::Width(), 720);
    EXPECT_EQ(Screen::Height(), 1280);
    EXPECT_FLOAT_EQ(Screen::Dpi(), 320.0f);
    EXPECT_EQ(backend->Name(), "headless");
    EXPECT_FALSE(backend->CanScreenshot());
}

TEST_F(HeadlessBackendTest, GathersWhatAWindowWouldDrawEachFrame) {
    Start();
    TestScene scene;
    scene.Build();
    host->RunFrame();
    const FrameStats& stats = backend->LastFrame();
    EXPECT_EQ(stats.frame, 1);
    EXPECT_EQ(stats.cameras, 1u);
    EXPECT_EQ(stats.meshes, 1u);
    // A cube has 6 faces of 2 triangles each, so 12.
    EXPECT_EQ(stats.triangles, 12u);
    // The three items are the title, the button's image and its label.
    EXPECT_EQ(stats.canvasItems, 3u);
    ASSERT_EQ(backend->LastCanvasItems().size(), 3u);
    // The title was created first under the canvas, and it comes first in the list.
    EXPECT_EQ(backend->LastCanvasItems()[0].graphic, scene.title);

    // A hidden object leaves the next frame's data.
    scene.cube->SetActive(false);
    host->RunFrame();
    EXPECT_EQ(backend->LastFrame().frame, 2);
    EXPECT_EQ(backend->LastFrame().meshes, 0u);

    // Captured after the second frame: the cube is hidden by then, but the canvas still has its
    // three items.
    const Json dump = StateDump::Capture();
    EXPECT_EQ(dump["sections"]["backend"]["name"], "headless");
    EXPECT_EQ(dump["sections"]["backend"]["lastFrame"]["canvasItems"], 3);
}

TEST_F(HeadlessBackendTest, CanSkipTheDrawData) {
    Start({.collectDrawData = false});
    TestScene scene;
    scene.Build();
    host->RunFrame();
    // The scene is the same as in the test above, so the zeros come from the option alone.
    EXPECT_EQ(backend->LastFrame().meshes, 0u);
    EXPECT_EQ(backend->LastFrame().canvasItems, 0u);
}

TEST_F(HeadlessBackendTest, ItsNullAudioDevicePullsExactlyTheFramesTimeInSamples) {
    constexpr int kRate = 48000;
    Start({.audioSampleRate = kRate, .audioChannels = 2, .keepAudio = true});
    // The tone lasts 2 s, far longer than the 7 frames run, so it cannot end during the test.
    const auto clip = AudioClip::CreateTone("A4", ToneShape::Sine, 440.0f, 2.0f, kRate, 0.5f);
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetClip(clip.get());
    source->Play();
    host->RunFrames(7);
    // 7/60 s of 48 kHz, exactly, in whole frames.
    EXPECT_EQ(backend->AudioFramesMixed(), 5600);
    // The samples are interleaved, one float per channel: 5600 frames of 2 channels make 11200.
    ASSERT_EQ(backend->AudioSamples().size(), 5600u * 2u);
    EXPECT_NEAR(backend->AudioPeak(), 0.5f, 1e-3f);
    for (std::size_t i = 0; i < 200; ++i) {
        // Sample i is the sine at i / 48000 s. One period is about 109 frames, so 200 frames cover
        // nearly two cycles, and both channels must carry the same value.
        const float expected =
            0.5f * std::sin(2.0f * std::numbers::pi_v<float> * 440.0f * static_cast<float>(i) / kRate);
        EXPECT_NEAR(backend->AudioSamples()[i * 2], expected, 1e-4f) << i;
        EXPECT_NEAR(backend->AudioSamples()[i * 2 + 1], expected, 1e-4f) << i;
    }
}

TEST_F(HeadlessBackendTest, RefusesScreenshotsAndBadSizes) {
    Start();
    EXPECT_THROW(backend->SaveScreenshot("shot.png"), NotSupportedException);
    // The constructor itself throws, so no host or Attach is needed here.
    EXPECT_THROW(HeadlessBackend({.width = 0}), ArgumentOutOfRangeException);
    EXPECT_THROW(HeadlessBackend({.audioSampleRate = -1}), ArgumentOutOfRangeException);
}

} // namespace
} // namespace engine::test
