// MergeButton: the price, the wiring and the declared fields.
#include "game/buttons/MergeButton.h"

// Prices a merge and declares the members that the shared purchase code reaches through
// RackAction() and Availability(). The base named here is GenericButton although the class derives
// from RackButton, so RackButton's _tutorialText has to appear in this type's own field list.
QV_TYPE(Game::Scripts::MergeButton, "Game.Scripts.MergeButton")
    .Base<Game::Scripts::GenericButton>()
    .Field("_tutorialText", &Self::_tutorialText)
    .Field("_mergeWheel", &Self::_mergeWheel)
    .Field("_isPossibleToMerge", &Self::_isPossibleToMerge);

namespace Game::Scripts {

std::int32_t MergeButton::GetPrice() const {
    return PriceFrom(Data().MergePrice, Data().MergePriceMaxLevel);
}

void MergeButton::CheckWiring() const {
    GenericButton::CheckWiring();
    // RackButton::Subscribe uses the availability member without testing its reference, so both
    // members are required here; _tutorialText is not.
    RequireMember(_mergeWheel, "_mergeWheel");
    RequireMember(_isPossibleToMerge, "_isPossibleToMerge");
}

} // namespace Game::Scripts
