// Renderer: material slots, own instances, property blocks and the resolution of drawn values.
#include "engine/render/Renderer.h"

#include "engine/core/Errors.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderRegistry.h"

#include <algorithm>

// Works out what a renderer draws with from lists that share the slot index: materials_, the
// instances made from them, and the slot blocks. The last two may be shorter than materials_, so
// reads check the size first and writes grow the list on demand. SlotMaterial is the common lookup
// behind the shared-material getters and the final step of ResolvedColor and ResolvedFloat. Only
// materials_ is registered as a field. Enabling and disabling go through RenderRegistry::Current,
// so both need a running Host.
QV_TYPE(engine::Renderer, "engine.Renderer")
    .Base<engine::Component>()
    .Module("engine")
    .Abstract()
    .Field("materials", &Self::materials_);

namespace engine {

Renderer::Renderer() = default;

Renderer::~Renderer() = default;

void Renderer::CheckSlot(int materialIndex) const {
    if (materialIndex < 0 || materialIndex >= MaterialCount()) {
        throw IndexOutOfRangeException("material index " + std::to_string(materialIndex) +
                                       " is out of range: renderer '" + Name() + "' has " +
                                       std::to_string(MaterialCount()) + " material slots");
    }
}

// An instance wins over the shared material. A slot past the end of both lists gives null instead
// of throwing, so callers need no check of their own.
Material* Renderer::SlotMaterial(std::size_t slot) const {
    if (slot < instances_.size() && instances_[slot] != nullptr) {
        return instances_[slot].get();
    }
    return slot < materials_.size() ? materials_[slot].Get() : nullptr;
}

Material* Renderer::SharedMaterial() const {
    return SlotMaterial(0);
}

void Renderer::SetSharedMaterial(Material* material) {
    if (materials_.empty()) {
        materials_.resize(1);
    }
    materials_[0] = Ref<Material>(material);
    // Without this, SlotMaterial would go on returning the old instance and hide the new material.
    // The instance is destroyed here, so pointers to it end too.
    if (!instances_.empty()) {
        instances_[0].reset();
    }
}

std::vector<Material*> Renderer::SharedMaterials() const {
    std::vector<Material*> out;
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        out.push_back(SlotMaterial(i));
    }
    return out;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& materials) {
    materials_.clear();
    for (Material* material : materials) {
        materials_.push_back(Ref<Material>(material));
    }
    instances_.clear();
    // The min means this can shrink the list but not grow it: three blocks with two new materials
    // keep the first two, and one block with two materials stays one.
    slotBlocks_.resize(std::min(slotBlocks_.size(), materials_.size()));
}

// Needs slot to be inside materials_; GetMaterial makes slot 0 first and GetMaterials loops over
// existing slots. An instance already made is returned again, so edits to it are kept.
Material* Renderer::MakeInstance(std::size_t slot) {
    if (instances_.size() < materials_.size()) {
        instances_.resize(materials_.size());
    }
    if (instances_[slot] == nullptr) {
        if (const Material* shared = materials_[slot].Get()) {
            instances_[slot] = shared->CreateInstance();
        } else {
            // An empty slot gets a default material as its instance; the entry in materials_ stays
            // empty.
            instances_[slot] = std::make_unique<Material>();
            instances_[slot]->SetName("Default (Instance)");
        }
    }
    return instances_[slot].get();
}

Material* Renderer::GetMaterial() {
    if (materials_.empty()) {
        materials_.resize(1);
    }
    return MakeInstance(0);
}

std::vector<Material*> Renderer::GetMaterials() {
    std::vector<Material*> out;
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        out.push_back(MakeInstance(i));
    }
    return out;
}

