// BoosterButton: the purchase, the booster and the money picture.
#include "game/buttons/BoosterButton.h"

namespace Game::Scripts {

// The wiring is checked again on each click, before any money is taken, because it may have
// changed since the button was enabled.
void BoosterButton::OnClick() {
    CheckWiring();
    if (!TryBuy()) {
        return;
    }
    // TryBuy has already raised the level, so a purchase at level 3 sets the booster for level 4.
    // It is written before the event, so listeners read the new value.
    SetBooster();
    quorvel::MVVM::Runtime::Event<>& purchased = PurchaseEvent();
    if (purchased.HasReference()) {
        purchased.Invoke();
    }
    AfterPurchase();
}

void BoosterButton::SetBooster() {
    Booster().SetValue(static_cast<double>(CurveAt(BoosterCurve(), MaxLevel())));
}

void BoosterButton::OnMoneyChanged(std::int32_t, std::int32_t newValue) {
    ShowMoney(newValue);
}

} // namespace Game::Scripts
