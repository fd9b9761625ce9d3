/*
 * Sets up a level from its placed map, starts it, passes steering to a character and hands the
 * outcome to the listener. InitBattle has to run before GameStart, since it collects the vehicles,
 * the player and the rival that GameStart notifies, and adds the checker that the result queries
 * ask. Characters, vehicles and the checker are held through references that are tested at each
 * use, so a missing one is skipped. The layer lookups at the top stand apart from this flow.
 */
#include "game/Gameplay/MBattleController.hpp"

#include <fmt/format.h>

#include <cmath>
#include <utility>

#include "engine/core/Engine.hpp"
#include "engine/core/Layers.hpp"
#include "engine/core/Node.hpp"
#include "engine/input/Input.hpp"
#include "engine/platform/Context.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "framework/Utils/ScreenshotHelper.hpp"
#include "framework/Utils/TextForm.hpp"
#include "game/Battle/BattleData.hpp"
#include "game/Battle/MBattle3DScene.hpp"
#include "game/Battle/MBattleDataConfig.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/Gameplay/Trigger/BattleResultChecker.hpp"
#include "game/Gameplay/Trigger/ResultChecker.hpp"
#include "game/Gameplay/Vehicle/Road.hpp"
#include "game/Gameplay/Vehicle/Vehicle.hpp"

