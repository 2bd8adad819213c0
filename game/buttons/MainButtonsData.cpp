// MainButtonsData: its declaration for content files.
#include "game/buttons/MainButtonsData.h"

// Binds each curve and level cap to the name by which content supplies it; a cap that content
// leaves out stays 0, which holds lookups in its curves at level 0.
QV_TYPE(Game::Scripts::MainButtonsData, "Game.Scripts.MainButtonsData")
    .Base<engine::DataAsset>()
    .Field("AddPrice", &Self::AddPrice)
    .Field("AddPriceMaxLevel", &Self::AddPriceMaxLevel)
    .Field("MergePrice", &Self::MergePrice)
    .Field("MergePriceMaxLevel", &Self::MergePriceMaxLevel)
    .Field("IncomePrice", &Self::IncomePrice)
    .Field("IncomeBooster", &Self::IncomeBooster)
    .Field("IncomeMaxLevel", &Self::IncomeMaxLevel)
    .Field("SpeedPrice", &Self::SpeedPrice)
    .Field("SpeedBooster", &Self::SpeedBooster)
    .Field("SpeedMaxLevel", &Self::SpeedMaxLevel);
