// TextureCache: PNG files to mipmapped RGBA textures.
#include "engine/backend/sdl/TextureCache.h"

#include "engine/app/Log.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/ui/Sprite.h"

#include <stb_image.h>

#include <memory>

namespace engine {

// Loads image files as mipmapped RGBA textures on first request and returns the stored texture's
// id from then on. A sprite is looked up by its texture path, and the path string as given is the
// key. The entry is made before the file is read, so a failed load stays in the map with an empty
// texture and is neither tried nor reported again.
GLuint TextureCache::Get(const Sprite& sprite) {
    return sprite.Texture().empty() ? 0 : Get(sprite.Texture());
}

GLuint TextureCache::Get(const std::string& path) {
    if (auto found = textures_.find(path); found != textures_.end()) {
        return found->second.Id();
    }
    gl::Texture& texture = textures_[path];
    const std::filesystem::path file =
        std::filesystem::path(path).is_absolute() ? std::filesystem::path(path) : Assets().Root() / path;
    int width = 0;
    int height = 0;
    int channels = 0;
    // The 4 makes stb_image deliver four channels whatever the file holds, which the GL_RGBA
    // upload below relies on; the deleter frees the pixels on either return.
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load(file.c_str(), &width, &height, &channels, 4), stbi_image_free);
    if (!pixels) {
        Log::Warning("Cannot load the texture '" + file.string() + "' (" + stbi_failure_reason() +
                     "): its images are drawn in their colour alone.");
        return 0;
    }
    texture = gl::Texture::Create();
    glBindTexture(GL_TEXTURE_2D, texture.Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.get());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture.Id();
}

} // namespace engine
