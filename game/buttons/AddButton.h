// AddButton: the button that buys a wheel through the wheel rack: it pays the price, counts the purchase
// in AddLevel and invokes AddWheelEvent, and refuses (nothing taken) while IsPossibleToAdd is false.
// While the action is impossible it hides the price and shows its tutorial text instead (RackButton).
#pragma once

#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "game/buttons/RackButton.h"

#include <cstdint>

namespace Game::Scripts {

class AddButton final : public RackButton {
    QV_REFLECT();

public:
    // AddPrice at AddLevel clamped to 0 … AddPriceMaxLevel.
    std::int32_t GetPrice() const override;

protected:
    void CheckWiring() const override;
    quorvel::MVVM::Runtime::Event<>& RackAction() override { return _addWheel; }
    quorvel::MVVM::Runtime::Property<bool>& Availability() override { return _isPossibleToAdd; }

private:
    quorvel::MVVM::Runtime::Event<> _addWheel;
    // Whether a free wheel slot exists.
    quorvel::MVVM::Runtime::Property<bool> _isPossibleToAdd;
};

} // namespace Game::Scripts
