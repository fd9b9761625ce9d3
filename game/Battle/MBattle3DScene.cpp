/*
 * Applies a map's fog and ambient light to the global render settings when it starts, and puts the
 * ambient light back when it is destroyed.
 */
#include "game/Battle/MBattle3DScene.hpp"

#include "engine/render/RenderSettings.hpp"

namespace rc {

void MBattle3DScene::DeclareFields(FieldList<MBattle3DScene>& f) {
    f.Add("editEnemyMode", &MBattle3DScene::editEnemyMode)
        .Add("ambientColor", &MBattle3DScene::ambientColor)
        .Add("fogColor", &MBattle3DScene::fogColor)
        .Add("fogDensity", &MBattle3DScene::fogDensity);
}

void MBattle3DScene::Start() {
    Battle3DScene::Start();
    if (fogColor.a > 0) {
        RenderSettings::setFog(true);
        RenderSettings::setFogColor(fogColor);
        RenderSettings::setFogDensity(fogDensity);
    } else {
        // Switched off explicitly, since the setting is global and an earlier map may have left
        // fog on.
        RenderSettings::setFog(false);
    }
    if (ambientColor.a > 0) {
        // Saved before the overwrite; OnDestroy restores it under the same alpha test.
        m_OrginalAmbientColor = RenderSettings::ambientSkyColor();
        RenderSettings::setAmbientSkyColor(ambientColor);
    }
}

void MBattle3DScene::OnDestroy() {
    if (ambientColor.a > 0) RenderSettings::setAmbientSkyColor(m_OrginalAmbientColor);
}

}  // namespace rc
