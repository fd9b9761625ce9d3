#pragma once

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/Gameplay/MBattleController.hpp"

namespace rc {

// The level's progress bar: full when the player character reaches levelEndPosz, a little
// short of the goal, with the current and the next level number beside it.
class LevelProgress : public Component {
    RC_COMPONENT(LevelProgress, Component)

  public:
    // How far before the goal the bar is full.
    static constexpr float goalMargin = 4;

    static void DeclareFields(FieldList<LevelProgress>& f);

    void Update() override;

    Ref<MBattleController> mBattleController;
    float levelEndPosz = 0;
    Ref<Slider> levelProgress;
    Ref<Text> curLevelText;
    Ref<Text> nextLevelText;
    // Optional: a marker whose horizontal anchors follow the rival's share of the track.
    Ref<RectTransform> rivalMarker;

  private:
    // The level controller of the main interface above, looked for until one is found.
    MBattleController* FindController();
    void Init(MBattleController& controller);
};

}  // namespace rc
