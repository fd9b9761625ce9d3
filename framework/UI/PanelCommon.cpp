#include "framework/UI/PanelCommon.hpp"

#include "engine/assets/Prefab.hpp"
#include "engine/core/Layers.hpp"
#include "engine/window/Screen.hpp"
#include "framework/Resource/ResourceManager.hpp"

namespace rc {

Camera* PanelCommon::uiCamera() {
    if (!s_UICam) s_UICam = NewDefaultUICam();
    return s_UICam.get();
}

void PanelCommon::setUiCamera(Camera* camera) { s_UICam = camera; }

Camera* PanelCommon::uiFXCamera() {
    if (!s_UIFXCam) s_UIFXCam = NewDefaultUIFXCam();
    return s_UIFXCam.get();
}

void PanelCommon::setUiFXCamera(Camera* camera) { s_UIFXCam = camera; }

Camera* PanelCommon::NewDefaultUICam() {
    return NewUICamera(defaultUIWidth, defaultUIHeight, uiCameraLayer, LayerMask::GetMask({"UI"}), "UICamera");
}

Camera* PanelCommon::NewDefaultUIFXCam() {
    return NewUICamera(defaultUIWidth, defaultUIHeight, uiFXCameraLayer, LayerMask::GetMask({"TransparentFX"}),
                       "UIFXCamera");
}

Camera* PanelCommon::NewUICamera(int screenWidth, int screenHeight, int depth, int layerMask,
                                 const std::string& name) {
    Camera* camera = nullptr;
    if (auto tmpl = ResourceManager::Load<Prefab>("Scene/Common/UICamera")) {
        if (Node* copy = Instantiate(*tmpl)) camera = copy->GetComponentInChildren<Camera>(true);
    }
    if (!camera) {
        Node* n = Node::Create(name);
        if (!n) return nullptr;
        camera = n->AddComponent<Camera>();
        camera->setOrthographic(true);
        camera->setOrthographicSize(static_cast<float>(screenHeight / 2));
        n->SetPositionAndRotation({static_cast<float>(screenWidth / 2), static_cast<float>(screenHeight / 2), 10},
                                  Quat::identity());
        camera->setBackgroundColor(Color::black());
        camera->setDepth(static_cast<float>(depth));
        camera->setClearFlags(CameraClearFlags::Depth);
        camera->setCullingMask(layerMask);
    }
    camera->node().setName(name);
    return camera;
}

float PanelCommon::GetScalerMatch() {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) < 1.7777778f ? 0.0f : 1.0f;
}

}  // namespace rc
