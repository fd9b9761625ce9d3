#include "game/Battle/Battle3DScene.hpp"

#include "engine/audio/AudioListener.hpp"
#include "engine/window/Screen.hpp"
#include "framework/Utils/TextForm.hpp"

namespace rc {

void Battle3DScene::DeclareFields(FieldList<Battle3DScene>& f) {
    f.Add("m_MapId", &Battle3DScene::m_MapId)
        .Add("level", &Battle3DScene::level)
        .Add("m_GameTime", &Battle3DScene::m_GameTime)
        .Add("m_Camera", &Battle3DScene::m_Camera)
        .Add("m_LogicItemsParent", &Battle3DScene::m_LogicItemsParent);
}

std::string Battle3DScene::GetMapPrefabPath(int mapId) {
    return "Scene/Battle/场景/" + IntToStringD(mapId, 2) + ".prefab";
}

rc::Camera* Battle3DScene::Camera() {
    if (rc::Camera* assigned = m_Camera.get()) return assigned;
    return node().GetComponentInChildren<rc::Camera>();
}

void Battle3DScene::Start() {
    rc::Camera* camera = Camera();
    if (!camera || Screen::height() <= 0) return;
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    const float x = 0.5625f / aspect;
    if (x > 1) camera->setFieldOfView(60 * x);
}

void Battle3DScene::Awake() {
    // The level hears through the scene's own listener, not one left in the map asset. Inactive
    // ones count: during creation the children are not yet marked active.
    if (auto* listener = node().GetComponentInChildren<AudioListener>(true)) Destroy(listener);
    if (!m_LogicItemsParent) m_LogicItemsParent = node().Find("LogicObjects");
}

}  // namespace rc
