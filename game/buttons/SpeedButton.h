// SpeedButton: buys a speed upgrade: pays the price, counts it in SpeedLevel, sets SpeedBooster from the
// balance curve at the new level (clamped to the cap) and invokes SpeedButtonEvent when one is wired
// (BoosterButton).
#pragma once

#include "engine/assets/AnimationCurve.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "game/buttons/BoosterButton.h"

#include <cstdint>

namespace Game::Scripts {

class SpeedButton final : public BoosterButton {
    QV_REFLECT();

public:
    // SpeedPrice at SpeedLevel clamped to 0 … SpeedMaxLevel.
    std::int32_t GetPrice() const override;

protected:
    void CheckWiring() const override;
    quorvel::MVVM::Runtime::Property<double>& Booster() override { return _speedBooster; }
    const engine::AnimationCurve& BoosterCurve() const override { return Data().SpeedBooster; }
    std::int32_t MaxLevel() const override { return Data().SpeedMaxLevel; }
    quorvel::MVVM::Runtime::Event<>& PurchaseEvent() override { return _speedButton; }

private:
    // May be left empty.
    quorvel::MVVM::Runtime::Event<> _speedButton;
    quorvel::MVVM::Runtime::Property<double> _speedBooster;
};

} // namespace Game::Scripts
