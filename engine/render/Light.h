// Light: a directional light (like the sun) shining along its object's forward axis with a colour and
// an intensity. The backend lights surfaces with every enabled light plus the ambient colour of
// RenderSettings.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace engine {

class Light : public Component {
public:
    Light();
    ~Light() override;

    engine::Color Color() const { return color_; }
    void SetColor(engine::Color color) { color_ = color; }
    // 0 or more (default 1).
    float Intensity() const { return intensity_; }
    void SetIntensity(float intensity);
    // The world direction the light travels in (its object's forward axis).
    Vector3 Direction() const;

    // Every enabled light, in the order they were enabled.
    static std::vector<Light*> AllLights();

    void OnEnable() override;
    void OnDisable() override;

private:
    QV_REFLECT();

    engine::Color color_ = engine::Color::White();
    float intensity_ = 1.0f;
};

// Render settings of the running engine (one set per Host).
class RenderSettings {
public:
    RenderSettings() = delete;

    // Light added to every surface (default a dark blue-grey).
    static Color AmbientLight();
    static void SetAmbientLight(Color color);
};

} // namespace engine
