// IncomeButton: buys an income upgrade: pays the price, counts it in IncomeLevel, sets IncomeBooster from
// the balance curve at the new level (clamped to the cap), invokes IncomeButtonEvent when one is wired
// (BoosterButton) and releases a rising income icon from the button.
#pragma once

#include "engine/assets/AnimationCurve.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "game/buttons/BoosterButton.h"
#include "game/buttons/IncomeParticle.h"

#include <cstdint>

namespace Game::Scripts {

class IncomeButton final : public BoosterButton {
    QV_REFLECT();

public:
    // IncomePrice at IncomeLevel clamped to 0 … IncomeMaxLevel.
    std::int32_t GetPrice() const override;

protected:
    void CheckWiring() const override;
    quorvel::MVVM::Runtime::Property<double>& Booster() override { return _incomeBooster; }
    const engine::AnimationCurve& BoosterCurve() const override { return Data().IncomeBooster; }
    std::int32_t MaxLevel() const override { return Data().IncomeMaxLevel; }
    quorvel::MVVM::Runtime::Event<>& PurchaseEvent() override { return _incomeButton; }
    // A clone of the icon template at the button's world pose, under the button, animating.
    void AfterPurchase() override;

private:
    // May be left empty.
    quorvel::MVVM::Runtime::Event<> _incomeButton;
    engine::Ref<IncomeParticle> _incomeParticle;
    quorvel::MVVM::Runtime::Property<double> _incomeBooster;
};

} // namespace Game::Scripts
