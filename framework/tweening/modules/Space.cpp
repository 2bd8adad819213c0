// The declaration of the module coordinate space, so authored modules and blackboards can name it.
#include "framework/tweening/modules/Space.h"

#include "engine/core/TypeRegistry.h"

QV_ENUM(quorvel::Tweening::Runtime::Space, "quorvel.Tweening.Runtime.Space")
    .Value("World", Self::World)
    .Value("Self", Self::Self);
