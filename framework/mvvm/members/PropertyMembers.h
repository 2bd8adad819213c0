// The property members the editor offers, one per value type (namespace quorvel.MVVM.Runtime.Members).
// Booleans, 32/64-bit integers, reals and text save when their "_saveState" is set; curves, cameras,
// components, engine objects and sprites never do.
#pragma once

#include "engine/assets/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/ui/Sprite.h"
#include "framework/mvvm/DataModelProperty.h"

#include <cstdint>
#include <string>

namespace quorvel::MVVM::Runtime::Members {

class AnimationCurveProperty final : public DataModelProperty<engine::AnimationCurve> {};
class BoolProperty final : public DataModelProperty<bool> {};
class CameraProperty final : public DataModelProperty<engine::Ref<engine::Camera>> {};
class ComponentProperty final : public DataModelProperty<engine::Ref<engine::Component>> {};
class DoubleProperty final : public DataModelProperty<double> {};
class FloatProperty final : public DataModelProperty<float> {};
class IntProperty final : public DataModelProperty<std::int32_t> {};
class LongProperty final : public DataModelProperty<std::int64_t> {};
class ObjectProperty final : public DataModelProperty<engine::Ref<engine::Object>> {};
class SpriteProperty final : public DataModelProperty<engine::Ref<engine::Sprite>> {};
class StringProperty final : public DataModelProperty<std::string> {};

} // namespace quorvel::MVVM::Runtime::Members
