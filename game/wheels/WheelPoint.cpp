// WheelPoint: registration of the slot component.
#include "game/wheels/WheelPoint.h"

#include "engine/core/TypeRegistry.h"

QV_TYPE(Game::Scripts::WheelPoint, "Game.Scripts.WheelPoint")
    .Base<engine::Component>()
    .Field("CurrentWheel", &Self::CurrentWheel)
    .Field("IsEnable", &Self::IsEnable);
