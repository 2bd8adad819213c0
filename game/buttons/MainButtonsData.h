// MainButtonsData: the balance tables of the four upgrade buttons. Each button reads its price (and the
// income and speed buttons their booster) from a curve at its purchase count, clamped to the table's level
// cap, so purchases beyond the cap keep the cap's price and booster.
#pragma once

#include "engine/assets/AnimationCurve.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/TypeRegistry.h"

#include <cstdint>

namespace Game::Scripts {

class MainButtonsData final : public engine::DataAsset {
    QV_REFLECT();

public:
    // Price of the next wheel by AddLevel, looked up at most at AddPriceMaxLevel.
    engine::AnimationCurve AddPrice;
    std::int32_t AddPriceMaxLevel = 0;

    // Price of the next merge by MergeLevel, looked up at most at MergePriceMaxLevel.
    engine::AnimationCurve MergePrice;
    std::int32_t MergePriceMaxLevel = 0;

    // Price of the next income upgrade and the income booster, both by IncomeLevel up to IncomeMaxLevel.
    engine::AnimationCurve IncomePrice;
    engine::AnimationCurve IncomeBooster;
    std::int32_t IncomeMaxLevel = 0;

    // Price of the next speed upgrade and the speed booster, both by SpeedLevel up to SpeedMaxLevel.
    engine::AnimationCurve SpeedPrice;
    engine::AnimationCurve SpeedBooster;
    std::int32_t SpeedMaxLevel = 0;
};

} // namespace Game::Scripts
