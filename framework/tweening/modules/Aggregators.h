// The value sources of the code factories: a position, rotation (Euler degrees), scale or colour that is
// either a fixed value or read anew from a getter (for instance a transform that keeps moving) whenever
// the module asks for it.
#pragma once

#include "engine/assets/Gradient.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <functional>
#include <utility>

namespace quorvel::Tweening::Runtime {

class PositionAggregator {
public:
    using Getter = std::function<engine::Vector3()>;

    PositionAggregator() = default;
    PositionAggregator(engine::Vector3 value) : _staticValue(value) {}
    // NullReferenceException "Dynamic value getter can't be null" without a getter.
    explicit PositionAggregator(Getter getter);
    // The transform's world (or local) position, read at every Value().
    static PositionAggregator FromTransform(engine::Transform* transform);
    static PositionAggregator FromTransformLocal(engine::Transform* transform);

    engine::Vector3 Value() const { return _isDynamic ? _dynamicValueGetter() : _staticValue; }
    bool IsDynamic() const { return _isDynamic; }

private:
    engine::Vector3 _staticValue;
    Getter _dynamicValueGetter;
    bool _isDynamic = false;
};

class RotationAggregator {
public:
    using Getter = std::function<engine::Vector3()>;

    RotationAggregator() = default;
    // Euler angles in degrees.
    RotationAggregator(engine::Vector3 eulerAngles) : _staticValue(eulerAngles) {}
    // Kept as its Euler angles (each in [0, 360)).
    RotationAggregator(engine::Quaternion rotation) : _staticValue(rotation.EulerAngles()) {}
    // A getter of Euler angles; NullReferenceException "Dynamic value getter can't be null" without one.
    explicit RotationAggregator(Getter getter);
    // The transform's world (or local) Euler angles, read at every value.
    static RotationAggregator FromTransform(engine::Transform* transform);
    static RotationAggregator FromTransformLocal(engine::Transform* transform);

    engine::Vector3 VectorValue() const { return _isDynamic ? _dynamicValueGetter() : _staticValue; }
    engine::Quaternion QuaternionValue() const { return engine::Quaternion::Euler(VectorValue()); }
    bool IsDynamic() const { return _isDynamic; }

private:
    engine::Vector3 _staticValue;
    Getter _dynamicValueGetter;
    bool _isDynamic = false;
};

class ScaleAggregator {
public:
    ScaleAggregator() = default;
    ScaleAggregator(engine::Vector3 value) : _value(value) {}
    // (v, v, v).
    ScaleAggregator(float value) : _value(value, value, value) {}

    engine::Vector3 Value() const { return _value; }

private:
    engine::Vector3 _value;
};

class ColorAggregator {
public:
    enum class ColorMode : int { Color = 0, Gradient = 1 };

    ColorAggregator() = default;
    ColorAggregator(engine::Color color) : _color(color) {}
    // The colour is all zero in this mode.
    ColorAggregator(engine::Gradient gradient)
        : _color(0.0f, 0.0f, 0.0f, 0.0f), _gradient(std::move(gradient)), _colorMode(ColorMode::Gradient) {}

    engine::Color GetColor() const { return _color; }
    ColorMode Mode() const { return _colorMode; }
    // The gradient in Gradient mode, else null.
    const engine::Gradient* GetGradientIfPossible() const {
        return _colorMode == ColorMode::Gradient ? &_gradient : nullptr;
    }

private:
    engine::Color _color;
    engine::Gradient _gradient;
    ColorMode _colorMode = ColorMode::Color;
};

} // namespace quorvel::Tweening::Runtime
