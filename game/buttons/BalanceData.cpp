// BalanceData: its declaration for content files.
#include "game/buttons/BalanceData.h"

// The strings are the names content files use, so renaming one cuts existing assets off from its
// member.
QV_TYPE(Game::Scripts::BalanceData, "Game.Scripts.BalanceData")
    .Base<engine::DataAsset>()
    .Field("StartMoneyPerSecond", &Self::StartMoneyPerSecond)
    .Field("StartPlayerSpeed", &Self::StartPlayerSpeed)
    .Field("StartEnemySpeed", &Self::StartEnemySpeed);
