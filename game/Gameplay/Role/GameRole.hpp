#pragma once

#include <functional>
#include <memory>

#include "framework/Anim/ZTransformAnim.hpp"
#include "framework/Anim/ZTranslateAnim.hpp"
#include "game/Battle/BattleController.hpp"
#include "game/Gameplay/Role/RoleEntity.hpp"
#include "game/Gameplay/Vehicle/Vehicle.hpp"

namespace rc {

struct BattlePlayerData;
class Collider;
class MBattleController;
class MBattleDataConfig;

// This game's character: walks under the joypad or recorded operations, boards vehicles
// it touches, climbs their side, rides them and jumps off at the jump-out markers. It
// moves its node itself; its rigid body only falls, and only while it is on foot.
class GameRole : public RoleEntity {
    RC_COMPONENT(GameRole, RoleEntity)

  public:
    static void DeclareFields(FieldList<GameRole>& f);

    GameRole();
    ~GameRole() override;

    MBattleController* mBattleController();
    // The current action is the win state.
    bool win() const;
    ZTransformAnim* TransformAnim();
    ZTranslateAnim* translateAnim();
    Vehicle* curVehicle() const { return m_CurVehicle.get(); }
    const Vec3& curMoveDir() const { return curMoveDir_; }
    void setCurMoveDir(const Vec3& value) { curMoveDir_ = value; }
    const std::function<void(Collider&)>& onColliderStay() const { return m_OnColliderStay; }
    void setOnColliderStay(std::function<void(Collider&)> value) {
        m_OnColliderStay = std::move(value);
    }
    Node* exitCarChecker() const { return m_ExitCarChecker.get(); }
    float lastExitCarTime() const { return m_LastExitCarTime; }
    float lastJumpTime() const { return m_LastJumpTime; }

    // Hit points back to full, and the exit-vehicle checker built beside the character.
    virtual void Init(const std::shared_ptr<BattlePlayerData>& playerData,
                      MBattleDataConfig* dataConfig);
    // Whether the current action lets the character move.
    virtual bool InCanMoveAction() const = 0;
    // One movement operation in world space (x, 0, z).
    virtual void OptMove(const Vec3& vec);
    virtual void OptStop();

    void Update() override;
    // Velocity is never driven from the commanded vector: the node is moved instead.
    void FixedUpdate() override {}
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnCollisionStay(const Collision& collision) override;

    float jumpPower = 5;
    // Engine time of the last boarding.
    float m_EnterVehicleTime = 0;
    float moveHorFactor = 1;

  protected:
    // Leaving vehicles: any vehicle that leaves the enlarged checker counts.
    void OnExitCar(Collider& other);
    // The level has been decided or the character cannot act on contacts any more.
    bool IgnoresContacts();

    // Kept as the base class so this header need not know the level controller.
    Ref<BattleController> m_BattleContorller;
    Ref<ZTransformAnim> zTransformAnim;
    Ref<ZTranslateAnim> zTranslateAnim;
    Ref<Vehicle> m_CurVehicle;
    Vec3 curMoveDir_;
    Ref<Node> m_ExitCarChecker;
    std::function<void(Collider&)> m_OnColliderStay;
    float m_LastExitCarTime = 0;
    float m_LastJumpTime = 0;
};

}  // namespace rc
