// SdlBackend: SDL start-up, the OpenGL context, Dear ImGui as the 2D painter, the frame phases and the
// presentation.
#include <epoxy/gl.h>

#include "engine/backend/sdl/SdlBackend.h"

#include "engine/app/Log.h"
#include "engine/app/Screen.h"
#include "engine/app/StateDump.h"
#include "engine/backend/sdl/CanvasPainter.h"
#include "engine/backend/sdl/ElementTreePainter.h"
#include "engine/backend/sdl/FrameTarget.h"
#include "engine/backend/sdl/GlRenderer.h"
#include "engine/backend/sdl/GlyphLayout.h"
#include "engine/backend/sdl/GuiPainter.h"
#include "engine/backend/sdl/Painter2D.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlInput.h"
#include "engine/backend/sdl/TextureCache.h"
#include "engine/core/Errors.h"
#include "engine/fx/AudioMixer.h"
#include "engine/fx/AudioSource.h" // AudioMixer.h uses it inline
#include "engine/gui/GuiFrame.h"
#include "engine/time/Host.h"
#include "engine/time/Time.h"

#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace engine {

namespace {

constexpr const char* kDumpSection = "backend";
// After the engine's own systems of a phase (canvas layout, the gui pass's end); the event pump before
// the input poll.
constexpr std::int32_t kLate = 1000;
constexpr std::int32_t kBeforeInput = -1000;
// Display density SDL assumes when the display reports none.
constexpr float kFallbackDpi = 96.0f;

bool IsHeadlessDriver(const char* driver) {
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
           std::strcmp(driver, "evdev") == 0;
}

// DisplayAvailable's start of SDL's video, kept for the window backend that follows it.
bool gProbeHoldsVideo = false;

const char* NonEmptyEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// Starts SDL's video (with `flags`) on a driver that shows windows; false, with `why` saying what is
// missing, when there is none. Unless SDL_VIDEODRIVER chooses, only the display drivers the environment
// names are tried: left alone, SDL would go on to its off-screen driver, and a "window" nobody sees would
// open (besides the noise of probing for a compositor that is not there).
bool StartDisplayVideo(Uint32 flags, std::string& why) {
    const char* chosen = NonEmptyEnv("SDL_VIDEODRIVER");
    const char* x11 = NonEmptyEnv("DISPLAY");
    const char* wayland = NonEmptyEnv("WAYLAND_DISPLAY");
    std::string where;
    if (chosen == nullptr) {
        std::string drivers;
        if (wayland != nullptr) {
            drivers = "wayland";
            where = "WAYLAND_DISPLAY='" + std::string(wayland) + "'";
        }
        if (x11 != nullptr) {
            drivers += drivers.empty() ? "x11" : ",x11";
            where += (where.empty() ? "" : " or ") + ("DISPLAY='" + std::string(x11) + "'");
        }
        if (drivers.empty()) {
            why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    const bool started = SDL_InitSubSystem(flags) == 0;
    if (chosen == nullptr) {
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    if (!started) {
        why = chosen != nullptr ? "SDL_VIDEODRIVER is '" + std::string(chosen) +
                                      "', which SDL cannot start (" + SDL_GetError() + ")"
                                : "nothing answers at " + where + " (" + SDL_GetError() + ")";
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsHeadlessDriver(driver)) {
        const std::string name = driver != nullptr ? driver : "";
        why = chosen != nullptr
                  ? "SDL_VIDEODRIVER is '" + name + "', which shows no window"
                  : "SDL's video already runs on its '" + name + "' driver, which shows no window";
        SDL_QuitSubSystem(flags);
        return false;
    }
    return true;
}

std::string GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

} // namespace

bool SdlBackend::DisplayAvailable(std::string* why) {
    std::string reason;
    const bool started = StartDisplayVideo(SDL_INIT_VIDEO, reason);
    if (started) {
        // The connection stays open for the window that usually follows: an X server that resets when
        // its last client leaves (Xvfb does by default) refuses the next connection for a moment.
        if (gProbeHoldsVideo) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        gProbeHoldsVideo = true;
    }
    if (!started && why != nullptr) {
        *why = reason;
    }
    return started;
}

SdlBackend::SdlBackend(SdlBackendOptions options) : options_(std::move(options)) {
    if (options_.width < 1 || options_.height < 1) {
        throw ArgumentOutOfRangeException("The window needs a size of at least 1 x 1 (got " +
                                              std::to_string(options_.width) + " x " +
                                              std::to_string(options_.height) + ").",
                                          "width");
    }
    // Touch screens report touches; the engine makes the pointer from the first finger itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (options_.offscreen) {
        if (gProbeHoldsVideo) {
            // A display's video would be reused as it is: off-screen needs a fresh start.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            gProbeHoldsVideo = false;
        }
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        const bool videoOk = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (!videoOk) {
            throw Exception(std::string("SDL cannot start its off-screen video: ") + SDL_GetError());
        }
    } else if (std::string why; !StartDisplayVideo(SDL_INIT_VIDEO | SDL_INIT_EVENTS, why)) {
        throw Exception("No display to open a window on: " + why + ".");
    } else if (gProbeHoldsVideo) {
        // This start holds the connection now.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        gProbeHoldsVideo = false;
    }
    videoStarted_ = true;
    try {
        // Said in the window's line at Attach: with no controller support the haptics say it themselves.
        controllersStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options_.width, options_.height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_ == nullptr) {
            throw Exception(std::string("SDL cannot open a window: ") + SDL_GetError());
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_ == nullptr) {
            throw Exception(std::string("SDL cannot make an OpenGL 3.3 core context: ") + SDL_GetError());
        }
        MakeCurrent();
        if (epoxy_gl_version() < 33) {
            throw Exception("The OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) +
                            "." + std::to_string(epoxy_gl_version() % 10) + "; the renderer needs 3.3.");
        }
        glVersion_ = GlString(GL_VERSION);
        glDriver_ = GlString(GL_RENDERER);
        // Adaptive vsync where there is one, else plain; both may be refused (off-screen, some X servers).
        if (options_.vsync && SDL_GL_SetSwapInterval(-1) != 0) {
            SDL_GL_SetSwapInterval(1);
        } else if (!options_.vsync) {
            SDL_GL_SetSwapInterval(0);
        }

        imgui_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(imgui_);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        fonts_ = std::make_unique<FontSet>(options_.fontFolder);
        if (!ImGui_ImplOpenGL3_Init("#version 330")) {
            throw Exception("Dear ImGui's OpenGL 3 renderer did not start.");
        }
        imguiRenderer_ = true;
        ImGui_ImplOpenGL3_CreateDeviceObjects();
        // Texts are drawn at many sizes from one baked size: the atlas needs its smaller levels.
        glBindTexture(GL_TEXTURE_2D,
                      static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(fonts_->Texture())));
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);

