// WheelData: registration of the wheel balance asset.
#include "game/wheels/WheelData.h"

QV_TYPE(Game::Scripts::WheelData, "Game.Scripts.WheelData")
    .Base<engine::DataAsset>()
    .Field("SpeedUp", &Self::SpeedUp)
    .Field("MoneyPerSecondUp", &Self::MoneyPerSecondUp);
