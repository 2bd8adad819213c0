// WorldText: text in the world and the rotation it is drawn with.
#include "engine/render/WorldText.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderRegistry.h"

#include <algorithm>

// Declares the anchor names and the text's fields for reflection, keeps enabled texts in the
// Host's registry and picks the rotation a text is drawn with. Enabling and disabling throw
// without a running Host, whereas AllTexts then returns an empty list.
QV_ENUM(engine::TextAnchor, "engine.TextAnchor")
    .Module("engine")
    .Value("UpperLeft", Self::UpperLeft)
    .Value("UpperCenter", Self::UpperCenter)
    .Value("UpperRight", Self::UpperRight)
    .Value("MiddleLeft", Self::MiddleLeft)
    .Value("MiddleCenter", Self::MiddleCenter)
    .Value("MiddleRight", Self::MiddleRight)
    .Value("LowerLeft", Self::LowerLeft)
    .Value("LowerCenter", Self::LowerCenter)
    .Value("LowerRight", Self::LowerRight);

QV_TYPE(engine::WorldText, "engine.WorldText")
    .Base<engine::Component>()
    .Module("engine")
    .Field("text", &Self::text_)
    .Field("size", &Self::size_)
    .Field("color", &Self::color_)
    .Field("anchor", &Self::anchor_)
    .Field("faceCamera", &Self::faceCamera_);

namespace engine {

WorldText::WorldText() = default;

WorldText::~WorldText() = default;

void WorldText::SetSize(float size) {
    // Zero and negative sizes are raised to the minimum: SetSize(-2) stores 0.000001.
    size_ = std::max(size, 1e-6f);
}

Quaternion WorldText::DrawRotation(const Camera* camera) const {
    // A null camera falls back to the object's own rotation, even when the text is set to face the
    // camera.
    if (faceCamera_ && camera != nullptr) {
        return camera->GetTransform()->Rotation();
    }
    return GetTransform()->Rotation();
}

// Returns a snapshot of the registry's list rather than the list itself.
std::vector<WorldText*> WorldText::AllTexts() {
    RenderRegistry* registry = RenderRegistry::TryCurrent();
    return registry == nullptr ? std::vector<WorldText*>{} : registry->texts.Snapshot();
}

void WorldText::OnEnable() {
    RenderRegistry::Current().texts.Add(*this);
}

void WorldText::OnDisable() {
    RenderRegistry::Current().texts.Remove(*this);
}

} // namespace engine
