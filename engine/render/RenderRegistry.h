// RenderRegistry: one Host's render state — the enabled cameras, renderers, lights and world texts (each
// adds itself when enabled) and the scene-wide render settings. A new Host starts with an empty one.
#pragma once

#include "engine/math/Color.h"
#include "engine/render/ComponentRegistry.h"

namespace engine {

class Camera;
class Host;
class Light;
class Renderer;
class WorldText;

class RenderRegistry {
public:
    // The host's registry, made on first use.
    static RenderRegistry& Of(Host& host);
    // The running host's registry; throws InvalidOperationException without a Host.
    static RenderRegistry& Current();
    // The running host's registry, or null without a Host.
    static RenderRegistry* TryCurrent();

    ComponentRegistry<Camera> cameras;
    ComponentRegistry<Renderer> renderers;
    ComponentRegistry<Light> lights;
    ComponentRegistry<WorldText> texts;

    // The light every surface gets regardless of the lights (RenderSettings::AmbientLight).
    Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
};

} // namespace engine
