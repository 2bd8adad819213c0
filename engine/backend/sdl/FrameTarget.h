// FrameTarget: the off-screen framebuffer every frame is drawn into (colour RGBA8, depth 24 + stencil 8)
// before it is copied to the window. It keeps the last frame after the window has been presented, so a
// screenshot reads exactly the frame the player saw, windowed or not.
#pragma once

#include "engine/backend/sdl/GlProgram.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

class FrameTarget {
public:
    FrameTarget() = default;
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // Makes (or remakes, for a new size) the buffers and binds the framebuffer for drawing. Throws
    // engine::Exception when the driver refuses the framebuffer.
    void Begin(int width, int height);
    // Copies the frame to the window's framebuffer (of the given size; stretched when it differs).
    void BlitToWindow(int windowWidth, int windowHeight) const;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // A frame has been drawn.
    bool HasFrame() const { return hasFrame_; }
    void MarkDrawn() { hasFrame_ = true; }

    // The frame's pixels, RGB, top row first.
    std::vector<std::uint8_t> ReadPixels() const;
    // Writes them as a PNG (engine::Exception naming the file when it cannot be written).
    void SavePng(const std::filesystem::path& file) const;

private:
    gl::Framebuffer framebuffer_;
    gl::Texture color_;
    gl::Renderbuffer depth_;
    int width_ = 0;
    int height_ = 0;
    bool hasFrame_ = false;
};

} // namespace engine
