// RackButton: the purchase through the rack and the availability picture.
#include "game/buttons/RackButton.h"

namespace Game::Scripts {

// Carries out a purchase in a fixed order: wiring check, availability, payment through TryBuy,
// then the rack's event. The || stops at the first failure, so an unavailable action never reaches
// TryBuy. The same availability value also drives the button's picture, through the subscription
// and ApplyCurrentValues.
void RackButton::OnClick() {
    CheckWiring();
    if (!Availability().Value() || !TryBuy()) {
        return;
    }
    RackAction().Invoke();
}

void RackButton::Subscribe() {
    GenericButton::Subscribe();
    Availability().ValueChanged().Add(this, &RackButton::OnAvailabilityChanged);
}

void RackButton::Unsubscribe() {
    GenericButton::Unsubscribe();
    // An unwired member has no change event to leave, so teardown tests the reference first.
    if (Availability().HasReference()) {
        Availability().ValueChanged().Remove(this, &RackButton::OnAvailabilityChanged);
    }
}

void RackButton::ApplyCurrentValues() {
    const bool available = Availability().Value();
    // Runs the change handler once for the starting state, since the event reports only later
    // changes; the handler ignores the old value, so passing the same one twice is harmless.
    OnAvailabilityChanged(available, available);
    GenericButton::ApplyCurrentValues();
}

void RackButton::OnMoneyChanged(std::int32_t, std::int32_t newValue) {
    ShowMoneyWhileAvailable(Availability().Value(), newValue);
}

void RackButton::OnAvailabilityChanged(bool, bool newValue) {
    ShowAvailability(newValue, _tutorialText.Get());
}

} // namespace Game::Scripts
