/*
 * Keeps the rig on the followed character while its camera glides between authored local poses.
 * Start hides the markers and snaps the camera to the begin pose. Each Update then reads the level
 * controller, advances the pose state by at most one step, and moves the rig itself. The two
 * motions do not collide, because the pose glides act on the camera's node and the following acts
 * on this one.
 */
#include "game/Gameplay/Camera/SwordsmanCamera.hpp"

#include "framework/Anim/ZTransformAnim.hpp"
#include "game/Battle/MBattle3DScene.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Player/Player.hpp"

namespace rc {

void SwordsmanCamera::DeclareFields(FieldList<SwordsmanCamera>& f) {
    f.Add("Camera", &SwordsmanCamera::Camera)
        .Add("camBeginPos", &SwordsmanCamera::camBeginPos)
        .Add("camFollowPos", &SwordsmanCamera::camFollowPos)
        .Add("camEndPos", &SwordsmanCamera::camEndPos);
}

SwordsmanCamera::SwordsmanCamera() = default;
SwordsmanCamera::~SwordsmanCamera() = default;

MBattleController* SwordsmanCamera::battleController() {
    if (!m_BattleContorller)
        m_BattleContorller = node().GetComponentInParent<MBattleController>(true);
    return m_BattleContorller.get();
}

ZTransformAnim* SwordsmanCamera::transformAnim() {
    if (!m_ZTransformAnim) {
        m_ZTransformAnim = node().GetOrAddComponent<ZTransformAnim>();
    }
    return m_ZTransformAnim.get();
}

void SwordsmanCamera::Start() {
    for (const Ref<Node>* pose : {&camBeginPos, &camFollowPos, &camEndPos})
        if (Node* n = pose->get()) n->SetActive(false);
    rc::Camera* cam = Camera.get();
    Node* begin = camBeginPos.get();
    // The pose is copied in local space, so a marker describes an offset from the rig and stays
    // valid wherever the rig travels.
    if (cam && begin)
        cam->node().SetLocalPositionAndRotation(begin->localPosition(), begin->localRotation());
}

void SwordsmanCamera::MoveCameraTo(Node* pose) {
    rc::Camera* cam = Camera.get();
    if (!cam || !pose) return;
    // The animation component sits on the rig's node, but both glides are given the camera's node
    // to move.
    ZTransformAnim* anim = transformAnim();
    anim->MoveTo(&cam->node(), pose->localPosition(), kPoseTime, nullptr, true);
    anim->RotateTo(&cam->node(), pose->localRotation(), kPoseTime, nullptr, true);
}

void SwordsmanCamera::Update() {
    MBattleController* controller = battleController();
    if (!controller) return;
    // One change of pose a frame: a level that starts and ends at once shows the follow
    // pose before the end pose.
    if (controller->GameStarted() && m_State == State_Start) {
        // The state advances before the glide is requested, so the condition fails on the next
        // frame and the glide is not restarted while it runs.
        m_State = State_Follow;
        MoveCameraTo(camFollowPos.get());
    } else if (controller->gameEnd() && m_State == State_Follow) {
        m_State = State_End;
        MoveCameraTo(camEndPos.get());
    }

    const MBattle3DScene* scene = controller->MBattle3DScene();
    if (scene && scene->editEnemyMode) {
        // The rival being recorded is shown exactly where it is.
        if (const Enemy* enemy = controller->enemy()) node().setPosition(enemy->node().position());
    } else if (const Player* me = controller->me()) {
        // The step shrinks with the distance: 8 units behind, the rig moves 2, then 1.5 if the
        // player stands still.
        node().setPosition(Vec3::Lerp(node().position(), me->node().position(), kFollowLerp));
    }
}

}  // namespace rc
