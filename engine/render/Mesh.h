// Mesh: triangle geometry for renderers — vertex positions, normals, texture coordinates, vertex colours,
// a triangle list and blend shapes (named shapes of per-vertex offsets, each with one or more frames at
// increasing weights). A data asset, so meshes are authored as JSON files or built in code.
//
// Winding: a triangle's front face is the side from which its corners run clockwise (the left-handed
// convention), so its outward normal is Cross(b - a, c - a).
//
// File form (fields besides $type/$guid/$name; every list optional):
//   {"vertices": [[x, y, z], ...], "normals": [...], "uv": [[u, v], ...], "colors": [[r, g, b, a], ...],
//    "triangles": [0, 1, 2, ...],
//    "blendShapes": [{"name": "Smile", "frames": [{"weight": 100, "deltaVertices": [[x, y, z], ...],
//                                                   "deltaNormals": [...]}]}]}
// Loading checks that the lists fit together (see Validate).
#pragma once

#include "engine/assets/DataAsset.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One frame of a blend shape: the offsets that apply in full at `weight`.
struct BlendShapeFrame {
    QV_REFLECT();

    float weight = 100.0f;
    std::vector<Vector3> deltaVertices;
    // Empty, or one per vertex.
    std::vector<Vector3> deltaNormals;
};

struct BlendShape {
    QV_REFLECT();

    std::string name;
    // In increasing weight.
    std::vector<BlendShapeFrame> frames;
};

class Mesh : public DataAsset {
public:
    Mesh();
    explicit Mesh(std::string name);
    ~Mesh() override;

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    // Also recalculates the bounds.
    void SetVertices(std::vector<Vector3> vertices);
    // Empty, or one per vertex.
    const std::vector<Vector3>& Normals() const { return normals_; }
    void SetNormals(std::vector<Vector3> normals);
    const std::vector<Vector2>& Uv() const { return uv_; }
    void SetUv(std::vector<Vector2> uv);
    const std::vector<engine::Color>& Colors() const { return colors_; }
    void SetColors(std::vector<engine::Color> colors);
    // Three vertex indices per triangle.
    const std::vector<int>& Triangles() const { return triangles_; }
    // Throws ArgumentException for a count that is not a multiple of 3 or an index outside the vertices.
    void SetTriangles(std::vector<int> triangles);

    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    int TriangleCount() const { return static_cast<int>(triangles_.size() / 3); }

    // The box around the vertices in the mesh's own space (blend shapes not applied).
    engine::Bounds Bounds() const;
    // Area-weighted face normals, averaged per vertex.
    void RecalculateNormals();
    // Empties every list, blend shapes included.
    void Clear();

    int BlendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
    const std::vector<BlendShape>& BlendShapes() const { return blendShapes_; }
    // Throw IndexOutOfRangeException for an index outside the shapes (or frames).
    const std::string& GetBlendShapeName(int shapeIndex) const;
    int GetBlendShapeFrameCount(int shapeIndex) const;
    float GetBlendShapeFrameWeight(int shapeIndex, int frameIndex) const;
    // The index of the shape of that name, or -1.
    int GetBlendShapeIndex(std::string_view name) const;
    // Adds a frame to the shape of that name (a new shape when there is none). Throws ArgumentException
    // when the deltas do not hold one entry per vertex (the normals may be empty) or the weight is not
    // above the shape's last frame.
    void AddBlendShapeFrame(std::string name, float frameWeight, std::vector<Vector3> deltaVertices,
                            std::vector<Vector3> deltaNormals = {});
    void ClearBlendShapes();

    // The vertices and normals with the blend shapes applied: `weights[i]` (usually 0 … 100) is the
    // weight of shape i, missing weights count as 0. Below the first frame's weight the first frame is
    // scaled, between frames they are blended, beyond the last the last is scaled.
    void ApplyBlendShapes(std::span<const float> weights, std::vector<Vector3>& vertices,
                          std::vector<Vector3>& normals) const;

    // Throws ArgumentException naming the first list that does not fit the vertices.
    void Validate() const;
    // Changes with every edit (for caches of derived data).
    std::uint64_t Version() const { return version_; }

protected:
    void OnAfterLoad() override;

private:
    QV_REFLECT();

    void Changed() { ++version_; }

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<engine::Color> colors_;
    std::vector<int> triangles_;
    std::vector<BlendShape> blendShapes_;

    std::uint64_t version_ = 1;
    mutable engine::Bounds bounds_;
    mutable std::uint64_t boundsVersion_ = 0;
};

} // namespace engine
