// RackButton: what the add and merge buttons share: a purchase the wheel rack carries out through an
// event member, refused (nothing taken) while the rack's availability member is false. While the action
// is impossible the price hides and the tutorial text shows instead.
//
// Each button keeps its event and availability handles under its own field names and hands them over
// through RackAction() and Availability(); `_tutorialText` is declared by each button's own type.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "framework/mvvm/Event.h"
#include "framework/mvvm/Property.h"
#include "game/buttons/GenericButton.h"

#include <cstdint>

namespace Game::Scripts {

class RackButton : public GenericButton {
public:
    void OnClick() override;

protected:
    void Subscribe() override;
    void Unsubscribe() override;
    void ApplyCurrentValues() override;
    void OnMoneyChanged(std::int32_t oldValue, std::int32_t newValue) override;

    // The rack's action a purchase invokes.
    virtual quorvel::MVVM::Runtime::Event<>& RackAction() = 0;
    // Whether the rack can carry the action out now.
    virtual quorvel::MVVM::Runtime::Property<bool>& Availability() = 0;

    engine::Ref<engine::GameObject> _tutorialText;

private:
    void OnAvailabilityChanged(bool oldValue, bool newValue);
};

} // namespace Game::Scripts
