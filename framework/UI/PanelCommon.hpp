#pragma once

#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "framework/Anim/ZUIAnimTools.hpp"
#include "framework/View/ViewController.hpp"

namespace rc {

// Base of every full-screen panel: the component on the root node of a screen's asset. Each
// panel gets its own canvas drawn by the shared UI camera over the 1080 x 1920 reference
// layout, an optional dimmed backdrop, an optional second layer drawn above everything, a
// fade-in before its first frame and a fade-out on request, a sorting order that follows its
// display's place in the display stack, and an input blocker.
//
// Screens derive from it and override the creation and start steps, calling the base step
// first. The fade-in returns every graphic to the alphas captured in m_ImgAlphas,
// m_TextAlphas and m_RawImgAlphas; the start step captures them only with showDefaultFadeIn,
// so a screen that fades in later captures them itself.
class PanelCommon : public Component {
    RC_COMPONENT(PanelCommon, Component)

  public:
    static constexpr int uiCameraLayer = 5;
    static constexpr int uiFXCameraLayer = 6;
    static constexpr int secondUICameraLayer = 7;
    static constexpr int defaultUIWidth = 1080;
    static constexpr int defaultUIHeight = 1920;
    // Above every panel's own canvas: panels sort by their display's place in the stack.
    static constexpr int secondLayerSortingOrder = 99;

    static void DeclareFields(FieldList<PanelCommon>& f);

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
    // The rectangle fills its parent exactly.
    static void SetUIStretchAll(RectTransform* rect);
    // Camera-space canvas on layer "UI" drawn by `worldCam`, scaled with the screen over a
    // reference layout of screenWidth x screenHeight, with a raycaster so it takes input.
    static void InitUICanvas(Canvas* canvas, Camera* worldCam, int screenWidth, int screenHeight);

    // Sorting order of the panel's canvas.
    int layer() const { return m_layer; }
    void setLayer(int value);
    // The display that owns the panel; the panel draws at its place in the display stack.
    void SetViewController(ViewController* controller);

    // The dimmed backdrop, behind all content.
    Node* CreateBackground();

    // Creation step: the animation tools, the canvas, the second layer, the backdrop.
    void Awake() override;
    // Start step: the default fade-in, and the second layer handed to the display.
    void Start() override;
    // Fades every graphic from 0 back to its captured alpha, then OnShowAnimEnd.
    virtual void PlayShowAnim();
    // Fades every graphic to 0, then OnHideAnimEnd.
    virtual void PlayHideAnim();
    virtual void OnShowAnimEnd() {}
    virtual void OnHideAnimEnd() {}
    // The screen's back action; none here.
    virtual void GoBackToView() {}
    // Destruction step: the second layer goes with the panel.
    void OnDestroy() override;

    // The second layer is shown and hidden with the panel; subclasses that override these
    // call the base.
    void OnEnable() override;
    void OnDisable() override;

    void GoBack() { GoBackToView(); }
    // A transparent graphic over the whole panel swallows pointer input until released.
    void BlockInteract();
    void ReleaseBlock();

  private:
    void CreateSecondLayer();

    // Fields in their declared order; the tunables are read from the panel's asset.
  public:
    Ref<Camera> secondLayerUICam;

  protected:
    Ref<Canvas> m_UICanvas;
    Ref<Canvas> m_SecondUICanvas;

  public:
    bool showBackground = false;
    float backgroundAlpha = 0.75f;
    float showAnimTime = 0.2f;
    float hideAnimTime = 0.4f;
    bool showDefaultFadeIn = true;
    AnimationCurve showAnimCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    AnimationCurve hideAnimCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // Content drawn on the second layer; moved out of the panel at creation.
    Ref<Node> uiSecondLayer;
    Ref<ZUIAnimTools> MZuiAnimTools;

  protected:
    int m_layer = 0;
    // Alphas of the images, texts and raw images under the panel, in the order found.
    std::vector<float> m_ImgAlphas;
    std::vector<float> m_TextAlphas;
    std::vector<float> m_RawImgAlphas;
    Ref<Node> m_BlackBG;
    Ref<Text> m_BlockEventUI;
    Ref<ViewController> m_Controller;
};

}  // namespace rc
