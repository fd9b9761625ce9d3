#pragma once

#include "engine/core/Node.hpp"
#include "engine/render/Camera.hpp"

namespace rc {

class MBattleController;
class ZTransformAnim;

// The follow rig of a level: this node trails the player character (or the rival while the
// rival is being recorded), and its camera, a child, glides between three authored poses:
// the begin pose before the start, the follow pose while playing and the end pose once the
// level is over.
class SwordsmanCamera : public Component {
    RC_COMPONENT(SwordsmanCamera, Component)

  public:
    static constexpr int State_Start = 0;
    static constexpr int State_Follow = 1;
    static constexpr int State_End = 2;
    // Seconds a change of pose takes.
    static constexpr float kPoseTime = 1;
    // Share of the remaining way to the followed character covered each frame.
    static constexpr float kFollowLerp = 0.25f;

    static void DeclareFields(FieldList<SwordsmanCamera>& f);

    SwordsmanCamera();
    ~SwordsmanCamera() override;

    // The pose markers only mark: they are hidden, and the camera takes the begin pose.
    void Start() override;
    void Update() override;

    int state() const { return m_State; }
    // The level controller among the ancestors, looked up until found.
    MBattleController* battleController();
    ZTransformAnim* transformAnim();

    Ref<rc::Camera> Camera;
    Ref<Node> camBeginPos;
    Ref<Node> camFollowPos;
    Ref<Node> camEndPos;

  private:
    // The camera glides to `pose`'s local position and rotation.
    void MoveCameraTo(Node* pose);

    Ref<MBattleController> m_BattleContorller;
    int m_State = State_Start;
    Ref<ZTransformAnim> m_ZTransformAnim;
};

}  // namespace rc
