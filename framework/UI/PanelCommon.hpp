#pragma once

#include "engine/core/Node.hpp"
#include "engine/render/Camera.hpp"

namespace rc {

// Base of every full-screen panel. This first form holds what the level already needs: the
// shared UI cameras every panel's canvas is drawn by, and the scaler match rule.
class PanelCommon : public Component {
    RC_COMPONENT(PanelCommon, Component)

  public:
    static constexpr int uiCameraLayer = 5;
    static constexpr int uiFXCameraLayer = 6;
    static constexpr int secondUICameraLayer = 7;
    static constexpr int defaultUIWidth = 1080;
    static constexpr int defaultUIHeight = 1920;

    // The shared UI camera, created on first use (and again once destroyed).
    static Camera* uiCamera();
    static void setUiCamera(Camera* camera);
    // The shared UI effects camera, the same way.
    static Camera* uiFXCamera();
    static void setUiFXCamera(Camera* camera);

    static Camera* NewDefaultUICam();
    static Camera* NewDefaultUIFXCam();
    // From the template "Scene/Common/UICamera" when it exists, else an orthographic,
    // depth-only camera over the reference layout; either way named `name`.
    static Camera* NewUICamera(int screenWidth, int screenHeight, int depth, int layerMask,
                               const std::string& name);
    // 0 (match width) below 16:9, else 1 (match height).
    static float GetScalerMatch();

  private:
    inline static Ref<Camera> s_UICam;
    inline static Ref<Camera> s_UIFXCam;
};

}  // namespace rc
