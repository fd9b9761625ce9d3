/*
 * Turns a camera's settings and its node's pose into matrices, and converts points and rays
 * between world, viewport (0 to 1 across the camera's rectangle) and screen pixels. World and
 * viewport meet in the node's local frame, and the screen conversions are built on the viewport
 * ones, so both directions share the same aspect and rectangle. Matrices and rectangles are
 * computed anew on each call from the current screen size and node pose. Enabled cameras are also
 * listed in a registry kept in the current context, from which main() picks one.
 */
#include "engine/render/Camera.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/Node.hpp"
#include "engine/platform/Context.hpp"
#include "engine/window/Screen.hpp"

namespace rc {

namespace {

// Lives in the context, so each context has its own list. The pointers do not own the cameras;
// OnEnable and OnDisable keep the list in step.
struct RegistryState {
    std::vector<Camera*> cameras;
};
std::vector<Camera*>& registry() {
    return Context::Current<RegistryState>().cameras;
}

struct ClearFlagName {
    CameraClearFlags flags;
    const char* name;
};
// Order matters for SolidColor: writing takes the first match, so it comes out as "SolidColor",
// while "Color" is an alias accepted only when reading.
constexpr ClearFlagName kClearFlagNames[] = {{CameraClearFlags::Skybox, "Skybox"},
                                             {CameraClearFlags::SolidColor, "SolidColor"},
                                             {CameraClearFlags::SolidColor, "Color"},
                                             {CameraClearFlags::Depth, "Depth"},
                                             {CameraClearFlags::Nothing, "Nothing"}};

// A point in the camera node's own frame: x right, y up, z forward (the distance in front).
Vec3 ToCameraLocal(const Node& node, const Vec3& world) {
    // Only position and rotation are undone; the node's scale plays no part. For an unrotated
    // camera at (0, 0, -10) the world origin becomes (0, 0, 10).
    return Quat::Inverse(node.rotation()) * (world - node.position());
}

Vec3 FromCameraLocal(const Node& node, const Vec3& local) {
    return node.position() + node.rotation() * local;
}

}  // namespace

void to_json(nlohmann::json& j, const CameraClearFlags& flags) {
    for (const auto& n : kClearFlagNames)
        if (n.flags == flags) {
            j = n.name;
            return;
        }
    // A value without a name in the table is written as its number.
    j = static_cast<int>(flags);
}

// Takes an integer from 1 to 4 or an exact, case-sensitive name, and throws std::invalid_argument
// for other input, leaving flags untouched. A number with a fraction part in the JSON, even 2.0,
// is not an integer and ends at the last throw.
void from_json(const nlohmann::json& j, CameraClearFlags& flags) {
    if (j.is_number_integer()) {
        const int v = j.get<int>();
        if (v < 1 || v > 4)
            throw std::invalid_argument("clear flags " + std::to_string(v) + " are not 1 to 4");
        flags = static_cast<CameraClearFlags>(v);
        return;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        for (const auto& n : kClearFlagNames)
            if (s == n.name) {
                flags = n.flags;
                return;
            }
        throw std::invalid_argument("unknown clear flags \"" + s + "\"");
    }
    throw std::invalid_argument("clear flags are a name or a number");
}

// An aspect given to setAspect is not among these fields.
void Camera::DeclareFields(FieldList<Camera>& f) {
    f.Add("fieldOfView", &Camera::m_FieldOfView)
        .Add("orthographic", &Camera::m_Orthographic)
        .Add("orthographicSize", &Camera::m_OrthographicSize)
        .Add("nearClipPlane", &Camera::m_NearClipPlane)
        .Add("farClipPlane", &Camera::m_FarClipPlane)
        .Add("depth", &Camera::m_Depth)
        .Add("clearFlags", &Camera::m_ClearFlags)
        .Add("backgroundColor", &Camera::m_BackgroundColor)
        .Add("cullingMask", &Camera::m_CullingMask)
        .Add("rect", &Camera::m_Rect)
        .Add("cameraStack", &Camera::m_CameraStack);
}

void Camera::OnEnable() {
    registry().push_back(this);
}

void Camera::OnDisable() {
    std::erase(registry(), this);
}

// This is the live list, not a copy: enabling or disabling a camera while looping over it
// invalidates the iteration.
const std::vector<Camera*>& Camera::allCameras() {
    return registry();
}

// Picks the lowest depth. The comparison is strict, so of equal depths the camera enabled earliest
// wins; with none enabled the result is null.
Camera* Camera::main() {
    Camera* best = nullptr;
    for (Camera* c : registry())
        if (!best || c->depth() < best->depth()) best = c;
    return best;
}

void Camera::setFieldOfView(float degrees) {
    // The limits keep the tangent of the half angle above zero and finite, since the projection
    // code divides by it. NaN and infinity are ignored, leaving the old angle.
    if (std::isfinite(degrees)) m_FieldOfView = std::clamp(degrees, 1e-5f, 179.0f);
}

Rect Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const float x0 = Mathf::Clamp01(m_Rect.x), y0 = Mathf::Clamp01(m_Rect.y);
    // The edges are clamped, not the width, so a rectangle hanging off the screen loses only the
    // hidden part: x = -0.25 with width 1 leaves 0 to 0.75, which is 750 pixels on a 1000 pixel
    // screen.
    const float x1 = Mathf::Clamp01(m_Rect.x + m_Rect.width);
    const float y1 = Mathf::Clamp01(m_Rect.y + m_Rect.height);
    return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

int Camera::pixelWidth() const {
    return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    if (aspectOverride_ > 0) return aspectOverride_;
    const Rect r = pixelRect();
    // An empty viewport draws nothing; the screen's shape keeps the maths finite.
    if (r.width <= 0 || r.height <= 0)
        return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    return r.width / r.height;
}

void Camera::setAspect(float value) {
    // Zero, negative and non-finite values are ignored, because aspect() takes a positive override
    // to mean that one is set.
    if (std::isfinite(value) && value > 0) aspectOverride_ = value;
}

Mat4 Camera::worldToCameraMatrix() const {
    // The node's frame with z turned round: OpenGL looks down -z.
    Mat4 flip;
    flip.m[10] = -1;
    // The unit scale is deliberate input to the inverse: a scaled node must not stretch the view.
    // After the flip, a point 10 in front has z = -10.
    return flip * Mat4::TRS(node().position(), node().rotation(), Vec3::one()).inverse();
}

Mat4 Camera::cameraToWorldMatrix() const {
    return worldToCameraMatrix().inverse();
}

// Both branches map the near plane to depth -1 and the far plane to 1, so the two distances must
// differ. The orthographic size is half the height: 5 with an aspect of 2 shows 10 units up and 20
// across. At a 90 degree field of view cot is 1, so that aspect gives 0.5 for x.
Mat4 Camera::projectionMatrix() const {
    const float n = m_NearClipPlane, f = m_FarClipPlane, a = aspect();
    Mat4 p;
    if (m_Orthographic) {
        const float top = m_OrthographicSize, right = top * a;
        p.m[0] = 1 / right;
        p.m[5] = 1 / top;
        p.m[10] = -2 / (f - n);
        p.m[14] = -(f + n) / (f - n);
    } else {
        const float cot = 1 / std::tan(m_FieldOfView * kDeg2Rad * 0.5f);
        p.m[0] = cot / a;
        p.m[5] = cot;
        p.m[10] = (f + n) / (n - f);
        // Copies -z, the distance in front, into w for the perspective divide; the last diagonal
        // element is therefore cleared below.
        p.m[11] = -1;
        p.m[14] = 2 * f * n / (n - f);
        p.m[15] = 0;
    }
    return p;
}

// The result's z is the signed distance in front of the camera. In perspective with a 90 degree
// view and aspect 1, local (5, 0, 10) has half extents of 10 and lands at x = 0.75. Behind the
// camera the half extents turn negative and x and y come out mirrored, so check z before using
// them.
Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec3 local = ToCameraLocal(node(), world);
    float halfHeight = m_OrthographicSize;
    if (!m_Orthographic) {
        // A point in the camera's own plane has no projection; it lands far off-screen.
        const float d = std::abs(local.z) < 1e-12f ? std::copysign(1e-12f, local.z) : local.z;
        halfHeight = d * std::tan(m_FieldOfView * kDeg2Rad * 0.5f);
    }
    const float halfWidth = halfHeight * aspect();
    return {0.5f + 0.5f * local.x / halfWidth, 0.5f + 0.5f * local.y / halfHeight, local.z};
}

