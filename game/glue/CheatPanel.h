// CheatPanel: the game's cheats in the framework's debug panel. It sits beside the DebugPanel component
// (on the same object), which asks it for content when it builds: one "Get Money" button that adds about
// a tenth of the player's money, at least 1.
#pragma once

#include "engine/core/TypeRegistry.h"
#include "framework/debug/ContentProvider.h"
#include "framework/debug/DebugPanel.h"
#include "framework/mvvm/Property.h"

#include <cstdint>

namespace Game::Scripts {

class CheatPanel : public quorvel::Core::Runtime::Debugging::ContentProvider {
    QV_REFLECT();

public:
    static constexpr const char* GET_MONEY_LABEL = "Get Money";

    void PopulateContent(quorvel::Core::Runtime::Debugging::DebugPanel& panel) override;

    // What one press adds to `money`: a tenth of max(money, 10), rounded to the nearest integer with
    // halves to even.
    static std::int32_t MoneyBoost(std::int32_t money);
    // Adds MoneyBoost(Money) to Money, stopping at the largest int.
    void GetMoney();

private:
    quorvel::MVVM::Runtime::Property<std::int32_t> _money;
};

} // namespace Game::Scripts
