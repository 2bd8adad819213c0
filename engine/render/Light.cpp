// Light and RenderSettings: the lighting data a backend reads.
#include "engine/render/Light.h"

#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"

#include <algorithm>

// Exposes a light's colour and intensity as named data fields and keeps enabled lights listed in
// the current RenderRegistry. OnEnable and OnDisable edit that list and AllLights copies it out.
// The ambient colour is held by the same registry.
QV_TYPE(engine::Light, "engine.Light")
    .Base<engine::Component>()
    .Module("engine")
    .Field("color", &Self::color_)
    .Field("intensity", &Self::intensity_);

namespace engine {

Light::Light() = default;

Light::~Light() = default;

void Light::SetIntensity(float intensity) {
    // A negative intensity is stored as 0, so -2 reads back as 0.
    intensity_ = std::max(intensity, 0.0f);
}

Vector3 Light::Direction() const {
    return GetTransform()->Forward();
}

std::vector<Light*> Light::AllLights() {
    RenderRegistry* registry = RenderRegistry::TryCurrent();
    // Without a registry the answer is an empty list.
    return registry == nullptr ? std::vector<Light*>{} : registry->lights.Snapshot();
}

void Light::OnEnable() {
    RenderRegistry::Current().lights.Add(*this);
}

void Light::OnDisable() {
    RenderRegistry::Current().lights.Remove(*this);
}

Color RenderSettings::AmbientLight() {
    return RenderRegistry::Current().ambientLight;
}

void RenderSettings::SetAmbientLight(Color color) {
    RenderRegistry::Current().ambientLight = color;
}

} // namespace engine
