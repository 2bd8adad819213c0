// BalanceSetUp: resets the level's starting balance each time it is enabled (when a level scene loads,
// before any of its components start): the base income and the three speeds. The wheel rack then adds
// the saved wheels' upgrades on top when it starts.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/Property.h"
#include "game/buttons/BalanceData.h"

#include <cstdint>

namespace Game::Scripts {

class BalanceSetUp final : public engine::Component {
    QV_REFLECT();

public:
    // BaseMoneyPerSecond = StartMoneyPerSecond, EnemySpeed = StartEnemySpeed, PlayerSpeed and
    // PlayerStaticSpeed = StartPlayerSpeed. Throws engine::NullReferenceException naming the first field
    // left unset.
    void OnEnable() override;

private:
    engine::Ref<BalanceData> _balanceData;
    quorvel::MVVM::Runtime::Property<std::int32_t> _moneyPerSecond;
    quorvel::MVVM::Runtime::Property<double> _enemySpeed;
    quorvel::MVVM::Runtime::Property<double> _playerSpeed;
    quorvel::MVVM::Runtime::Property<double> _playerStaticSpeed;
};

} // namespace Game::Scripts
