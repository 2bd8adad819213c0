// IMovable: something the road lines move every fixed step at a speed. The default only reports the call
// on the standard output; road pieces replace it with the conveyor step.
#pragma once

#include "engine/core/TypeRegistry.h"

namespace Game::Scripts {

class IMovable {
public:
    virtual ~IMovable() = default;

    // Writes "Move with speed :{0}" with the speed to the standard output.
    virtual void Move(float speed);
};

} // namespace Game::Scripts
