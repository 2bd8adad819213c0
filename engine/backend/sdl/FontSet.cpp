// FontSet: loading the DejaVu faces into the ImGui atlas.
#include "engine/backend/sdl/FontSet.h"

#include "engine/app/Log.h"
#include "engine/core/Errors.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

// Latin with its extensions, general punctuation (dashes, quotes, ellipsis, bullets), currency signs,
// arrows and geometric shapes: what interface texts and logs use.
constexpr ImWchar kRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000, 0x206F, 0x20A0,
                               0x20CF, 0x2190, 0x21FF, 0x25A0, 0x25FF, 0};

constexpr const char* kFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                   "DejaVuSans-BoldOblique.ttf"};

bool IsFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

std::filesystem::path FontSet::DefaultFolder() {
    if (const char* folder = std::getenv("QV_FONT_DIR"); folder != nullptr && *folder != '\0') {
        return folder;
    }
    return "/usr/share/fonts/truetype/dejavu";
}

FontSet::FontSet(const std::filesystem::path& folder) : atlas_(ImGui::GetIO().Fonts) {
    ImFontAtlas& atlas = *atlas_;
    // Room around each glyph so that the mip levels of a scaled-down text do not bleed into neighbours.
    atlas.TexGlyphPadding = 4;
    atlas.Flags |= ImFontAtlasFlags_NoBakedLines;

    ImFontConfig config;
    // Texts are scaled, not pixel-snapped: oversampling buys nothing at this size.
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = false;

    const std::filesystem::path regular = folder / kFiles[0];
    if (!IsFile(regular)) {
        throw Exception("The font file '" + regular.string() +
                        "' does not exist (install fonts-dejavu-core, or point QV_FONT_DIR at a folder "
                        "with DejaVuSans.ttf).");
    }
    faces_[0] = atlas.AddFontFromFileTTF(regular.c_str(), kBakedSize, &config, kRanges);
    for (int i = 1; i < 4; ++i) {
        const std::filesystem::path file = folder / kFiles[i];
        if (IsFile(file)) {
            faces_[i] = atlas.AddFontFromFileTTF(file.c_str(), kBakedSize, &config, kRanges);
        } else {
            Log::Warning("The font file '" + file.string() +
                         "' does not exist: its texts use the regular face.");
            faces_[i] = faces_[0];
        }
    }
}

ImFont* FontSet::Face(bool bold, bool italic) const {
    return faces_[(bold ? 1 : 0) + (italic ? 2 : 0)];
}

ImTextureID FontSet::Texture() const {
    return atlas_->TexID;
}

ImVec2 FontSet::WhiteUv() const {
    return atlas_->TexUvWhitePixel;
}

} // namespace engine
