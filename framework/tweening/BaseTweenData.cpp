// The declaration of BaseTweenData's authored fields.
#include "framework/tweening/BaseTweenData.h"

// Binds each authored key to its member; the two static constants are not registered, so they
// cannot be set from data.
QV_TYPE(quorvel::Tweening::Runtime::BaseTweenData, "quorvel.Tweening.Runtime.BaseTweenData")
    .Field("delay", &Self::delay)
    .Field("duration", &Self::duration)
    .Field("ease", &Self::ease)
    .Field("maxLoopsCount", &Self::maxLoopsCount)
    .Field("loopType", &Self::loopType)
    .Field("ignoreTimescale", &Self::ignoreTimescale);
