// Conversions between screen points and interface rectangles: a screen point as a local point of a
// rectangle (to place a reward text where a world object appears), containment tests for pointer
// routing, and world points on the screen. The camera is the one that renders the rectangle; screen
// canvases need none (their world space is screen pixels), so for a rectangle inside a canvas the camera
// is ignored.
#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class Camera;
class RectTransform;

class RectTransformUtility {
public:
    RectTransformUtility() = delete;

    // Where the line of sight through the screen point meets the rectangle's plane, in the world; false
    // when it runs parallel to the plane (or, through a camera, meets it behind the camera).
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    // The same point in the rectangle's local space (pivot at the origin).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                             const Camera* camera = nullptr);
    // A world point on the screen, in pixels: through the camera, or its x and y without one.
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
};

} // namespace engine
