/*
 * Drives the rival by replaying recorded operations, or records them while the level is in edit
 * mode. Init builds the action machine, loads the recordings and either opens a new one or picks
 * one at random for the map. Update then feeds the operations due on the current level frame into
 * OptMove and OptStop, the same methods that do the recording. SaveAIData adds the current
 * recording to those loaded and writes them all back. Both modes share curAIData, and the
 * edit-mode checks keep one from touching it in the other's way.
 */
#include "game/Gameplay/Enemy/Enemy.hpp"

#include <exception>

#include "engine/assets/TextAsset.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/platform/Files.hpp"
#include "engine/platform/Random.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "game/Battle/MBattle3DScene.hpp"
#include "game/Gameplay/Enemy/EnemyActionStates.hpp"
#include "game/Gameplay/FSM/ActionStateType.hpp"
#include "game/Gameplay/FSM/ActionStates.hpp"
#include "game/Gameplay/FSM/ActionTransitions.hpp"
#include "game/Gameplay/FSM/PlayerActionFSM.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Player/PlayerActionStates.hpp"

namespace rc {

void Enemy::DeclareFields(FieldList<Enemy>& f) {
    f.Add("motor", &Enemy::motor);
}

Enemy::Enemy() = default;
Enemy::~Enemy() = default;

bool Enemy::EditEnemyMode() {
    MBattleController* controller = mBattleController();
    MBattle3DScene* scene = controller ? controller->MBattle3DScene() : nullptr;
    return scene && scene->editEnemyMode;
}

// Builds the graph idle, run, jump, with die and win reachable from any state. Jump has no direct
// way to idle: it leaves for run on a run sign, and run may then go to idle.
std::unique_ptr<PlayerActionFSM> Enemy::InitEnemyActionFSM(BattleController* battleController,
                                                           RoleEntity* role) {
    auto fsm = std::make_unique<PlayerActionFSM>(battleController, role);
    auto* idle = new ActionStateIdle(fsm.get());
    auto* run = new ActionStateRun(fsm.get());
    auto* jump = new ActionStateJump(fsm.get());
    auto* die = new ActionStateDie(fsm.get());
    auto* enemyWin = new ActionStateEnemyWin(fsm.get());

    AnyState* any = fsm->anyState();
    any->AddTransition(std::make_shared<Any2DieTransition>(die));
    any->AddTransition(std::make_shared<SignTransition>(MActionStateType::win, enemyWin));

    // One transition object is shared by idle and run, since it depends on the sign and the target
    // state but not on the state it leaves.
    auto toJump = std::make_shared<SignTransition>(MActionStateType::jump, jump);
    idle->AddTransition(std::make_shared<Idle2RunTransition>(idle, run));
    idle->AddTransition(toJump);
    run->AddTransition(toJump);
    run->AddTransition(std::make_shared<Run2IdleTransition>(run, idle));
    jump->AddTransition(std::make_shared<SignTransition>(ActionStateType::run, run));
    // No way back from die: nothing revives a character within a level.

    fsm->SetDefaultState(idle);
    return fsm;
}

void Enemy::Init(const std::shared_ptr<BattlePlayerData>& playerData,
                 MBattleDataConfig* dataConfig) {
    GameRole::Init(playerData, dataConfig);
    setActionFSM(InitEnemyActionFSM(mBattleController(), this));
    MBattleController* controller = mBattleController();
    const int mapId = controller ? controller->mapId() : 0;
    // Loaded in edit mode too, because saving rewrites the whole file and must carry over the
    // earlier recordings.
    AIData = ReadAIFile(mapId);
    if (EditEnemyMode()) {
        EnemyAIData data;
        // The id is the count before this recording is added: with three loaded, the new one gets
        // 3.
        data.id = AIData.dataCount();
        data.mapId = mapId;
        curAIData = std::move(data);
        return;
    }
    std::vector<const EnemyAIData*> forMap;
    for (const EnemyAIData& data : AIData.datas)
        if (data.mapId == mapId) forMap.push_back(&data);
    if (forMap.empty()) {
        // Without a recording for this map Replay returns at once, unlike with an empty recording,
        // which makes the rival run forward.
        curAIData.reset();
        return;
    }
    // A copy, because Replay erases operations as it uses them and the loaded list must stay
    // whole. The pointers in forMap stay valid up to here because AIData.datas is not changed in
    // between.
    curAIData = *forMap[static_cast<size_t>(Random::Range(0, static_cast<int>(forMap.size())))];
}

AIDataFile Enemy::ReadAIFile(int /*mapId*/) {
    auto asset = ResourceManager::Load<TextAsset>(AIDatatFilePath);
    if (!asset) {
        GameDebug::LogError("ai data file null");
        return {};
    }
    // A broken recordings file must not take the level down with it: the rival just stands.
    try {
        return ParseAIDataFile(asset->text());
    } catch (const std::exception& e) {
        GameDebug::LogError(std::string("ai data file broken: ") + e.what());
        return {};
    }
}

void Enemy::SaveAIData() {
    if (curAIData) AIData.datas.push_back(*curAIData);
    const std::string json = SerializeAIDataFile(AIData);
    GameDebug::LogError("save ai data:" + json);
    // The asset is loaded by a name without extension, so the folder and the .txt ending are added
    // to reach its source file.
    const std::filesystem::path path =
        Files::dataPath() / "Resources" / (std::string(AIDatatFilePath) + ".txt");
    if (Files::CreateDirectories(path.parent_path())) Files::WriteAllTextAtomic(path, json);
}

void Enemy::OnGameStart() {
    if (rc::Rigidbody* body = Rigidbody()) body->setIsKinematic(false);
    if (rc::Rigidbody* extra = motor.get()) {
        extra->setIsKinematic(false);
        // The push comes after the body stops being kinematic, as a kinematic body does not
        // respond to forces.
        extra->AddForce({0, 0, -150}, ForceMode::Impulse);
    }
}

void Enemy::OptMove(const Vec3& vec) {
    // Taken before the base call, which may change the vector; comparing the two later shows
    // whether this move had an effect.
    const Vec3 before = m_CtrlMoveVec;
    GameRole::OptMove(vec);
    // The recorder keeps a move only when it changes what the rival does (or where it
    // heads): replay applies each move once and the rival keeps going, so one entry per
    // change reproduces the run frame for frame.
    if (!curAIData || !EditEnemyMode() || !InCanMoveAction()) return;
    const EnemyAIOpt* last = nullptr;
    for (auto it = curAIData->opts.rbegin(); it != curAIData->opts.rend(); ++it)
        if (it->optType == EnemyAIOpt::OptType_Move) {
            last = &*it;
            break;
        }
    // The newest entry must itself be a move. After a move at frame 10 and a stop at frame 20, the
    // same heading at frame 25 is recorded again; otherwise the replay would stay stopped.
    const bool sameHeading = last && curAIData->opts.back().optType == EnemyAIOpt::OptType_Move &&
                             last->moveOptX == vec.x && last->moveOptY == vec.y &&
                             last->moveOptZ == vec.z;
    if (sameHeading && before == m_CtrlMoveVec) return;
    MBattleController* controller = mBattleController();
    curAIData->opts.emplace_back(controller ? controller->frameCount() : 0,
                                 EnemyAIOpt::OptType_Move, vec.x, vec.y, vec.z);
}

void Enemy::OptStop() {
    GameRole::OptStop();
    if (!curAIData || !EditEnemyMode()) return;
    MBattleController* controller = mBattleController();
    curAIData->opts.emplace_back(controller ? controller->frameCount() : 0,
                                 EnemyAIOpt::OptType_Stop, 0.0f, 0.0f, 0.0f);
}

// Also decides what OptMove records: input arriving while the rival is dying or has won leaves no
// entry.
bool Enemy::InCanMoveAction() const {
    const ActionState* action = curAction();
    if (!action) return false;
    const int id = action->stateId();
    return id == ActionStateType::idle || id == ActionStateType::run ||
           id == MActionStateType::jump;
}

void Enemy::OnWin() {
    // Only raises the sign; the machine's any-state transition then leads to the win state.
    InputActionSign(MActionStateType::win);
}

void Enemy::Update() {
    GameRole::Update();
    Replay();
}

void Enemy::Replay() {
    if (EditEnemyMode() || !curAIData) return;
    std::vector<EnemyAIOpt>& opts = curAIData->opts;
    // Reached when the recording was empty from the start and also once its last operation is used
    // up; from then on the rival is steered along +z every frame.
    if (opts.empty()) {
        OptMove({0, 0, 1});
        return;
    }
    MBattleController* controller = mBattleController();
    const int f = controller ? controller->frameCount() : 0;
    size_t consumed = 0;
    while (consumed < opts.size()) {
        const EnemyAIOpt& opt = opts[consumed];
        // Stopping at the first future entry relies on the operations being in ascending frame
        // order, which holds for a recording because entries are appended as the level runs.
        if (opt.frame > f) break;
        // Entries of a frame already gone are dropped unapplied. At frame 12, with entries for 10,
        // 12, 12 and 15, the first is skipped, both 12s are applied in order and 15 stays.
        if (opt.frame == f) {
            if (opt.optType != EnemyAIOpt::OptType_Move)
                OptStop();
            else
                OptMove({opt.moveOptX, opt.moveOptY, opt.moveOptZ});
        }
        ++consumed;
    }
    // Erased in one go after the loop, since opt refers into the vector while an operation is
    // applied.
    opts.erase(opts.begin(), opts.begin() + static_cast<std::ptrdiff_t>(consumed));
}

}  // namespace rc
