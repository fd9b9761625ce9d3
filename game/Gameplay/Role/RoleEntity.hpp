#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "framework/Anim/ZRoleAnim.hpp"
#include "game/Battle/ViewEntity.hpp"
#include "game/Gameplay/Role/RagdollCtrl.hpp"

namespace rc {

class PlayerActionFSM;
class ActionState;

// Every character of a level: who it is, how fast it goes, what it was told to do and
// what it actually did, its hit points and its action machine, which it advances once a
// frame before anything its subclasses do.
class RoleEntity : public ViewEntity {
    RC_COMPONENT(RoleEntity, ViewEntity)

  public:
    static constexpr float roleDefaultSpeed = 3.0f;
    static constexpr float c_rotateSpeed = 5.0f;

    static void DeclareFields(FieldList<RoleEntity>& f);

    RoleEntity();
    ~RoleEntity() override;

    std::int64_t playerId() const { return m_PlayerId; }
    void setPlayerId(std::int64_t value) { m_PlayerId = value; }
    int roleId() const { return m_RoleId; }
    int skinIndex() const { return m_SkinIndex; }

    virtual float speed() const { return m_Speed; }
    virtual void setSpeed(float value) { m_Speed = value; }

    // The node's forward direction.
    Vec3 roleOrientation() const;
    PlayerActionFSM* playerActionFSM() const { return m_ActionFSMSystem.get(); }
    // The machine's current state when it is an action state.
    ActionState* curAction() const;
    const Vec3& realMoveVec() const { return m_RealMoveVec; }
    const Vec3& ctrlMoveVec() const { return m_CtrlMoveVec; }
    float curMoveSpeed() const { return m_CurMoveSpeed; }
    void setCurMoveSpeed(float value) { m_CurMoveSpeed = value; }
    int hp() const { return m_Hp; }
    bool dead() const { return m_Hp <= 0; }
    CapsuleCollider* capsuleCollider();
    virtual ZRoleAnim* roleAnim() const;
    rc::Rigidbody* Rigidbody() const;
    rc::Animator* Animator() const;
    RagdollCtrl* ragdollCtrl() const;

    void SetMoveVec(const Vec3& moveVec) { m_CtrlMoveVec = moveVec; }
    virtual void StopMove();
    // The sign the machine turns into a state change at its next update.
    void InputActionSign(int sign);
    virtual void ReceiveDeadlyDamage();

    // Yaw in degrees, clockwise from world +z seen from above, for the direction whose
    // world x and z are `dir.x` and `dir.y`.
    static float DirToRotateAngle(const Vec2& dir);
    // Distance in the ground plane.
    float GetDistance(const Vec3& pos) const;
    // Turns about the vertical axis toward `pos`; smoothly when `lerp`. The rotation is
    // the local one, so a rider's yaw is relative to its vehicle.
    void FocusTo(const Vec3& pos, bool lerp);
    void ShowNormalGo();
    void ShowDieGo();

    std::string ToString() const;

    void Awake() override;
    void Start() override {}
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // Class name of the current action, refreshed every frame for inspection.
    std::string curActionStr;
    int m_SkinIndex = 0;
    int maxHp = 100;

  protected:
    virtual void ViewUpdate() {}
    void setActionFSM(std::unique_ptr<PlayerActionFSM> fsm);

    std::int64_t m_PlayerId = 0;
    int m_RoleId = 0;
    float m_Speed = roleDefaultSpeed;
    std::unique_ptr<PlayerActionFSM> m_ActionFSMSystem;
    Vec3 m_RealMoveVec;
    Vec3 m_CtrlMoveVec;
    float m_CurMoveSpeed = 0;
    Vec3 m_PrePos;
    int m_Hp = 0;
    Ref<CapsuleCollider> m_CapsuleCollider;
    Ref<ZRoleAnim> m_rc;
    Ref<rc::Rigidbody> m_Rigidbody;
    Ref<RagdollCtrl> m_RagdollCtrl;
};

}  // namespace rc
