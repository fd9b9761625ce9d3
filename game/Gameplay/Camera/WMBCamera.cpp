/*
 * Makes the rig follow the player's position and rotation, and sends the camera to a third pose
 * once the player has achieved its goal. Update finds the player through the level controller and
 * does nothing until there is one. The pose glide moves the camera's node while the following
 * moves this node, so the rig keeps following during the glide.
 */
#include "game/Gameplay/Camera/WMBCamera.hpp"

#include "framework/Anim/ZTransformAnim.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Player/Player.hpp"

namespace rc {

void WMBCamera::DeclareFields(FieldList<WMBCamera>& f) {
    f.Add("camPos2Near", &WMBCamera::camPos2Near)
        .Add("camPos2Far", &WMBCamera::camPos2Far)
        .Add("camPos3", &WMBCamera::camPos3)
        .Add("m_IsShowPos2", &WMBCamera::m_IsShowPos2);
}

WMBCamera::WMBCamera() = default;
WMBCamera::~WMBCamera() = default;

MBattleController* WMBCamera::battleController() {
    if (!m_BattleContorller)
        m_BattleContorller = node().GetComponentInParent<MBattleController>(true);
    return m_BattleContorller.get();
}

ZTransformAnim* WMBCamera::transformAnim() {
    if (!m_TranslateAnim) {
        m_TranslateAnim = node().GetOrAddComponent<ZTransformAnim>();
    }
    return m_TranslateAnim.get();
}

void WMBCamera::Start() {
    for (const Ref<Node>* pose : {&camPos2Near, &camPos2Far, &camPos3})
        if (Node* n = pose->get()) n->SetActive(false);
}

void WMBCamera::ShowPos3() {
    // Set before the checks below, so a rig lacking a camera or a marker does not try again every
    // frame.
    m_IsShowPos3 = true;
    rc::Camera* cam = Camera();
    Node* pose = camPos3.get();
    if (!cam || !pose) return;
    ZTransformAnim* anim = transformAnim();
    anim->MoveTo(&cam->node(), pose->localPosition(), kPoseTime, nullptr, true);
    anim->RotateTo(&cam->node(), pose->localRotation(), kPoseTime, nullptr, true);
}

void WMBCamera::Update() {
    MBattleController* controller = battleController();
    const Player* me = controller ? controller->me() : nullptr;
    if (!me) return;
    if (me->achieved() && !m_IsShowPos3) ShowPos3();
    const Node& target = me->node();
    // Only x and z of this smoothed point are used for the position; its y just decides the ground
    // test. With the rig at height 0, the player at -4 and a speed of 0.05, p.y is -0.2 and the
    // rig stays at 0.
    const Vec3 p = Vec3::Lerp(node().position(), target.position(), m_LerpSpeed);
    // Below the ground the rig waits at ground level; above it, it keeps the player's height
    // exactly, so jumps and rides are not smoothed away.
    const float height = p.y < 0 ? 0 : target.position().y;
    node().setRotation(target.rotation());
    node().setPosition({p.x, height, p.z});
}

}  // namespace rc
