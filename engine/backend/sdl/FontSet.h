// FontSet: the faces every text of the window is drawn with — DejaVu Sans regular, bold, oblique and bold
// oblique (Debian's fonts-dejavu-core), baked once into the current Dear ImGui context's font atlas at one
// large size and scaled to whatever size a text asks for. The atlas texture is mipmapped (by the SDL
// backend, once it is on the GPU), so small and distant texts stay smooth.
#pragma once

#include <imgui.h>

#include <filesystem>

namespace engine {

class FontSet {
public:
    // Pixels per em the faces are baked at.
    static constexpr float kBakedSize = 48.0f;

    // Adds the faces to ImGui::GetIO().Fonts (the atlas is built later, by whoever uploads it). The
    // regular face must exist (engine::Exception naming the file and the package otherwise: ImGui aborts
    // on a missing font file, so it is checked first); a missing bold or oblique face falls back to the
    // regular one.
    explicit FontSet(const std::filesystem::path& folder = DefaultFolder());

    // /usr/share/fonts/truetype/dejavu, or $QV_FONT_DIR when set.
    static std::filesystem::path DefaultFolder();

    ImFont* Face(bool bold, bool italic) const;
    // The atlas's texture (valid once the atlas has been uploaded) and its white pixel, for solid fills.
    ImTextureID Texture() const;
    ImVec2 WhiteUv() const;

private:
    // The atlas of the context the faces were added to (not whichever context is current later).
    ImFontAtlas* atlas_;
    ImFont* faces_[4] = {};
};

} // namespace engine
