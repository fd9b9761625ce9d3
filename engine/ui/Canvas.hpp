#pragma once

#include "engine/core/Component.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/EnumJson.hpp"

namespace rc {

class RectTransform;

// ScreenSpaceOverlay canvases are drawn over the picture of every camera; ScreenSpaceCamera
// canvases are drawn by their camera, right after its scene, `planeDistance` in front of
// it (without a camera they behave as overlays).
enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };
RC_UI_ENUM_JSON(RenderMode, "ScreenSpaceOverlay", "ScreenSpaceCamera")

// The root of a user interface: the graphics below it are laid out in its rectangle and
// drawn in hierarchy order. A root canvas drives its own node: its rectangle covers the
// screen (or its camera's viewport) in canvas units of 1 / scaleFactor pixels, and it is
// placed over the screen (overlay) or across its camera's view at the plane distance.
//
// A canvas below another canvas is nested: it shares the root's render mode and camera
// and is drawn in the root's order, unless `overrideSorting` gives it a sorting order of
// its own. A disabled canvas hides its whole subtree.
class Canvas : public Component {
    RC_COMPONENT(Canvas, Component)

  public:
    static void DeclareFields(FieldList<Canvas>& f);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    RenderMode renderMode() const { return m_RenderMode; }
    void setRenderMode(RenderMode mode);
    Camera* worldCamera() const { return m_Camera.get(); }
    void setWorldCamera(Camera* camera);
    float planeDistance() const { return m_PlaneDistance; }
    void setPlaneDistance(float distance);
    int sortingOrder() const { return m_SortingOrder; }
    void setSortingOrder(int order) { m_SortingOrder = order; }
    bool overrideSorting() const { return m_OverrideSorting; }
    void setOverrideSorting(bool value) { m_OverrideSorting = value; }

    // Screen pixels per canvas unit. A canvas scaler on a root canvas sets it every
    // update; nested canvases report their root's.
    float scaleFactor() const;
    void setScaleFactor(float value);
    // Sprite pixels per canvas unit at scale 1 (a sprite's pixelsPerUnit over this is its
    // size factor).
    float referencePixelsPerUnit() const;
    void setReferencePixelsPerUnit(float value);

    // True when no active, enabled canvas sits above this one.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The camera the canvas is drawn with and raycast through; null for overlays.
    Camera* eventCamera();
    // Drawn over every camera: overlay mode, or camera mode without a camera.
    bool isOverlay();
    // The screen pixels the root canvas covers: the screen, or its camera's viewport.
    Rect pixelRect();
    RectTransform& rectTransform();

    // Places every enabled root canvas for the current screen and lays out their layout
    // groups; the event system does it before each pass and the renderer before drawing.
    static void ForceUpdateCanvases();
    // Enabled canvases on active nodes, in the order they were enabled.
    static const std::vector<Canvas*>& allCanvases();

    // Places this root canvas's node and rectangle (nothing for nested canvases).
    void UpdateRootTransform();

  private:
    RenderMode m_RenderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> m_Camera;
    float m_PlaneDistance = 100;
    int m_SortingOrder = 0;
    bool m_OverrideSorting = false;
    float scaleFactor_ = 1;
    float referencePixelsPerUnit_ = 100;
};

// Places and lays out the canvases at the end of every frame, for hosts that draw no UI
// (headless runs): the renderer's requests and the event system's passes do it otherwise,
// so without this a headless run without an event system would never lay out its panels.
class CanvasUpdateSystem : public EngineSystem {
  public:
    void EndFrame() override { Canvas::ForceUpdateCanvases(); }
};

}  // namespace rc
