// Primitives: the built-in shapes, built as grids (cube faces, plane, quad) and lathed rings (sphere,
// capsule, cylinder), all wound clockwise seen from outside.
#include "engine/render/Primitives.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Host.h"

#include <array>

// Builds the six shapes in code and hands them out in two ways. Build picks a shape, fills a
// Builder through Grid, Lathe or Cap, and Finish moves the lists into a new Mesh. Create gives
// that mesh to the caller to own, while Shared builds a shape on first request and keeps it with
// the current Host. CreatePrimitive stores just the type in a MeshFilter, whose SharedMesh leads
// back to Shared.
QV_ENUM(engine::PrimitiveType, "engine.PrimitiveType")
    .Module("engine")
    .Value("None", Self::None)
    .Value("Sphere", Self::Sphere)
    .Value("Capsule", Self::Capsule)
    .Value("Cylinder", Self::Cylinder)
    .Value("Cube", Self::Cube)
    .Value("Plane", Self::Plane)
    .Value("Quad", Self::Quad);

namespace engine {

namespace {

constexpr int kRingSegments = 24;
constexpr int kLatitudeSegments = 16;

// Entry i of vertices, normals and uv describes one point, so Add pushes to all three. Shape parts
// append, which is why their indices start from the current vertex count.
struct Builder {
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<int> triangles;

    int Add(Vector3 position, Vector3 normal, Vector2 texture) {
        vertices.push_back(position);
        normals.push_back(normal);
        uv.push_back(texture);
        return static_cast<int>(vertices.size()) - 1;
    }

    // A flat grid facing `normal`, `up` along its height; right = Cross(normal, up) makes the quads'
    // corners (bottom-left, top-left, top-right) run clockwise seen from the front.
    void Grid(Vector3 center, Vector3 normal, Vector3 up, float width, float height, int segments) {
        // Needs normal and up at unit length and at right angles, or right would not have length
        // 1. For the Quad, normal -z and up +y give right +x.
        const Vector3 right = Vector3::Cross(normal, up);
        const int first = static_cast<int>(vertices.size());
        for (int j = 0; j <= segments; ++j) {
            for (int i = 0; i <= segments; ++i) {
                const float s = static_cast<float>(i) / static_cast<float>(segments);
                const float t = static_cast<float>(j) / static_cast<float>(segments);
                Add(center + right * ((s - 0.5f) * width) + up * ((t - 0.5f) * height), normal, {s, t});
            }
        }
        const int row = segments + 1;
        for (int j = 0; j < segments; ++j) {
            for (int i = 0; i < segments; ++i) {
                // With segments 1 and first 0, a row is 2 vertices, so the triangles are (0, 2, 3)
                // and (0, 3, 1).
                const int bl = first + j * row + i;
                const int tl = bl + row;
                Quad(bl, tl, tl + 1, bl + 1);
            }
        }
    }

    void Quad(int bl, int tl, int tr, int br) { triangles.insert(triangles.end(), {bl, tl, tr, bl, tr, br}); }

    struct Ring {
        float y;
        float radius;
        Vector2 normal; // (radial, up)
        float v;        // texture row
    };

    // Rings from bottom to top around the y axis; a ring of radius 0 is a pole (its degenerate triangles
    // are left out).
    void Lathe(const std::vector<Ring>& rings) {
        const int first = static_cast<int>(vertices.size());
        const int row = kRingSegments + 1;
        for (const Ring& ring : rings) {
            // Runs to 24 inclusive, giving 25 vertices: the first and last share a position but
            // carry u 0 and 1, so the texture does not run backwards across the seam.
            for (int i = 0; i <= kRingSegments; ++i) {
                const float u = static_cast<float>(i) / static_cast<float>(kRingSegments);
                const float angle = u * 2.0f * Mathf::PI;
                const float sine = Mathf::Sin(angle);
                const float cosine = Mathf::Cos(angle);
                const Vector3 normal =
                    Vector3(ring.normal.x * sine, ring.normal.y, -ring.normal.x * cosine).Normalized();
                Add({ring.radius * sine, ring.y, -ring.radius * cosine}, normal, {u, ring.v});
            }
        }
        for (std::size_t j = 0; j + 1 < rings.size(); ++j) {
            for (int i = 0; i < kRingSegments; ++i) {
                const int bl = first + static_cast<int>(j) * row + i;
                const int tl = bl + row;
                // This triangle has an edge on the upper ring, the next one on the lower ring. A
                // band at the bottom pole therefore gets only this one, a band at the top pole
                // only the other.
                if (rings[j + 1].radius > 0.0f) {
                    triangles.insert(triangles.end(), {bl, tl, tl + 1});
                }
                if (rings[j].radius > 0.0f) {
                    triangles.insert(triangles.end(), {bl, tl + 1, bl + 1});
                }
            }
        }
    }

