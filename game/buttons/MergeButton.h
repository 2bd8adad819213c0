// MergeButton: the button that merges the two lowest equal wheels through the wheel rack: it pays the price,
// counts the purchase in MergeLevel and invokes MergeWheelEvent, and refuses (nothing taken) while
// IsPossibleToMerge is false. While the action is impossible it hides the price and shows its tutorial text
// instead.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "game/buttons/GenericButton.h"

#include <cstdint>

namespace Game::Scripts {

class MergeButton final : public GenericButton {
    QV_REFLECT();

public:
    void OnClick() override;
    // MergePrice at MergeLevel clamped to 0 … MergePriceMaxLevel.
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
    quorvel::MVVM::Runtime::Event<> _mergeWheel;
    // Whether two wheels can be merged (the rack also lowers it while a merge animates).
    quorvel::MVVM::Runtime::Property<bool> _isPossibleToMerge;
};

} // namespace Game::Scripts
