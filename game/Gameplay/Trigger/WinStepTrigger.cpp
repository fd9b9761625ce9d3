/*
 * Offers the player a reward multiplier on entering the step, unless a non-player has used the
 * step up before. The layer of the entering collider picks the branch: the Npc layer only sets
 * `hit`, the player layer leads to the offer and then, after a delay, to an effect at the player's
 * position. The step's own hit effect is separate: hidden at Start and shown through ShowHitFX.
 */
#include "game/Gameplay/Trigger/WinStepTrigger.hpp"

#include "engine/assets/Prefab.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "framework/Anim/ZRoleAnim.hpp"
#include "framework/Anim/ZTransformAnim.hpp"
#include "framework/Anim/ZTranslateAnim.hpp"
#include "framework/Resource/ResourceManager.hpp"
#include "framework/Utils/DelayDestroy.hpp"
#include "framework/Utils/DoActionDelay.hpp"
#include "game/Battle/MBattleDataConfig.hpp"
#include "game/Gameplay/Enemy/Enemy.hpp"
#include "game/Gameplay/MBattleController.hpp"
#include "game/Gameplay/Player/Player.hpp"
#include "game/Gameplay/Role/RagdollCtrl.hpp"
#include "game/Gameplay/Trigger/BattleResultChecker.hpp"
#include "game/Gameplay/Trigger/ResultChecker.hpp"
#include "game/Gameplay/Vehicle/Vehicle.hpp"

namespace rc {

void WinStepTrigger::DeclareFields(FieldList<WinStepTrigger>& f) {
    f.Add("multi", &WinStepTrigger::multi)
        .Add("hitFX", &WinStepTrigger::hitFX)
        .Add("hit", &WinStepTrigger::hit);
}

void WinStepTrigger::ShowHitFX() {
    if (Node* fx = hitFX.get()) fx->SetActive(true);
}

void WinStepTrigger::Start() {
    if (Node* fx = hitFX.get()) fx->SetActive(false);
}

void WinStepTrigger::OnTriggerEnter(Collider& other) {
    if (hit) return;
    const int layer = other.node().layer();
    if (layer == MBattleController::layerNpc()) {
        hit = true;
        return;
    }
    if (layer != MBattleController::layerPlayer()) return;
    // The layer alone is not enough: a collider on the player layer without a Player of its own is
    // ignored.
    Player* player = other.GetComponent<Player>();
    if (!player) return;
    player->OnWinMultiReward(multi, this);
    // The effect appears where the player is when the delay ends. Neither the step nor the
    // player may outlive the wait, so both are held weakly.
    DoActionDelay::DelayAction(1, [step = Ref<WinStepTrigger>(this), who = Ref<Player>(player)] {
        // Both handles are tested when the delay ends, since either object may have been destroyed
        // by then.
        if (step && who) step->SpawnWinFX(who->node().position());
    });
}

void WinStepTrigger::SpawnWinFX(const Vec3& position) {
    const std::shared_ptr<Prefab> prefab = ResourceManager::Load<Prefab>(winFXPath);
    // A missing prefab costs only the effect, as the reward was offered before the delay began.
    if (!prefab) return;
    Node* fx = Instantiate(prefab, &node());
    if (!fx) return;
    fx->AddComponent<DelayDestroy>();
    fx->SetActive(true);
    // Raised a little above the given point: a player at height 2 gets the effect at 2.1.
    fx->setPosition(position + Vec3(0, 0.1f, 0));
}

}  // namespace rc
