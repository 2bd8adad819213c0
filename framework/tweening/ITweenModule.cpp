// The declaration of the module interface, so authored module lists can hold any module type.
#include "framework/tweening/ITweenModule.h"

#include "engine/core/TypeRegistry.h"

QV_TYPE(quorvel::Tweening::Runtime::ITweenModule, "quorvel.Tweening.Runtime.ITweenModule").Abstract();
