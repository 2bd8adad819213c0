// CheatPanel: the "Get Money" button and its money boost.
#include "game/glue/CheatPanel.h"

#include "engine/core/Ref.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <limits>

QV_TYPE(Game::Scripts::CheatPanel, "Game.Scripts.CheatPanel")
    .Base<quorvel::Core::Runtime::Debugging::ContentProvider>()
    .Module("Game.Scripts")
    .Field("_money", &Self::_money);

namespace Game::Scripts {

void CheatPanel::PopulateContent(quorvel::Core::Runtime::Debugging::DebugPanel& panel) {
    // Held by reference: a button that outlives the cheat panel does nothing.
    panel.AddButton(GET_MONEY_LABEL, [self = engine::Ref<CheatPanel>(this)] {
        if (CheatPanel* cheats = self.Get()) {
            cheats->GetMoney();
        }
    });
}

std::int32_t CheatPanel::MoneyBoost(std::int32_t money) {
    const std::int32_t base = money < 11 ? 10 : money;
    return engine::Mathf::RoundToInt(static_cast<float>(base) / 10.0f);
}

void CheatPanel::GetMoney() {
    const std::int64_t sum = std::int64_t{_money.Value()} + MoneyBoost(_money.Value());
    _money.SetValue(
        static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max())));
}

} // namespace Game::Scripts
