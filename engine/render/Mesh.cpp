// Mesh: geometry lists, their checks, normals and bounds, and blend-shape evaluation.
#include "engine/render/Mesh.h"

#include "engine/core/Errors.h"

#include <algorithm>
#include <cmath>

// Stores mesh geometry and blend shapes, checks them, and works out normals, bounds and blended
// vertices. Setters take whole lists and finish with Changed(), while Bounds() caches its result
// against version_. Vertices have to be set before triangles and blend shape frames, since both
// are checked against the vertex count. The registered fields name the private lists directly, so
// OnAfterLoad runs Validate over the whole mesh to apply the rules that the setters apply piece by
// piece.
QV_TYPE(engine::BlendShapeFrame, "engine.BlendShapeFrame")
    .Module("engine")
    .Field("weight", &Self::weight)
    .Field("deltaVertices", &Self::deltaVertices)
    .Field("deltaNormals", &Self::deltaNormals);

QV_TYPE(engine::BlendShape, "engine.BlendShape")
    .Module("engine")
    .Field("name", &Self::name)
    .Field("frames", &Self::frames);

QV_TYPE(engine::Mesh, "engine.Mesh")
    .Base<engine::DataAsset>()
    .Module("engine")
    .Field("vertices", &Self::vertices_)
    .Field("normals", &Self::normals_)
    .Field("uv", &Self::uv_)
    .Field("colors", &Self::colors_)
    .Field("triangles", &Self::triangles_)
    .Field("blendShapes", &Self::blendShapes_);

namespace engine {

namespace {

std::string Count(std::size_t n) {
    return std::to_string(n);
}

// Runs before the callers cast the index to an unsigned type, where -1 would turn into a huge
// position.
void CheckShapeIndex(const Mesh& mesh, int shapeIndex) {
    if (shapeIndex < 0 || shapeIndex >= mesh.BlendShapeCount()) {
        throw IndexOutOfRangeException("blend shape index " + std::to_string(shapeIndex) +
                                       " is out of range: mesh '" + mesh.Name() + "' has " +
                                       std::to_string(mesh.BlendShapeCount()) + " blend shapes");
    }
}

// Adds `scale` times the frame's offsets.
void AddFrame(const BlendShapeFrame& frame, float scale, std::vector<Vector3>& vertices,
              std::vector<Vector3>& normals) {
    // Both loops stop at the shorter list. A frame without normal offsets therefore moves the
    // vertices and leaves the normals as they are.
    for (std::size_t i = 0; i < vertices.size() && i < frame.deltaVertices.size(); ++i) {
        vertices[i] += frame.deltaVertices[i] * scale;
    }
    for (std::size_t i = 0; i < normals.size() && i < frame.deltaNormals.size(); ++i) {
        normals[i] += frame.deltaNormals[i] * scale;
    }
}

} // namespace

Mesh::Mesh() = default;

Mesh::Mesh(std::string name) {
    SetName(std::move(name));
}

Mesh::~Mesh() = default;

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    Changed();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    normals_ = std::move(normals);
    Changed();
}

void Mesh::SetUv(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    Changed();
}

void Mesh::SetColors(std::vector<engine::Color> colors) {
    colors_ = std::move(colors);
    Changed();
}

// Every index is checked before the list is stored, so a throw leaves the old triangles in place.
// With 4 vertices the accepted indices are 0 to 3, and with none only an empty list passes.
void Mesh::SetTriangles(std::vector<int> triangles) {
    if (triangles.size() % 3 != 0) {
        throw ArgumentException("mesh '" + Name() + "': " + Count(triangles.size()) +
                                    " triangle indices is not a multiple of 3",
                                "triangles");
    }
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (triangles[i] < 0 || triangles[i] >= VertexCount()) {
            throw ArgumentException("mesh '" + Name() + "': triangle index " + std::to_string(triangles[i]) +
                                        " (at " + Count(i) + ") is outside the " + Count(vertices_.size()) +
                                        " vertices",
                                    "triangles");
        }
    }
    triangles_ = std::move(triangles);
    Changed();
}

