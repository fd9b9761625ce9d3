/*
 * Tells a tap from a hold by the real time between press and release, and hands a tap's onClick to
 * a delayed call.
 */
#include "game/UI/BattleUI/BattleAttackBtn.hpp"

#include "engine/core/Engine.hpp"
#include "framework/Utils/DoActionDelay.hpp"
#include "framework/Utils/GameDebug.hpp"

namespace rc {

void BattleAttackBtn::DeclareFields(FieldList<BattleAttackBtn>& f) {
    f.Add("stayJudgeTime", &BattleAttackBtn::stayJudgeTime);
}

void BattleAttackBtn::OnPointerDown(PointerEventData&) {
    m_ButtonDownTime = Time::realtimeSinceStartup();
}

void BattleAttackBtn::OnPointerUp(PointerEventData&) {
    // With the default 0.15, a release after 0.10 s goes on to attack and one after 0.20 s stops
    // here.
    if (Time::realtimeSinceStartup() - m_ButtonDownTime >= stayJudgeTime) return;
    if (!onClick) {
        GameDebug::LogError("onClick == null");
        return;
    }
    GameDebug::LogShowy("On Pointer up  attack launch");
    DoActionDelay::DelayAction(launchDelay, onClick);
}

}  // namespace rc
