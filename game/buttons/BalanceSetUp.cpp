// BalanceSetUp: the wiring check and the four writes.
#include "game/buttons/BalanceSetUp.h"

#include "engine/core/Errors.h"
#include "framework/mvvm/DataModelMemberReference.h"

#include <string>
#include <string_view>
#include <utility>

QV_TYPE(Game::Scripts::BalanceSetUp, "Game.Scripts.BalanceSetUp")
    .Base<engine::Component>()
    .Field("_balanceData", &Self::_balanceData)
    .Field("_moneyPerSecond", &Self::_moneyPerSecond)
    .Field("_enemySpeed", &Self::_enemySpeed)
    .Field("_playerSpeed", &Self::_playerSpeed)
    .Field("_playerStaticSpeed", &Self::_playerStaticSpeed);

namespace Game::Scripts {

// The writes replace whatever the members held, so upgrades added earlier are lost and have to be
// added again after each enable.
void BalanceSetUp::OnEnable() {
    // Checked before the first write, so a half-wired set-up changes nothing.
    const auto fail = [this](std::string_view field, std::string_view what) {
        // The message names the component and the field, for example "...: field '_enemySpeed'
        // points at no data-model member".
        throw engine::NullReferenceException(ToString() + ": field '" + std::string(field) + "' " +
                                             std::string(what));
    };
    if (!_balanceData) {
        fail("_balanceData", "is not set");
    }
    // Pointers to the common base let one loop check handles of different value types. The array
    // order decides which missing field is reported first.
    const std::pair<const quorvel::MVVM::Runtime::DataModelMemberReference*, std::string_view> handles[] = {
        {&_moneyPerSecond, "_moneyPerSecond"},
        {&_enemySpeed, "_enemySpeed"},
        {&_playerSpeed, "_playerSpeed"},
        {&_playerStaticSpeed, "_playerStaticSpeed"}};
    for (const auto& [handle, field] : handles) {
        if (!handle->HasReference()) {
            fail(field, "points at no data-model member");
        }
    }

    // The asset was tested above, so the dereference cannot meet an unset reference.
    const BalanceData& data = *_balanceData.Get();
    _moneyPerSecond.SetValue(data.StartMoneyPerSecond);
    _enemySpeed.SetValue(data.StartEnemySpeed);
    _playerSpeed.SetValue(data.StartPlayerSpeed);
    // Both player speeds start from the same value: a StartPlayerSpeed of 5 gives 5 in each.
    _playerStaticSpeed.SetValue(data.StartPlayerSpeed);
}

} // namespace Game::Scripts
