#pragma once

#include "game/Gameplay/Camera/BattleCamera.hpp"

namespace rc {

class MBattleController;
class ZTransformAnim;

// A rig that stays with the player character: it trails it across the ground, matches its
// height and heading at once, and shows a third camera pose once the player has achieved
// its goal.
class WMBCamera : public BattleCamera {
    RC_COMPONENT(WMBCamera, BattleCamera)

  public:
    // Seconds the third pose takes to reach.
    static constexpr float kPoseTime = 1;

    static void DeclareFields(FieldList<WMBCamera>& f);

    WMBCamera();
    ~WMBCamera() override;

    // The pose markers only mark: they are hidden.
    void Start() override;
    // Replaces the glide: the rig follows the player character instead.
    void Update() override;

    // The camera glides to the third pose; the rig does not ask for it again this level.
    void ShowPos3();

    // The level controller among the ancestors, looked up until found.
    MBattleController* battleController();
    ZTransformAnim* transformAnim();
    bool isShowPos3() const { return m_IsShowPos3; }

    Ref<Node> camPos2Near;
    Ref<Node> camPos2Far;
    Ref<Node> camPos3;

  private:
    Ref<MBattleController> m_BattleContorller;
    Ref<ZTransformAnim> m_TranslateAnim;
    bool m_IsShowPos2 = false;
    bool m_IsShowPos3 = false;
};

}  // namespace rc
