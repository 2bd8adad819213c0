// Interface tween shortcuts, built on bound value tweens.
#include "platform/anim/UiTweens.h"

#include "platform/anim/Tweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"

namespace platform::anim {

// Each shortcut hands MakeBoundTween a getter and a setter for its element, with the element
// itself as the target. The getter reads the current value and the setter writes each step. The
// lambdas hold the raw pointer, so they rely on that binding to end the tween with the element.
Tween ColorTo(engine::Graphic* graphic, engine::Color end, float duration) {
    return detail::MakeBoundTween<engine::Color>(
        graphic, [graphic] { return graphic->Color(); }, [graphic](engine::Color c) { graphic->SetColor(c); },
        end, duration);
}

// The colour is read afresh at every step, so red, green or blue changed by other code during the
// fade is kept.
Tween Fade(engine::Graphic* graphic, float alpha, float duration) {
    return detail::MakeBoundTween<float>(
        graphic, [graphic] { return graphic->Color().a; },
        [graphic](float a) { graphic->SetColor(graphic->Color().WithAlpha(a)); }, alpha, duration);
}

Tween Fade(engine::CanvasGroup* group, float alpha, float duration) {
    return detail::MakeBoundTween<float>(
        group, [group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); }, alpha, duration);
}

Tween SliderValue(engine::Slider* slider, float value, float duration) {
    return detail::MakeBoundTween<float>(
        slider, [slider] { return slider->Value(); }, [slider](float v) { slider->SetValue(v); }, value,
        duration);
}

} // namespace platform::anim
