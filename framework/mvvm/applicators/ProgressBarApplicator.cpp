// ProgressBarApplicator: the target fraction, its animation and the redraw.
#include "framework/mvvm/applicators/ProgressBarApplicator.h"

#include "engine/core/Errors.h"
#include "engine/math/Color.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <string>

using ProgressBarType = quorvel::MVVM::Runtime::ProgressBarApplicator;

QV_ENUM(ProgressBarType::Mode, "quorvel.MVVM.Runtime.ProgressBarApplicator.Mode")
    .Value("Slider", Self::Slider)
    .Value("ImageFill", Self::ImageFill);

// The field names are the keys of the file form, so renaming one breaks files already saved with
// it. _lerper, _subscribed and _enabled are left out because they are run-time state.
QV_TYPE(ProgressBarType, "quorvel.MVVM.Runtime.ProgressBarApplicator")
    .Base<quorvel::MVVM::Runtime::DataModelApplicator>()
    .ExecutionOrder(quorvel::MVVM::Runtime::DataModelApplicator::EXECUTION_ORDER)
    .Field("_mode", &Self::_mode)
    .Field("_slider", &Self::_slider)
    .Field("_image", &Self::_image)
    .Field("_value", &Self::_value)
    .Field("_minValue", &Self::_minValue)
    .Field("_maxValue", &Self::_maxValue)
    .Field("_lerpColor", &Self::_lerpColor)
    .Field("_targetGraphic", &Self::_targetGraphic)
    .Field("_gradient", &Self::_gradient)
    .Field("_lerpSettings", &Self::_lerpSettings);

