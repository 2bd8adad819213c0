// The built-in shapes: a unit cube, a sphere of diameter 1, a capsule and a cylinder 2 high and 1 across
// (along y), a 10 x 10 plane facing up (in x/z) and a 1 x 1 quad facing -z, each centred on the origin
// with normals and texture coordinates. Meshes made fresh (Create) or shared per Host (Shared), and
// ready-made objects that draw one (CreatePrimitive).
#pragma once

#include "engine/render/Mesh.h"

#include <memory>
#include <string>

namespace engine {

class GameObject;
class Transform;

enum class PrimitiveType { None = -1, Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

class Primitives {
public:
    Primitives() = delete;

    // A new mesh of the shape, named after it ("Cube"); null for None.
    static std::unique_ptr<Mesh> Create(PrimitiveType type);
    // The running Host's shared mesh of the shape (made once per Host); null for None. Treat as read-only.
    static Mesh* Shared(PrimitiveType type);
    // A new object named after the shape with a MeshFilter of the shared mesh and a MeshRenderer without
    // material (drawn white).
    static GameObject* CreatePrimitive(PrimitiveType type, Transform* parent = nullptr);

    static const char* Name(PrimitiveType type);
};

} // namespace engine
