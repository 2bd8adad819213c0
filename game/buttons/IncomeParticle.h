// IncomeParticle: the small icon an income purchase releases: it fades in and out while it rises 500
// units in its parent's space, then destroys its object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace Game::Scripts {

class IncomeParticle final : public engine::Component {
    QV_REFLECT();

public:
    static constexpr float kFadeSeconds = 0.6f;
    static constexpr float kRiseSeconds = 1.25f;
    static constexpr float kRiseHeight = 500.0f;

    // Fade in (alpha 0 → 1 in 0.6 s) then out (1 → 0 in 0.6 s), and at the same time a rise of the local
    // height by 500 in 1.25 s that ends by destroying the icon; both with the tween library's default
    // ease. Without an image the icon still rises and goes (the missing image is logged).
    void DoAnimation();

private:
    void Fade(float from, float to, bool thenFadeOut);

    engine::Ref<engine::Image> _particleImage;
};

} // namespace Game::Scripts