bool Renderer::HasOwnMaterial(int materialIndex) const {
    return materialIndex >= 0 && static_cast<std::size_t>(materialIndex) < instances_.size() &&
           instances_[static_cast<std::size_t>(materialIndex)] != nullptr;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_ = block;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex) {
    CheckSlot(materialIndex);
    const auto slot = static_cast<std::size_t>(materialIndex);
    // Grows just far enough: a first block for slot 2 makes three entries, with slots 0 and 1
    // holding no block.
    if (slotBlocks_.size() <= slot) {
        slotBlocks_.resize(slot + 1);
    }
    slotBlocks_[slot] = block;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const {
    out = block_;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const {
    CheckSlot(materialIndex);
    const auto slot = static_cast<std::size_t>(materialIndex);
    // A slot without a block overwrites out with an empty one, so nothing the caller had in it
    // survives.
    out = slot < slotBlocks_.size() && slotBlocks_[slot] ? *slotBlocks_[slot] : MaterialPropertyBlock{};
}

bool Renderer::HasPropertyBlock() const {
    return !block_.IsEmpty() || std::any_of(slotBlocks_.begin(), slotBlocks_.end(),
                                            [](const auto& b) { return b.has_value() && !b->IsEmpty(); });
}

engine::Color Renderer::ResolvedColor(int materialIndex, int propertyId) const {
    // A negative index counts as slot 0. One past the end is not an error here, unlike in
    // SetPropertyBlock: it falls through to the renderer block, then to white.
    const auto slot = static_cast<std::size_t>(std::max(materialIndex, 0));
    // The choice is made per property: a slot block that lacks this colour lets the renderer block
    // supply it.
    if (slot < slotBlocks_.size() && slotBlocks_[slot] && slotBlocks_[slot]->HasColor(propertyId)) {
        return slotBlocks_[slot]->GetColor(propertyId);
    }
    if (block_.HasColor(propertyId)) {
        return block_.GetColor(propertyId);
    }
    const Material* material = SlotMaterial(slot);
    return material != nullptr ? material->GetColor(propertyId) : engine::Color::White();
}

float Renderer::ResolvedFloat(int materialIndex, int propertyId) const {
    const auto slot = static_cast<std::size_t>(std::max(materialIndex, 0));
    if (slot < slotBlocks_.size() && slotBlocks_[slot] && slotBlocks_[slot]->HasFloat(propertyId)) {
        return slotBlocks_[slot]->GetFloat(propertyId);
    }
    if (block_.HasFloat(propertyId)) {
        return block_.GetFloat(propertyId);
    }
    const Material* material = SlotMaterial(slot);
    return material != nullptr ? material->GetFloat(propertyId) : 0.0f;
}

engine::Bounds Renderer::Bounds() const {
    const Transform* transform = GetTransform();
    const Mesh* mesh = RenderedMesh();
    if (mesh == nullptr || mesh->VertexCount() == 0) {
        return engine::Bounds(transform->Position(), Vector3::Zero());
    }
    const engine::Bounds local = mesh->Bounds();
    const Matrix4x4& toWorld = transform->LocalToWorldMatrix();
    const Vector3 min = local.Min();
    const Vector3 max = local.Max();
    // Starts from a real corner, since a box begun at the origin would stretch to include the
    // origin.
    engine::Bounds world(toWorld.MultiplyPoint3x4(min), Vector3::Zero());
    // All eight corners are needed because a rotation can make any of them the outermost. A box
    // from (-1,-1) to (1,1) turned 45 degrees about z puts min and max at x = 0, while the other
    // two corners reach x = -1.41 and 1.41.
    for (int corner = 1; corner < 8; ++corner) {
        // Each bit of corner picks max or min for one axis: 5 is binary 101, giving max.x, min.y,
        // max.z.
        const Vector3 p{(corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y,
                        (corner & 4) ? max.z : min.z};
        world.Encapsulate(toWorld.MultiplyPoint3x4(p));
    }
    return world;
}

void Renderer::OnEnable() {
    RenderRegistry::Current().renderers.Add(*this);
}

void Renderer::OnDisable() {
    RenderRegistry::Current().renderers.Remove(*this);
}

} // namespace engine