engine::Bounds Mesh::Bounds() const {
    // The box is rebuilt only when version_ has moved on since the last call. This const method
    // writes the cache members, so even a read can modify the mesh object.
    if (boundsVersion_ != version_) {
        // A mesh without vertices keeps this default box, because front() needs at least one
        // element.
        bounds_ = engine::Bounds();
        if (!vertices_.empty()) {
            Vector3 min = vertices_.front();
            Vector3 max = vertices_.front();
            for (const Vector3& v : vertices_) {
                min = Vector3::Min(min, v);
                max = Vector3::Max(max, v);
            }
            bounds_.SetMinMax(min, max);
        }
        boundsVersion_ = version_;
    }
    return bounds_;
}

void Mesh::RecalculateNormals() {
    // Sums start at zero, one per vertex, and go to a separate list, so the old normals play no
    // part in the result.
    std::vector<Vector3> normals(vertices_.size(), Vector3::Zero());
    // Written as t + 2 < size because size - 2 would wrap round for an empty list.
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const auto a = static_cast<std::size_t>(triangles_[t]);
        const auto b = static_cast<std::size_t>(triangles_[t + 1]);
        const auto c = static_cast<std::size_t>(triangles_[t + 2]);
        // SetVertices does not recheck the triangles, so a shorter vertex list can leave indices
        // past its end; such triangles are skipped. A negative index becomes a huge unsigned value
        // and is caught here too.
        if (a >= normals.size() || b >= normals.size() || c >= normals.size()) {
            continue;
        }
        // The cross product's length is twice the area: larger faces weigh more.
        const Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vector3& n : normals) {
        // Normalizing after the summing gives a vertex shared by several triangles one blended
        // direction. Corners duplicated at the same position keep separate normals, which leaves a
        // hard edge.
        n = n.Normalized();
    }
    normals_ = std::move(normals);
    Changed();
}

// Empties the geometry and the blend shapes together, so no index or offset list outlives the
// vertices it refers to. The mesh keeps its name.
void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    triangles_.clear();
    blendShapes_.clear();
    Changed();
}

const std::string& Mesh::GetBlendShapeName(int shapeIndex) const {
    CheckShapeIndex(*this, shapeIndex);
    return blendShapes_[static_cast<std::size_t>(shapeIndex)].name;
}

int Mesh::GetBlendShapeFrameCount(int shapeIndex) const {
    CheckShapeIndex(*this, shapeIndex);
    return static_cast<int>(blendShapes_[static_cast<std::size_t>(shapeIndex)].frames.size());
}

float Mesh::GetBlendShapeFrameWeight(int shapeIndex, int frameIndex) const {
    CheckShapeIndex(*this, shapeIndex);
    const auto& frames = blendShapes_[static_cast<std::size_t>(shapeIndex)].frames;
    // The frame count differs from shape to shape, so this check needs the shape index to have
    // passed first.
    if (frameIndex < 0 || frameIndex >= static_cast<int>(frames.size())) {
        throw IndexOutOfRangeException("frame index " + std::to_string(frameIndex) +
                                       " is out of range: blend shape '" +
                                       blendShapes_[static_cast<std::size_t>(shapeIndex)].name + "' has " +
                                       Count(frames.size()) + " frames");
    }
    return frames[static_cast<std::size_t>(frameIndex)].weight;
}

