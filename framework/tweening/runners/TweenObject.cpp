// The declarations of the tween assets.
#include "framework/tweening/runners/TweenObject.h"

// Registers the two tween assets and their authored fields on top of DataAsset, so that runners
// can share one stored description.
QV_TYPE(quorvel::Tweening::Runtime::TweenObject, "quorvel.Tweening.Runtime.TweenObject")
    .Base<engine::DataAsset>()
    .Field("_inlineTween", &Self::_inlineTween);

QV_TYPE(quorvel::Tweening::Runtime::TweenSequenceObject, "quorvel.Tweening.Runtime.TweenSequenceObject")
    .Base<engine::DataAsset>()
    .Field("_sequenceMode", &Self::_sequenceMode)
    .Field("_inlineTweens", &Self::_inlineTweens);
