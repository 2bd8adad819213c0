// EaseAggregator: presets, curves, the conversion to an Ease and the authored form.
#include "framework/tweening/EaseAggregator.h"

#include "engine/core/Errors.h"
#include "engine/core/Serialization.h"
#include "framework/tweening/Easing.h"

#include <memory>
#include <utility>

using quorvel::Tweening::Runtime::EaseAggregator;

// Turns an authored choice between a preset and a curve into a callable Ease, and carries that
// choice to and from JSON. The constructors fix which source is active; func() then goes by
// _easeType alone, while the other field keeps its default or authored value. A preset index is
// accepted unchecked on construction and tested when func() runs and straight after loading.
QV_ENUM(EaseAggregator::EaseType, "quorvel.Tweening.Runtime.EaseAggregator.EaseType")
    .Value("Curve", EaseAggregator::EaseType::Curve)
    .Value("Presets", EaseAggregator::EaseType::Presets);

QV_TYPE(EaseAggregator, "quorvel.Tweening.Runtime.EaseAggregator")
    .Field("_funcPresetIndex", &Self::_funcPresetIndex)
    .Field("_curve", &Self::_curve)
    .Field("_easeType", &Self::_easeType);

namespace quorvel::Tweening::Runtime {

namespace {
engine::AnimationCurve LinearCurve() {
    return engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
}
} // namespace

EaseAggregator::EaseAggregator() : EaseAggregator(0) {}

EaseAggregator::EaseAggregator(std::int32_t presetIndex)
    : _funcPresetIndex(presetIndex), _curve(LinearCurve()), _easeType(EaseType::Presets) {}

EaseAggregator::EaseAggregator(const Ease& function)
    : _funcPresetIndex(0), _curve(LinearCurve()), _easeType(EaseType::Presets) {
    // An empty Ease has no target either, so it takes the same path as a capturing lambda: -1
    // here, then preset 0.
    const int index = function.Target() != nullptr ? Easing::PresetIndexOf(function.Target()) : -1;
    _funcPresetIndex = index >= 0 ? index : 0;
}

EaseAggregator::EaseAggregator(engine::AnimationCurve curve)
    : _funcPresetIndex(0), _curve(std::move(curve)), _easeType(EaseType::Curve) {}

// The limit comes from the table itself: with 31 presets, 30 passes and 31 throws.
void EaseAggregator::CheckPresetIndex(std::int32_t index) {
    const auto count = static_cast<std::int32_t>(Easing::PresetCount());
    if (index < 0 || index >= count) {
        throw engine::IndexOutOfRangeException("Ease preset index " + std::to_string(index) +
                                               " is outside the preset table [0, " +
                                               std::to_string(count - 1) + "].");
    }
}

Ease EaseAggregator::func() const {
    if (_easeType == EaseType::Curve) {
        // The curve is copied into the function so the ease stays valid whatever happens to this value.
        return Ease([curve = _curve](float k) { return curve.Evaluate(k); });
    }
    // Must come before the cast below, which would turn -1 into a huge index that operator[] does
    // not check.
    CheckPresetIndex(_funcPresetIndex);
    return Ease(Easing::EasingFuncs()[static_cast<std::size_t>(_funcPresetIndex)]);
}

} // namespace quorvel::Tweening::Runtime

namespace engine {

std::string FieldAdapter<EaseAggregator>::Describe() {
    return detail::DescribeType(EnsureDeclared<EaseAggregator>());
}

void FieldAdapter<EaseAggregator>::Read(EaseAggregator& value, const Json& json, ReadContext& ctx) {
    ReadFields(EnsureDeclared<EaseAggregator>(), &value, json, ctx);
    // Tested after the fields are read, because _easeType decides whether the index matters. With
    // Curve an out-of-range index loads without error, as func() does not use it.
    if (value.GetEaseType() == EaseAggregator::EaseType::Presets) {
        try {
            EaseAggregator::CheckPresetIndex(value.FuncPresetIndex());
        } catch (const IndexOutOfRangeException& error) {
            // Opened around Fail so that the loading error points at the index field rather than
            // at the whole ease.
            const ContentContext::FieldScope field(ctx, "_funcPresetIndex");
            ctx.Fail(error.what());
        }
    }
}

Json FieldAdapter<EaseAggregator>::Write(const EaseAggregator& value, WriteContext& ctx) {
    return WriteFields(EnsureDeclared<EaseAggregator>(), &value, ctx);
}

} // namespace engine