        layout_ = std::make_unique<GlyphLayout>(*fonts_);
        textures_ = std::make_unique<TextureCache>();
        renderer_ = std::make_unique<GlRenderer>(*layout_, *fonts_);
        target_ = std::make_unique<FrameTarget>();
        canvasPainter_ = std::make_unique<CanvasPainter>(*layout_, *textures_);
        guiPainter_ = std::make_unique<GuiPainter>(*layout_);
        elementPainter_ = std::make_unique<ElementTreePainter>(*layout_);
        input_ = std::make_unique<SdlInput>(options_.multiTouchFingers);
        input_->SetResizeHandler([this] { UpdateSize(); });
        UpdateSize();
    } catch (...) {
        Release();
        throw;
    }
}

SdlBackend::~SdlBackend() {
    Release();
}

void SdlBackend::Release() {
    StateDump::RemoveSection(kDumpSection);
    audio_.reset();
    if (context_ != nullptr) {
        MakeCurrent();
    }
    // GL objects go while their context is current.
    elementPainter_.reset();
    guiPainter_.reset();
    canvasPainter_.reset();
    target_.reset();
    renderer_.reset();
    textures_.reset();
    layout_.reset();
    if (imgui_ != nullptr) {
        ImGui::SetCurrentContext(imgui_);
        if (painting_) {
            ImGui::EndFrame();
            painting_ = false;
        }
        if (imguiRenderer_) {
            ImGui_ImplOpenGL3_Shutdown();
            imguiRenderer_ = false;
        }
        fonts_.reset();
        ImGui::DestroyContext(imgui_);
        imgui_ = nullptr;
    }
    input_.reset();
    if (context_ != nullptr) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (controllersStarted_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        controllersStarted_ = false;
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoStarted_ = false;
    }
}

