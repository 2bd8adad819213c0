// OvertakingRewardData: the balance curve of the overtake reward, looked up by the player's race position
// after the overtake (the reward before the income booster).
#pragma once

#include "engine/assets/AnimationCurve.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Scripts {

class OvertakingRewardData final : public engine::DataAsset {
    QV_REFLECT();

public:
    engine::AnimationCurve OvertakingReward;
};

} // namespace Game::Scripts
