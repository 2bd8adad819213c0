// HeadlessBackend: the fixed screen, the draw-data walk at the render phases and the null audio device.
#include "engine/backend/headless/HeadlessBackend.h"

#include "engine/app/StateDump.h"
#include "engine/core/Errors.h"
#include "engine/fx/AudioMixer.h"
#include "engine/fx/AudioSource.h" // AudioMixer.h uses it inline
#include "engine/gui/GuiFrame.h"
#include "engine/render/Mesh.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

#if __has_include("engine/uitk/ElementDrawList.h")
// Runs the engine's frame phases without a window, counting what would be drawn and pulling the
// sound that would be played. Attach sets the screen and registers one callback per phase.
// Collect3D clears stats_ and fills the camera, mesh, particle and text counts; the canvas and gui
// callbacks then add their own, so the 3D phase has to come first in a frame. PullAudio works from
// a running sample count instead of the stats. The state dump section reads both whenever a dump
// asks for it.
#define QV_HAS_UITK_DRAW_LIST 1
#include "engine/uitk/ElementDrawList.h"
#else
#define QV_HAS_UITK_DRAW_LIST 0
#endif

namespace engine {

namespace {

constexpr const char* kDumpSection = "backend";
// After the engine's own systems of the same phase (canvas layout, gui pass end).
constexpr std::int32_t kLate = 1000;

} // namespace

HeadlessBackend::HeadlessBackend(HeadlessOptions options) : options_(options) {
    if (options_.width < 1 || options_.height < 1) {
        throw ArgumentOutOfRangeException("The headless screen needs a size of at least 1 x 1 pixels (got " +
                                              std::to_string(options_.width) + " x " +
                                              std::to_string(options_.height) + ").",
                                          "width");
    }
    if (options_.audioSampleRate < 0 || options_.audioChannels < 1) {
        throw ArgumentOutOfRangeException("The headless audio device needs a sample rate of 0 (none) or more "
                                          "and at least one channel.",
                                          "audioSampleRate");
    }
}

HeadlessBackend::~HeadlessBackend() {
    // The section's callback captures this object, so it must not stay registered after the object
    // is gone.
    StateDump::RemoveSection(kDumpSection);
}

void HeadlessBackend::Attach(Host& host) {
    Screen::SetSize(options_.width, options_.height);
    // A square screen counts as portrait; the default 1080 x 1920 does too.
    Screen::SetOrientation(options_.height >= options_.width ? ScreenOrientation::Portrait
                                                             : ScreenOrientation::LandscapeLeft);
    Screen::SetDpi(options_.dpi);
    // Clears what an earlier host left. The mixed count matters most: PullAudio subtracts it from
    // the clock's total, so with a clock starting again near zero an old count would hold back all
    // mixing until the clock caught up.
    stats_ = {};
    audioFramesMixed_ = 0;
    audio_.clear();
    audioPeak_ = 0.0f;

    // With this off no callback touches stats_, so LastFrame keeps reporting zeros.
    if (options_.collectDrawData) {
        host.Systems().Add(
            FramePhase::Render3D, [this] { Collect3D(); }, kLate);
        host.Systems().Add(
            FramePhase::RenderCanvas, [this] { CollectCanvas(); }, kLate);
        host.Systems().Add(
            FramePhase::AfterGui, [this] { CollectGui(); }, kLate);
    }
    // The mixer is opened before the callback that pulls from it is registered. At rate 0 neither
    // happens.
    if (options_.audioSampleRate > 0) {
        AudioMixer::Of(host).Open(options_.audioSampleRate, options_.audioChannels);
        host.Systems().Add(FramePhase::FrameEnd, [this] { PullAudio(); });
    }
    StateDump::AddSection(kDumpSection, [this] {
        Json section = {{"name", Name()}, {"screen", {Screen::Width(), Screen::Height()}}};
        section["lastFrame"] = ToJson(stats_);
        if (options_.audioSampleRate > 0) {
            section["audio"] = {{"framesMixed", audioFramesMixed_}, {"peak", audioPeak_}};
        }
        return section;
    });
}

void HeadlessBackend::SaveScreenshot(const std::filesystem::path& file) {
    throw NotSupportedException("Cannot write the screenshot '" + file.string() +
                                "': the headless backend draws no pixels (use the SDL backend's off-screen "
                                "video driver).");
}

void HeadlessBackend::Collect3D() {
    renderList_.Collect();
    // Resets the fields of the other phases as well, so no count is carried over from the previous
    // frame.
    stats_ = {};
    stats_.frame = Time::FrameCount();
    stats_.cameras = renderList_.cameras.size();
    // Draws are counted once per camera that sees their layer. A mesh of 100 triangles seen by two
    // cameras adds 2 meshes and 200 triangles.
    for (const CameraView& view : renderList_.cameras) {
        for (const MeshDraw& draw : renderList_.meshes) {
            if (view.Sees(draw.layer)) {
                ++stats_.meshes;
                stats_.triangles += static_cast<std::size_t>(draw.mesh->TriangleCount());
            }
        }
        for (const ParticleBatch& batch : renderList_.particleBatches) {
            if (view.Sees(batch.layer)) {
                stats_.particles += batch.count;
            }
        }
        stats_.worldTexts += static_cast<std::size_t>(
            std::count_if(renderList_.texts.begin(), renderList_.texts.end(),
                          [&](const TextDraw& text) { return view.Sees(text.layer); }));
    }
}

void HeadlessBackend::CollectCanvas() {
    CanvasDrawList::Build(canvasItems_);
    stats_.canvasItems = canvasItems_.size();
#if QV_HAS_UITK_DRAW_LIST
    // The element trees' passes run here, as they do before a window paints them.
    static std::vector<uitk::ElementDrawItem> elements;
    uitk::ElementDrawList::Build(elements);
    stats_.elementItems = elements.size();
#endif
}

void HeadlessBackend::CollectGui() {
    const GuiFrame* gui = GuiFrame::TryCurrent();
    // The gui frame may be absent, which counts as no commands.
    stats_.guiCommands = gui != nullptr ? gui->Commands().size() : 0;
}

void HeadlessBackend::PullAudio() {
    // The device clock is the frames' unscaled time; rounding the running total (not each frame) keeps
    // the sample count exact over any number of frames.
    const double clock = Time::UnscaledTimeSinceStartAsDouble();
    // At 8000 Hz and 60 frames a second the totals round to 133, 267 and 400, so the frames pull
    // 133, 134 and 133 samples per channel. Rounding each frame alone would give 399.
    const auto due = static_cast<std::int64_t>(std::llround(clock * options_.audioSampleRate));
    const std::int64_t frames = due - audioFramesMixed_;
    // Nothing is due when the clock has not moved far enough. The count stays as it is, so the
    // time is made up in a later frame.
    if (frames <= 0) {
        return;
    }
    // Samples are interleaved: 133 frames in two channels need 266 floats.
    mixBuffer_.resize(static_cast<std::size_t>(frames) * static_cast<std::size_t>(options_.audioChannels));
    AudioMixer::Current().Mix(mixBuffer_);
    audioFramesMixed_ = due;
    for (float sample : mixBuffer_) {
        // The peak covers everything since Attach, not just this frame.
        audioPeak_ = std::max(audioPeak_, std::fabs(sample));
    }
    if (options_.keepAudio) {
        // Grows for as long as the host runs, since only Attach empties it.
        audio_.insert(audio_.end(), mixBuffer_.begin(), mixBuffer_.end());
    }
}

} // namespace engine
