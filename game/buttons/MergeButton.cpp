// MergeButton: the purchase, the price and the availability picture.
#include "game/buttons/MergeButton.h"

QV_TYPE(Game::Scripts::MergeButton, "Game.Scripts.MergeButton")
    .Base<Game::Scripts::GenericButton>()
    .Field("_tutorialText", &Self::_tutorialText)
    .Field("_mergeWheel", &Self::_mergeWheel)
    .Field("_isPossibleToMerge", &Self::_isPossibleToMerge);

namespace Game::Scripts {

void MergeButton::OnClick() {
    CheckWiring();
    if (!_isPossibleToMerge.Value() || !TryBuy()) {
        return;
    }
    _mergeWheel.Invoke();
}

std::int32_t MergeButton::GetPrice() const {
    return PriceFrom(Data().MergePrice, Data().MergePriceMaxLevel);
}

void MergeButton::CheckWiring() const {
    GenericButton::CheckWiring();
    RequireMember(_mergeWheel, "_mergeWheel");
    RequireMember(_isPossibleToMerge, "_isPossibleToMerge");
}

void MergeButton::Subscribe() {
    GenericButton::Subscribe();
    _isPossibleToMerge.ValueChanged().Add(this, &MergeButton::OnAvailabilityChanged);
}

void MergeButton::Unsubscribe() {
    GenericButton::Unsubscribe();
    if (_isPossibleToMerge.HasReference()) {
        _isPossibleToMerge.ValueChanged().Remove(this, &MergeButton::OnAvailabilityChanged);
    }
}

void MergeButton::ApplyCurrentValues() {
    const bool available = _isPossibleToMerge.Value();
    OnAvailabilityChanged(available, available);
    GenericButton::ApplyCurrentValues();
}

void MergeButton::OnMoneyChanged(std::int32_t, std::int32_t newValue) {
    ShowMoneyWhileAvailable(_isPossibleToMerge.Value(), newValue);
}

void MergeButton::OnAvailabilityChanged(bool, bool newValue) {
    ShowAvailability(newValue, _tutorialText.Get());
}

} // namespace Game::Scripts
