// FrameTarget: framebuffer set-up, the copy to the window and the PNG read-back.
#include "engine/backend/sdl/FrameTarget.h"

#include "engine/core/Errors.h"

#include <stb_image_write.h>

#include <system_error>

namespace engine {

// Owns the off-screen colour texture and depth-stencil buffer and moves the finished frame out of
// them, to the window or to a PNG. Begin comes first: it rebuilds the attachments when the size
// changes and leaves the framebuffer bound for drawing. The caller then draws and calls MarkDrawn,
// which SavePng requires before it will read anything. BlitToWindow and ReadPixels bind the
// framebuffer themselves and leave the default one bound for what they touched.
void FrameTarget::Begin(int width, int height) {
    if (!framebuffer_ || width != width_ || height != height_) {
        color_ = gl::Texture::Create();
        glBindTexture(GL_TEXTURE_2D, color_.Id());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The default minifying filter expects mip levels, and this texture has just level 0.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        depth_ = gl::Renderbuffer::Create();
        glBindRenderbuffer(GL_RENDERBUFFER, depth_.Id());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        framebuffer_ = gl::Framebuffer::Create();
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Id());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_.Id(), 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_.Id());
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            // An empty handle makes the next Begin try again, whatever size it is given.
            framebuffer_.Reset();
            throw Exception("The OpenGL driver refused a " + std::to_string(width) + " x " +
                            std::to_string(height) + " frame buffer (status " + std::to_string(status) +
                            ").");
        }
        width_ = width;
        height_ = height;
        // The new storage has no defined contents, so an earlier frame no longer counts.
        hasFrame_ = false;
    }
    // Also reached when the size is unchanged, since the blit binds the window's framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.Id());
}

void FrameTarget::BlitToWindow(int windowWidth, int windowHeight) const {
    if (!framebuffer_) {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.Id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Equal sizes copy texel for texel; a stretched copy is smoothed.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      width_ == windowWidth && height_ == windowHeight ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> FrameTarget::ReadPixels() const {
    // Widened before multiplying, so a large frame does not overflow int.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    if (!framebuffer_) {
        return {};
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.Id());
    // Rows are written without padding, as the width * 4 stride below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom-up; images top-down. The window is opaque: alpha is dropped.
    const auto width = static_cast<std::size_t>(width_);
    const auto height = static_cast<std::size_t>(height_);
    std::vector<std::uint8_t> rgb(width * height * 3);
    for (std::size_t y = 0; y < height; ++y) {
        // Flips the rows: with a height of 1080, output row 0 comes from GL row 1079.
        const std::uint8_t* from = rgba.data() + (height - 1 - y) * width * 4;
        std::uint8_t* to = rgb.data() + y * width * 3;
        for (std::size_t x = 0; x < width; ++x) {
            to[x * 3] = from[x * 4];
            to[x * 3 + 1] = from[x * 4 + 1];
            to[x * 3 + 2] = from[x * 4 + 2];
        }
    }
    return rgb;
}

void FrameTarget::SavePng(const std::filesystem::path& file) const {
    if (!hasFrame_) {
        throw InvalidOperationException("Cannot write the screenshot '" + file.string() +
                                        "': no frame has been drawn yet.");
    }
    const std::vector<std::uint8_t> pixels = ReadPixels();
    std::error_code error;
    if (file.has_parent_path()) {
        // A failure here does not throw; its message is kept to explain the write error if the PNG
        // cannot be written.
        std::filesystem::create_directories(file.parent_path(), error);
    }
    // stb returns 0 on failure. The last argument is the row stride in bytes, three per pixel.
    if (stbi_write_png(file.c_str(), width_, height_, 3, pixels.data(), width_ * 3) == 0) {
        throw Exception("Cannot write the screenshot '" + file.string() + "'" +
                        (error ? ": " + error.message() : std::string(": the file cannot be created")) + ".");
    }
}

} // namespace engine
