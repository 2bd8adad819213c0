// AnimationClip: keyframed curves of local position, rotation (Euler angles, degrees) and scale of an
// object and its children, addressed by child path ("" the animated object itself, "Body/Arm" a child of a
// child), played by an Animator. A data asset, usually a sub-asset of its controller's file.
//
// File form:
//   {"$type": "engine.AnimationClip", "$name": "Jump", "loop": false,
//    "curves": [{"path": "Body", "property": "LocalPositionY", "curve": [[0, 0], [0.25, 1], [0.5, 0]]}]}
// The length is the last key's time unless "length" gives one.
#pragma once

#include "engine/assets/AnimationCurve.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/TypeRegistry.h"

#include <string>
#include <vector>

namespace engine {

enum class AnimatedProperty {
    LocalPositionX = 0,
    LocalPositionY = 1,
    LocalPositionZ = 2,
    LocalEulerX = 3,
    LocalEulerY = 4,
    LocalEulerZ = 5,
    LocalScaleX = 6,
    LocalScaleY = 7,
    LocalScaleZ = 8,
};

struct AnimationClipCurve {
    QV_REFLECT();

    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    AnimationCurve curve;
};

class AnimationClip : public DataAsset {
public:
    AnimationClip();
    ~AnimationClip() override;

    // Seconds: the length given, else the last key's time over all curves (0 without keys).
    float Length() const;
    void SetLength(float seconds) { length_ = seconds; }
    // A looping clip wraps around its length; a clip that does not loop holds its last pose.
    bool IsLooping() const { return loop_; }
    void SetLooping(bool loop) { loop_ = loop; }

    const std::vector<AnimationClipCurve>& Curves() const { return curves_; }
    // Replaces the curve of the same path and property, or adds it.
    void SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve);
    void ClearCurves() { curves_.clear(); }

    // Throws ArgumentException naming the first curve without keys or two curves of the same target.
    void Validate() const;

protected:
    void OnAfterLoad() override { Validate(); }

private:
    QV_REFLECT();

    float length_ = 0.0f;
    bool loop_ = false;
    std::vector<AnimationClipCurve> curves_;
};

} // namespace engine
