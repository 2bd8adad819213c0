// Declarations of the reward record (so that presets and saves can hold it by value) and of its event
// member.
#include "game/race/MVVMSummonReward.h"

QV_TYPE(Game::Scripts::MVVMSummonReward, "Game.Scripts.MVVMSummonReward")
    .Field("Position", &Self::Position)
    .Field("Scale", &Self::Scale)
    .Field("Value", &Self::Value);

QV_TYPE(Game::Scripts::MVVMSummonRewardEvent, "Game.Scripts.MVVMSummonRewardEvent")
    .Base<quorvel::MVVM::Runtime::DataModelEventPreset<Game::Scripts::MVVMSummonReward>>();
