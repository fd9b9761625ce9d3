#pragma once

#include "engine/core/Routine.hpp"
#include "game/Gameplay/Role/GameRole.hpp"

namespace rc {

class BattleController;
class Enemy;
class WinStepTrigger;

// The character the player steers. It catches the rival that comes within
// `catchDisrance` after the first two seconds, carries it and wins; when the rival
// reaches the goal first it walks to the rival's escape point instead.
class Player : public GameRole {
    RC_COMPONENT(Player, GameRole)

  public:
    static void DeclareFields(FieldList<Player>& f);

    Player();
    ~Player() override;

    void Init(const std::shared_ptr<BattlePlayerData>& playerData,
              MBattleDataConfig* dataConfig) override;
    // Builds the rival checker.
    void Start() override;
    void OnGameStart();
    bool InCanMoveAction() const override;
    std::unique_ptr<PlayerActionFSM> InitPlayerActionFSM(BattleController* battleController,
                                                         RoleEntity* role);

    Enemy* catchedEnemy() const;
    void setCatchedEnemy(Enemy* value);
    bool achieved() const { return achieved_; }
    void setAchieved(bool value) { achieved_ = value; }
    int multi() const { return m_Multi; }
    Node* enemyChecker() const { return m_EnemyChecker.get(); }

    void OnWinPrepare();
    // Only a higher multiplier than any collected before counts.
    void OnWinMultiReward(int multi, WinStepTrigger* trigger);
    // Makes `num` coins fly up from `position`, five a frame after the first.
    Routine PlayCoinAnim(int num, Vec3 position);

    float catchDisrance = 2;
    Ref<Node> catchEnemyPos;
    Ref<Node> gun;
    Ref<Node> bubble;

  private:
    void OnEnemyCheckerEnter(Collider& other);

    Ref<Enemy> catchedEnemy_;
    bool achieved_ = false;
    int m_Multi = -1;
    Ref<Node> m_EnemyChecker;
};

}  // namespace rc
