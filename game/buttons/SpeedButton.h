// SpeedButton: buys a speed upgrade: pays the price, counts it in SpeedLevel, sets SpeedBooster from the
// balance curve at the new level (clamped to the cap) and invokes SpeedButtonEvent when one is wired.
#pragma once

#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "game/buttons/GenericButton.h"

#include <cstdint>

namespace Game::Scripts {

class SpeedButton final : public GenericButton {
    QV_REFLECT();

public:
    void OnClick() override;
    // SpeedPrice at SpeedLevel clamped to 0 … SpeedMaxLevel.
    std::int32_t GetPrice() const override;
    // Writes SpeedBooster (the curve at SpeedLevel clamped to 0 … SpeedMaxLevel) into the booster member.
    void SetBooster();

protected:
    void CheckWiring() const override;
    void OnMoneyChanged(std::int32_t oldValue, std::int32_t newValue) override;

private:
    // May be left empty.
    quorvel::MVVM::Runtime::Event<> _speedButton;
    quorvel::MVVM::Runtime::Property<double> _speedBooster;
};

} // namespace Game::Scripts
