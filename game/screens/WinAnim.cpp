// WinAnim: the win panel's declared fields and its parts of the entrance.
#include "game/screens/WinAnim.h"

QV_TYPE(Game::Scripts::WinAnim, "Game.Scripts.WinAnim")
    .Base<Game::Scripts::EndPanelAnim>()
    .Module("Game.Scripts")
    .Field("_winBG", &Self::_winBG)
    .Field("_timeToShowWinBG", &Self::_timeToShowWinBG)
    .Field("_rateBG", &Self::_rateBG)
    .Field("_money", &Self::_money)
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
