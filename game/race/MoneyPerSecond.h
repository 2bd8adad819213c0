// MoneyPerSecond: the income that flows every second of real time: IncomeBooster × BaseMoneyPerSecond ×
// (PlayerSpeed ÷ PlayerStaticSpeed), rounded, added to Money and shown (counting from the last shown
// income) as a short money text.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/time/Routine.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/Property.h"
#include "platform/anim/Tween.h"

#include <cstdint>

namespace Game::Scripts {

class MoneyPerSecond final : public engine::Component {
    QV_REFLECT();

public:
    // The income of one second at the current values. A zero cruising speed leaves the speed ratio
    // undefined: the second then pays the boosted base income (as at cruising speed). Values beyond the
    // int range saturate; an income that is no number pays nothing.
    std::int32_t IncomePerSecond() const;

    // The income value the text shows last (what the next count starts from).
    std::int32_t OldIncomePerSecond() const { return oldIncomePerSecond; }
    bool IncomeRunning() const { return _incomeRoutine.Running(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine IncomeRoutine();

    engine::Ref<engine::Text> _moneyPerSecondText;
    quorvel::MVVM::Runtime::Property<double> _staticSpeed;
    quorvel::MVVM::Runtime::Property<double> _speed;
    quorvel::MVVM::Runtime::Property<std::int32_t> _money;
    quorvel::MVVM::Runtime::Property<std::int32_t> _moneyPerSecond;
    quorvel::MVVM::Runtime::Property<double> _incomeBooster;

    std::int32_t oldIncomePerSecond = 0;
    engine::RoutineHandle _incomeRoutine;
    platform::anim::Tween _moneyTween;
};

} // namespace Game::Scripts
