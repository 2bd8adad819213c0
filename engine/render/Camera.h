// Camera: a view of the world for the backend to draw — perspective (vertical field of view) or
// orthographic, near and far clip planes, a viewport rectangle on the screen, clear colour, draw order
// and a layer mask — with the conversions between world, viewport and screen points.
//
// Coordinates: screen points are pixels with the origin at the bottom-left of the screen (Screen.h);
// viewport points run 0 … 1 across the camera's own rectangle. In every point the conversions return or
// take, z is the distance in world units in front of the camera along its forward axis. The aspect
// follows the camera's pixel rectangle unless set.
//
// Camera::Main() is the first enabled camera tagged "MainCamera" (in the order cameras were enabled).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/render/Ray.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

// What the backend does with the camera's rectangle before drawing into it.
enum class CameraClearFlags {
    SolidColor = 0, // fill with the background colour and clear depth
    Depth = 1,      // keep the colour, clear depth (a camera drawn over another)
    Nothing = 2,
};

class Camera : public Component {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    Camera();
    ~Camera() override;

    // Vertical angle in degrees, kept within (0, 179].
    float FieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    // Kept positive; the far plane stays beyond the near one.
    float NearClipPlane() const { return nearClipPlane_; }
    void SetNearClipPlane(float distance);
    float FarClipPlane() const { return farClipPlane_; }
    void SetFarClipPlane(float distance);

    bool Orthographic() const { return orthographic_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    // Half the height of the view volume of an orthographic camera, in world units.
    float OrthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }

    // The part of the screen the camera draws into, in viewport terms (0 … 1 of the screen).
    Rect ViewportRect() const { return rect_; }
    void SetViewportRect(const Rect& rect) { rect_ = rect; }
    // That rectangle in screen pixels, clipped to the screen.
    Rect PixelRect() const;
    int PixelWidth() const;
    int PixelHeight() const;

    // Width over height: of the pixel rectangle, unless SetAspect fixed it.
    float Aspect() const;
    void SetAspect(float aspect);
    void ResetAspect() { aspect_.reset(); }

    Color BackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color color) { backgroundColor_ = color; }
    CameraClearFlags ClearFlags() const { return clearFlags_; }
    void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
    // Cameras draw in ascending depth (later ones over earlier ones).
    float Depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    // Bit n set: objects on layer n are drawn. All layers by default.
    std::int32_t CullingMask() const { return cullingMask_; }
    void SetCullingMask(std::int32_t mask) { cullingMask_ = mask; }
    bool SeesLayer(std::int32_t layer) const;

    // World to view space (OpenGL style: the camera looks down -z; the transform's scale is ignored).
    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 CameraToWorldMatrix() const;
    // View space to clip space (OpenGL style, depth -1 … 1).
    Matrix4x4 ProjectionMatrix() const;

    Vector3 WorldToViewportPoint(Vector3 position) const;
    Vector3 ViewportToWorldPoint(Vector3 position) const;
    Vector3 WorldToScreenPoint(Vector3 position) const;
    Vector3 ScreenToWorldPoint(Vector3 position) const;
    Vector3 ViewportToScreenPoint(Vector3 position) const;
    Vector3 ScreenToViewportPoint(Vector3 position) const;
    // From the near clip plane through the point (z of the point is ignored).
    Ray ViewportPointToRay(Vector3 position) const;
    Ray ScreenPointToRay(Vector3 position) const;

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* Main();
    // Every enabled camera, in the order they were enabled.
    static std::vector<Camera*> AllCameras();
    static int AllCamerasCount();

    void OnEnable() override;
    void OnDisable() override;

private:
    QV_REFLECT();

    float fieldOfView_ = 60.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
    Color backgroundColor_{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    CameraClearFlags clearFlags_ = CameraClearFlags::SolidColor;
    float depth_ = -1.0f;
    std::int32_t cullingMask_ = -1;
    std::optional<float> aspect_;
};

} // namespace engine
