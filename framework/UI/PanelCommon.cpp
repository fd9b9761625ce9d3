/*
 * Builds and tears down the frame a screen lives in. Awake makes the canvas, then the optional
 * second layer and backdrop; Start captures the alphas, plays the fade-in and moves the second
 * layer under the display, so a controller has to be set before Start to be used there. The main
 * and effects cameras are shared through one record per engine, while the second layer has a
 * camera of its own that the panel destroys. Enabling and disabling are passed on to the second
 * layer's canvas by hand, since it is not a child of the panel.
 */
#include "framework/UI/PanelCommon.hpp"

#include "engine/assets/Prefab.hpp"
#include "engine/core/Layers.hpp"
#include "engine/platform/Context.hpp"
#include "engine/ui/CanvasScaler.hpp"
#include "engine/ui/GraphicRaycaster.hpp"
#include "engine/ui/Image.hpp"
#include "engine/window/Screen.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "framework/View/ViewControllerNav.hpp"

namespace rc {

namespace {

// The cameras every panel draws with, made on first use: one pair per engine, so two engines
// never hand each other's cameras around.
struct UICameras {
    Ref<Camera> ui;
    Ref<Camera> fx;
};

UICameras& Cameras() {
    return Context::Current<UICameras>();
}

}  // namespace

void PanelCommon::DeclareFields(FieldList<PanelCommon>& f) {
    f.Add("showBackground", &PanelCommon::showBackground)
        .Add("backgroundAlpha", &PanelCommon::backgroundAlpha)
        .Add("showAnimTime", &PanelCommon::showAnimTime)
        .Add("hideAnimTime", &PanelCommon::hideAnimTime)
        .Add("showDefaultFadeIn", &PanelCommon::showDefaultFadeIn)
        .Add("showAnimCurve", &PanelCommon::showAnimCurve)
        .Add("hideAnimCurve", &PanelCommon::hideAnimCurve)
        .Add("uiSecondLayer", &PanelCommon::uiSecondLayer)
        .Add("m_layer", &PanelCommon::m_layer);
}

Camera* PanelCommon::uiCamera() {
    UICameras& cameras = Cameras();
    if (!cameras.ui) cameras.ui = NewDefaultUICam();
    return cameras.ui.get();
}

void PanelCommon::setUiCamera(Camera* camera) {
    Cameras().ui = camera;
}

Camera* PanelCommon::uiFXCamera() {
    UICameras& cameras = Cameras();
    if (!cameras.fx) cameras.fx = NewDefaultUIFXCam();
    return cameras.fx.get();
}

void PanelCommon::setUiFXCamera(Camera* camera) {
    Cameras().fx = camera;
}

Camera* PanelCommon::NewDefaultUICam() {
    return NewUICamera(defaultUIWidth, defaultUIHeight, uiCameraLayer, LayerMask::GetMask({"UI"}),
                       "UICamera");
}

Camera* PanelCommon::NewDefaultUIFXCam() {
    return NewUICamera(defaultUIWidth, defaultUIHeight, uiFXCameraLayer,
                       LayerMask::GetMask({"TransparentFX"}), "UIFXCamera");
}

Camera* PanelCommon::NewUICamera(int screenWidth, int screenHeight, int depth, int layerMask,
                                 const std::string& name) {
    Camera* camera = nullptr;
    // A copy of the template keeps its own projection, depth and mask; of the arguments only the
    // name is applied to it.
    if (auto tmpl = ResourceManager::Load<Prefab>("Scene/Common/UICamera")) {
        if (Node* copy = Instantiate(*tmpl)) camera = copy->GetComponentInChildren<Camera>(true);
    }
    if (!camera) {
        Node* n = Node::Create(name);
        if (!n) return nullptr;
        camera = n->AddComponent<Camera>();
        camera->setOrthographic(true);
        // The orthographic size is half the visible height: 1920 gives 960, and the camera is
        // placed at 540, 960, the middle of the layout.
        camera->setOrthographicSize(static_cast<float>(screenHeight / 2));
        n->SetPositionAndRotation(
            {static_cast<float>(screenWidth / 2), static_cast<float>(screenHeight / 2), 10},
            Quat::identity());
        camera->setBackgroundColor(Color::black());
        camera->setDepth(static_cast<float>(depth));
        // Clearing only depth leaves what cameras of lower depth drew, so the UI lands on top of
        // it.
        camera->setClearFlags(CameraClearFlags::Depth);
        camera->setCullingMask(layerMask);
    }
    camera->node().setName(name);
    return camera;
}

float PanelCommon::GetScalerMatch() {
    // A 1080 x 1920 screen gives 0.56 and matches width; 2400 x 1080 gives 2.22 and matches
    // height. The casts matter: integer division would turn these into 0 and 2.
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) < 1.7777778f
               ? 0.0f
               : 1.0f;
}

