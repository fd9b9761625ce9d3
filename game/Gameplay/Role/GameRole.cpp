/*
 * Movement commands and contacts meet here: OptMove turns an input into a heading and a velocity,
 * and Update advances the node by it until OptStop clears it. Touching a vehicle in OnTriggerStay
 * parents the character to it and makes its body kinematic; a separate checker capsule built by
 * Init reports when the vehicle is left, and OnExitCar ends the ride. `m_CurVehicle` tells riding
 * from walking, and the times stored at boarding, leaving and jumping limit when OnTriggerEnter
 * may start a jump.
 */
#include "game/Gameplay/Role/GameRole.hpp"

#include "engine/core/Engine.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "framework/Anim/ZRoleAnim.hpp"
#include "framework/Anim/ZTransformAnim.hpp"
#include "framework/Anim/ZTranslateAnim.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "game/Gameplay/FSM/ActionState.hpp"
#include "game/Gameplay/FSM/ActionStateType.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Role/ColliderTrigger.hpp"
#include "game/Gameplay/Trigger/JumpOutCarTrigger.hpp"
#include "game/Gameplay/Vehicle/Vehicle.hpp"

namespace rc {

namespace {
// A rider's body is carried by its vehicle; on foot it falls and collides again.
void SetCarried(GameRole& role, bool carried) {
    // Kinematic keeps gravity off the body while Update moves the node; as a trigger, the capsule
    // is not pushed out of the vehicle it touches.
    if (Rigidbody* body = role.Rigidbody()) body->setIsKinematic(carried);
    if (CapsuleCollider* capsule = role.capsuleCollider()) capsule->setIsTrigger(carried);
}
}  // namespace

void GameRole::DeclareFields(FieldList<GameRole>& f) {
    f.Add("jumpPower", &GameRole::jumpPower)
        .Add("m_EnterVehicleTime", &GameRole::m_EnterVehicleTime)
        .Add("moveHorFactor", &GameRole::moveHorFactor);
}

GameRole::GameRole() = default;
GameRole::~GameRole() = default;

MBattleController* GameRole::mBattleController() {
    if (!m_BattleContorller) m_BattleContorller = node().GetComponentInParent<MBattleController>();
    // The cast relies on the field holding an MBattleController, which is what the lookup stores;
    // a subclass that sets the field must keep to that.
    return static_cast<MBattleController*>(m_BattleContorller.get());
}

bool GameRole::win() const {
    const ActionState* action = curAction();
    return action && action->stateId() == MActionStateType::win;
}

ZTransformAnim* GameRole::TransformAnim() {
    if (!zTransformAnim) {
        zTransformAnim = node().GetOrAddComponent<ZTransformAnim>();
    }
    return zTransformAnim.get();
}

ZTranslateAnim* GameRole::translateAnim() {
    if (!zTranslateAnim) {
        zTranslateAnim = node().GetComponent<ZTranslateAnim>();
        if (!zTranslateAnim) {
            zTranslateAnim = node().AddComponent<ZTranslateAnim>();
            zTranslateAnim->setIsRigidBody(false);
        }
    }
    return zTranslateAnim.get();
}

void GameRole::Init(const std::shared_ptr<BattlePlayerData>& /*playerData*/,
                    MBattleDataConfig* /*dataConfig*/) {
    m_Hp = maxHp;

    // The checker is a sibling, not a child, so it does not follow the character by itself; Update
    // copies the position across.
    Node* checker = Node::Create("ExitVehicleChecker", node().parent());
    checker->setPosition(node().position());
    checker->setLocalRotation(Quat::identity());
    checker->setLocalScale(node().localScale());
    auto* capsule = checker->AddComponent<CapsuleCollider>();
    capsule->setIsTrigger(true);
    if (CapsuleCollider* body = capsuleCollider()) {
        capsule->setCenter(body->center());
        // Both capsules share a centre, so a height of 2 becomes 3 and reaches 0.5 further at each
        // end. The margin lets a rider drift slightly off the vehicle without ending the ride.
        capsule->setHeight(body->height() + 1);
        capsule->setRadius(body->radius() + 0.2f);
    }
    auto* relay = checker->AddComponent<ColliderTrigger>();
    relay->onTriggerExit = [self = Ref<GameRole>(this)](ColliderTrigger&, Collider& other) {
        if (GameRole* role = self.get()) role->OnExitCar(other);
    };
    m_ExitCarChecker = checker;
}

void GameRole::Update() {
    RoleEntity::Update();
    // The base update has already advanced the action machine, so a change of action decides this
    // frame's movement. The vector is kept between commands, so one OptMove moves the character
    // until it is replaced or cleared.
    if (curAction() && InCanMoveAction() && m_CtrlMoveVec.sqrMagnitude() > 0)
        node().setPosition(node().position() + m_CtrlMoveVec * Time::deltaTime());
    if (Node* checker = m_ExitCarChecker.get()) checker->setPosition(node().position());
}

void GameRole::OptMove(const Vec3& vecIn) {
    if (!InCanMoveAction()) return;
    Vec3 vec = vecIn;
    Vehicle* vehicle = m_CurVehicle.get();
    float s = speed();
    FocusTo(node().position() + vec.normalized(), true);
    ZRoleAnim* anim = roleAnim();
    if (!vehicle) {
        m_CtrlMoveVec = vec.normalized() * s;
        if (anim) anim->SetAnimatorFloat("Climb", 0);
        return;
    }
    // Aboard, movement runs at half speed: 3 becomes 1.5. With the top at 2, the character climbs
    // straight up while below 1.9 and moves freely from there on.
    s *= 0.5f;
    if (node().position().y < vehicle->topPosY() - 0.1f) {
        vec.z = 0;
        m_CtrlMoveVec = Vec3::up() * s;
        if (anim) anim->SetAnimatorFloat("Climb", 1);
    } else {
        m_CtrlMoveVec = vec.normalized() * s;
        if (anim) anim->SetAnimatorFloat("Climb", 0);
    }
    // Recorded only while aboard, for the direction test in OnTriggerEnter. During a climb z is
    // already zero, so only the sideways part of the input counts.
    curMoveDir_ = vec.normalized();
}

void GameRole::OptStop() {
    StopMove();
}

bool GameRole::IgnoresContacts() {
    MBattleController* controller = mBattleController();
    return dead() || (controller && controller->gameEnd());
}

void GameRole::OnTriggerStay(Collider& other) {
    if (IgnoresContacts()) return;
    MBattleController* controller = mBattleController();
    const ActionState* action = curAction();
    // Tested on stay rather than on enter, so a character that jumps into a vehicle still boards
    // once the jump action is over.
    if (controller && controller->GamePlaying() && !m_CurVehicle &&
        !(action && action->stateId() == MActionStateType::jump)) {
        if (Vehicle* vehicle = other.node().GetComponent<Vehicle>()) {
            m_CurVehicle = vehicle;
            if (rc::Rigidbody* body = Rigidbody()) body->setVelocity(Vec3::zero());
            node().SetParent(&vehicle->node(), true);
            SetCarried(*this, true);
            Physics::setGravity({0, -50, 0});
            m_EnterVehicleTime = Time::time();
        }
    }
    if (m_OnColliderStay) m_OnColliderStay(other);
}

void GameRole::OnCollisionStay(const Collision& collision) {
    if (m_OnColliderStay && collision.collider) m_OnColliderStay(*collision.collider);
}

void GameRole::OnExitCar(Collider& other) {
    if (IgnoresContacts() || !other.node().GetComponent<Vehicle>()) return;
    GameDebug::LogError("exit car:" + other.node().name());
    m_CurVehicle = nullptr;
    SetCarried(*this, false);
    if (MBattleController* controller = mBattleController())
        node().SetParent(controller->dynamicWidgetsNode(), true);
    m_LastExitCarTime = Time::time();
}

void GameRole::OnTriggerEnter(Collider& other) {
    if (IgnoresContacts()) return;
    const float now = Time::time();
    // On foot, a marker still counts for half a second after leaving a vehicle: having left at
    // 10.0, one touched at 10.3 passes and one at 10.6 does not.
    if (!m_CurVehicle && !(now - m_LastExitCarTime < 0.5f)) return;
    if (!(now - m_EnterVehicleTime > 0.5f)) return;
    const ActionState* action = curAction();
    if (action && action->stateId() == MActionStateType::jump) return;
    auto* trigger = other.node().GetComponent<JumpOutCarTrigger>();
    if (!trigger || !(now - m_LastJumpTime >= 1.0f)) return;
    // Heading within 90 degrees of the marker's direction passes; moving across it or away from it
    // does not, nor does a zero heading.
    if (!(Vec3::Dot(curMoveDir_, trigger->dir) > 0)) return;
    GameDebug::LogError("jump out car:" + trigger->node().name());
    m_LastJumpTime = now;
    InputActionSign(MActionStateType::jump);
}

}  // namespace rc