std::uint32_t SdlBackend::WindowId() const {
    return window_ != nullptr ? SDL_GetWindowID(window_) : 0;
}

std::string SdlBackend::VideoDriver() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr ? driver : "";
}

std::string SdlBackend::AudioDriver() const {
    return audio_ != nullptr ? audio_->Driver() : std::string();
}

std::string SdlBackend::Name() const {
    return "sdl (" + VideoDriver() + ")";
}

void SdlBackend::MakeCurrent() const {
    if (SDL_GL_GetCurrentContext() != context_) {
        SDL_GL_MakeCurrent(window_, context_);
    }
}

void SdlBackend::SetWindowSize(int width, int height) {
    SDL_SetWindowSize(window_, std::max(width, 1), std::max(height, 1));
    UpdateSize();
}

void SdlBackend::UpdateSize() {
    int pointsWide = 0;
    int pointsHigh = 0;
    SDL_GetWindowSize(window_, &pointsWide, &pointsHigh);
    int pixelsWide = 0;
    int pixelsHigh = 0;
    SDL_GL_GetDrawableSize(window_, &pixelsWide, &pixelsHigh);
    if (pixelsWide <= 0 || pixelsHigh <= 0) {
        // Some drivers report no drawable for a window that was never shown.
        pixelsWide = pointsWide;
        pixelsHigh = pointsHigh;
    }
    input_->SetWindow(WindowId(), pointsWide, pointsHigh, pixelsWide, pixelsHigh);
    if (pixelsWide == pixelWidth_ && pixelsHigh == pixelHeight_ && Screen::Width() == pixelsWide &&
        Screen::Height() == pixelsHigh) {
        return;
    }
    pixelWidth_ = std::max(pixelsWide, 1);
    pixelHeight_ = std::max(pixelsHigh, 1);
    Screen::SetSize(pixelWidth_, pixelHeight_);
    Screen::SetOrientation(pixelHeight_ >= pixelWidth_ ? ScreenOrientation::Portrait
                                                       : ScreenOrientation::LandscapeLeft);
    float dpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || dpi <= 0.0f) {
        dpi = kFallbackDpi * static_cast<float>(pixelWidth_) / static_cast<float>(std::max(pointsWide, 1));
    }
    Screen::SetDpi(dpi);
}

void SdlBackend::Attach(Host& host) {
    stats_ = {};
    // A fresh host starts from the headless screen: put the window's back.
    pixelWidth_ = 0;
    pixelHeight_ = 0;
    UpdateSize();
    host.Systems().Add(
        FramePhase::Input, [this] { PumpEvents(); }, kBeforeInput);
    host.Systems().Add(
        FramePhase::Render3D, [this] { Draw3D(); }, kLate);
    host.Systems().Add(
        FramePhase::RenderCanvas, [this] { BeginPaint(); }, kLate);
    host.Systems().Add(
        FramePhase::AfterGui, [this] { EndPaint(); }, kLate);
    // Opened here rather than at construction: the boot sequence opens the log file before it attaches,
    // and a warning about the device belongs in it.
    if (options_.audio && audio_ == nullptr) {
        audio_ = std::make_unique<SdlAudio>(
            SdlAudioOptions{options_.audioSampleRate, options_.audioChannels, options_.audioLatency});
    }
    if (audio_ != nullptr && audio_->IsOpen()) {
        audio_->Connect(AudioMixer::Of(host));
        host.Systems().Add(
            FramePhase::FrameEnd, [this] { PumpAudio(); }, kLate);
    }
    StateDump::AddSection(kDumpSection, [this] {
        Json section = {{"name", Name()},
                        {"window", {options_.width, options_.height}},
                        {"pixels", {pixelWidth_, pixelHeight_}},
                        {"gl", glVersion_ + " on " + glDriver_},
                        {"audio", AudioDriver()}};
        section["lastFrame"] = ToJson(stats_);
        return section;
    });
    nextFrame_ = std::chrono::steady_clock::now();
    // Here rather than at construction: the boot sequence opens the log file before it attaches.
    Log::Info("Window " + std::to_string(options_.width) + " x " + std::to_string(options_.height) + " (" +
              std::to_string(pixelWidth_) + " x " + std::to_string(pixelHeight_) + " pixels, " +
              VideoDriver() + "), OpenGL " + glVersion_ + " on " + glDriver_ +
              (audio_ != nullptr && audio_->IsOpen()
                   ? ", audio " + audio_->Driver() + " " + std::to_string(audio_->SampleRate()) + " Hz"
                   : std::string(", no audio device")) +
              (controllersStarted_ ? std::string() : ", no game controller support"));
}

