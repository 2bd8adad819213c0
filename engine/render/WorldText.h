// WorldText: a line (or lines, split at '\n') of text placed in the world at its object — labels over
// vessels, numbers over rivals. Size is the height of a line in world units before the object's scale.
// With FaceCamera on (the default) the backend draws it parallel to the viewing camera's image plane, so
// it reads the same from every side; otherwise it lies in its object's x/y plane, read from -z.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"

#include <string>
#include <vector>

namespace engine {

class Camera;

// Where the object's position sits on the text block.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

class WorldText : public Component {
public:
    WorldText();
    ~WorldText() override;

    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    // World height of one line before scale (kept positive).
    float Size() const { return size_; }
    void SetSize(float size);
    engine::Color Color() const { return color_; }
    void SetColor(engine::Color color) { color_ = color; }
    TextAnchor Anchor() const { return anchor_; }
    void SetAnchor(TextAnchor anchor) { anchor_ = anchor; }
    bool FaceCamera() const { return faceCamera_; }
    void SetFaceCamera(bool face) { faceCamera_ = face; }

    // The world rotation the text is drawn with for a camera: the camera's rotation when facing it (the
    // text's forward runs along the camera's view direction), else the object's rotation.
    Quaternion DrawRotation(const Camera* camera) const;

    // Every enabled world text, in the order they were enabled.
    static std::vector<WorldText*> AllTexts();

    void OnEnable() override;
    void OnDisable() override;

private:
    QV_REFLECT();

    std::string text_;
    float size_ = 1.0f;
    engine::Color color_ = engine::Color::White();
    TextAnchor anchor_ = TextAnchor::MiddleCenter;
    bool faceCamera_ = true;
};

} // namespace engine
