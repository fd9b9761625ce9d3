/*
 * Wires the steered character's state machine, watches for the rival with a child trigger and
 * throws coins for multiplier rewards. Init builds the machine; Start adds the capsule whose
 * callback stores the rival it meets and then signals an attack, which the attack state carries
 * out on that stored rival. Win and attack are requested with InputActionSign, so the transitions
 * wired here decide what a request leads to. The coin callbacks run later than the code that sets
 * them up, so they hold Ref handles and test them again first.
 */
#include "game/Gameplay/Player/Player.hpp"

#include <fmt/format.h>

#include "engine/assets/Prefab.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Layers.hpp"
#include "engine/core/Node.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/platform/Haptics.hpp"
#include "engine/platform/Random.hpp"
#include "framework/Anim/ZTransformAnim.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "framework/Utils/DelayDestroy.hpp"
#include "framework/Utils/DoActionDelay.hpp"
#include "framework/Utils/GameDebug.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/FSM/ActionStateType.hpp"
#include "game/Gameplay/FSM/ActionStates.hpp"
#include "game/Gameplay/FSM/ActionTransitions.hpp"
#include "game/Gameplay/FSM/PlayerActionFSM.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Player/PlayerActionStates.hpp"
#include "game/Gameplay/Role/ColliderTrigger.hpp"
#include "game/Shell/Game.hpp"
#include "game/Shell/Settings/GameSetting.hpp"

