// IMovable: the default move and the interface's declaration.
#include "game/road/IMovable.h"

#include "engine/core/Format.h"

#include <iostream>

QV_TYPE(Game::Scripts::IMovable, "Game.Scripts.IMovable").Abstract();

namespace Game::Scripts {

void IMovable::Move(float speed) {
    std::cout << engine::Format("Move with speed :{0}", speed) << '\n';
}

} // namespace Game::Scripts
