// BalanceData: the values a level starts from before the saved wheels add their upgrades: the base
// income per second and the cruising speeds of the player and the rivals.
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/TypeRegistry.h"

#include <cstdint>

namespace Game::Scripts {

class BalanceData final : public engine::DataAsset {
    QV_REFLECT();

public:
    std::int32_t StartMoneyPerSecond = 0;
    double StartPlayerSpeed = 0.0;
    double StartEnemySpeed = 0.0;
};

} // namespace Game::Scripts
