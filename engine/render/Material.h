// Material: how a surface is drawn — a shader name and its named colour and float properties, the main
// colour being "_Color" (white unless set). A data asset: materials are authored as JSON files and
// shared by every renderer that points at them; a renderer that changes its look gets its own instance
// (Renderer::GetMaterial) or a property block, so the shared asset stays as authored.
//
// File form:
//   {"$type": "engine.Material", "$guid": "...", "shader": "Standard",
//    "colors": {"_Color": "#FF8000", "_EmissionColor": [0, 0, 0, 1]}, "floats": {"_Glossiness": 0.5}}
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/render/MaterialProperties.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Material : public DataAsset {
public:
    static constexpr const char* kDefaultShader = "Standard";

    Material();
    explicit Material(std::string shaderName);
    ~Material() override;

    // A new material with this one's shader and properties, named "<name> (Instance)".
    std::unique_ptr<Material> CreateInstance() const;
    // Takes the shader and every property of `other`.
    void CopyPropertiesFrom(const Material& other);

    const std::string& ShaderName() const { return shader_; }
    void SetShaderName(std::string shader) { shader_ = std::move(shader); }

    // The main colour, "_Color".
    engine::Color Color() const;
    void SetColor(engine::Color color);

    // Missing colours read as (0, 0, 0, 0), missing floats as 0.
    engine::Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    engine::Color GetColor(int id) const;
    void SetColor(std::string_view name, engine::Color color) { SetColor(Shader::PropertyToID(name), color); }
    void SetColor(int id, engine::Color color) { colors_.Set(id, color); }
    bool HasColor(std::string_view name) const { return HasColor(Shader::PropertyToID(name)); }
    bool HasColor(int id) const { return colors_.Contains(id); }

    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetFloat(int id, float value) { floats_.Set(id, value); }
    bool HasFloat(std::string_view name) const { return HasFloat(Shader::PropertyToID(name)); }
    bool HasFloat(int id) const { return floats_.Contains(id); }

    // A colour or float of that name.
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
    bool HasProperty(int id) const { return HasColor(id) || HasFloat(id); }

    const MaterialProperties<engine::Color>& ColorProperties() const { return colors_; }
    const MaterialProperties<float>& FloatProperties() const { return floats_; }

private:
    QV_REFLECT();

    std::string shader_ = kDefaultShader;
    MaterialProperties<engine::Color> colors_;
    MaterialProperties<float> floats_;
};

// Per-renderer overrides of material properties: a renderer draws with the block's values where the block
// has them and its material's values elsewhere, without changing (or copying) the material. Renderers
// copy blocks when given them.
class MaterialPropertyBlock {
public:
    engine::Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    // (0, 0, 0, 0) when the block has no such colour.
    engine::Color GetColor(int id) const;
    void SetColor(std::string_view name, engine::Color color) { SetColor(Shader::PropertyToID(name), color); }
    void SetColor(int id, engine::Color color) { colors_.Set(id, color); }
    bool HasColor(std::string_view name) const { return HasColor(Shader::PropertyToID(name)); }
    bool HasColor(int id) const { return colors_.Contains(id); }

    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetFloat(int id, float value) { floats_.Set(id, value); }
    bool HasFloat(std::string_view name) const { return HasFloat(Shader::PropertyToID(name)); }
    bool HasFloat(int id) const { return floats_.Contains(id); }

    void Clear();
    bool IsEmpty() const { return colors_.Empty() && floats_.Empty(); }

    const MaterialProperties<engine::Color>& ColorProperties() const { return colors_; }
    const MaterialProperties<float>& FloatProperties() const { return floats_; }

    friend bool operator==(const MaterialPropertyBlock&, const MaterialPropertyBlock&) = default;

private:
    MaterialProperties<engine::Color> colors_;
    MaterialProperties<float> floats_;
};

} // namespace engine
