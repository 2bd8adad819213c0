// SpeedButton: the price, the wiring and the declared fields.
#include "game/buttons/SpeedButton.h"

QV_TYPE(Game::Scripts::SpeedButton, "Game.Scripts.SpeedButton")
    .Base<Game::Scripts::GenericButton>()
    .Field("_speedButton", &Self::_speedButton)
    .Field("_speedBooster", &Self::_speedBooster);

namespace Game::Scripts {

std::int32_t SpeedButton::GetPrice() const {
    return PriceFrom(Data().SpeedPrice, MaxLevel());
}

void SpeedButton::CheckWiring() const {
    GenericButton::CheckWiring();
    RequireMember(_speedBooster, "_speedBooster");
}

} // namespace Game::Scripts
