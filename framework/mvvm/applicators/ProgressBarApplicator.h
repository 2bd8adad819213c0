// ProgressBarApplicator: shows where a float property lies between a minimum and a maximum (constants or
// properties) on a slider or a filled image, animating towards each new position, and optionally tints
// a graphic along a colour gradient. When enabled it jumps to the current position.
//
// File form: {"$type": "quorvel.MVVM.Runtime.ProgressBarApplicator", "_mode": "ImageFill",
//     "_image": {"id": "9"}, "_value": "data/M.asset.json#Progress",
//     "_minValue": {"_mode": "Value", "_value": 0},
//     "_lerpColor": true, "_targetGraphic": {"id": "9"}, "_lerpSettings": {"smoothTime": 0.25}}
#pragma once

#include "engine/assets/Gradient.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "framework/mvvm/DataModelProperty.h"
#include "framework/mvvm/Property.h"
#include "framework/mvvm/ValueProvider.h"
#include "framework/mvvm/binding/DataModelApplicator.h"

#include <memory>
#include <vector>

namespace quorvel::MVVM::Runtime {

class ProgressBarApplicator : public DataModelApplicator {
    QV_REFLECT();

public:
    enum class Mode { Slider = 0, ImageFill = 1 };

    // The animated progress; its duration is always smoothTime.
    class Lerper {
    public:
        // `settings` must outlive the lerper (the owning applicator's).
        explicit Lerper(const LerpSettings& settings) : _lerpSettings(&settings) {}

        float Current() const { return _current; }
        float Target() const { return _target; }
        void SetTarget(float value);
        void Advance(float delta);
        void SetValueImmediate(float value);
        engine::CallbackList<void()>& Changed() { return _changed; }

    private:
        const LerpSettings* _lerpSettings;
        float _start = 0.0f;
        float _target = 0.0f;
        float _current = 0.0f;
        float _elapsedTime = 0.0f;
        engine::CallbackList<void()> _changed;
    };

    ProgressBarApplicator();

    // Authoring in code (before the component wakes).
    void SetMode(Mode mode) { _mode = mode; }
    void SetSlider(engine::Slider* slider) { _slider = slider; }
    void SetImage(engine::Image* image) { _image = image; }
    Property<float>& ValueHandle() { return _value; }
    ValueProvider<float>& MinValue() { return _minValue; }
    ValueProvider<float>& MaxValue() { return _maxValue; }
    void SetLerpColor(bool lerp) { _lerpColor = lerp; }
    void SetTargetGraphic(engine::Graphic* graphic) { _targetGraphic = graphic; }
    engine::Gradient& GetGradient() { return _gradient; }
    LerpSettings& GetLerpSettings() { return _lerpSettings; }

    float Progress() const { return _lerper != nullptr ? _lerper->Current() : 0.0f; }
    // Clamped to [0, 1]; immediate jumps, otherwise animates.
    void SetProgress(float progress, bool immediate);
    // The value's fraction between min and max (0 when they are equal), as the new target.
    void UpdateTargetValue();

    void GetUsedMembers(MemberReferences& references) override;
    void BeforeModelBinded() override;
    void AfterModelBinded() override;

    void OnWake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void Subscribe();
    void Unsubscribe();
    void OnMemberChanged() { UpdateTargetValue(); }
    // Redraws the bar (a mode outside the two is an engine::ArgumentOutOfRangeException).
    void UpdateProgress();

    Mode _mode = Mode::Slider;
    engine::Ref<engine::Slider> _slider;
    engine::Ref<engine::Image> _image;
    Property<float> _value;
    ValueProvider<float> _minValue{0.0f};
    ValueProvider<float> _maxValue{1.0f};
    bool _lerpColor = false;
    engine::Ref<engine::Graphic> _targetGraphic;
    engine::Gradient _gradient;
    LerpSettings _lerpSettings;

    std::unique_ptr<Lerper> _lerper;
    std::vector<DataModelProperty<>*> _subscribed;
    bool _enabled = false;
};

} // namespace quorvel::MVVM::Runtime