// Undoes WorldToViewportPoint, with viewport.z as the distance in front: (0.75, 0.5, 10) in the
// same setup gives local (5, 0, 10) again. In perspective a z of 0 collapses every point onto the
// camera's position.
Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    const float halfHeight = m_Orthographic
                                 ? m_OrthographicSize
                                 : viewport.z * std::tan(m_FieldOfView * kDeg2Rad * 0.5f);
    const float halfWidth = halfHeight * aspect();
    return FromCameraLocal(
        node(), {(2 * viewport.x - 1) * halfWidth, (2 * viewport.y - 1) * halfHeight, viewport.z});
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& viewport) const {
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& screen) const {
    const Rect r = pixelRect();
    // An empty rectangle has no inverse mapping, so that coordinate becomes 0 instead of a
    // division by zero.
    return {r.width > 0 ? (screen.x - r.x) / r.width : 0,
            r.height > 0 ? (screen.y - r.y) / r.height : 0, screen.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// screen.z must hold the wanted distance from the camera, as WorldToScreenPoint returns it.
Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// The ray starts on the near plane, and viewport.z is ignored. Orthographic rays all run along the
// node's forward. In perspective the direction runs from the camera's position through the point
// at distance 1, which lies on the same line as the start whatever the near distance is.
Ray Camera::ViewportPointToRay(const Vec3& viewport) const {
    const Vec3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, m_NearClipPlane});
    if (m_Orthographic) return {onNear, node().forward()};
    const Vec3 atOne = ViewportToWorldPoint({viewport.x, viewport.y, 1});
    return {onNear, (atOne - node().position()).normalized()};
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace rc