namespace quorvel::MVVM::Runtime {

// ---- Lerper

void ProgressBarApplicator::Lerper::SetTarget(float value) {
    // Starting from _current rather than the old target lets a new value arrive in the middle of
    // an animation without a visible jump.
    _start = _current;
    _target = value;
    _elapsedTime = 0.0f;
    // With a positive smoothTime this evaluates the curve at 0 and raises Changed. Otherwise it
    // returns at once, and the block below jumps to the value and raises Changed instead, so
    // listeners hear exactly one call either way.
    Advance(0.0f);
    if (_lerpSettings->smoothTime <= 0.0f) {
        _current = value;
        _changed.Invoke();
    }
}

void ProgressBarApplicator::Lerper::Advance(float delta) {
    const float smoothTime = _lerpSettings->smoothTime;
    // True once the animation has run out, and from the start when smoothTime is 0 or less, so an
    // idle bar is not redrawn every frame.
    if (_elapsedTime >= smoothTime) {
        return;
    }
    _elapsedTime += delta;
    float t = 0.0f;
    if (smoothTime != 0.0f && _elapsedTime / smoothTime >= 0.0f) {
        t = std::min(_elapsedTime / smoothTime, 1.0f);
    }
    // The eased factor is clamped, so a curve that overshoots cannot carry the bar past its start
    // or target. From 0.2 to 0.8 with an eased factor of 0.5, _current becomes 0.5.
    _current = _start + (_target - _start) * std::clamp(_lerpSettings->smoothEase.Evaluate(t), 0.0f, 1.0f);
    _changed.Invoke();
}

// SetTarget records the target but may leave _current at the old position, so both it and the
// elapsed time are then forced to the end. Changed is raised twice, the last time with the final
// value.
void ProgressBarApplicator::Lerper::SetValueImmediate(float value) {
    SetTarget(value);
    _current = value;
    _elapsedTime = _lerpSettings->smoothTime;
    _changed.Invoke();
}

// ---- ProgressBarApplicator

ProgressBarApplicator::ProgressBarApplicator()
    : _gradient({engine::GradientColorKey(engine::Color(1, 0, 0, 1), 0.0f),
                 engine::GradientColorKey(engine::Color(0, 1, 0, 1), 0.2f),
                 engine::GradientColorKey(engine::Color(0, 1, 0, 1), 1.0f)},
                {engine::GradientAlphaKey(1.0f, 0.0f), engine::GradientAlphaKey(1.0f, 1.0f)}) {}

void ProgressBarApplicator::OnWake() {
    if (!IsPlaying()) {
        return;
    }
    // Created only while playing; the other methods test for null and do nothing without it. The
    // lerper keeps a pointer to _lerpSettings, so edits to the settings apply from its next step.
    _lerper = std::make_unique<Lerper>(_lerpSettings);
    _lerper->Changed().Add(this, &ProgressBarApplicator::UpdateProgress);
}

void ProgressBarApplicator::OnEnable() {
    _enabled = true;
    FindBinder();
    if (IsPlaying() && _lerper != nullptr) {
        Subscribe();
        UpdateTargetValue();
        // Turns the animation just started by UpdateTargetValue into a jump. Without a bound value
        // the target is unchanged, so the bar shows the last one given to SetProgress, or 0.
        _lerper->SetValueImmediate(_lerper->Target());
    }
}

void ProgressBarApplicator::OnDisable() {
    FindBinder();
    if (IsPlaying()) {
        Unsubscribe();
    }
    _enabled = false;
}

void ProgressBarApplicator::OnUpdate() {
    if (_lerper != nullptr) {
        _lerper->Advance(_lerpSettings.ignoreTimescale ? engine::Time::UnscaledDeltaTime()
                                                       : engine::Time::DeltaTime());
    }
}

void ProgressBarApplicator::Subscribe() {
    // Both enabling and binding lead here, so old subscriptions are dropped first to keep one
    // change from being handled twice.
    Unsubscribe();
    auto add = [this](Property<>& handle) {
        if (DataModelProperty<>* member = handle.Member()) {
            member->VoidValueChanged().Add(this, &ProgressBarApplicator::OnMemberChanged);
            _subscribed.push_back(member);
        }
    };
    add(_value);
    if (_minValue.InPropertyMode()) {
        add(_minValue.PropertyHandle());
    }
    if (_maxValue.InPropertyMode()) {
        add(_maxValue.PropertyHandle());
    }
}

void ProgressBarApplicator::Unsubscribe() {
    // Walks the recorded members, not the handles, which may point elsewhere by now. The pointers
    // are not owned, so the members must still exist when this runs.
    for (DataModelProperty<>* member : _subscribed) {
        member->VoidValueChanged().Remove(this, &ProgressBarApplicator::OnMemberChanged);
    }
    _subscribed.clear();
}

void ProgressBarApplicator::GetUsedMembers(MemberReferences& references) {
    if (_value.HasReference()) {
        references.push_back(std::make_unique<DataModel::DefualtReference>(_value));
    }
    for (ValueProvider<float>* provider : {&_minValue, &_maxValue}) {
        // A bound that is a constant has no member to bind and is left out.
        if (provider->InPropertyMode() && provider->PropertyHandle().HasReference()) {
            references.push_back(std::make_unique<DataModel::ValueProviderReference>(*provider));
        }
    }
}

void ProgressBarApplicator::BeforeModelBinded() {
    Unsubscribe();
}

void ProgressBarApplicator::AfterModelBinded() {
    // A disabled bar subscribes when it is enabled, so a binding meanwhile must not.
    if (!_enabled) {
        return;
    }
    // Members may have been replaced by the binding, so they are subscribed to afresh. Unlike
    // OnEnable, the bar then animates to the new position.
    Subscribe();
    UpdateTargetValue();
}

void ProgressBarApplicator::UpdateTargetValue() {
    if (!_value.HasReference() || _lerper == nullptr) {
        return;
    }
    const float min = _minValue.Value();
    const float max = _maxValue.Value();
    const float value = _value.Value();
    // With min 10 and max 30, a value of 15 gives 5 / 20 = 0.25, and 40 gives 1.5, clamped to 1. A
    // min above max fills in reverse: min 10, max 0 and value 2 give 0.8. Equal bounds are caught
    // first to avoid dividing by zero.
    const float fraction = min == max ? 0.0f : std::clamp((value - min) / (max - min), 0.0f, 1.0f);
    _lerper->SetTarget(fraction);
}

// Does nothing before OnWake. When _value is bound, the next change of a subscribed member
// replaces the progress set here.
void ProgressBarApplicator::SetProgress(float progress, bool immediate) {
    if (_lerper == nullptr) {
        return;
    }
    progress = std::clamp(progress, 0.0f, 1.0f);
    if (immediate) {
        _lerper->SetValueImmediate(progress);
    } else {
        _lerper->SetTarget(progress);
    }
}

// Runs on each Changed of the lerper. Components that are not assigned are skipped.
void ProgressBarApplicator::UpdateProgress() {
    const float current = _lerper->Current();
    switch (_mode) {
    case Mode::ImageFill:
        if (engine::Image* image = _image.Get()) {
            image->SetFillAmount(current);
        }
        break;
    case Mode::Slider:
        if (engine::Slider* slider = _slider.Get()) {
            // The progress is a fraction, so the slider's own authored range is replaced before
            // the value is set.
            slider->SetMinValue(0.0f);
            slider->SetMaxValue(1.0f);
            slider->SetValue(current);
        }
        break;
    default:
        throw engine::ArgumentOutOfRangeException(
            "Unknown progress bar mode " + std::to_string(static_cast<int>(_mode)), "_mode");
    }
    if (_lerpColor) {
        if (engine::Graphic* graphic = _targetGraphic.Get()) {
            // Sampled at the animated position, not the target, so the colour moves along with the
            // bar.
            graphic->SetColor(_gradient.Evaluate(current));
        }
    }
}

} // namespace quorvel::MVVM::Runtime
