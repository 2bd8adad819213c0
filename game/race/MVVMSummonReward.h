// MVVMSummonReward: what a flying reward text needs: where it appears in the world, its scale and the
// money it shows. Sent with SummonRewardEvent by the player on an overtake, heard by the reward display.
// MVVMSummonRewardEvent is the event member content declares for SummonRewardEvent; its preset is the
// reward sent by an invocation without payload.
#pragma once

#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector3.h"
#include "framework/mvvm/DataModelEvent.h"

#include <cstdint>

namespace Game::Scripts {

struct MVVMSummonReward {
    QV_REFLECT();

    engine::Vector3 Position;
    engine::Vector3 Scale{1.0f, 1.0f, 1.0f};
    std::int32_t Value = 0;

    MVVMSummonReward() = default;
    MVVMSummonReward(engine::Vector3 position, engine::Vector3 scale, std::int32_t value)
        : Position(position), Scale(scale), Value(value) {}

    friend bool operator==(const MVVMSummonReward&, const MVVMSummonReward&) = default;
};

class MVVMSummonRewardEvent final : public quorvel::MVVM::Runtime::DataModelEventPreset<MVVMSummonReward> {};

} // namespace Game::Scripts
