// AnimationClip: curves by target, length and checks.
#include "engine/fx/AnimationClip.h"

#include "engine/core/Errors.h"

#include <algorithm>

// Gives the clip types their names in asset files and implements the clip's length, curve editing
// and checks over one shared list, curves_. SetCurve keeps a single curve for a path and property
// as it edits. Curves filled in by a load have not gone through it, so OnAfterLoad runs Validate
// to enforce the same rule there. SetCurve accepts a curve without keys; Validate is what rejects
// one.
QV_ENUM(engine::AnimatedProperty, "engine.AnimatedProperty")
    .Module("engine")
    .Value("LocalPositionX", Self::LocalPositionX)
    .Value("LocalPositionY", Self::LocalPositionY)
    .Value("LocalPositionZ", Self::LocalPositionZ)
    .Value("LocalEulerX", Self::LocalEulerX)
    .Value("LocalEulerY", Self::LocalEulerY)
    .Value("LocalEulerZ", Self::LocalEulerZ)
    .Value("LocalScaleX", Self::LocalScaleX)
    .Value("LocalScaleY", Self::LocalScaleY)
    .Value("LocalScaleZ", Self::LocalScaleZ);

QV_TYPE(engine::AnimationClipCurve, "engine.AnimationClipCurve")
    .Module("engine")
    .Field("path", &Self::path)
    .Field("property", &Self::property)
    .Field("curve", &Self::curve);

QV_TYPE(engine::AnimationClip, "engine.AnimationClip")
    .Base<engine::DataAsset>()
    .Module("engine")
    .Field("length", &Self::length_)
    .Field("loop", &Self::loop_)
    .Field("curves", &Self::curves_);

namespace engine {

AnimationClip::AnimationClip() = default;

AnimationClip::~AnimationClip() = default;

float AnimationClip::Length() const {
    // Zero means "not given": with curves ending at 0.5 and 1.25 the result is then 1.25.
    if (length_ > 0.0f) {
        return length_;
    }
    float last = 0.0f;
    for (const AnimationClipCurve& c : curves_) {
        // Guards the index below, since Length() - 1 has no meaning for a curve without keys.
        if (c.curve.Length() > 0) {
            last = std::max(last, c.curve[c.curve.Length() - 1].time);
        }
    }
    return last;
}

// The arguments are taken by value and moved into place, after the search has finished comparing
// path.
void AnimationClip::SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve) {
    for (AnimationClipCurve& c : curves_) {
        if (c.path == path && c.property == property) {
            c.curve = std::move(curve);
            return;
        }
    }
    AnimationClipCurve added;
    added.path = std::move(path);
    added.property = property;
    added.curve = std::move(curve);
    curves_.push_back(std::move(added));
}

void AnimationClip::Validate() const {
    if (length_ < 0.0f) {
        throw ArgumentException("animation clip '" + Name() + "': length must not be negative");
    }
    for (std::size_t i = 0; i < curves_.size(); ++i) {
        if (curves_[i].curve.Length() == 0) {
            throw ArgumentException("animation clip '" + Name() + "': curves[" + std::to_string(i) +
                                    "] (path '" + curves_[i].path + "') has no keys");
        }
        // Comparing only with earlier entries tests each pair once, so the message names the lower
        // index first.
        for (std::size_t j = 0; j < i; ++j) {
            if (curves_[j].path == curves_[i].path && curves_[j].property == curves_[i].property) {
                throw ArgumentException("animation clip '" + Name() + "': curves[" + std::to_string(j) +
                                        "] and curves[" + std::to_string(i) +
                                        "] animate the same property of path '" + curves_[i].path + "'");
            }
        }
    }
}

} // namespace engine