// An exact, case-sensitive match; -1 means no such shape, which AddBlendShapeFrame takes as the
// sign to create one.
int Mesh::GetBlendShapeIndex(std::string_view name) const {
    for (std::size_t i = 0; i < blendShapes_.size(); ++i) {
        if (blendShapes_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Mesh::AddBlendShapeFrame(std::string name, float frameWeight, std::vector<Vector3> deltaVertices,
                              std::vector<Vector3> deltaNormals) {
    // Sizes are checked before anything is changed, so a rejected frame does not leave a new,
    // empty shape behind.
    if (deltaVertices.size() != vertices_.size()) {
        throw ArgumentException("mesh '" + Name() + "': blend shape '" + name + "' has " +
                                    Count(deltaVertices.size()) + " vertex offsets for " +
                                    Count(vertices_.size()) + " vertices",
                                "deltaVertices");
    }
    // Normal offsets are optional: an empty list is accepted, otherwise there must be one per
    // vertex.
    if (!deltaNormals.empty() && deltaNormals.size() != vertices_.size()) {
        throw ArgumentException("mesh '" + Name() + "': blend shape '" + name + "' has " +
                                    Count(deltaNormals.size()) + " normal offsets for " +
                                    Count(vertices_.size()) + " vertices",
                                "deltaNormals");
    }
    const int index = GetBlendShapeIndex(name);
    BlendShape* shape = nullptr;
    if (index < 0) {
        blendShapes_.push_back(BlendShape{});
        // The pointer stays good to the end of the method because only the shape's own frame list
        // grows after this.
        shape = &blendShapes_.back();
        shape->name = std::move(name);
    } else {
        shape = &blendShapes_[static_cast<std::size_t>(index)];
        // Frames are kept in strictly rising weight, which ApplyBlendShapes relies on to find
        // neighbours and to divide by their difference. After a frame at 50, one at 100 is
        // accepted and another at 50 throws. The negated comparison also turns away NaN.
        if (!shape->frames.empty() && !(frameWeight > shape->frames.back().weight)) {
            throw ArgumentException("mesh '" + Name() + "': frame weight " + std::to_string(frameWeight) +
                                        " of blend shape '" + shape->name +
                                        "' must be above the last frame's " +
                                        std::to_string(shape->frames.back().weight),
                                    "frameWeight");
        }
    }
    BlendShapeFrame frame;
    frame.weight = frameWeight;
    frame.deltaVertices = std::move(deltaVertices);
    frame.deltaNormals = std::move(deltaNormals);
    shape->frames.push_back(std::move(frame));
    Changed();
}

void Mesh::ClearBlendShapes() {
    blendShapes_.clear();
    Changed();
}

void Mesh::ApplyBlendShapes(std::span<const float> weights, std::vector<Vector3>& vertices,
                            std::vector<Vector3>& normals) const {
    // Each call starts again from the base geometry, so results do not add up from one call to the
    // next. The caller's buffers are overwritten, and reusing them can save allocations.
    vertices = vertices_;
    normals = normals_;
    // Weights pair with shapes by index. Shapes beyond the given weights count as 0, and surplus
    // weights are ignored.
    for (std::size_t s = 0; s < blendShapes_.size() && s < weights.size(); ++s) {
        const float weight = weights[s];
        const auto& frames = blendShapes_[s].frames;
        if (weight == 0.0f || frames.empty()) {
            continue;
        }
        const BlendShapeFrame& first = frames.front();
        const BlendShapeFrame& last = frames.back();
        // Up to the first frame, the offsets scale in proportion from the base shape: with a first
        // frame at 100, weight 50 adds half of it and -50 subtracts half. A single frame is also
        // scaled beyond its own weight, so 150 adds 1.5 times its offsets.
        if (weight <= first.weight || frames.size() == 1) {
            const BlendShapeFrame& only = weight <= first.weight ? first : last;
            // A frame at weight 0 has no proportion to scale by, so it adds nothing here.
            if (only.weight != 0.0f) {
                AddFrame(only, weight / only.weight, vertices, normals);
            }
        } else if (weight >= last.weight) {
            // Beyond the last frame its offsets keep growing: with frames at 50 and 100, weight
            // 150 adds 1.5 times the last one.
            AddFrame(last, weight / last.weight, vertices, normals);
        } else {
            std::size_t upper = 1;
            // Needs no bounds check: weight is below the last frame's here, so the loop stops at
            // the last frame at the latest.
            while (frames[upper].weight < weight) {
                ++upper;
            }
            const BlendShapeFrame& a = frames[upper - 1];
            const BlendShapeFrame& b = frames[upper];
            // With frames at 50 and 100, weight 60 gives t = 0.2, so 0.8 of the first and 0.2 of
            // the second are added. Each frame holds full offsets from the base, not from the
            // frame before it.
            const float t = (weight - a.weight) / (b.weight - a.weight);
            AddFrame(a, 1.0f - t, vertices, normals);
            AddFrame(b, t, vertices, normals);
        }
    }
}

// Throws at the first broken rule and changes nothing.
void Mesh::Validate() const {
    const std::size_t n = vertices_.size();
    auto fits = [&](std::size_t count, const char* what) {
        // An empty list means the attribute is absent, which is allowed.
        if (count != 0 && count != n) {
            throw ArgumentException("mesh '" + Name() + "': " + Count(count) + " " + what + " for " +
                                    Count(n) + " vertices (give none or one per vertex)");
        }
    };
    fits(normals_.size(), "normals");
    fits(uv_.size(), "uv coordinates");
    fits(colors_.size(), "colors");
    if (triangles_.size() % 3 != 0) {
        throw ArgumentException("mesh '" + Name() + "': " + Count(triangles_.size()) +
                                " triangle indices is not a multiple of 3");
    }
    for (std::size_t i = 0; i < triangles_.size(); ++i) {
        if (triangles_[i] < 0 || static_cast<std::size_t>(triangles_[i]) >= n) {
            throw ArgumentException("mesh '" + Name() + "': triangles[" + Count(i) +
                                    "] = " + std::to_string(triangles_[i]) + " is outside the " + Count(n) +
                                    " vertices");
        }
    }
    for (const BlendShape& shape : blendShapes_) {
        if (shape.name.empty()) {
            throw ArgumentException("mesh '" + Name() + "': a blend shape has no name");
        }
        if (shape.frames.empty()) {
            throw ArgumentException("mesh '" + Name() + "': blend shape '" + shape.name + "' has no frames");
        }
        for (std::size_t f = 0; f < shape.frames.size(); ++f) {
            const BlendShapeFrame& frame = shape.frames[f];
            if (frame.deltaVertices.size() != n ||
                (!frame.deltaNormals.empty() && frame.deltaNormals.size() != n)) {
                throw ArgumentException("mesh '" + Name() + "': blend shape '" + shape.name + "' frame " +
                                        Count(f) + " has " + Count(frame.deltaVertices.size()) +
                                        " vertex offsets and " + Count(frame.deltaNormals.size()) +
                                        " normal offsets for " + Count(n) + " vertices");
            }
            // The same strict order that AddBlendShapeFrame demands, checked for each frame
            // against the one before it.
            if (f > 0 && !(frame.weight > shape.frames[f - 1].weight)) {
                throw ArgumentException("mesh '" + Name() + "': blend shape '" + shape.name +
                                        "' frame weights must increase (frame " + Count(f) + ")");
            }
        }
    }
    // Compares each pair once. Names must differ because GetBlendShapeIndex returns the first
    // match and could never reach a second shape of that name.
    for (std::size_t a = 0; a < blendShapes_.size(); ++a) {
        for (std::size_t b = a + 1; b < blendShapes_.size(); ++b) {
            if (blendShapes_[a].name == blendShapes_[b].name) {
                throw ArgumentException("mesh '" + Name() + "': two blend shapes are named '" +
                                        blendShapes_[a].name + "'");
            }
        }
    }
}

void Mesh::OnAfterLoad() {
    // Comes first, so a mesh that breaks a rule throws before Changed() is called.
    Validate();
    Changed();
}

} // namespace engine
