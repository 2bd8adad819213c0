// AddButton: the price, the wiring and the declared fields.
#include "game/buttons/AddButton.h"

// _tutorialText is inherited through RackButton, which is not named as a base here, so the field
// is listed with the button's own.
QV_TYPE(Game::Scripts::AddButton, "Game.Scripts.AddButton")
    .Base<Game::Scripts::GenericButton>()
    .Field("_tutorialText", &Self::_tutorialText)
    .Field("_addWheel", &Self::_addWheel)
    .Field("_isPossibleToAdd", &Self::_isPossibleToAdd);

namespace Game::Scripts {

std::int32_t AddButton::GetPrice() const {
    return PriceFrom(Data().AddPrice, Data().AddPriceMaxLevel);
}

// The base check runs first, so a missing shared field is reported before either of these two.
void AddButton::CheckWiring() const {
    GenericButton::CheckWiring();
    RequireMember(_addWheel, "_addWheel");
    RequireMember(_isPossibleToAdd, "_isPossibleToAdd");
}

} // namespace Game::Scripts
