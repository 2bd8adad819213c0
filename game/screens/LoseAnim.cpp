// LoseAnim: the lose panel's declared fields and its parts of the entrance.
#include "game/screens/LoseAnim.h"

QV_TYPE(Game::Scripts::LoseAnim, "Game.Scripts.LoseAnim")
    .Base<Game::Scripts::EndPanelAnim>()
    .Module("Game.Scripts")
    .Field("_loseBG", &Self::_loseBG)
    .Field("_timeToShowLoseBG", &Self::_timeToShowLoseBG)
    .Field("_rate", &Self::_rate)
    .Field("_timeToScaleRate", &Self::_timeToScaleRate)
    .Field("_rateEndScale", &Self::_rateEndScale);

namespace Game::Scripts {

EndPanelAnim::Parts LoseAnim::PanelParts() const {
    // The rating both slides in and grows.
    return {.background = _loseBG,
            .backgroundField = "_loseBG",
            .timeToShowBackground = _timeToShowLoseBG,
            .rate = _rate,
            .rateField = "_rate",
            .last = _rate,
            .lastField = "_rate",
            .lastEndScale = &_rateEndScale,
            .timeToScaleLast = _timeToScaleRate};
}

} // namespace Game::Scripts
