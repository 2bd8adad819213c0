// Eases of the game's tween library: the classic families (sine, quad, cubic, quart, quint, expo, circ,
// elastic, back, bounce) in in/out/in-out forms, plus linear, looked up by value or by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::anim {

enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};
inline constexpr std::size_t EaseCount = 31;

// The eased progress of a linear progress t: exactly 0 for t <= 0 and 1 for t >= 1; back and elastic
// eases overshoot in between.
float Evaluate(Ease ease, float t);

// "Linear", "InSine", "OutQuad", ...
std::string_view EaseName(Ease ease);
// By name, ignoring case and the separators '-', '_' and ' ' ("OutQuad", "out-quad", "outquad").
bool TryParseEase(std::string_view name, Ease& out);
// Throws engine::ArgumentException naming the text when no ease has that name.
Ease ParseEase(std::string_view name);

// The ease new tweens and sequences start with; OutQuad unless changed.
Ease DefaultEase();
void SetDefaultEase(Ease ease);

} // namespace platform::anim
