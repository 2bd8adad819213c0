// Member sets: plain records that group handles for tools (a progress bar's value and range, currency
// amounts). IMembersSet marks them; nothing at run time reads them beyond their handles.
#pragma once

#include "engine/core/TypeRegistry.h"
#include "framework/mvvm/Property.h"

#include <string>

namespace quorvel::MVVM::Runtime {

class IMembersSet {
public:
    virtual ~IMembersSet() = default;
};

struct ProgressBarMembersSet final : IMembersSet {
    QV_REFLECT();

    Property<float> Value;
    Property<float> MinValue;
    Property<float> MaxValue;
};

struct CurrencyMemberSet final : IMembersSet {
    QV_REFLECT();

    Property<int> LevelCurrency;
    Property<std::string> CurrencyName;
    Property<int> AllCurrency;
};

struct CurrenciesMembersSet final : IMembersSet {
    QV_REFLECT();

    CurrencyMemberSet Coins;
    CurrencyMemberSet Crystals;
    CurrencyMemberSet AdditionalCurrency;
};

} // namespace quorvel::MVVM::Runtime
