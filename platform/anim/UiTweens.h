// Tween shortcuts for interface elements: a graphic's colour or alpha (images, texts), a canvas group's
// alpha and a slider's value. Each is bound to its element: it stops quietly when the element is
// destroyed. A null element is refused with engine::ArgumentNullException.
#pragma once

#include "platform/anim/Tween.h"

#include "engine/math/Color.h"

namespace engine {
class CanvasGroup;
class Graphic;
class Slider;
} // namespace engine

namespace platform::anim {

// The whole colour, alpha included.
Tween ColorTo(engine::Graphic* graphic, engine::Color end, float duration);
// The alpha alone; the other channels stay as they are at each step.
Tween Fade(engine::Graphic* graphic, float alpha, float duration);
Tween Fade(engine::CanvasGroup* group, float alpha, float duration);
// Through Slider::SetValue, so the slider clamps (and rounds, with whole numbers) and notifies as usual.
Tween SliderValue(engine::Slider* slider, float value, float duration);

} // namespace platform::anim
