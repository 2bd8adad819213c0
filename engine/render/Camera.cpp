// Camera: projection, the world/viewport/screen conversions and the main-camera lookup.
#include "engine/render/Camera.h"

#include "engine/app/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector4.h"
#include "engine/render/RenderRegistry.h"

#include <algorithm>

// Turns a camera's lens settings and its transform into matrices, and converts points between
// world, viewport (0 to 1 across the camera's rectangle) and screen pixels. The screen conversions
// are chained from the viewport ones, so PixelRect and Aspect feed nearly all of them. In each
// converted point z is the distance ahead of the camera, which is what lets a viewport point be
// taken back to the world. Cameras enter the render registry when enabled and leave it when
// disabled, and the static lookups search only that registry.
QV_ENUM(engine::CameraClearFlags, "engine.CameraClearFlags")
    .Module("engine")
    .Value("SolidColor", Self::SolidColor)
    .Value("Depth", Self::Depth)
    .Value("Nothing", Self::Nothing);

QV_TYPE(engine::Camera, "engine.Camera")
    .Base<engine::Component>()
    .Module("engine")
    .Field("fieldOfView", &Self::fieldOfView_)
    .Field("nearClipPlane", &Self::nearClipPlane_)
    .Field("farClipPlane", &Self::farClipPlane_)
    .Field("orthographic", &Self::orthographic_)
    .Field("orthographicSize", &Self::orthographicSize_)
    .Field("rect", &Self::rect_)
    .Field("backgroundColor", &Self::backgroundColor_)
    .Field("clearFlags", &Self::clearFlags_)
    .Field("depth", &Self::depth_)
    .Field("cullingMask", &Self::cullingMask_);

