// Declarations of the member sets, so they load as fields.
#include "framework/mvvm/MembersSets.h"

// Registers three plain records with the type registry, giving each a type name, a module, the
// IMembersSet interface and its fields. CurrenciesMembersSet holds its currencies as nested
// CurrencyMemberSet values, so it builds on that type's declaration. The field names are string
// literals, so renaming a C++ member does not change them.
QV_TYPE(quorvel::MVVM::Runtime::ProgressBarMembersSet, "quorvel.MVVM.Runtime.ProgressBarMembersSet")
    .Module("quorvel.MVVM.Runtime")
    .Interface<quorvel::MVVM::Runtime::IMembersSet>()
    .Field("Value", &Self::Value)
    .Field("MinValue", &Self::MinValue)
    .Field("MaxValue", &Self::MaxValue);
QV_TYPE(quorvel::MVVM::Runtime::CurrencyMemberSet, "quorvel.MVVM.Runtime.CurrencyMemberSet")
    .Module("quorvel.MVVM.Runtime")
    .Interface<quorvel::MVVM::Runtime::IMembersSet>()
    .Field("LevelCurrency", &Self::LevelCurrency)
    .Field("CurrencyName", &Self::CurrencyName)
    .Field("AllCurrency", &Self::AllCurrency);
QV_TYPE(quorvel::MVVM::Runtime::CurrenciesMembersSet, "quorvel.MVVM.Runtime.CurrenciesMembersSet")
    .Module("quorvel.MVVM.Runtime")
    .Interface<quorvel::MVVM::Runtime::IMembersSet>()
    .Field("Coins", &Self::Coins)
    .Field("Crystals", &Self::Crystals)
    .Field("AdditionalCurrency", &Self::AdditionalCurrency);
