// MergeButton: the button that merges the two lowest equal wheels through the wheel rack: it pays the price,
// counts the purchase in MergeLevel and invokes MergeWheelEvent, and refuses (nothing taken) while
// IsPossibleToMerge is false. While the action is impossible it hides the price and shows its tutorial text
// instead (RackButton).
#pragma once

#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "game/buttons/RackButton.h"

#include <cstdint>

namespace Game::Scripts {

class MergeButton final : public RackButton {
    QV_REFLECT();

public:
    // MergePrice at MergeLevel clamped to 0 … MergePriceMaxLevel.
    std::int32_t GetPrice() const override;

protected:
    void CheckWiring() const override;
    quorvel::MVVM::Runtime::Event<>& RackAction() override { return _mergeWheel; }
    quorvel::MVVM::Runtime::Property<bool>& Availability() override { return _isPossibleToMerge; }

private:
    quorvel::MVVM::Runtime::Event<> _mergeWheel;
    // Whether two wheels can be merged (the rack also lowers it while a merge animates).
    quorvel::MVVM::Runtime::Property<bool> _isPossibleToMerge;
};

} // namespace Game::Scripts
