// HeadlessBackend: the backend of runs without a window — tests, bots, benchmarks, machines without a
// display. No window and no device: the screen is a fixed size (the 1080 x 1920 phone by default), input
// comes only from Feed/input scripts, and the clock is the virtual one the boot sequence picks for
// headless runs. It still takes part in every frame phase a window backend uses: at the render phases it
// gathers the frame's draw data (render list, canvas draw list, gui commands) as a renderer would read
// it, so headless runs walk the same paths and report what would have been drawn. With an audio rate it
// is a null audio device: it opens the mixer and pulls the samples the frame's time covers, keeping them
// for inspection when asked to.
#pragma once

#include "engine/app/Screen.h"
#include "engine/backend/Backend.h"
#include "engine/render/RenderList.h"
#include "engine/time/Host.h"
#include "engine/ui/CanvasDrawList.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

struct HeadlessOptions {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
    // Gather the draw data each frame (off: the render phases do nothing, for the fastest bots).
    bool collectDrawData = true;
    // 0: no audio device (the mixer stays closed and playback follows the frames' time).
    int audioSampleRate = 0;
    int audioChannels = 2;
    // Keep every mixed sample (interleaved) for AudioSamples.
    bool keepAudio = false;
};

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(HeadlessOptions options = {});
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    void Attach(Host& host) override;
    void EndFrame() override {}
    bool CanScreenshot() const override { return false; }
    // Always throws NotSupportedException: there are no pixels.
    void SaveScreenshot(const std::filesystem::path& file) override;
    const FrameStats& LastFrame() const override { return stats_; }
    std::string Name() const override { return "headless"; }

    const HeadlessOptions& Options() const { return options_; }
    // The latest frame's draw data.
    const RenderList& LastRenderList() const { return renderList_; }
    const std::vector<CanvasDrawItem>& LastCanvasItems() const { return canvasItems_; }

    // Interleaved samples pulled so far (keepAudio), their count in frames, and the largest magnitude.
    std::span<const float> AudioSamples() const { return audio_; }
    std::int64_t AudioFramesMixed() const { return audioFramesMixed_; }
    float AudioPeak() const { return audioPeak_; }

private:
    void Collect3D();
    void CollectCanvas();
    void CollectGui();
    void PullAudio();

    HeadlessOptions options_;
    RenderList renderList_;
    std::vector<CanvasDrawItem> canvasItems_;
    FrameStats stats_;
    std::int64_t audioFramesMixed_ = 0;
    std::vector<float> mixBuffer_;
    std::vector<float> audio_;
    float audioPeak_ = 0.0f;
};

} // namespace engine
