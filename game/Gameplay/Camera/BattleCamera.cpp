/*
 * Glides the rig toward a stored target: SetTargetPos accepts a new target and raises the flag
 * that lets Update start moving.
 */
#include "game/Gameplay/Camera/BattleCamera.hpp"

namespace rc {

void BattleCamera::DeclareFields(FieldList<BattleCamera>& f) {
    f.Add("m_CurrentTimeDuration", &BattleCamera::m_CurrentTimeDuration)
        .Add("m_LerpSpeed", &BattleCamera::m_LerpSpeed);
}

BattleCamera::BattleCamera() = default;
BattleCamera::~BattleCamera() = default;

rc::Camera* BattleCamera::Camera() {
    if (!m_Cam) m_Cam = GetComponentInChildren<rc::Camera>();
    return m_Cam.get();
}

rc::Animator* BattleCamera::animator() {
    if (!m_Animator) m_Animator = GetComponentInChildren<rc::Animator>();
    return m_Animator.get();
}

void BattleCamera::SetTargetPos(const Vec3& targetPos) {
    // A rejected target is not stored, so small shifts add up against the old one until they
    // exceed about 0.032 units (0.001 squared).
    if ((targetPos - m_TargetPos).sqrMagnitude() <= kMinTargetShiftSqr) return;
    m_TargetPos = targetPos;
    inMoving = true;
}

void BattleCamera::Update() {
    if (inMoving) node().setPosition(Vec3::Lerp(node().position(), m_TargetPos, m_LerpSpeed));
}

}  // namespace rc