    // A flat disc facing straight up (top) or down.
    void Cap(float y, float radius, bool top) {
        const Vector3 normal = top ? Vector3::Up() : Vector3::Down();
        // The disc has its own vertices because its normals point along y, while the side's
        // normals at the same rim point outward.
        const int center = Add({0.0f, y, 0.0f}, normal, {0.5f, 0.5f});
        for (int i = 0; i <= kRingSegments; ++i) {
            const float angle = static_cast<float>(i) / static_cast<float>(kRingSegments) * 2.0f * Mathf::PI;
            const float sine = Mathf::Sin(angle);
            const float cosine = Mathf::Cos(angle);
            Add({radius * sine, y, -radius * cosine}, normal, {0.5f + 0.5f * sine, 0.5f - 0.5f * cosine});
        }
        for (int i = 0; i < kRingSegments; ++i) {
            const int a = center + 1 + i;
            // Rim points run counterclockwise seen from above, so the top cap takes a + 1 before a
            // and the bottom cap keeps their order.
            if (top) {
                triangles.insert(triangles.end(), {center, a + 1, a});
            } else {
                triangles.insert(triangles.end(), {center, a, a + 1});
            }
        }
    }

    std::unique_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_unique<Mesh>(name);
        // Vertices go first because SetTriangles checks the indices against them. The lists are
        // moved out, so a Builder serves one mesh.
        mesh->SetVertices(std::move(vertices));
        mesh->SetNormals(std::move(normals));
        mesh->SetUv(std::move(uv));
        mesh->SetTriangles(std::move(triangles));
        return mesh;
    }
};

// Rings of a hemisphere of `radius` centred at `centerY`, from its pole to its equator (bottom) or from
// its equator to its pole (top); `v` maps a height to the texture row.
template <class V>
void Hemisphere(std::vector<Builder::Ring>& rings, float centerY, float radius, bool top, V v) {
    // Gives 9 rings, both ends included. Bottom: k = 0 gives latitude -pi/2, k = 8 gives 0. Top: k
    // = 4 gives pi/4, so radius 0.5 yields a ring radius of about 0.354.
    const int half = kLatitudeSegments / 2;
    for (int k = 0; k <= half; ++k) {
        const float step = static_cast<float>(top ? k : k - half) / static_cast<float>(half);
        const float latitude = step * 0.5f * Mathf::PI; // -pi/2 … 0 or 0 … pi/2
        // The pole's radius is set to exactly 0, since the cosine of a rounded pi/2 need not be 0
        // and Lathe tests for it.
        const float ringRadius = k == (top ? half : 0) ? 0.0f : radius * Mathf::Cos(latitude);
        const float y = centerY + radius * Mathf::Sin(latitude);
        rings.push_back({y, ringRadius, {Mathf::Cos(latitude), Mathf::Sin(latitude)}, v(y)});
    }
}

std::unique_ptr<Mesh> Build(PrimitiveType type) {
    Builder b;
    switch (type) {
    case PrimitiveType::Cube: {
        // Each face adds 4 vertices of its own, 24 in all, so a corner keeps one flat normal per
        // face.
        const std::array<std::pair<Vector3, Vector3>, 6> faces{{{Vector3::Right(), Vector3::Up()},
                                                                {Vector3::Left(), Vector3::Up()},
                                                                {Vector3::Up(), Vector3::Forward()},
                                                                {Vector3::Down(), Vector3::Back()},
                                                                {Vector3::Forward(), Vector3::Up()},
                                                                {Vector3::Back(), Vector3::Up()}}};
        for (const auto& [normal, up] : faces) {
            b.Grid(normal * 0.5f, normal, up, 1.0f, 1.0f, 1);
        }
        return b.Finish("Cube");
    }
    case PrimitiveType::Plane:
        b.Grid(Vector3::Zero(), Vector3::Up(), Vector3::Forward(), 10.0f, 10.0f, 10);
        return b.Finish("Plane");
    case PrimitiveType::Quad:
        b.Grid(Vector3::Zero(), Vector3::Back(), Vector3::Up(), 1.0f, 1.0f, 1);
        return b.Finish("Quad");
    case PrimitiveType::Sphere: {
        std::vector<Builder::Ring> rings;
        auto v = [](float y) { return y + 0.5f; };
        Hemisphere(rings, 0.0f, 0.5f, false, v);
        rings.pop_back(); // the equator once
        Hemisphere(rings, 0.0f, 0.5f, true, v);
        b.Lathe(rings);
        return b.Finish("Sphere");
    }
    case PrimitiveType::Capsule: {
        std::vector<Builder::Ring> rings;
        // Maps y from -1 … 1 to 0 … 1, so the straight part between -0.5 and 0.5 takes v 0.25 to
        // 0.75.
        auto v = [](float y) { return (y + 1.0f) * 0.5f; };
        Hemisphere(rings, -0.5f, 0.5f, false, v);
        Hemisphere(rings, 0.5f, 0.5f, true, v); // the two equators bound the straight part
        b.Lathe(rings);
        return b.Finish("Capsule");
    }
    case PrimitiveType::Cylinder:
        b.Lathe({{-1.0f, 0.5f, {1.0f, 0.0f}, 0.0f}, {1.0f, 0.5f, {1.0f, 0.0f}, 1.0f}});
        b.Cap(1.0f, 0.5f, true);
        b.Cap(-1.0f, 0.5f, false);
        return b.Finish("Cylinder");
    case PrimitiveType::None:
        break;
    }
    return nullptr;
}

struct SharedPrimitives {
    // Indexed by the enum value, from Sphere at 0 to Quad at 5.
    std::array<std::unique_ptr<Mesh>, 6> meshes;
};

} // namespace

