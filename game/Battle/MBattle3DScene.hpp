#pragma once

#include "engine/core/Math.hpp"
#include "game/Battle/Battle3DScene.hpp"

namespace rc {

// The root of this game's maps: the base map plus its look (fog, ambient light) and the
// switch that opens the map for recording the rival.
class MBattle3DScene : public Battle3DScene {
    RC_COMPONENT(MBattle3DScene, Battle3DScene)

  public:
    static void DeclareFields(FieldList<MBattle3DScene>& f);

    // Fog on only for a fog colour with alpha above 0; the ambient colour likewise, and
    // the previous ambient colour is kept to be put back when the map goes.
    void Start() override;
    void OnDestroy() override;

    // The joypad steers the rival, which records its operations.
    bool editEnemyMode = false;
    Color ambientColor{0, 0, 0, 0};
    Color fogColor{0, 0, 0, 0};
    float fogDensity = 0;
    Color m_OrginalAmbientColor{0, 0, 0, 0};
};

}  // namespace rc
