// IncomeButton: buys an income upgrade: pays the price, counts it in IncomeLevel, sets IncomeBooster from
// the balance curve at the new level (clamped to the cap), invokes IncomeButtonEvent when one is wired and
// releases a rising income icon from the button.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "game/buttons/GenericButton.h"
#include "game/buttons/IncomeParticle.h"

#include <cstdint>

namespace Game::Scripts {

class IncomeButton final : public GenericButton {
    QV_REFLECT();

public:
    void OnClick() override;
    // IncomePrice at IncomeLevel clamped to 0 … IncomeMaxLevel.
    std::int32_t GetPrice() const override;
    // Writes IncomeBooster (the curve at IncomeLevel clamped to 0 … IncomeMaxLevel) into the booster member.
    void SetBooster();

protected:
    void CheckWiring() const override;
    void OnMoneyChanged(std::int32_t oldValue, std::int32_t newValue) override;

private:
    // A clone of the icon template at the button's world pose, under the button, animating.
    void ReleaseIcon();

    // May be left empty.
    quorvel::MVVM::Runtime::Event<> _incomeButton;
    engine::Ref<IncomeParticle> _incomeParticle;
    quorvel::MVVM::Runtime::Property<double> _incomeBooster;
};

} // namespace Game::Scripts
