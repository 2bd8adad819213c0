// SdlBackend: the window backend. An SDL2 window (portrait 540 x 960 points by default, resizable, drawn
// at the display's full pixel density) with an OpenGL 3.3 core context through libepoxy; each frame is
// drawn into an off-screen frame (FrameTarget) and copied to the window, with vsync and a frame cap.
//
// In the host's frame it runs, in the engine's frame order:
//   Input          SDL events into engine/input and the application (SdlInput), window size into Screen
//   Render3D       the render list through GlRenderer (meshes, particles, world texts)
//   RenderCanvas   Dear ImGui's frame begins; the canvases (CanvasPainter) and the element trees
//                  (ElementTreePainter) are painted into its background draw list
//   AfterGui       the gui commands of the frame's gui hooks (GuiPainter); ImGui renders the 2D layers
//   FrameEnd       the audio device's queue is topped up from the AudioMixer (SdlAudio)
// and EndFrame (after the frame) presents and paces it. ImGui is only the painter: it has no windows or
// widgets and sees no input.
//
// With `offscreen` it uses SDL's off-screen video driver (EGL, no display needed, nothing shown): the
// same pixels as a real window, for screenshots of headless runs and for tests. Game-controller support
// is started, so platform/haptics finds the controllers to rumble.
#pragma once

#include "engine/backend/Backend.h"
#include "engine/backend/sdl/FontSet.h"
#include "engine/render/RenderList.h"
#include "engine/ui/CanvasDrawList.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct ImGuiContext;

namespace engine {

class CanvasPainter;
class ElementTreePainter;
class FrameTarget;
class GlRenderer;
class GlyphLayout;
class GuiPainter;
class SdlAudio;
class SdlInput;
class TextureCache;

struct SdlBackendOptions {
    // Window size in points (the pixels of a display without scaling).
    int width = 540;
    int height = 960;
    std::string title = "Wheel Race";
    // SDL's off-screen video driver instead of the display's.
    bool offscreen = false;
    bool vsync = true;
    // Frames per second at most (0: no cap; vsync alone, or as fast as possible).
    double frameCap = 60.0;
    // An audio device, opened at the first Attach (the dummy driver when there is none to open).
    bool audio = true;
    int audioSampleRate = 48000;
    int audioChannels = 2;
    double audioLatency = 0.06;
    std::filesystem::path fontFolder = FontSet::DefaultFolder();
    // Fingers of the Ctrl-click multi-touch gesture.
    int multiTouchFingers = 3;
};

class SdlBackend final : public Backend {
public:
    // Opens the window, the context and the painter (the audio device opens at the first Attach). Throws
    // engine::Exception saying what is missing (no display, no OpenGL 3.3, no font) when the window
    // cannot be made. Without `offscreen` it never lands on SDL's off-screen driver: no display is an
    // error, not an invisible window.
    explicit SdlBackend(SdlBackendOptions options = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Whether a window can be shown on a display here: SDL starts a display driver (those DISPLAY and
    // WAYLAND_DISPLAY name, or the one SDL_VIDEODRIVER chooses, which must not be the off-screen or dummy
    // one); otherwise `why` says what is missing, in a few words naming the variable and its value.
    static bool DisplayAvailable(std::string* why = nullptr);

    void Attach(Host& host) override;
    void EndFrame() override;
    bool CanScreenshot() const override { return true; }
    void SaveScreenshot(const std::filesystem::path& file) override;
    const FrameStats& LastFrame() const override { return stats_; }
    std::string Name() const override;

    const SdlBackendOptions& Options() const { return options_; }
    SDL_Window* Window() const { return window_; }
    std::uint32_t WindowId() const;
    // The video driver ("x11", "wayland", "offscreen") and the audio one (empty without a device).
    std::string VideoDriver() const;
    std::string AudioDriver() const;
    // GL_VERSION and GL_RENDERER.
    const std::string& GlVersion() const { return glVersion_; }
    const std::string& GlDriver() const { return glDriver_; }

    // The window's size in pixels (points × density).
    int PixelWidth() const { return pixelWidth_; }
    int PixelHeight() const { return pixelHeight_; }
    // Resizes the window (in points); the screen follows at the next event pump.
    void SetWindowSize(int width, int height);
    // Routes the pending SDL events now (the host does it at the start of every frame).
    void PumpEvents();
    SdlInput& InputRouter() { return *input_; }

    // The last frame's pixels, RGB, top row first (PixelWidth x PixelHeight).
    std::vector<std::uint8_t> ReadPixels() const;

private:
    // Everything the constructor made, in reverse (also after a failed construction).
    void Release();
    void UpdateSize();
    void Draw3D();
    void BeginPaint();
    void EndPaint();
    void PumpAudio();
    void MakeCurrent() const;

    SdlBackendOptions options_;
    bool videoStarted_ = false;
    bool controllersStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    ImGuiContext* imgui_ = nullptr;
    bool imguiRenderer_ = false;
    std::string glVersion_;
    std::string glDriver_;

    std::unique_ptr<FontSet> fonts_;
    std::unique_ptr<GlyphLayout> layout_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<FrameTarget> target_;
    std::unique_ptr<CanvasPainter> canvasPainter_;
    std::unique_ptr<GuiPainter> guiPainter_;
    std::unique_ptr<ElementTreePainter> elementPainter_;
    std::unique_ptr<SdlInput> input_;
    std::unique_ptr<SdlAudio> audio_;

    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    bool painting_ = false;
    RenderList renderList_;
    std::vector<CanvasDrawItem> canvasItems_;
    FrameStats stats_;
    FrameStats building_;
    std::chrono::steady_clock::time_point nextFrame_{};
    bool glErrorReported_ = false;
};

} // namespace engine
