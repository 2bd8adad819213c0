// ColorModule: reading the start colour of each target kind, the colour at a progress and its write.
#include "framework/tweening/modules/ColorModule.h"

#include "framework/tweening/modules/BindBlackboardFieldAttribute.h"
#include "framework/tweening/modules/ModuleTarget.h"

#include "engine/core/Errors.h"
#include "engine/render/MaterialProperties.h"

#include <utility>
#include <vector>

using ColorModuleType = quorvel::Tweening::Runtime::ColorModule;
using quorvel::Tweening::Runtime::BindBlackboardFieldAttribute;

// Registers and runs a module that changes the colour or alpha of one of several kinds of target.
// The Get overloads choose the kind and fill the matching target field; a template fills the same
// fields through the registration. OnActivate reads the starting colour into _from and settles the
// end colour in _to, then OnUpdate computes a colour with ColorAt and writes it to the same kind
// of target. The switches in OnActivate and OnUpdate therefore have to agree for each kind.
// Property-block targets also depend on the block, property id and slot check prepared at
// activation.
QV_ENUM(ColorModuleType::TargetType, "quorvel.Tweening.Runtime.ColorModule.TargetType")
    .Value("UiGroup", Self::UiGroup)
    .Value("UiGraphic", Self::UiGraphic)
    .Value("Material", Self::Material)
    .Value("Renderer", Self::Renderer)
    .Value("PropertyBlock", Self::PropertyBlock);

// Produces a name and function pair for TweenModuleConditions. The string comes from the same
// token as the method call, so the two cannot drift apart, and the lambda captures nothing, which
// lets it convert to the plain function pointer Condition.
#define QV_COLOR_CONDITION(name)                                                                             \
    {                                                                                                        \
#name, [](const void* m) { return static_cast<const Self*>(m)->name(); }                             \
    }

// The conditions are attached before the first field and so belong to the type; each later
// Attribute belongs to the field just above it. The second string of a binding has to match a
// condition name exactly, since Find returns null for an unknown one.
QV_TYPE(ColorModuleType, "quorvel.Tweening.Runtime.ColorModule")
    .Interface<quorvel::Tweening::Runtime::ITweenModule>()
    .Attribute(quorvel::Tweening::Runtime::TweenModuleConditions{{
        QV_COLOR_CONDITION(canvas_group_validator),
        QV_COLOR_CONDITION(graphic_validator),
        QV_COLOR_CONDITION(material_validator),
        QV_COLOR_CONDITION(renderer_validator),
        QV_COLOR_CONDITION(material_index_validator),
        QV_COLOR_CONDITION(property_block_validator),
        QV_COLOR_CONDITION(color_validator),
        QV_COLOR_CONDITION(gradient_validator),
        QV_COLOR_CONDITION(color_override_validator),
        QV_COLOR_CONDITION(gradient_override_validator),
    }})
    .Field("_targetType", &Self::_targetType)
    .Field("_modifyOnlyAlpha", &Self::_modifyOnlyAlpha)
    .Field("_materialTarget", &Self::_materialTarget)
    .Field("_useGradient", &Self::_useGradient)
    .Field("_overrideColor", &Self::_overrideColor)
    .Field("_color", &Self::_color)
    .Field("_gradient", &Self::_gradient)
    .Field("_canvasGroupTarget", &Self::_canvasGroupTarget)
    .Attribute(BindBlackboardFieldAttribute{"canvasGroupTarget", "canvas_group_validator"})
    .Field("_graphicTarget", &Self::_graphicTarget)
    .Attribute(BindBlackboardFieldAttribute{"graphicTarget", "graphic_validator"})
    .Field("_rendererTarget", &Self::_rendererTarget)
    .Attribute(BindBlackboardFieldAttribute{"rendererTarget", "renderer_validator"})
    .Field("_materialIndex", &Self::_materialIndex)
    .Attribute(BindBlackboardFieldAttribute{"materialIndex", "material_index_validator"})
    .Field("_colorPropertyPath", &Self::_colorPropertyPath)
    .Attribute(BindBlackboardFieldAttribute{"propertyPath", "property_block_validator"})
    .Field("_colorOverride", &Self::_colorOverride)
    .Attribute(BindBlackboardFieldAttribute{"color", "color_override_validator"})
    .Field("_gradientOverride", &Self::_gradientOverride)
    .Attribute(BindBlackboardFieldAttribute{"gradient", "gradient_override_validator"});

#undef QV_COLOR_CONDITION

