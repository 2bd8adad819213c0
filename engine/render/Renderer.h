// Renderer: the base of components that draw a mesh (MeshRenderer, SkinnedMeshRenderer) — its material
// slots and the overrides of their properties.
//
// Materials: each slot holds a shared material (an asset other renderers may use too). GetMaterial()
// gives the renderer its own instance of a slot's material, made on first use; from then on the slot draws
// with (and SharedMaterial reports) that instance, so writes to it change this renderer only. Assigning a
// shared material drops the slot's instance. Clones of the object start from the shared materials.
//
// Property blocks override properties without touching any material: a renderer-wide block, and per-slot
// blocks over it. The colour a slot draws with is resolved slot block → renderer block → material.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"

#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Mesh;

class Renderer : public Component {
public:
    ~Renderer() override;

    int MaterialCount() const { return static_cast<int>(materials_.size()); }
    // Slot 0's material (its instance once GetMaterial made one); null when there is none.
    Material* SharedMaterial() const;
    // Sets slot 0 (making it when there are no slots).
    void SetSharedMaterial(Material* material);
    std::vector<Material*> SharedMaterials() const;
    void SetSharedMaterials(const std::vector<Material*>& materials);

    // The renderer's own instance of slot 0's material, made on first use (from a default material when
    // the slot is empty or missing).
    Material* GetMaterial();
    // Own instances of every slot.
    std::vector<Material*> GetMaterials();
    bool HasOwnMaterial(int materialIndex = 0) const;

    // The block is copied. An index outside the material slots throws IndexOutOfRangeException.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex);
    // Copies the block into `out` (empty when none was set).
    void GetPropertyBlock(MaterialPropertyBlock& out) const;
    void GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const;
    // Any block with overrides, renderer-wide or per slot.
    bool HasPropertyBlock() const;

    // The value a slot draws with: slot block, then renderer block, then the slot's material; white
    // (colours) or 0 (floats) without a material.
    engine::Color ResolvedColor(int materialIndex = 0) const {
        return ResolvedColor(materialIndex, Shader::ColorId());
    }
    engine::Color ResolvedColor(int materialIndex, int propertyId) const;
    float ResolvedFloat(int materialIndex, int propertyId) const;

    // The mesh drawn (null when none).
    virtual const Mesh* RenderedMesh() const = 0;
    // True for a SkinnedMeshRenderer (its deformed geometry is drawn): the render list asks every
    // renderer every frame, which a cast would make costly.
    virtual bool IsSkinned() const { return false; }
    // The world-space box around the mesh; a zero-size box at the object's position without one.
    engine::Bounds Bounds() const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Renderer();

private:
    QV_REFLECT();

    void CheckSlot(int materialIndex) const;
    Material* SlotMaterial(std::size_t slot) const;
    Material* MakeInstance(std::size_t slot);

    std::vector<Ref<Material>> materials_;
    std::vector<std::unique_ptr<Material>> instances_; // parallel to materials_, null until made
    MaterialPropertyBlock block_;
    std::vector<std::optional<MaterialPropertyBlock>> slotBlocks_;
};

} // namespace engine
