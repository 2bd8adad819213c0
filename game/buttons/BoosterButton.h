// BoosterButton: what the income and speed buttons share: a purchase that pays the price, counts it in
// the level member, sets the booster member from the balance curve at the new level (clamped to the cap)
// and invokes the button's event when one is wired; the picture follows the money rule.
//
// Each button keeps its booster and event handles under its own field names and names its balance
// entries through the hooks below.
#pragma once

#include "engine/assets/AnimationCurve.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "game/buttons/GenericButton.h"

#include <cstdint>

namespace Game::Scripts {

class BoosterButton : public GenericButton {
public:
    void OnClick() override;
    // Writes the booster curve at the level member (clamped to the cap) into the booster member.
    void SetBooster();

protected:
    void OnMoneyChanged(std::int32_t oldValue, std::int32_t newValue) override;

    virtual quorvel::MVVM::Runtime::Property<double>& Booster() = 0;
    virtual const engine::AnimationCurve& BoosterCurve() const = 0;
    // The cap of the level for the price and the booster.
    virtual std::int32_t MaxLevel() const = 0;
    // Invoked after a purchase when it points at a member.
    virtual quorvel::MVVM::Runtime::Event<>& PurchaseEvent() = 0;
    // What a purchase does last; nothing here.
    virtual void AfterPurchase() {}
};

} // namespace Game::Scripts
