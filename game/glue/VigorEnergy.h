// VigorEnergy: a prototype energy bar that no level uses. Every fixed step a press of the pointer adds 1 %
// (up to 100), and while the pointer is up every 10th step takes 1 % away (down to 0); the bar shows the
// energy as "{0}%" text, a filled image and a colour from a gradient. G and B play a random "good" or
// "bad" effect.
#pragma once

#include "engine/assets/Gradient.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/Property.h"
#include "platform/anim/Tween.h"

#include <cstdint>
#include <vector>

namespace Game::Scripts {

class VigorEnergy : public engine::Component {
    QV_REFLECT();

public:
    static constexpr std::int32_t MAX_PERCENT = 100;
    // Steps with the pointer up per 1 % lost.
    static constexpr std::int32_t DRAIN_STEPS = 10;
    static constexpr float SHOW_DURATION = 0.05f;

    // Steps counted while the pointer is up.
    std::int32_t Count() const { return count; }

    void OnFixedUpdate() override;
    void OnDisable() override;

private:
    static void PlayRandom(const std::vector<engine::Ref<engine::ParticleSystem>>& effects);
    void Show();

    std::vector<engine::Ref<engine::ParticleSystem>> _goodPart;
    std::vector<engine::Ref<engine::ParticleSystem>> _badPart;
    quorvel::MVVM::Runtime::Property<std::int32_t> percent;
    engine::Gradient _energyColor;
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::Image> _fillImage;
    platform::anim::Tween _energyTween;
    std::int32_t count = 0;
};

} // namespace Game::Scripts