void SdlBackend::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        input_->Handle(event);
    }
}

void SdlBackend::Draw3D() {
    MakeCurrent();
    building_ = {};
    building_.frame = Time::FrameCount();
    target_->Begin(pixelWidth_, pixelHeight_);
    renderList_.Collect();
    renderer_->Render(renderList_, pixelWidth_, pixelHeight_, building_);
}

void SdlBackend::BeginPaint() {
    MakeCurrent();
    ImGui::SetCurrentContext(imgui_);
    if (painting_) {
        // A frame that threw between its canvas and its end left ImGui's frame open.
        ImGui::EndFrame();
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // ImGui paints in the frame's pixels, which are the engine's screen pixels turned upside down.
    io.DisplaySize = ImVec2(static_cast<float>(pixelWidth_), static_cast<float>(pixelHeight_));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.DeltaTime = std::max(Time::UnscaledDeltaTime(), 1e-4f);
    ImGui::NewFrame();
    painting_ = true;

    Painter2D painter(*ImGui::GetBackgroundDrawList(), *fonts_);
    CanvasDrawList::Build(canvasItems_);
    building_.canvasItems = canvasPainter_->Paint(canvasItems_, painter, static_cast<float>(pixelHeight_));
    building_.elementItems = elementPainter_->Paint(painter);
}

void SdlBackend::EndPaint() {
    if (!painting_) {
        return;
    }
    MakeCurrent();
    ImGui::SetCurrentContext(imgui_);
    if (const GuiFrame* gui = GuiFrame::TryCurrent()) {
        Painter2D painter(*ImGui::GetBackgroundDrawList(), *fonts_);
        building_.guiCommands = guiPainter_->Paint(gui->Commands(), painter);
    }
    ImGui::Render();
    painting_ = false;
    target_->Begin(pixelWidth_, pixelHeight_);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    target_->MarkDrawn();
    stats_ = building_;
    if (!glErrorReported_) {
        if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
            glErrorReported_ = true;
            Log::Warning("OpenGL reported error " + std::to_string(error) + " in frame " +
                         std::to_string(stats_.frame) + " (reported once).");
        }
    }
}

void SdlBackend::PumpAudio() {
    if (Host* host = Host::TryCurrent()) {
        audio_->Pump(AudioMixer::Of(*host));
    }
}

void SdlBackend::EndFrame() {
    MakeCurrent();
    if (target_->HasFrame()) {
        target_->BlitToWindow(pixelWidth_, pixelHeight_);
    }
    SDL_GL_SwapWindow(window_);
    if (options_.frameCap > 0.0) {
        const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / options_.frameCap));
        const auto now = std::chrono::steady_clock::now();
        nextFrame_ += period;
        if (nextFrame_ > now) {
            std::this_thread::sleep_until(nextFrame_);
        } else if (now - nextFrame_ > period) {
            // Far behind (a stall, a breakpoint): start counting again instead of racing to catch up.
            nextFrame_ = now;
        }
    }
}

void SdlBackend::SaveScreenshot(const std::filesystem::path& file) {
    MakeCurrent();
    target_->SavePng(file);
}

std::vector<std::uint8_t> SdlBackend::ReadPixels() const {
    MakeCurrent();
    return target_->ReadPixels();
}

} // namespace engine
