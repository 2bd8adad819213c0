// AddButton: the purchase, the price and the availability picture.
#include "game/buttons/AddButton.h"

QV_TYPE(Game::Scripts::AddButton, "Game.Scripts.AddButton")
    .Base<Game::Scripts::GenericButton>()
    .Field("_tutorialText", &Self::_tutorialText)
    .Field("_addWheel", &Self::_addWheel)
    .Field("_isPossibleToAdd", &Self::_isPossibleToAdd);

namespace Game::Scripts {

void AddButton::OnClick() {
    CheckWiring();
    if (!_isPossibleToAdd.Value() || !TryBuy()) {
        return;
    }
    _addWheel.Invoke();
}

std::int32_t AddButton::GetPrice() const {
    return PriceFrom(Data().AddPrice, Data().AddPriceMaxLevel);
}

void AddButton::CheckWiring() const {
    GenericButton::CheckWiring();
    RequireMember(_addWheel, "_addWheel");
    RequireMember(_isPossibleToAdd, "_isPossibleToAdd");
}

void AddButton::Subscribe() {
    GenericButton::Subscribe();
    _isPossibleToAdd.ValueChanged().Add(this, &AddButton::OnAvailabilityChanged);
}

void AddButton::Unsubscribe() {
    GenericButton::Unsubscribe();
    if (_isPossibleToAdd.HasReference()) {
        _isPossibleToAdd.ValueChanged().Remove(this, &AddButton::OnAvailabilityChanged);
    }
}

void AddButton::ApplyCurrentValues() {
    const bool available = _isPossibleToAdd.Value();
    OnAvailabilityChanged(available, available);
    GenericButton::ApplyCurrentValues();
}

void AddButton::OnMoneyChanged(std::int32_t, std::int32_t newValue) {
    ShowMoneyWhileAvailable(_isPossibleToAdd.Value(), newValue);
}

void AddButton::OnAvailabilityChanged(bool, bool newValue) {
    ShowAvailability(newValue, _tutorialText.Get());
}

} // namespace Game::Scripts
