// EaseAggregator: a tween's ease as authored data, either a preset of the Easing table (by index) or a
// keyframed curve evaluated at the raw progress. Authored form (a field of BaseTweenData):
//
//     "ease": {"_funcPresetIndex": 3, "_easeType": "Presets"}
//     "ease": {"_curve": [[0, 0], [0.5, 0.8], [1, 1]], "_easeType": "Curve"}
//
// A preset index outside the table is a loading error naming the field.
#pragma once

#include "engine/assets/AnimationCurve.h"
#include "engine/core/TypeRegistry.h"
#include "framework/tweening/Ease.h"

#include <cstdint>
#include <string>

namespace quorvel::Tweening::Runtime {

class EaseAggregator {
    QV_REFLECT();

public:
    enum class EaseType : std::int32_t { Curve = 0, Presets = 1 };

    // The linear preset.
    EaseAggregator();
    // A preset by its index in Easing's table (checked when the function is read).
    explicit EaseAggregator(std::int32_t presetIndex);
    // The preset holding that function; a function that is not a preset (a caller's own lambda) silently
    // becomes preset 0, the linear function.
    explicit EaseAggregator(const Ease& function);
    // A curve ease.
    EaseAggregator(engine::AnimationCurve curve); // NOLINT(google-explicit-constructor): a curve is an ease

    static EaseAggregator Linear() { return EaseAggregator(0); }

    // The preset's function, or a new function evaluating the curve (made on every read). Throws
    // engine::IndexOutOfRangeException for a preset index outside the table.
    Ease func() const;
    operator Ease() const { return func(); } // NOLINT(google-explicit-constructor)

    std::int32_t FuncPresetIndex() const { return _funcPresetIndex; }
    const engine::AnimationCurve& Curve() const { return _curve; }
    EaseType GetEaseType() const { return _easeType; }

    // Throws engine::IndexOutOfRangeException naming the index when it is outside the preset table.
    static void CheckPresetIndex(std::int32_t index);

    friend bool operator==(const EaseAggregator&, const EaseAggregator&) = default;

private:
    std::int32_t _funcPresetIndex = 0;
    engine::AnimationCurve _curve;
    EaseType _easeType = EaseType::Presets;
};

} // namespace quorvel::Tweening::Runtime

namespace engine {
// The declared fields, plus the check of the preset index (so a bad index is reported with its file).
template <> struct FieldAdapter<quorvel::Tweening::Runtime::EaseAggregator> {
    static std::string Describe();
    static void Read(quorvel::Tweening::Runtime::EaseAggregator& value, const Json& json, ReadContext& ctx);
    static Json Write(const quorvel::Tweening::Runtime::EaseAggregator& value, WriteContext& ctx);
};
} // namespace engine
