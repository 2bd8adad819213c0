// Backend: what sits below the engine and connects it to a machine — a window with a renderer, input and
// audio devices (backend/sdl), or nothing at all on a virtual clock (backend/headless). The boot sequence
// hands a fresh Host to Attach (BootOptions::onHostCreated) and calls EndFrame after every frame
// (BootOptions::afterFrame); everything else a backend does runs inside the host's frame phases, so both
// backends see the same frame order. Header only: the two backend libraries share it.
#pragma once

#include "engine/core/Field.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

class Host;

// What the latest frame drew (or, headless, would have drawn).
struct FrameStats {
    std::int64_t frame = 0; // Time::FrameCount() of that frame
    std::size_t cameras = 0;
    std::size_t meshes = 0; // mesh draws over all cameras
    std::size_t triangles = 0;
    std::size_t particles = 0;
    std::size_t worldTexts = 0;
    std::size_t canvasItems = 0;  // graphics of the canvases
    std::size_t elementItems = 0; // boxes and texts of the element trees
    std::size_t guiCommands = 0;
};

// The stats as the "backend" section of state dumps shows them.
inline Json ToJson(const FrameStats& stats) {
    return {{"frame", stats.frame},
            {"cameras", stats.cameras},
            {"meshes", stats.meshes},
            {"triangles", stats.triangles},
            {"particles", stats.particles},
            {"worldTexts", stats.worldTexts},
            {"canvasItems", stats.canvasItems},
            {"elementItems", stats.elementItems},
            {"guiCommands", stats.guiCommands}};
}

class Backend {
public:
    virtual ~Backend() = default;

    // Plugs into a fresh host: sets the screen, hooks the event pump, drawing and audio into its frames.
    // A backend serves one host at a time and must outlive it.
    virtual void Attach(Host& host) = 0;
    // Presents the finished frame (and waits for the frame cap, where there is one).
    virtual void EndFrame() = 0;

    // Whether frames are drawn into pixels that a screenshot can read.
    virtual bool CanScreenshot() const = 0;
    // Writes the last drawn frame as a PNG. Throws engine::Exception naming the file when it cannot be
    // written, NotSupportedException when the backend draws no pixels, InvalidOperationException before
    // the first frame.
    virtual void SaveScreenshot(const std::filesystem::path& file) = 0;

    virtual const FrameStats& LastFrame() const = 0;
    // "sdl (x11)", "sdl (offscreen)", "headless": for logs and reports.
    virtual std::string Name() const = 0;
};

} // namespace engine
