// RaceEffects: position texts and emoji clones.
#include "game/race/RaceEffects.h"

#include "engine/core/Format.h"
#include "engine/core/Instantiate.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"

namespace Game::Scripts {

// Builds the position label's text and spawns a random emoji effect, using nothing but the
// arguments passed in, so callers keep no state here.
std::string RaceEffects::PositionText(std::int32_t number) {
    return engine::Format("{0}th", number);
}

void RaceEffects::ShowPosition(const engine::Ref<engine::WorldText>& label, std::int32_t number) {
    if (engine::WorldText* text = label.Get()) {
        text->SetText(PositionText(number));
    }
}

void RaceEffects::SpawnEmoji(const std::vector<engine::Ref<engine::ParticleSystem>>& templates,
                             const engine::Ref<engine::Transform>& point) {
    engine::Transform* parent = point.Get();
    // An empty list has to be caught before the draw, as it offers no valid index.
    if (parent == nullptr || templates.empty()) {
        return;
    }
    // Relies on Range leaving out its upper bound: three templates give 0, 1 or 2.
    const int index = engine::Random::Range(0, static_cast<int>(templates.size()));
    if (const engine::ParticleSystem* effect = templates[static_cast<std::size_t>(index)].Get()) {
        engine::Instantiate(effect, parent->Position(), engine::Quaternion::Identity(), parent);
    }
}

} // namespace Game::Scripts
