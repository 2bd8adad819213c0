// Material and MaterialPropertyBlock: property storage, instances and the file form.
#include "engine/render/Material.h"

// Gives materials and property blocks their colour and float values, kept in lists keyed by the
// integer identifiers of Shader::PropertyToID. Reads go through Find, which yields null for an
// absent property, and the getters turn that into a fixed fallback. The registered fields are the
// same members CopyPropertiesFrom copies.
QV_TYPE(engine::Material, "engine.Material")
    .Base<engine::DataAsset>()
    .Module("engine")
    .Field("shader", &Self::shader_)
    .Field("colors", &Self::colors_)
    .Field("floats", &Self::floats_);

namespace engine {

Material::Material() {
    // Set here because an absent colour reads as clear, not white. Reading a file merges into this
    // list, so a file without "_Color" stays white.
    colors_.Set(Shader::ColorId(), engine::Color::White());
}

Material::Material(std::string shaderName) : Material() {
    shader_ = std::move(shaderName);
}

Material::~Material() = default;

std::unique_ptr<Material> Material::CreateInstance() const {
    auto instance = std::make_unique<Material>();
    instance->CopyPropertiesFrom(*this);
    // An instance of an instance gets the suffix twice.
    instance->SetName(Name() + " (Instance)");
    return instance;
}

void Material::CopyPropertiesFrom(const Material& other) {
    // Assignment replaces both lists whole, so properties only this material had are gone; its
    // name stays.
    shader_ = other.shader_;
    colors_ = other.colors_;
    floats_ = other.floats_;
}

engine::Color Material::Color() const {
    return GetColor(Shader::ColorId());
}

void Material::SetColor(engine::Color color) {
    SetColor(Shader::ColorId(), color);
}

engine::Color Material::GetColor(int id) const {
    const engine::Color* found = colors_.Find(id);
    return found != nullptr ? *found : engine::Color::Clear();
}

float Material::GetFloat(int id) const {
    const float* found = floats_.Find(id);
    return found != nullptr ? *found : 0.0f;
}

engine::Color MaterialPropertyBlock::GetColor(int id) const {
    const engine::Color* found = colors_.Find(id);
    return found != nullptr ? *found : engine::Color::Clear();
}

float MaterialPropertyBlock::GetFloat(int id) const {
    const float* found = floats_.Find(id);
    return found != nullptr ? *found : 0.0f;
}

void MaterialPropertyBlock::Clear() {
    colors_.Clear();
    floats_.Clear();
}

} // namespace engine
