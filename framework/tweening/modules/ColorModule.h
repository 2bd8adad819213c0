// ColorModule: tweens a colour from its value at activation to a target colour (or along a gradient): the
// alpha of a UI group, the colour of a UI graphic, the main colour of a material or of a renderer's own
// material instance, or a named colour of one material slot of a renderer through a property block (so
// the material itself is untouched). With "modify only alpha" the red, green and blue stay as they were.
#pragma once

#include "framework/tweening/modules/Aggregators.h"
#include "framework/tweening/modules/TweenModule.h"

#include "engine/assets/Gradient.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel::Tweening::Runtime {

class ColorModule final : public TweenModule<ColorModule> {
    QV_REFLECT();

public:
    static constexpr const char* COLOR_PROP = "_Color";

    enum class TargetType : std::int32_t {
        UiGroup = 0,       // the alpha of a UI group
        UiGraphic = 1,     // the colour of a UI graphic
        Material = 2,      // the main colour of a given material
        Renderer = 3,      // the main colour of the renderer's own material instance
        PropertyBlock = 4, // a colour property of one material slot, through a per-renderer property block
    };

    ColorModule() = default;

    // Alpha only, whatever the group's settings say.
    static ModulePtr<ColorModule> Get(engine::CanvasGroup* target, float alpha);
    static ModulePtr<ColorModule> Get(engine::Graphic* target, const ColorAggregator& color,
                                      bool modifyOnlyAlpha = false);
    static ModulePtr<ColorModule> Get(engine::Material* target, const ColorAggregator& color,
                                      bool modifyOnlyAlpha = false);
    static ModulePtr<ColorModule> Get(engine::Renderer* target, const ColorAggregator& color,
                                      bool modifyOnlyAlpha = false);
    static ModulePtr<ColorModule> Get(engine::Renderer* target, const ColorAggregator& color,
                                      std::string colorPropertyPath, std::int32_t materialIndex = 0,
                                      bool modifyOnlyAlpha = false);
    // Keeps a property name given as a literal from converting to the boolean of the form above.
    static ModulePtr<ColorModule> Get(engine::Renderer* target, const ColorAggregator& color,
                                      const char* colorPropertyPath, std::int32_t materialIndex = 0,
                                      bool modifyOnlyAlpha = false) {
        return Get(target, color, std::string(colorPropertyPath), materialIndex, modifyOnlyAlpha);
    }

    bool RelativeValues() const override { return false; }
    void OnUpdate(float tweenProgress) override;
    void Dispose() override;
    void CopyValuesTo(ColorModule& to) const override;

    TargetType GetTargetType() const { return _targetType; }
    bool ModifyOnlyAlpha() const { return _modifyOnlyAlpha; }
    bool UseGradient() const { return _useGradient; }
    bool OverrideColor() const { return _overrideColor; }
    engine::Color GetColor() const { return _color; }
    const engine::Gradient& GetGradient() const { return _gradient; }
    std::int32_t MaterialIndex() const { return _materialIndex; }
    const std::string& ColorPropertyPath() const { return _colorPropertyPath; }
    engine::Color From() const { return _from; }
    engine::Color To() const { return _to; }

protected:
    void OnActivate() override;

private:
    bool canvas_group_validator() const { return _targetType == TargetType::UiGroup; }
    bool graphic_validator() const { return _targetType == TargetType::UiGraphic; }
    bool material_validator() const { return _targetType == TargetType::Material; }
    bool renderer_validator() const {
        return _targetType == TargetType::Renderer || _targetType == TargetType::PropertyBlock;
    }
    bool material_index_validator() const { return _targetType == TargetType::PropertyBlock; }
    bool property_block_validator() const { return _targetType == TargetType::PropertyBlock; }
    bool color_validator() const { return !_useGradient && !_overrideColor; }
    bool gradient_validator() const { return _useGradient && !_overrideColor; }
    bool color_override_validator() const { return _overrideColor && !_useGradient; }
    bool gradient_override_validator() const { return _overrideColor && _useGradient; }

    static ModulePtr<ColorModule> FromAggregator(TargetType type, const ColorAggregator& color,
                                                 bool modifyOnlyAlpha);
    engine::Color ColorAt(float t) const;

    // Settings.
    TargetType _targetType = TargetType::UiGroup;
    bool _modifyOnlyAlpha = false;
    engine::Ref<engine::Material> _materialTarget;
    bool _useGradient = false;
    bool _overrideColor = false;
    engine::Color _color;
    engine::Gradient _gradient;
    // Bound from the blackboard.
    engine::Ref<engine::CanvasGroup> _canvasGroupTarget;
    engine::Ref<engine::Graphic> _graphicTarget;
    engine::Ref<engine::Renderer> _rendererTarget;
    std::int32_t _materialIndex = 0;
    std::string _colorPropertyPath;
    engine::Color _colorOverride;
    engine::Gradient _gradientOverride;
    // State. The property block is made once per instance and kept across reuse.
    engine::Color _from;
    engine::Color _to;
    std::optional<engine::MaterialPropertyBlock> _materialPropertyBlock;
    std::int32_t _colorPorpertyId = 0;
};

} // namespace quorvel::Tweening::Runtime