std::unique_ptr<Mesh> Primitives::Create(PrimitiveType type) {
    return Build(type);
}

Mesh* Primitives::Shared(PrimitiveType type) {
    // None is -1 and would become a huge index once cast to size_t, so it must leave before the
    // lookup.
    if (type == PrimitiveType::None) {
        return nullptr;
    }
    auto& slot = Host::Current().Service<SharedPrimitives>().meshes[static_cast<std::size_t>(type)];
    // slot refers into the Host's service, so the mesh built here stays for later calls. Callers
    // borrow it, and an edit through the pointer reaches the shape's other users.
    if (slot == nullptr) {
        slot = Build(type);
    }
    return slot.get();
}

GameObject* Primitives::CreatePrimitive(PrimitiveType type, Transform* parent) {
    // None is accepted too: the object is then named "None" and its filter has no mesh.
    GameObject* object = GameObject::Create(Name(type), parent);
    object->AddComponent<MeshFilter>()->SetPrimitive(type);
    object->AddComponent<MeshRenderer>();
    return object;
}

const char* Primitives::Name(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Sphere:
        return "Sphere";
    case PrimitiveType::Capsule:
        return "Capsule";
    case PrimitiveType::Cylinder:
        return "Cylinder";
    case PrimitiveType::Cube:
        return "Cube";
    case PrimitiveType::Plane:
        return "Plane";
    case PrimitiveType::Quad:
        return "Quad";
    case PrimitiveType::None:
        break;
    }
    // Reached for None and for a value outside the enum.
    return "None";
}

} // namespace engine