void PanelCommon::SetUIStretchAll(RectTransform* rect) {
    if (!rect) return;
    rect->setAnchorMin({0, 0});
    rect->setAnchorMax({1, 1});
    // With the anchors on the parent's corners, the size delta is the difference from the parent's
    // size, so zero fills it.
    rect->setSizeDelta({0, 0});
    rect->setAnchoredPosition({0, 0});
}

void PanelCommon::InitUICanvas(Canvas* canvas, Camera* worldCam, int screenWidth,
                               int screenHeight) {
    if (!canvas) return;
    canvas->setRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->node().setLayer(LayerMask::NameToLayer("UI"));
    canvas->setWorldCamera(worldCam);
    // A scaler or raycaster already on the node is reused, so a second one is not added.
    auto* scaler = canvas->node().GetOrAddComponent<CanvasScaler>();
    scaler->setUiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->setScreenMatchMode(ScreenMatchMode::MatchWidthOrHeight);
    scaler->setReferenceResolution(
        {static_cast<float>(screenWidth), static_cast<float>(screenHeight)});
    scaler->setMatchWidthOrHeight(GetScalerMatch());
    canvas->node().GetOrAddComponent<GraphicRaycaster>();
}

void PanelCommon::setLayer(int value) {
    m_layer = value;
    // Without a canvas only the number is stored.
    if (Canvas* canvas = m_UICanvas.get()) canvas->setSortingOrder(value);
}

void PanelCommon::SetViewController(ViewController* controller) {
    m_Controller = controller;
    if (!controller) return;
    // A null controller, or one outside a nav, leaves the last sorting order in place.
    if (ViewControllerNav* nav = controller->parentNav()) setLayer(nav->GetIndex(controller));
}

Node* PanelCommon::CreateBackground() {
    Node* black = Node::Create("black", &node());
    // Siblings draw in order, so the first one lies behind the others.
    black->SetAsFirstSibling();
    const Node* parent = node().parent();
    black->setLayer(parent ? parent->layer() : LayerMask::NameToLayer("UI"));
    black->setLocalScale({1, 1, 1});
    auto* image = black->AddComponent<Image>();
    RectTransform& rect = image->rectTransform();
    SetUIStretchAll(&rect);
    // Only z is changed; x and y stay as the stretch left them.
    Vec3 anchored = rect.anchoredPosition3D();
    anchored.z = 10;
    rect.setAnchoredPosition3D(anchored);
    image->setColor({0, 0, 0, backgroundAlpha});
    return black;
}

void PanelCommon::Awake() {
    MZuiAnimTools = node().GetOrAddComponent<ZUIAnimTools>();
    m_UICanvas = node().GetOrAddComponent<Canvas>();
    InitUICanvas(m_UICanvas.get(), uiCamera(), defaultUIWidth, defaultUIHeight);
    // The content leaves the panel here, so the alphas captured in Start do not cover it. The
    // backdrop is a child made before Start, so it is captured and fades in to backgroundAlpha.
    if (uiSecondLayer) CreateSecondLayer();
    if (showBackground) m_BlackBG = CreateBackground();
}

void PanelCommon::CreateSecondLayer() {
    secondLayerUICam = NewUICamera(defaultUIWidth, defaultUIHeight, secondUICameraLayer,
                                   LayerMask::GetMask({"UI"}), "SecondLayerUICamera");
    Node* layerNode = Node::Create("SecondLayer");
    m_SecondUICanvas = layerNode->AddComponent<Canvas>();
    InitUICanvas(m_SecondUICanvas.get(), secondLayerUICam.get(), defaultUIWidth, defaultUIHeight);
    m_SecondUICanvas->setSortingOrder(secondLayerSortingOrder);
    Node* content = uiSecondLayer.get();
    content->SetParent(layerNode, false);
    // Stretching comes after the move because anchors are measured against the new parent.
    SetUIStretchAll(content->GetComponent<RectTransform>());
    content->setLocalScale({1, 1, 1});
}