namespace quorvel::Tweening::Runtime {

using engine::Color;

// A canvas group has an alpha but no colour, so the requested alpha travels in an otherwise zero
// colour.
ModulePtr<ColorModule> ColorModule::Get(engine::CanvasGroup* target, float alpha) {
    ModulePtr<ColorModule> module = GetInstance();
    module->_targetType = TargetType::UiGroup;
    module->_canvasGroupTarget = target;
    module->_modifyOnlyAlpha = true;
    module->_color = Color(0.0f, 0.0f, 0.0f, alpha);
    // Instances are reused, so the switches that select gradient or override are set again here; a
    // gradient left in _gradient is not read while _useGradient is false.
    module->_useGradient = false;
    module->_overrideColor = false;
    module->_colorPropertyPath.clear();
    return module;
}

// Shared first half of the colour overloads: it sets kind, colour and flags, and the caller then
// stores the target.
ModulePtr<ColorModule> ColorModule::FromAggregator(TargetType type, const ColorAggregator& color,
                                                   bool modifyOnlyAlpha) {
    ModulePtr<ColorModule> module = GetInstance();
    module->_targetType = type;
    module->_modifyOnlyAlpha = modifyOnlyAlpha;
    module->_color = color.GetColor();
    const engine::Gradient* gradient = color.GetGradientIfPossible();
    module->_useGradient = gradient != nullptr;
    if (gradient != nullptr) {
        // The pointer refers to a member of the aggregator, which may be a temporary, so the
        // gradient is copied. The all-zero _color that comes with a gradient is not used for
        // blending, because ColorAt takes the gradient branch.
        module->_gradient = *gradient;
    }
    // A colour given in code must not be replaced by _colorOverride at activation.
    module->_overrideColor = false;
    return module;
}

ModulePtr<ColorModule> ColorModule::Get(engine::Graphic* target, const ColorAggregator& color,
                                        bool modifyOnlyAlpha) {
    ModulePtr<ColorModule> module = FromAggregator(TargetType::UiGraphic, color, modifyOnlyAlpha);
    module->_graphicTarget = target;
    return module;
}

ModulePtr<ColorModule> ColorModule::Get(engine::Material* target, const ColorAggregator& color,
                                        bool modifyOnlyAlpha) {
    ModulePtr<ColorModule> module = FromAggregator(TargetType::Material, color, modifyOnlyAlpha);
    module->_materialTarget = target;
    return module;
}

ModulePtr<ColorModule> ColorModule::Get(engine::Renderer* target, const ColorAggregator& color,
                                        bool modifyOnlyAlpha) {
    ModulePtr<ColorModule> module = FromAggregator(TargetType::Renderer, color, modifyOnlyAlpha);
    module->_rendererTarget = target;
    return module;
}

ModulePtr<ColorModule> ColorModule::Get(engine::Renderer* target, const ColorAggregator& color,
                                        std::string colorPropertyPath, std::int32_t materialIndex,
                                        bool modifyOnlyAlpha) {
    // Unlike the overload above, this one leaves the material alone and writes a property block
    // for a single material slot.
    ModulePtr<ColorModule> module = FromAggregator(TargetType::PropertyBlock, color, modifyOnlyAlpha);
    module->_rendererTarget = target;
    module->_colorPropertyPath = std::move(colorPropertyPath);
    module->_materialIndex = materialIndex;
    return module;
}

// Takes the start from the target itself, so a tween begins at whatever colour is there at
// activation. The override is applied afterwards and affects only the end colour.
void ColorModule::OnActivate() {
    switch (_targetType) {
    case TargetType::UiGroup:
        // Forced here as well as in Get, so it also holds for an instance whose settings came from
        // a template.
        _modifyOnlyAlpha = true;
        _from = Color(0.0f, 0.0f, 0.0f,
                      RequireTarget(_canvasGroupTarget, "ColorModule", "_canvasGroupTarget").Alpha());
        break;
    case TargetType::UiGraphic:
        _from = RequireTarget(_graphicTarget, "ColorModule", "_graphicTarget").Color();
        break;
    case TargetType::Material:
        _from = RequireTarget(_materialTarget, "ColorModule", "_materialTarget").Color();
        break;
    case TargetType::Renderer:
        _from = RequireTarget(_rendererTarget, "ColorModule", "_rendererTarget").GetMaterial()->Color();
        break;
    case TargetType::PropertyBlock: {
        // Created on first use and kept with the instance, so a reused module does not build a new
        // block.
        if (!_materialPropertyBlock) {
            _materialPropertyBlock.emplace();
        }
        if (_colorPropertyPath.empty()) {
            _colorPropertyPath = COLOR_PROP;
        }
        // Resolved once here so that OnUpdate can write by id without looking the name up on each
        // tick.
        _colorPorpertyId = engine::Shader::PropertyToID(_colorPropertyPath);
        engine::Renderer& renderer = RequireTarget(_rendererTarget, "ColorModule", "_rendererTarget");
        // Has to precede the uses of the slot below, among them the unchecked index into
        // SharedMaterials. With two materials, 0 and 1 pass while -1 and 2 throw.
        if (_materialIndex < 0 || _materialIndex >= renderer.MaterialCount()) {
            throw engine::IndexOutOfRangeException();
        }
        bool inBlock = false;
        if (renderer.HasPropertyBlock()) {
            // Start from the overrides the slot already has, so writing ours keeps theirs.
            renderer.GetPropertyBlock(*_materialPropertyBlock, _materialIndex);
            inBlock = _materialPropertyBlock->HasColor(_colorPorpertyId);
        }
        // An override in the slot's block takes precedence over the material's own value, so it is
        // the colour to start from. Without one the shared material is read, and an empty material
        // slot starts from white.
        if (inBlock) {
            _from = _materialPropertyBlock->GetColor(_colorPorpertyId);
        } else {
            const engine::Material* shared =
                renderer.SharedMaterials()[static_cast<std::size_t>(_materialIndex)];
            _from = shared != nullptr ? shared->GetColor(_colorPorpertyId) : Color::White();
        }
        break;
    }
    }
    // Replaces _color itself, so from here on the module holds the bound colour as its setting. A
    // gradient override is chosen in ColorAt instead.
    if (_overrideColor) {
        _color = _colorOverride;
    }
    _to = _color;
}

// A gradient supplies the whole colour, so _from plays no part and the first update may jump to
// the gradient's start. Otherwise the blend is unclamped and follows overshooting eases: alpha
// from 0.2 to 0.8 gives 0.5 at t = 0.5 and 0.86 at t = 1.1.
Color ColorModule::ColorAt(float t) const {
    if (_useGradient) {
        return (_overrideColor ? _gradientOverride : _gradient).Evaluate(t);
    }
    return Color::LerpUnclamped(_from, _to, t);
}

void ColorModule::OnUpdate(float p) {
    Color c = ColorAt(p);
    // Red, green and blue come from the colour read at activation, so changes made to them
    // elsewhere during the tween are overwritten on the next update. With a gradient, only its
    // alpha takes effect.
    if (_modifyOnlyAlpha) {
        c.r = _from.r;
        c.g = _from.g;
        c.b = _from.b;
    }
    switch (_targetType) {
    case TargetType::UiGroup:
        RequireTarget(_canvasGroupTarget, "ColorModule", "_canvasGroupTarget").SetAlpha(c.a);
        break;
    case TargetType::UiGraphic:
        RequireTarget(_graphicTarget, "ColorModule", "_graphicTarget").SetColor(c);
        break;
    case TargetType::Material:
        RequireTarget(_materialTarget, "ColorModule", "_materialTarget").SetColor(c);
        break;
    case TargetType::Renderer:
        RequireTarget(_rendererTarget, "ColorModule", "_rendererTarget").GetMaterial()->SetColor(c);
        break;
    case TargetType::PropertyBlock: {
        engine::Renderer& renderer = RequireTarget(_rendererTarget, "ColorModule", "_rendererTarget");
        // Only this property changes in the stored block; the others stay as they were read at
        // activation. The block is created in OnActivate, so an update without activation would
        // dereference an empty optional.
        _materialPropertyBlock->SetColor(_colorPorpertyId, c);
        renderer.SetPropertyBlock(*_materialPropertyBlock, _materialIndex);
        break;
    }
    }
}

void ColorModule::Dispose() {
    // Cleared before the release: an instance released beyond the pool's limit is destroyed there.
    if (_materialPropertyBlock) {
        // Clearing empties the block but keeps the object, so the next activation skips creating
        // it and finds no properties left from the previous target.
        _materialPropertyBlock->Clear();
    }
    TweenModule::Dispose();
}

// Copies settings and targets only. _from, _to, the property id and the block are worked out by
// OnActivate, so the copy has to be activated itself before it is updated.
void ColorModule::CopyValuesTo(ColorModule& to) const {
    to._color = _color;
    to._targetType = _targetType;
    to._modifyOnlyAlpha = _modifyOnlyAlpha;
    to._useGradient = _useGradient;
    to._gradient = _gradient;
    to._overrideColor = _overrideColor;
    to._materialTarget = _materialTarget;
    to._canvasGroupTarget = _canvasGroupTarget;
    to._graphicTarget = _graphicTarget;
    to._rendererTarget = _rendererTarget;
    to._materialIndex = _materialIndex;
    to._colorPropertyPath = _colorPropertyPath;
    to._colorOverride = _colorOverride;
    to._gradientOverride = _gradientOverride;
}

} // namespace quorvel::Tweening::Runtime
