#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.hpp"
#include "game/Battle/BattleController.hpp"
#include "game/Battle/IBattleControllerView.hpp"
#include "game/Battle/MBattle3DScene.hpp"
#include "game/Battle/MBattleDataConfig.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/Gameplay/Trigger/BattleResultChecker.hpp"
#include "game/Gameplay/Trigger/ResultChecker.hpp"
#include "game/Gameplay/Vehicle/Road.hpp"
#include "game/Gameplay/Vehicle/Vehicle.hpp"

namespace rc {

class AchievedBattleResultChecker;
class BattleResultChecker;
class Enemy;
class GameBattleData;
class GameRole;
class MBattle3DScene;
class MBattleDataConfig;
class Player;
class ResultChecker;
class Road;
class RoleEntity;
class Vehicle;

// The level's user interface as the controller sees it.
class IMBattleController : public IBattleControllerView {
  public:
    virtual void HidePlayerInfo(RoleEntity* role) = 0;
    virtual void OnTimeOut() = 0;
};

// This game's level: finds the characters, roads, vehicles and goal of the map, starts
// them, routes the joypad to the character being steered and reports the outcome.
class MBattleController : public BattleController {
    RC_COMPONENT(MBattleController, BattleController)

  public:
    static constexpr const char* Layer_Widget_Name = "Widget";
    static constexpr const char* Layer_Block_Name = "Block";
    static constexpr const char* Layer_Ground_Name = "Ground";
    static constexpr const char* Layer_Player_Name = "Player";

    static int layerNpc();
    static int layerNpcMask();
    static int layerCar();
    static int layerCarMask();
    static int layerBoss();
    static int layerBossMask();
    static int layerWidget();
    static int LayerWidgetMask();
    static int layerBlock();
    static int layerBlockMask();
    static int layerGround();
    static int layerGroundMask();
    static int layerPlayer();
    static int layerPlayerMask();

    MBattleController();
    ~MBattleController() override;

    rc::MBattleDataConfig* MBattleDataConfig() const { return _mMBattleDataConfig.get(); }
    rc::MBattle3DScene* MBattle3DScene() const;
    IMBattleController* IGameBattleController() const;
    // Only a listener that is also an IMBattleController is kept.
    IBattleControllerView* battleListener() const override;
    void setBattleListener(Ref<IBattleControllerView> listener) override;

    ResultChecker* resultChecker() const { return m_ResultChecker.get(); }
    // Where the rival escapes to past the goal: the loser walks there too. Null without a goal.
    Node* EscapePoint() const;
    const std::vector<Ref<Road>>& roads() const { return m_Roads; }
    const std::vector<Ref<Vehicle>>& vehicles() const { return _mVehicleses; }
    Enemy* enemy() const { return m_Enemy.get(); }
    Player* me() const { return m_Me.get(); }
    bool firstTimeLevel() const { return m_FirstTimeLevel; }
    // Whole seconds left of the time limit, never below 0; reaching 0 ends nothing.
    int timeLeft() const;
    bool battleFinished() override;
    std::shared_ptr<BattleResult> GetBattleResult() override;

    void InitBattle(const std::shared_ptr<GameBattleData>& battleData, int myPlayerId,
                    rc::MBattle3DScene* battle3DScene, rc::MBattleDataConfig* dataConfig);
    void GameStart() override;
    void Update() override;
    void BattleFinish() override;

    // A joypad offset: horizontal to world x, vertical to world z.
    void OptPlayerMove(const Vec2& vec);
    void OptPlayerStopMove();
    void OptPlayerAttack() {}

    float touchMoveFactor = 0.022f;

  private:
    // The rival in edit-enemy mode, the player character otherwise.
    GameRole* SteeredRole() const;

    Ref<rc::MBattleDataConfig> _mMBattleDataConfig;
    bool m_FirstTimeLevel = false;
    Ref<BattleResultChecker> m_BattleResultChecker;
    Ref<ResultChecker> m_ResultChecker;
    std::vector<Ref<Road>> m_Roads;
    std::vector<Ref<Vehicle>> _mVehicleses;
    Ref<Enemy> m_Enemy;
    Ref<Player> m_Me;
};

}  // namespace rc