namespace engine {

namespace {
constexpr float kMinimumNearPlane = 1e-5f;
} // namespace

Camera::Camera() = default;

Camera::~Camera() = default;

void Camera::SetFieldOfView(float degrees) {
    // The upper limit keeps the half angle below 90 degrees, where its tangent would grow without
    // bound.
    fieldOfView_ = Mathf::Clamp(degrees, 1e-5f, 179.0f);
}

void Camera::SetNearClipPlane(float distance) {
    nearClipPlane_ = std::max(distance, kMinimumNearPlane);
    // Uses the near distance just clamped, so the order matters. Raising near to 5 while far is 3
    // pushes far to just past 5.
    farClipPlane_ = std::max(farClipPlane_, nearClipPlane_ + kMinimumNearPlane);
}

void Camera::SetFarClipPlane(float distance) {
    farClipPlane_ = std::max(distance, nearClipPlane_ + kMinimumNearPlane);
}

// Clamps the edges, not the size, so a rectangle hanging off the screen is cut rather than
// shifted: x -0.25 with width 1 on an 800 pixel screen covers 0 to 600.
Rect Camera::PixelRect() const {
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    const float xMin = Mathf::Clamp01(rect_.XMin()) * width;
    const float yMin = Mathf::Clamp01(rect_.YMin()) * height;
    const float xMax = Mathf::Clamp01(rect_.XMax()) * width;
    const float yMax = Mathf::Clamp01(rect_.YMax()) * height;
    return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

int Camera::PixelWidth() const {
    return Mathf::RoundToInt(PixelRect().Width());
}

int Camera::PixelHeight() const {
    return Mathf::RoundToInt(PixelRect().Height());
}

float Camera::Aspect() const {
    // A value given to SetAspect wins over the screen's shape; otherwise the ratio follows the
    // pixel rectangle, with 1 standing in when that has no height.
    if (aspect_) {
        return *aspect_;
    }
    const Rect pixels = PixelRect();
    return pixels.Height() > 0.0f ? pixels.Width() / pixels.Height() : 1.0f;
}

void Camera::SetAspect(float aspect) {
    if (aspect > 0.0f) {
        aspect_ = aspect;
    }
}

bool Camera::SeesLayer(std::int32_t layer) const {
    // Shifting a 32-bit value by 32 or more, or by a negative count, is undefined, so such layers
    // are refused first.
    if (layer < 0 || layer > 31) {
        return false;
    }
    // The shift binds tighter than the &. With a mask of 5, layer 2 gives 5 >> 2 = 1 and is seen,
    // while layer 1 gives 2, whose lowest bit is 0.
    return (static_cast<std::uint32_t>(cullingMask_) >> static_cast<std::uint32_t>(layer) & 1u) != 0;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
    const Transform* transform = GetTransform();
    return Matrix4x4::ViewMatrix(transform->Position(), transform->Rotation());
}

Matrix4x4 Camera::CameraToWorldMatrix() const {
    const Transform* transform = GetTransform();
    // View space looks down negative z while the transform's forward is positive z, hence the
    // flip: view point (0, 0, -3) lands three units ahead. The unit scale keeps the object's own
    // scale out of the result.
    return Matrix4x4::TRS(transform->Position(), transform->Rotation(), Vector3::One()) *
           Matrix4x4::Scale({1.0f, 1.0f, -1.0f});
}

Matrix4x4 Camera::ProjectionMatrix() const {
    const float aspect = Aspect();
    if (orthographic_) {
        // orthographicSize_ is half the visible height: 5 with an aspect of 2 shows an area 20
        // wide and 10 high.
        const float halfWidth = orthographicSize_ * aspect;
        return Matrix4x4::Ortho(-halfWidth, halfWidth, -orthographicSize_, orthographicSize_, nearClipPlane_,
                                farClipPlane_);
    }
    return Matrix4x4::Perspective(fieldOfView_, aspect, nearClipPlane_, farClipPlane_);
}

Vector3 Camera::WorldToViewportPoint(Vector3 position) const {
    const Vector3 view = WorldToCameraMatrix().MultiplyPoint3x4(position);
    const Vector4 clip = ProjectionMatrix() * Vector4(view.x, view.y, view.z, 1.0f);
    const float w = orthographic_ ? 1.0f : clip.w;
    // Maps clip coordinates from -1..1 to 0..1, so 0.5 becomes 0.75. The negated view z is
    // positive for points in front of the camera.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -view.z};
}

// Undoes WorldToViewportPoint without inverting a matrix, by scaling to the size of the view at
// the given distance. At 90 degrees and distance 10 the half height is 10, so with an aspect of 2
// viewport (1, 0.5) becomes view (20, 0, -10).
Vector3 Camera::ViewportToWorldPoint(Vector3 position) const {
    const float ndcX = position.x * 2.0f - 1.0f;
    const float ndcY = position.y * 2.0f - 1.0f;
    const float distance = position.z;
    float halfHeight = orthographicSize_;
    if (!orthographic_) {
        halfHeight = distance * Mathf::Tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
    }
    const Vector3 view{ndcX * halfHeight * Aspect(), ndcY * halfHeight, -distance};
    return CameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::ViewportToScreenPoint(Vector3 position) const {
    const Rect pixels = PixelRect();
    return {pixels.X() + position.x * pixels.Width(), pixels.Y() + position.y * pixels.Height(), position.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 position) const {
    const Rect pixels = PixelRect();
    // An empty rectangle divides by 1 instead of 0, which keeps the result finite.
    const float width = pixels.Width() > 0.0f ? pixels.Width() : 1.0f;
    const float height = pixels.Height() > 0.0f ? pixels.Height() : 1.0f;
    return {(position.x - pixels.X()) / width, (position.y - pixels.Y()) / height, position.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 position) const {
    return ViewportToScreenPoint(WorldToViewportPoint(position));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 position) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

// The ray starts on the near plane, and the z passed in is ignored.
Ray Camera::ViewportPointToRay(Vector3 position) const {
    const Vector3 onNear = ViewportToWorldPoint({position.x, position.y, nearClipPlane_});
    const Transform* transform = GetTransform();
    if (orthographic_) {
        return Ray(onNear, transform->Forward());
    }
    // Perspective rays fan out from the camera's position, so the direction is the step from there
    // to the near plane; a near distance of zero would leave no direction.
    return Ray(onNear, onNear - transform->Position());
}

Ray Camera::ScreenPointToRay(Vector3 position) const {
    return ViewportPointToRay(ScreenToViewportPoint(position));
}

Camera* Camera::Main() {
    // TryCurrent lets this be asked when there is no registry, which gives null, the same answer
    // as when no registered camera carries the tag.
    RenderRegistry* registry = RenderRegistry::TryCurrent();
    if (registry == nullptr) {
        return nullptr;
    }
    return registry->cameras.FindFirst(
        [](const Camera& camera) { return camera.GetGameObject()->CompareTag(kMainCameraTag); });
}

std::vector<Camera*> Camera::AllCameras() {
    RenderRegistry* registry = RenderRegistry::TryCurrent();
    return registry == nullptr ? std::vector<Camera*>{} : registry->cameras.Snapshot();
}

int Camera::AllCamerasCount() {
    RenderRegistry* registry = RenderRegistry::TryCurrent();
    return registry == nullptr ? 0 : static_cast<int>(registry->cameras.Count());
}

void Camera::OnEnable() {
    RenderRegistry::Current().cameras.Add(*this);
}

void Camera::OnDisable() {
    RenderRegistry::Current().cameras.Remove(*this);
}

} // namespace engine
