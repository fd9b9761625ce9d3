#include "game/Battle/Battle3DScene.hpp"

#include "framework/Utils/TextForm.hpp"

namespace rc {

void Battle3DScene::DeclareFields(FieldList<Battle3DScene>& f) {
    f.Add("m_MapId", &Battle3DScene::m_MapId)
        .Add("level", &Battle3DScene::level)
        .Add("m_GameTime", &Battle3DScene::m_GameTime)
        .Add("m_LogicItemsParent", &Battle3DScene::m_LogicItemsParent);
}

std::string Battle3DScene::GetMapPrefabPath(int mapId) {
    return "Scene/Battle/场景/" + IntToStringD(mapId, 2) + ".prefab";
}

void Battle3DScene::Awake() {
    if (!m_LogicItemsParent) m_LogicItemsParent = node().Find("LogicObjects");
}

}  // namespace rc
