// BaseTweenData: the basic settings of a tween as authored data. Authored form (fields in this order;
// the ones left out keep the values of Default()):
//
//     {"delay": 0.5, "duration": 1, "ease": {"_funcPresetIndex": 2}, "maxLoopsCount": 3,
//      "loopType": "PingPong", "ignoreTimescale": false}
#pragma once

#include "engine/core/TypeRegistry.h"
#include "framework/tweening/EaseAggregator.h"
#include "framework/tweening/TweenEnums.h"

#include <cstdint>

namespace quorvel::Tweening::Runtime {

struct BaseTweenData {
    QV_REFLECT();

    static constexpr std::int32_t MAX_LOOP_COUNT = 2147483647;
    static constexpr LoopType LOOP_TYPE = LoopType::None;

    // Seconds to wait before the tween starts updating.
    float delay = 0.0f;
    // Seconds of one loop.
    float duration = 3.0f;
    EaseAggregator ease = EaseAggregator::Linear();
    // Plays including the first; any negative value means without end.
    std::int32_t maxLoopsCount = -1;
    LoopType loopType = LOOP_TYPE;
    // Advance with unscaled time (keeps running while the game's time scale is 0).
    bool ignoreTimescale = false;

    // Delay 0, duration 3, the linear preset, unbounded loops, no looping, scaled time.
    static BaseTweenData Default() { return {}; }

    friend bool operator==(const BaseTweenData&, const BaseTweenData&) = default;
};

} // namespace quorvel::Tweening::Runtime
