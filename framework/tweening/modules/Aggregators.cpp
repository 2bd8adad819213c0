// The aggregators' dynamic sources: getters checked when made, transforms followed through safe references.
#include "framework/tweening/modules/Aggregators.h"

#include "framework/tweening/modules/ModuleTarget.h"

#include "engine/core/Errors.h"
#include "engine/core/Ref.h"

#include <utility>

namespace quorvel::Tweening::Runtime {

namespace {

// Implements the getter-backed position and rotation sources. The transform factories wrap their
// target in a lambda and pass it to the getter constructor, so a followed transform and a custom
// getter are read in the same way. The target is resolved by RequireTarget at each read, not when
// the aggregator is made.
constexpr const char* DYNAMIC_GETTER_MISSING = "Dynamic value getter can't be null";

} // namespace

PositionAggregator::PositionAggregator(Getter getter)
    : _dynamicValueGetter(std::move(getter)), _isDynamic(true) {
    // Tests the member because the parameter has already been moved from. The check at
    // construction keeps an empty std::function from throwing later, in the middle of a tween.
    if (!_dynamicValueGetter) {
        throw engine::NullReferenceException(DYNAMIC_GETTER_MISSING);
    }
}

PositionAggregator PositionAggregator::FromTransform(engine::Transform* transform) {
    // The lambda outlives this call, so it captures an engine::Ref by value and not the raw
    // pointer, which would dangle once the transform is destroyed.
    return PositionAggregator([target = engine::Ref<engine::Transform>(transform)] {
        return RequireTarget(target, "PositionAggregator", "transform").Position();
    });
}

PositionAggregator PositionAggregator::FromTransformLocal(engine::Transform* transform) {
    return PositionAggregator([target = engine::Ref<engine::Transform>(transform)] {
        return RequireTarget(target, "PositionAggregator", "transform").LocalPosition();
    });
}

RotationAggregator::RotationAggregator(Getter getter)
    : _dynamicValueGetter(std::move(getter)), _isDynamic(true) {
    if (!_dynamicValueGetter) {
        throw engine::NullReferenceException(DYNAMIC_GETTER_MISSING);
    }
}

RotationAggregator RotationAggregator::FromTransform(engine::Transform* transform) {
    return RotationAggregator([target = engine::Ref<engine::Transform>(transform)] {
        return RequireTarget(target, "RotationAggregator", "transform").EulerAngles();
    });
}

RotationAggregator RotationAggregator::FromTransformLocal(engine::Transform* transform) {
    return RotationAggregator([target = engine::Ref<engine::Transform>(transform)] {
        return RequireTarget(target, "RotationAggregator", "transform").LocalEulerAngles();
    });
}

} // namespace quorvel::Tweening::Runtime
