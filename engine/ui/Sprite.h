// Sprite: a picture for interface images — a PNG file under content/ and the part of it to show. In
// files:
//
//     {"$type": "engine.Sprite", "texture": "ui/buttons/merge.png", "rect": [0, 0, 128, 64],
//      "pivot": [0.5, 0.5]}
//
// "rect" is in pixels from the texture's bottom-left corner; left out (or of zero size) it is the whole
// texture. Loading checks that the texture exists and is a PNG, reads its size from the file's header
// and checks that the rect lies inside it; errors name the file and what is wrong.
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"

#include <filesystem>
#include <string>

namespace engine {

class Sprite : public DataAsset {
    QV_REFLECT();

public:
    Sprite();
    ~Sprite() override;

    // Content path of the PNG file ('/' separated, relative to the content root).
    const std::string& Texture() const { return texture_; }
    // Pixel size of the whole texture.
    Vector2Int TextureSize() const { return textureSize_; }
    // For sprites made in code: the texture and its size (no file is read).
    void SetTexture(std::string contentPath, Vector2Int size);

    // The shown part in texture pixels (the whole texture unless set).
    Rect TextureRect() const;
    // Throws ArgumentOutOfRangeException for a rect outside the texture.
    void SetTextureRect(const Rect& rect);
    Vector2 Size() const { return TextureRect().Size(); }
    // The shown part in texture coordinates 0 … 1.
    Rect UvRect() const;

    // Normalised; (0.5, 0.5) is the centre.
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 pivot) { pivot_ = pivot; }

    // The pixel size in a PNG file's header. Throws engine::Exception naming the file when it cannot be
    // read or is not a PNG.
    static Vector2Int ReadPngSize(const std::filesystem::path& file);

protected:
    void OnAfterLoad() override;

private:
    std::string texture_;
    Rect rect_;
    Vector2 pivot_{0.5f, 0.5f};
    Vector2Int textureSize_;
};

} // namespace engine
