// Shared set-up of the physics tests: one fixed step per frame, and builders for boxes, bodies and
// ground.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/TestHost.h"

#include <string>

namespace engine::test {

enum class BodyKind { None, Dynamic, Kinematic };

class PhysicsTest : public EngineTest {
protected:
    static constexpr double kStep = 0.02;

    void SetUp() override { host.SetFrameDelta(kStep); }

    // Frames of one fixed step each.
    void Steps(int count) { RunFrames(count); }

    static GameObject* Box(const std::string& name, Vector3 position, Vector3 size = Vector3::One(),
                           BodyKind kind = BodyKind::Dynamic, Transform* parent = nullptr) {
        GameObject* object = GameObject::Create(name, parent);
        object->GetTransform()->SetPosition(position);
        object->AddComponent<BoxCollider>()->SetSize(size);
        if (kind != BodyKind::None) {
            object->AddComponent<Rigidbody>()->SetIsKinematic(kind == BodyKind::Kinematic);
        }
        return object;
    }

    // A static slab whose top face is at y = 0.
    static GameObject* Ground(Vector3 size = {100.0f, 1.0f, 100.0f}) {
        return Box("Ground", {0.0f, -size.y * 0.5f, 0.0f}, size, BodyKind::None);
    }

    static Rigidbody* BodyOf(GameObject* object) { return object->GetComponent<Rigidbody>(); }
    static Vector3 PositionOf(GameObject* object) { return object->GetTransform()->Position(); }
};

} // namespace engine::test
