// SpeedButton: the purchase, the price and the booster.
#include "game/buttons/SpeedButton.h"

QV_TYPE(Game::Scripts::SpeedButton, "Game.Scripts.SpeedButton")
    .Base<Game::Scripts::GenericButton>()
    .Field("_speedButton", &Self::_speedButton)
    .Field("_speedBooster", &Self::_speedBooster);

namespace Game::Scripts {

void SpeedButton::OnClick() {
    CheckWiring();
    if (!TryBuy()) {
        return;
    }
    SetBooster();
    if (_speedButton.HasReference()) {
        _speedButton.Invoke();
    }
}

std::int32_t SpeedButton::GetPrice() const {
    return PriceFrom(Data().SpeedPrice, Data().SpeedMaxLevel);
}

void SpeedButton::SetBooster() {
    _speedBooster.SetValue(static_cast<double>(CurveAt(Data().SpeedBooster, Data().SpeedMaxLevel)));
}

void SpeedButton::CheckWiring() const {
    GenericButton::CheckWiring();
    RequireMember(_speedBooster, "_speedBooster");
}

void SpeedButton::OnMoneyChanged(std::int32_t, std::int32_t newValue) {
    ShowMoney(newValue);
}

} // namespace Game::Scripts