namespace rc {

namespace {
constexpr const char* kGoldCoinPath = "Scene/Battle/Widget/GoldCoin";
}  // namespace

void Player::DeclareFields(FieldList<Player>& f) {
    f.Add("catchDisrance", &Player::catchDisrance)
        .Add("catchEnemyPos", &Player::catchEnemyPos)
        .Add("gun", &Player::gun)
        .Add("bubble", &Player::bubble);
}

Player::Player() = default;
Player::~Player() = default;

Enemy* Player::catchedEnemy() const {
    return catchedEnemy_.get();
}

void Player::setCatchedEnemy(Enemy* value) {
    catchedEnemy_ = value;
}

std::unique_ptr<PlayerActionFSM> Player::InitPlayerActionFSM(BattleController* battleController,
                                                             RoleEntity* role) {
    auto fsm = std::make_unique<PlayerActionFSM>(battleController, role);
    auto* idle = new ActionStateIdle(fsm.get());
    auto* run = new ActionStateRun(fsm.get());
    auto* jump = new ActionStateJump(fsm.get());
    auto* attack = new ActionStatePlayerAttack(fsm.get());
    auto* die = new ActionStatePlayerDie(fsm.get());
    auto* winState = new ActionStateWin(fsm.get());

    // Hung on the any state instead of on one source state, so idle, run and jump need no die or
    // win transitions of their own.
    AnyState* any = fsm->anyState();
    any->AddTransition(std::make_shared<Any2DieTransition>(die));
    any->AddTransition(std::make_shared<SignTransition>(MActionStateType::win, winState));

    // Idle and run share one jump and one attack transition.
    auto toJump = std::make_shared<SignTransition>(MActionStateType::jump, jump);
    auto toAttack = std::make_shared<SignTransition>(ActionStateType::attack, attack);
    idle->AddTransition(std::make_shared<Idle2RunTransition>(idle, run));
    idle->AddTransition(toJump);
    idle->AddTransition(toAttack);
    run->AddTransition(toJump);
    run->AddTransition(std::make_shared<Run2IdleTransition>(run, idle));
    run->AddTransition(toAttack);
    // Landing leads into run, never straight to idle; ActionStateJump::LandingTest sends this
    // sign.
    jump->AddTransition(std::make_shared<SignTransition>(ActionStateType::run, run));
    // Attack has no way back to idle or run: when its progress is complete it goes on to the win.
    attack->AddTransition(std::make_shared<ProgressActionTransition>(attack, winState));
    // Dying is final: no transition leaves the die state.

    fsm->SetDefaultState(idle);
    return fsm;
}

void Player::Init(const std::shared_ptr<BattlePlayerData>& playerData,
                  MBattleDataConfig* dataConfig) {
    GameRole::Init(playerData, dataConfig);
    // The controller is looked up from this node upwards, so the player must already sit below it
    // when Init runs.
    setActionFSM(InitPlayerActionFSM(node().GetComponentInParent<BattleController>(), this));
}

void Player::Start() {
    RoleEntity::Start();
    Node* checker = Node::Create("EnemyChecker", &node());
    checker->setLocalPosition(Vec3::zero());
    auto* capsule = checker->AddComponent<CapsuleCollider>();
    capsule->setIsTrigger(true);
    // The radius is read once here; changing catchDisrance later does not resize the capsule.
    capsule->setRadius(catchDisrance);
    capsule->setHeight(5);
    // Raising the centre by half the height, 2.5 of 5, stands the capsule on the node's origin
    // instead of halfway through it.
    capsule->setCenter({0, 2.5f, 0});
    auto* relay = checker->AddComponent<ColliderTrigger>();
    relay->onTriggerEnter = [self = Ref<Player>(this)](ColliderTrigger&, Collider& other) {
        if (Player* player = self.get()) player->OnEnemyCheckerEnter(other);
    };
    checker->setLayer(LayerMask::NameToLayer("EnemyChecker"));
    m_EnemyChecker = checker;
}

void Player::OnEnemyCheckerEnter(Collider& other) {
    Enemy* enemy = other.node().GetComponent<Enemy>();
    MBattleController* controller = mBattleController();
    // Without a controller there is no clock to test, so the contact is dropped too. The limit is
    // strict: an entry at time 2 is ignored, one at 2.1 counts.
    if (!enemy || !controller || !(controller->time() > 2)) return;
    // Stored before the signal, because ActionStatePlayerAttack::OnEnter reads it and takes its
    // branch without a catch when it is null.
    catchedEnemy_ = enemy;
    InputActionSign(ActionStateType::attack);
}

void Player::OnGameStart() {
    if (Node* g = gun.get()) g->SetActive(false);
    if (Node* b = bubble.get()) b->SetActive(false);
}

// Die counts as movable because its state still walks the player to the escape point; attack and
// win are left out. Without a current action the answer is false.
bool Player::InCanMoveAction() const {
    const ActionState* action = curAction();
    if (!action) return false;
    const int id = action->stateId();
    return id == ActionStateType::idle || id == ActionStateType::run ||
           id == MActionStateType::jump || id == ActionStateType::die;
}

void Player::OnWinPrepare() {
    achieved_ = true;
    InputActionSign(MActionStateType::win);
}

void Player::OnWinMultiReward(int multi, WinStepTrigger* trigger) {
    // m_Multi starts at -1, so a first reward of 0 or more passes. Rewards of 2, 5 and 3 in that
    // order count as 2 and 5; the 3 is dropped.
    if (m_Multi >= multi) return;
    m_Multi = multi;
    GameDebug::LogShowy(fmt::format("get:{0} multiple rewards", multi));
    // The multiplier is already recorded at this point; a null trigger only skips the vibration
    // and the coins.
    if (!trigger) return;
    // multi is captured by value, so a higher reward collected during the delay does not change
    // this burst.
    DoActionDelay::DelayAction(1, [self = Ref<Player>(this), multi] {
        Player* player = self.get();
        if (!player) return;
        Game* game = Game::Instance();
        if (game && game->gameSetting() && game->gameSetting()->vibration())
            Haptics::Play(HapticPattern::Success);
        // The position is read when the delay ends, so the coins start where the player is by
        // then; a multiplier of 3 gives 30 coins.
        player->StartRoutine(player->PlayCoinAnim(multi * 10, player->node().position()));
    });
}

Routine Player::PlayCoinAnim(int num, Vec3 position) {
    // A missing template skips every coin of the burst, as it would each one.
    const std::shared_ptr<Prefab> prefab = ResourceManager::Load<Prefab>(kGoldCoinPath);
    for (int i = 0; i < num; ++i) {
        if (prefab) {
            // Coins hang from the player's parent, not the player, so they do not follow it as it
            // moves.
            Node* coin = Instantiate(*prefab, node().parent());
            coin->setPosition(position);
            coin->AddComponent<DelayDestroy>();
            const Vec3 up{Random::Range(-1.25f, 1.25f), 2, Random::Range(-1.25f, 1.25f)};
            Ref<Node> coinRef = coin;
            TransformAnim()->MoveTo(
                coin, position + up, 0.8f, [self = Ref<Player>(this), coinRef, position] {
                    // A random pause for each coin keeps those that rose together from leaving
                    // together.
                    const float wait = Random::Range(0.1f, 0.22f);
                    DoActionDelay::DelayAction(wait, [self, coinRef, position] {
                        Player* player = self.get();
                        Node* c = coinRef.get();
                        if (!player || !c) return;
                        const Vec3 away{static_cast<float>(Random::Range(-2, 2)), 10,
                                        static_cast<float>(Random::Range(-2, 2))};
                        // The second flight is measured from the burst's start, not from where the
                        // coin hovers, and the coin is destroyed when it ends.
                        player->TransformAnim()->MoveTo(c, position + away, 1, [coinRef] {
                            if (Node* gone = coinRef.get()) Destroy(gone);
                        });
                    });
                });
        }
        // Spreads the instantiation over frames. For 10 coins, i = 0 waits after one coin, i = 5
        // after five more, and the last four follow.
        if (i % 5 == 0) co_await WaitForNextFrame{};
    }
}

}  // namespace rc
