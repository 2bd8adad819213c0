// AddButton: the button that buys a wheel through the wheel rack: it pays the price, counts the purchase
// in AddLevel and invokes AddWheelEvent, and refuses (nothing taken) while IsPossibleToAdd is false.
// While the action is impossible it hides the price and shows its tutorial text instead.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "game/buttons/GenericButton.h"

#include <cstdint>

namespace Game::Scripts {

class AddButton final : public GenericButton {
    QV_REFLECT();

public:
    void OnClick() override;
    // AddPrice at AddLevel clamped to 0 … AddPriceMaxLevel.
    std::int32_t GetPrice() const override;

protected:
    void CheckWiring() const override;
    void Subscribe() override;
    void Unsubscribe() override;
    void ApplyCurrentValues() override;
    void OnMoneyChanged(std::int32_t oldValue, std::int32_t newValue) override;

private:
    void OnAvailabilityChanged(bool oldValue, bool newValue);

    engine::Ref<engine::GameObject> _tutorialText;
    quorvel::MVVM::Runtime::Event<> _addWheel;
    // Whether a free wheel slot exists.
    quorvel::MVVM::Runtime::Property<bool> _isPossibleToAdd;
};

} // namespace Game::Scripts
