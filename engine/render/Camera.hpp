#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/physics/Physics.hpp"

namespace rc {

// What a camera does to its viewport before it draws. The values are those of the
// editor's scene files; there is no sky, so Skybox clears to the background colour.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// Names ("SolidColor", "Depth", ...) or the numbers above.
void to_json(nlohmann::json& j, const CameraClearFlags& flags);
void from_json(const nlohmann::json& j, CameraClearFlags& flags);

// A view into the scene. The camera looks along its node's forward (+z) with the node's
// up; scale is ignored. Its viewport `rect` is a fraction of the screen (0..1, origin
// bottom-left); `depth` orders cameras, lower first.
//
// Point spaces, as game code uses them:
//   screen:   pixels of the screen, origin bottom-left; z is the distance in front of the
//             camera along its forward axis, in world units;
//   viewport: 0..1 over the camera's rectangle; z as for screen points;
//   world:    the scene.
//
// The overlay stack: cameras listed in `cameraStack()` of an active camera are drawn
// right after it, over its picture, never clearing its colour (an overlay with clear
// flags SolidColor, Skybox or Depth clears depth only; Nothing keeps depth too). A
// camera stacked that way is drawn only there, once per frame; a stacked camera whose
// base is not drawn is drawn on its own, by its depth.
class Camera : public Component {
    RC_COMPONENT(Camera, Component)

  public:
    static void DeclareFields(FieldList<Camera>& f);

    void OnEnable() override;
    void OnDisable() override;

    float fieldOfView() const { return m_FieldOfView; }
    // Vertical, in degrees; kept within (0, 179].
    void setFieldOfView(float degrees);
    bool orthographic() const { return m_Orthographic; }
    void setOrthographic(bool value) { m_Orthographic = value; }
    // Half the vertical extent of the view in world units.
    float orthographicSize() const { return m_OrthographicSize; }
    void setOrthographicSize(float size) { m_OrthographicSize = size; }
    float nearClipPlane() const { return m_NearClipPlane; }
    void setNearClipPlane(float value) { m_NearClipPlane = value; }
    float farClipPlane() const { return m_FarClipPlane; }
    void setFarClipPlane(float value) { m_FarClipPlane = value; }
    float depth() const { return m_Depth; }
    void setDepth(float value) { m_Depth = value; }
    CameraClearFlags clearFlags() const { return m_ClearFlags; }
    void setClearFlags(CameraClearFlags flags) { m_ClearFlags = flags; }
    const Color& backgroundColor() const { return m_BackgroundColor; }
    void setBackgroundColor(const Color& c) { m_BackgroundColor = c; }
    // Bit n set: nodes on layer n are drawn.
    int cullingMask() const { return m_CullingMask; }
    void setCullingMask(int mask) { m_CullingMask = mask; }
    const Rect& rect() const { return m_Rect; }
    void setRect(const Rect& r) { m_Rect = r; }

    // Overlay cameras drawn after this one, in list order.
    std::vector<Ref<Camera>>& cameraStack() { return m_CameraStack; }
    const std::vector<Ref<Camera>>& cameraStack() const { return m_CameraStack; }

    // The viewport in screen pixels: `rect` clipped to the screen.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the viewport, unless set; ResetAspect goes back to that.
    float aspect() const;
    void setAspect(float value);
    void ResetAspect() { aspectOverride_ = 0; }

    // World to the camera's own right-handed space (it looks down its -z there), and the
    // projection to OpenGL clip space.
    Mat4 worldToCameraMatrix() const;
    Mat4 cameraToWorldMatrix() const;
    Mat4 projectionMatrix() const;

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    // From the near plane through the point (z ignored), direction normalised.
    Ray ScreenPointToRay(const Vec3& screen) const;
    Ray ViewportPointToRay(const Vec3& viewport) const;

    // Enabled cameras on active nodes, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();
    static int allCamerasCount() { return static_cast<int>(allCameras().size()); }
    // The camera drawn first: the enabled camera with the lowest depth (the earliest
    // enabled among equals); null when there is none.
    static Camera* main();

  private:
    float m_FieldOfView = 60;
    bool m_Orthographic = false;
    float m_OrthographicSize = 5;
    float m_NearClipPlane = 0.3f;
    float m_FarClipPlane = 1000;
    float m_Depth = 0;
    CameraClearFlags m_ClearFlags = CameraClearFlags::SolidColor;
    Color m_BackgroundColor{0.192f, 0.302f, 0.475f, 0};
    int m_CullingMask = -1;
    Rect m_Rect{0, 0, 1, 1};
    std::vector<Ref<Camera>> m_CameraStack;
    float aspectOverride_ = 0;
};

}  // namespace rc
