// Sprite: texture reference, shown rect and pivot, checked against the PNG file when loaded.
#include "engine/ui/Sprite.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Errors.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

// Describes which part of a PNG texture to show, in pixels and as texture coordinates. The
// texture's pixel size is not a stored field: OnAfterLoad reads it from the file header, while
// sprites made in code supply it through SetTexture. The rect checks and UvRect depend on that
// size, so it has to be set before them.
QV_TYPE(engine::Sprite, "engine.Sprite")
    .Base<engine::DataAsset>()
    .Module("engine")
    .Field("texture", &Self::texture_)
    .Field("rect", &Self::rect_)
    .Field("pivot", &Self::pivot_);

namespace engine {

namespace {

// Edges may touch the texture's border: a rect 128 wide starting at 0 fits a texture 128 wide.
bool Inside(const Rect& rect, Vector2Int size) {
    return rect.XMin() >= 0.0f && rect.YMin() >= 0.0f && rect.XMax() <= static_cast<float>(size.x) &&
           rect.YMax() <= static_cast<float>(size.y);
}

} // namespace

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

void Sprite::SetTexture(std::string contentPath, Vector2Int size) {
    texture_ = std::move(contentPath);
    textureSize_ = size;
}

Rect Sprite::TextureRect() const {
    // A zero width or height stands for the whole texture, so callers get the full size instead of
    // an empty rect.
    if (rect_.Width() == 0.0f || rect_.Height() == 0.0f) {
        return Rect(0.0f, 0.0f, static_cast<float>(textureSize_.x), static_cast<float>(textureSize_.y));
    }
    return rect_;
}

void Sprite::SetTextureRect(const Rect& rect) {
    // Checked before storing, so a rejected rect leaves the old one in place.
    if (!Inside(rect, textureSize_)) {
        throw ArgumentOutOfRangeException(
            "The rect " + rect.ToString() + " of sprite \"" + Name() + "\" does not fit its texture of " +
                std::to_string(textureSize_.x) + " x " + std::to_string(textureSize_.y) + " pixels.",
            "rect");
    }
    rect_ = rect;
}

Rect Sprite::UvRect() const {
    // Without a size there is nothing to divide by, so the full 0 to 1 range is returned.
    if (textureSize_.x <= 0 || textureSize_.y <= 0) {
        return Rect(0.0f, 0.0f, 1.0f, 1.0f);
    }
    const Rect r = TextureRect();
    const float w = static_cast<float>(textureSize_.x);
    const float h = static_cast<float>(textureSize_.y);
    // In a 256 x 128 texture, the rect (64, 32, 128, 64) becomes (0.25, 0.25, 0.5, 0.5).
    return Rect(r.X() / w, r.Y() / h, r.Width() / w, r.Height() / h);
}

Vector2Int Sprite::ReadPngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw Exception("cannot open the texture '" + file.string() + "'");
    }
    // Signature (8 bytes), then the IHDR chunk: length (4), type (4), width (4), height (4), big-endian.
    std::array<unsigned char, 24> header{};
    in.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
    static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The count is tested first, so a file shorter than 24 bytes is rejected as not being a PNG.
    const bool png = in.gcount() == static_cast<std::streamsize>(header.size()) &&
                     std::equal(kSignature.begin(), kSignature.end(), header.begin()) && header[12] == 'I' &&
                     header[13] == 'H' && header[14] == 'D' && header[15] == 'R';
    if (!png) {
        throw Exception("the texture '" + file.string() + "' is not a PNG file");
    }
    // Bytes 0, 0, 1, 0 give 256. Each byte is widened to unsigned before shifting, since a high
    // byte of 0x80 or more would not fit a signed int after the shift by 24.
    auto word = [&](std::size_t at) {
        return static_cast<std::uint32_t>(header[at]) << 24 |
               static_cast<std::uint32_t>(header[at + 1]) << 16 |
               static_cast<std::uint32_t>(header[at + 2]) << 8 | static_cast<std::uint32_t>(header[at + 3]);
    };
    // The width follows the signature, length and type: 8 + 4 + 4 = 16.
    const std::uint32_t width = word(16);
    const std::uint32_t height = word(20);
    // Up to 2^24 a size fits an int and converts to float exactly, which the rect checks and
    // UvRect rely on.
    if (width == 0 || height == 0 || width > 1u << 24 || height > 1u << 24) {
        throw Exception("the texture '" + file.string() + "' has an invalid size");
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

void Sprite::OnAfterLoad() {
    if (texture_.empty()) {
        throw ArgumentException("field 'texture': a sprite needs a texture (a PNG file under content/)");
    }
    const std::filesystem::path file =
        AssetDatabase::Current().Root() / AssetDatabase::NormalizePath(texture_);
    try {
        textureSize_ = ReadPngSize(file);
    } catch (const Exception& error) {
        // Rethrown with the field's name in front, so the message points at the entry to correct.
        throw ArgumentException("field 'texture': " + std::string(error.what()));
    }
    // Needs the size just read. A zero rect at the origin passes and later means the whole
    // texture.
    if (!Inside(rect_, textureSize_)) {
        throw ArgumentException("field 'rect': " + rect_.ToString() + " does not fit the texture of " +
                                std::to_string(textureSize_.x) + " x " + std::to_string(textureSize_.y) +
                                " pixels");
    }
}

} // namespace engine
