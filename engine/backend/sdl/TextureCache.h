// TextureCache: the GPU copies of the PNG files that sprites show, loaded on first use from the content
// folder (stb_image) and kept for the window's life. A file that cannot be read is reported once in the
// log and drawn as its image's plain colour.
#pragma once

#include "engine/backend/sdl/GlProgram.h"

#include <filesystem>
#include <string>
#include <unordered_map>

namespace engine {

class Sprite;

class TextureCache {
public:
    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of a sprite's PNG; 0 when it has none or it cannot be loaded.
    GLuint Get(const Sprite& sprite);
    // The texture of a PNG file by content path (relative to the content root) or absolute path.
    GLuint Get(const std::string& path);

    std::size_t Count() const { return textures_.size(); }

private:
    std::unordered_map<std::string, gl::Texture> textures_;
};

} // namespace engine
