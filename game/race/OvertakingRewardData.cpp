// Declaration of the overtake reward asset.
#include "game/race/OvertakingRewardData.h"

QV_TYPE(Game::Scripts::OvertakingRewardData, "Game.Scripts.OvertakingRewardData")
    .Base<engine::DataAsset>()
    .Field("OvertakingReward", &Self::OvertakingReward);