void PanelCommon::Start() {
    if (showDefaultFadeIn) {
        // The capture must come before PlayShowAnim, which sets the alphas to 0; taken afterwards
        // they would be 0 and the fade would end on an invisible panel.
        ZUIAnimTools::GetImgTxtAlpha(&node(), m_ImgAlphas, m_TextAlphas, m_RawImgAlphas);
        PlayShowAnim();
    }
    // Under the display, the second layer is shown, hidden and destroyed with it.
    Node* parent = m_Controller ? &m_Controller->node() : node().parent();
    if (Camera* camera = secondLayerUICam.get()) camera->node().SetParent(parent);
    if (Canvas* canvas = m_SecondUICanvas.get()) canvas->node().SetParent(parent);
}

void PanelCommon::PlayShowAnim() {
    ZUIAnimTools* tools = MZuiAnimTools.get();
    if (!tools) return;
    // Show and hide use the same tools object, so each loads its own curve before starting.
    tools->InitCurve(showAnimCurve);
    ZUIAnimTools::SetImgTxtAlpha(&node(), 0);
    // The end action outlives the call; it reaches the panel only while the panel lives.
    tools->UIAlpha(
        &node(), m_ImgAlphas, m_TextAlphas, m_RawImgAlphas, showAnimTime,
        [self = Ref<PanelCommon>(this)] {
            if (PanelCommon* panel = self.get()) panel->OnShowAnimEnd();
        },
        ZUIAnimTools::EaseType::Curve);
}

void PanelCommon::PlayHideAnim() {
    ZUIAnimTools* tools = MZuiAnimTools.get();
    // With either one missing no fade runs, and OnHideAnimEnd is not called.
    if (!tools || !GetComponent<RectTransform>()) return;
    tools->InitCurve(hideAnimCurve);
    tools->UIAlpha(
        &node(), 0, hideAnimTime,
        [self = Ref<PanelCommon>(this)] {
            if (PanelCommon* panel = self.get()) panel->OnHideAnimEnd();
        },
        ZUIAnimTools::EaseType::Curve);
}

void PanelCommon::OnDestroy() {
    // The layer's camera and canvas nodes are not children of the panel, so they are destroyed by
    // hand. If the display took them down first, the Refs are empty and nothing is done.
    if (Camera* camera = secondLayerUICam.get()) {
        // Destroy takes effect at the end of the frame; switching the node off stops the camera
        // from drawing at once.
        camera->node().SetActive(false);
        Destroy(&camera->node());
    }
    if (Canvas* canvas = m_SecondUICanvas.get()) Destroy(&canvas->node());
    secondLayerUICam.reset();
    m_SecondUICanvas.reset();
}

void PanelCommon::OnEnable() {
    // Disabling hid the second layer; it comes back with the panel.
    if (Canvas* canvas = m_SecondUICanvas.get()) canvas->node().SetActive(true);
}

void PanelCommon::OnDisable() {
    if (Canvas* canvas = m_SecondUICanvas.get()) canvas->node().SetActive(false);
}

void PanelCommon::BlockInteract() {
    // Calls are not counted: one block serves repeated requests, and a single ReleaseBlock removes
    // it.
    if (m_BlockEventUI) return;
    Node* block = Node::Create("Block", &node());
    // A Text without a string draws nothing, yet as a graphic it still takes pointer hits.
    auto* text = block->AddComponent<Text>();
    block->SetAsLastSibling();
    SetUIStretchAll(&text->rectTransform());
    m_BlockEventUI = text;
}

void PanelCommon::ReleaseBlock() {
    if (Text* block = m_BlockEventUI.get()) Destroy(&block->node());
    // The node goes at the end of the frame; a block asked for before then is a new one.
    m_BlockEventUI.reset();
}

}  // namespace rc