namespace rc {

namespace {
// The two fields belong together: the layer number holds only while the version equals that of the
// engine's layer table.
struct CarLayer {
    int layer = -1;
    uint64_t version = 0;  // of the layer table the layer was found in
};
}  // namespace

// Each layer is offered as a number and, through MaskOf, as a mask. Apart from Car, the name is
// looked up again on each call, so a changed layer table needs no extra handling.
int MBattleController::layerNpc() {
    return LayerMask::NameToLayer("Npc");
}
int MBattleController::layerNpcMask() {
    return MaskOf(layerNpc());
}
int MBattleController::layerCar() {
    // Asked for every vehicle in front of every vehicle each step: the name search is done
    // again only when the layer table has changed since.
    // Remembered per engine, as the layer table is each engine's own.
    CarLayer& car = Context::Current<CarLayer>();
    if (const uint64_t version = LayerMask::Version(); car.version != version) {
        car.layer = LayerMask::NameToLayer("Car");
        car.version = version;
    }
    return car.layer;
}
int MBattleController::layerCarMask() {
    return MaskOf(layerCar());
}
int MBattleController::layerBoss() {
    return LayerMask::NameToLayer("Boss");
}
int MBattleController::layerBossMask() {
    return MaskOf(layerBoss());
}
int MBattleController::layerWidget() {
    return LayerMask::NameToLayer(Layer_Widget_Name);
}
int MBattleController::LayerWidgetMask() {
    return MaskOf(layerWidget());
}
int MBattleController::layerBlock() {
    return LayerMask::NameToLayer(Layer_Block_Name);
}
int MBattleController::layerBlockMask() {
    return MaskOf(layerBlock());
}
int MBattleController::layerGround() {
    return LayerMask::NameToLayer(Layer_Ground_Name);
}
int MBattleController::layerGroundMask() {
    return MaskOf(layerGround());
}
int MBattleController::layerPlayer() {
    return LayerMask::NameToLayer(Layer_Player_Name);
}
int MBattleController::layerPlayerMask() {
    return MaskOf(layerPlayer());
}

MBattleController::MBattleController() = default;
MBattleController::~MBattleController() = default;

// Narrows the base class's scene to the game's own type; null when there is no scene or it is of
// another type, so callers must check.
rc::MBattle3DScene* MBattleController::MBattle3DScene() const {
    return dynamic_cast<rc::MBattle3DScene*>(battle3DScene());
}

// The qualified call is needed: this class's own battleListener calls this method, so an
// unqualified one would recurse without end.
IMBattleController* MBattleController::IGameBattleController() const {
    return dynamic_cast<IMBattleController*>(BattleController::battleListener());
}

IBattleControllerView* MBattleController::battleListener() const {
    return IGameBattleController();
}

void MBattleController::setBattleListener(Ref<IBattleControllerView> listener) {
    // Only a game listener is taken; any other is treated as none.
    if (!dynamic_cast<IMBattleController*>(listener.get())) listener.reset();
    BattleController::setBattleListener(std::move(listener));
}

// Rounds up, so the last second shows as 1 until it has fully passed, and never goes below 0. With
// a limit of 60, a time of 0.2 gives 60, 59.5 gives 1 and 61 gives 0.
int MBattleController::timeLeft() const {
    return std::max(static_cast<int>(std::ceil(static_cast<float>(m_LimitTime) - time())), 0);
}

// False until InitBattle has added the checker, just as GetBattleResult gives null until then.
bool MBattleController::battleFinished() {
    BattleResultChecker* checker = m_BattleResultChecker.get();
    return checker && checker->battleFinished();
}

std::shared_ptr<BattleResult> MBattleController::GetBattleResult() {
    BattleResultChecker* checker = m_BattleResultChecker.get();
    return checker ? checker->GetBattleResult() : nullptr;
}

// The base is initialised first, then the level's time limit is read, the map's entities are
// collected, the characters are initialised and the checker is added. The limit keeps its earlier
// value when the data has no entry for the level.
void MBattleController::InitBattle(const std::shared_ptr<GameBattleData>& battleData,
                                   int myPlayerId, rc::MBattle3DScene* battle3DScene,
                                   rc::MBattleDataConfig* dataConfig) {
    GameDebug::Log(fmt::format("Init:{0} ", battleData ? battleData->ToString() : std::string()));
    Init(battleData, myPlayerId, battle3DScene, dataConfig);
    _mMBattleDataConfig = dataConfig;
    m_FirstTimeLevel = battleData && battleData->firstTimeLevelGame;
    if (dataConfig && battleData)
        if (const LevelArche* arche = dataConfig->GetLevel(battleData->level))
            m_LimitTime = arche->limitTime;

    Node* logic = battle3DScene ? battle3DScene->logicItemsParent() : nullptr;
    // Emptied even when the map has no logic node, so nothing from an earlier level stays in the
    // lists.
    m_AllEntities.clear();
    m_Roads.clear();
    _mVehicleses.clear();
    if (logic) {
        for (ViewEntity* entity : logic->GetComponentsInChildren<ViewEntity>(true))
            m_AllEntities.emplace_back(entity);
        m_Me = logic->GetComponentInChildren<Player>(true);
        m_ResultChecker = logic->GetComponentInChildren<ResultChecker>(true);
        for (Road* road : logic->GetComponentsInChildren<Road>(true)) m_Roads.emplace_back(road);
        for (Vehicle* vehicle : logic->GetComponentsInChildren<Vehicle>(true)) {
            vehicle->Init(dataConfig);
            _mVehicleses.emplace_back(vehicle);
        }
        m_Enemy = logic->GetComponentInChildren<Enemy>(true);
    }

    // A level without a player character is not playable; the map is broken.
    if (Player* me = m_Me.get())
        me->Init(nullptr, dataConfig);
    else
        GameDebug::LogError("no player in level");
    if (Enemy* enemy = m_Enemy.get()) enemy->Init(nullptr, dataConfig);

    // Added last, because it is given this controller and by then the player, the rival and the
    // goal have been looked up. A missing player is logged but does not stop this step.
    auto* checker = node().AddComponent<AchievedBattleResultChecker>();
    m_BattleResultChecker = checker;
    checker->Init(this);
}

// The listener hears of the start before the vehicles, the player and the rival do, so whatever it
// prepares is in place when they begin.
void MBattleController::GameStart() {
    BattleController::GameStart();
    if (IMBattleController* listener = IGameBattleController()) listener->OnBattleStart();
    for (const Ref<Vehicle>& vehicle : _mVehicleses)
        if (Vehicle* v = vehicle.get()) v->OnGameStart();
    if (Player* me = m_Me.get()) me->OnGameStart();
    if (Enemy* enemy = m_Enemy.get()) enemy->OnGameStart();
}

// Screenshots can be taken before and during play, but not once the level is in State_End.
void MBattleController::Update() {
    BattleController::Update();
    if ((m_State == State_NotStarted || m_State == State_Gaming) && Input::GetKey(KeyCode::S))
        ScreenshotHelper::Capture();
}

// The result is fetched once and may be null, so a listener has to cope with that; the log then
// shows a score of 0. The time scale goes back to 1 after the listener has run, which also undoes
// a scale set during its call.
void MBattleController::BattleFinish() {
    std::shared_ptr<BattleResult> result = GetBattleResult();
    if (IMBattleController* listener = IGameBattleController()) listener->OnBattleEnd(result);
    Time::setTimeScale(1);
    GameDebug::Log(fmt::format("game end\xEF\xBC\x9A{0}  userScore:{1}", m_Level,
                               result ? FloatToString(result->score) : std::string("0")));
}

// Null when the map has no goal or the goal names no escape point.
Node* MBattleController::EscapePoint() const {
    ResultChecker* goal = m_ResultChecker.get();
    return goal ? goal->enemyEscapePos.get() : nullptr;
}

// In edit mode a missing rival gives null; it does not fall back to the player.
GameRole* MBattleController::SteeredRole() const {
    rc::MBattle3DScene* scene = MBattle3DScene();
    if (scene && scene->editEnemyMode) return m_Enemy.get();
    return m_Me.get();
}

// The joypad's plane is laid on the ground: its y becomes z and the height stays 0, so (0.5, 1)
// moves the character along (0.5, 0, 1).
void MBattleController::OptPlayerMove(const Vec2& vec) {
    if (m_State == State_End) return;
    if (GameRole* role = SteeredRole()) role->OptMove({vec.x, 0, vec.y});
}

// Unlike a move, a stop is passed on after the level has ended, so a joypad released late still
// halts the character.
void MBattleController::OptPlayerStopMove() {
    if (GameRole* role = SteeredRole()) role->OptStop();
}

}  // namespace rc
