/*
 * Holds the state and services shared by characters: Awake finds the components and fills the hit
 * points, and Update advances the action machine before sampling the real movement. Commands only
 * store `m_CtrlMoveVec`; FixedUpdate turns it into body velocity unless a subclass moves the
 * character another way. The component accessors can return null, so callers check them.
 */
#include "game/Gameplay/Role/RoleEntity.hpp"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "framework/Anim/ZRoleAnim.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "game/Gameplay/FSM/PlayerActionFSM.hpp"
#include "game/Gameplay/Role/RagdollCtrl.hpp"

namespace rc {

void RoleEntity::DeclareFields(FieldList<RoleEntity>& f) {
    f.Add("m_PlayerId", &RoleEntity::m_PlayerId)
        .Add("m_RoleId", &RoleEntity::m_RoleId)
        .Add("m_SkinIndex", &RoleEntity::m_SkinIndex)
        .Add("m_Speed", &RoleEntity::m_Speed)
        .Add("maxHp", &RoleEntity::maxHp)
        .Add("m_CapsuleCollider", &RoleEntity::m_CapsuleCollider)
        .Add("m_rc", &RoleEntity::m_rc)
        .Add("m_RagdollCtrl", &RoleEntity::m_RagdollCtrl);
}

RoleEntity::RoleEntity() = default;
// Defined here because the header only forward-declares PlayerActionFSM, and its unique_ptr needs
// the complete type to delete it.
RoleEntity::~RoleEntity() = default;

void RoleEntity::setActionFSM(std::unique_ptr<PlayerActionFSM> fsm) {
    // Takes ownership and destroys the previous machine, so pointers got earlier from
    // playerActionFSM() become invalid.
    m_ActionFSMSystem = std::move(fsm);
}

Vec3 RoleEntity::roleOrientation() const {
    return node().forward();
}

ActionState* RoleEntity::curAction() const {
    if (!m_ActionFSMSystem) return nullptr;
    return dynamic_cast<ActionState*>(m_ActionFSMSystem->curState());
}

CapsuleCollider* RoleEntity::capsuleCollider() {
    if (!m_CapsuleCollider)
        m_CapsuleCollider = node().GetComponentInChildren<CapsuleCollider>(true);
    return m_CapsuleCollider.get();
}

ZRoleAnim* RoleEntity::roleAnim() const {
    return m_rc.get();
}

rc::Rigidbody* RoleEntity::Rigidbody() const {
    return m_Rigidbody.get();
}

rc::Animator* RoleEntity::Animator() const {
    ZRoleAnim* anim = roleAnim();
    return anim ? anim->animator() : nullptr;
}

RagdollCtrl* RoleEntity::ragdollCtrl() const {
    return m_RagdollCtrl.get();
}

void RoleEntity::StopMove() {
    GameDebug::Log(node().name() + " stop move");
    m_CtrlMoveVec = Vec3::zero();
}

void RoleEntity::InputActionSign(int sign) {
    if (m_ActionFSMSystem) m_ActionFSMSystem->InputSign(sign, "");
}

void RoleEntity::ReceiveDeadlyDamage() {
    m_Hp = 0;
}

float RoleEntity::DirToRotateAngle(const Vec2& dir) {
    // A direction along z would divide by zero below. The zero vector also lands here and gives
    // 180.
    if (std::fabs(dir.x) <= 1e-7f) return dir.y > 0 ? 0.0f : 180.0f;
    // (1, 1) gives -45 + 90 = 45. For a negative x the arctangent is half a turn off: (-1, 1)
    // gives 135, then 315. (1, -1) gives 135, then 495, which the final remainder brings back to
    // 135.
    float a = std::atan(dir.y / dir.x) * -180.0f / 3.14159265358979f + 90.0f;
    if (dir.x < 0)
        a += 180.0f;
    else if (dir.y < 0)
        a += 360.0f;
    return std::fmod(a, 360.0f);
}

float RoleEntity::GetDistance(const Vec3& pos) const {
    Vec3 d = node().position() - pos;
    d.y = 0;
    return d.magnitude();
}

void RoleEntity::FocusTo(const Vec3& pos, bool lerp) {
    const Vec3 d = pos - node().position();
    const Vec2 dir{d.x, d.z};
    // Without this, a target straight above, below or at the character would turn it to 180
    // degrees.
    if (!(dir.sqrMagnitude() > 0)) return;
    const Quat target = Quat::Euler(0, DirToRotateAngle(dir), 0);
    // Each call covers a share of the remaining turn: a 0.02 s frame gives 0.1, and frames of 0.2
    // s or longer finish it at once.
    if (lerp)
        node().setLocalRotation(Quat::Lerp(node().localRotation(), target,
                                           Mathf::Clamp01(Time::deltaTime() * c_rotateSpeed)));
    else
        node().setLocalRotation(target);
}

void RoleEntity::ShowNormalGo() {
    if (RagdollCtrl* ragdoll = ragdollCtrl()) ragdoll->ShowNormal();
}

void RoleEntity::ShowDieGo() {
    if (RagdollCtrl* ragdoll = ragdollCtrl()) ragdoll->ShowRagdoll();
}

std::string RoleEntity::ToString() const {
    return fmt::format("[playerId:{0}  {1}]", m_PlayerId, node().name());
}

void RoleEntity::Awake() {
    m_Rigidbody = node().GetComponentInChildren<rc::Rigidbody>(true);
    if (!m_rc) m_rc = node().GetComponentInChildren<ZRoleAnim>(true);
    if (!m_RagdollCtrl) m_RagdollCtrl = node().GetComponent<RagdollCtrl>();
    if (!m_CapsuleCollider)
        m_CapsuleCollider = node().GetComponentInChildren<CapsuleCollider>(true);
    ShowNormalGo();
    m_Hp = maxHp;
    // A copy: a later setSpeed does not reach FixedUpdate until setCurMoveSpeed is called too.
    m_CurMoveSpeed = speed();
}

void RoleEntity::Update() {
    if (m_ActionFSMSystem) m_ActionFSMSystem->Update(Time::deltaTime());
    // The result is the displacement over five frames, not a velocity: 3 units per second at 0.02
    // s a frame gives a length of 0.3.
    if (Time::frameCount() % 5 == 0) {
        const Vec3 pos = node().position();
        const Vec3 d = pos - m_PrePos;
        m_RealMoveVec = d.sqrMagnitude() > 1e-13f ? d : Vec3::zero();
        m_PrePos = pos;
    }
    ActionState* action = curAction();
    curActionStr = action ? action->className() : std::string();
}

void RoleEntity::FixedUpdate() {
    rc::Rigidbody* body = m_Rigidbody.get();
    if (!body) return;
    // Only the direction of the commanded vector counts here; its length is replaced by
    // `m_CurMoveSpeed`. The vertical velocity is kept so that falling continues.
    const Vec3 v = m_CtrlMoveVec.normalized() * m_CurMoveSpeed;
    body->setVelocity({v.x, body->velocity().y, v.z});
}

void RoleEntity::LateUpdate() {
    ViewUpdate();
}

}  // namespace rc
