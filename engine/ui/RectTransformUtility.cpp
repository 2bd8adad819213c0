// RectTransformUtility: screen <-> rectangle conversions.
#include "engine/ui/RectTransformUtility.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Ray.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace engine {

namespace {

// Maps screen points onto rectangles by meeting the rectangle's plane with a line of sight, then
// converting the hit to local space. RectangleContainsScreenPoint builds on the local conversion,
// which builds on the world one, and a miss in the innermost step returns false through all of
// them. Output points are written only on success. An enabled Canvas on the rectangle's object or
// an ancestor makes the conversions drop the camera.
bool InScreenCanvas(const RectTransform& rect) {
    for (const Transform* at = &rect; at != nullptr; at = at->Parent()) {
        if (const auto* canvas = at->GetGameObject()->GetComponent<Canvas>();
            canvas != nullptr && canvas->Enabled()) {
            return true;
        }
    }
    return false;
}

} // namespace

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
    if (InScreenCanvas(rect)) {
        camera = nullptr;
    }
    // Without a camera the screen point itself serves as a world position, and the line runs along
    // the world's forward axis.
    const Ray ray = camera != nullptr ? camera->ScreenPointToRay(Vector3(screenPoint.x, screenPoint.y, 0.0f))
                                      : Ray(Vector3(screenPoint.x, screenPoint.y, 0.0f), Vector3::Forward());
    if (ray.direction.SqrMagnitude() == 0.0f) {
        return false;
    }
    const Vector3 normal = rect.Forward();
    const float facing = Vector3::Dot(ray.direction, normal);
    // Nearly parallel to the plane, the division below would give a huge or infinite distance.
    if (std::fabs(facing) < 1e-6f) {
        return false;
    }
    // The normal appears above and below the division, so it does not matter which way the
    // rectangle faces.
    const float distance = Vector3::Dot(rect.Position() - ray.origin, normal) / facing;
    // A screen canvas is met along the whole line; a camera sees only what lies in front of it.
    if (camera != nullptr && distance < 0.0f) {
        return false;
    }
    worldPoint = ray.origin + ray.direction * distance;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) {
        return false;
    }
    const Vector3 local = rect.InverseTransformPoint(world);
    // The hit lies in the rectangle's plane, so local z carries no information and is dropped.
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) {
        return false;
    }
    return rect.LocalRect().Contains(local);
}

// No rectangle is passed, so no canvas can be looked up: for a screen canvas the caller has to
// pass a null camera itself.
Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
    if (camera == nullptr) {
        return {worldPoint.x, worldPoint.y};
    }
    const Vector3 screen = camera->WorldToScreenPoint(worldPoint);
    return {screen.x, screen.y};
}

} // namespace engine
