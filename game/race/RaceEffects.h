// RaceEffects: what the player's and the rivals' vessels share on an overtake: the position text and the
// emoji effect drawn from a list of templates.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/WorldText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Game::Scripts {

struct RaceEffects {
    RaceEffects() = delete;

    // "{0}th" for every position (1th, 2th, 3th), as the game shows it.
    static std::string PositionText(std::int32_t number);
    // Writes the position text into the label when there is one.
    static void ShowPosition(const engine::Ref<engine::WorldText>& label, std::int32_t number);
    // Clones a template drawn uniformly from the list at the point's position, unrotated, as the point's
    // child. Nothing happens without a point or a live template.
    static void SpawnEmoji(const std::vector<engine::Ref<engine::ParticleSystem>>& templates,
                           const engine::Ref<engine::Transform>& point);
};

} // namespace Game::Scripts
