// IncomeButton: the price, the wiring, the released icon and the declared fields.
#include "game/buttons/IncomeButton.h"

#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"

QV_TYPE(Game::Scripts::IncomeButton, "Game.Scripts.IncomeButton")
    .Base<Game::Scripts::GenericButton>()
    .Field("_incomeButton", &Self::_incomeButton)
    .Field("_incomeParticle", &Self::_incomeParticle)
    .Field("_incomeBooster", &Self::_incomeBooster);

namespace Game::Scripts {

std::int32_t IncomeButton::GetPrice() const {
    return PriceFrom(Data().IncomePrice, MaxLevel());
}

void IncomeButton::CheckWiring() const {
    GenericButton::CheckWiring();
    RequireMember(_incomeBooster, "_incomeBooster");
    // Checked before a click takes money, so a missing template never costs a purchase its icon.
    RequireObject(static_cast<bool>(_incomeParticle), "_incomeParticle");
}

void IncomeButton::AfterPurchase() {
    // The event above may have destroyed the template's owner; the check before paying does not cover it.
    const IncomeParticle* original = _incomeParticle.Get();
    if (original == nullptr) {
        return;
    }
    engine::Transform* button = GetTransform();
    IncomeParticle* icon = engine::Instantiate(original, button->Position(), button->Rotation(), button);
    icon->DoAnimation();
}

} // namespace Game::Scripts
