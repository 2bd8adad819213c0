// WinAnim: the win panel's declared fields and its parts of the entrance.
#include "game/screens/WinAnim.h"

QV_TYPE(Game::Scripts::WinAnim, "Game.Scripts.WinAnim")
    .Base<engine::Component>()
    .Module("Game.Scripts")
    .Field("_winBG", &Self::_winBG)
    .Field("_timeToShowWinBG", &Self::_timeToShowWinBG)
    .Field("_withoutA", &Self::_withoutA)
    .Field("_alphaBG", &Self::_alphaBG)
    .Field("_button", &Self::_button)
    .Field("_xOffsetButton", &Self::_xOffsetButton)
    .Field("_timeToShowButton", &Self::_timeToShowButton)
    .Field("_timeToScaleButton", &Self::_timeToScaleButton)
    .Field("_rateBG", &Self::_rateBG)
    .Field("_money", &Self::_money)
    .Field("_xOffsetRate", &Self::_xOffsetRate)
    .Field("_timeToShowRate", &Self::_timeToShowRate)
    .Field("_timeToScaleMoney", &Self::_timeToScaleMoney);

namespace Game::Scripts {

EndPanelAnim::Parts WinAnim::PanelParts() const {
    // The money keeps its scale: its step holds the finished picture.
    return {.background = _winBG,
            .backgroundField = "_winBG",
            .timeToShowBackground = _timeToShowWinBG,
            .rate = _rateBG,
            .rateField = "_rateBG",
            .last = _money,
            .lastField = "_money",
            .lastEndScale = nullptr,
            .timeToScaleLast = _timeToScaleMoney};
}

} // namespace Game::Scripts
